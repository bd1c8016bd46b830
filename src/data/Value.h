#pragma once

#include "platform/SystemReason.h"

#include <QByteArray>
#include <QString>

#include <variant>

// One field value as the database layer hands it out: NULL, a number, a text,
// bytes, or a boolean (columns declared `bit`).
class Value
{
public:
    enum class Type { Null, Integer, Real, Text, Blob, Boolean };

    Value() = default;
    Value(int v) : m_data(qint64(v)) {}
    Value(qint64 v) : m_data(v) {}
    Value(double v) : m_data(v) {}
    Value(bool v) : m_data(v) {}
    Value(const QString &v) : m_data(v) {}
    Value(const char *v) : m_data(QString::fromUtf8(v)) {}
    Value(const QByteArray &v) : m_data(v) {}

    static Value null() { return Value(); }

    Type type() const { return Type(m_data.index()); }
    bool isNull() const { return type() == Type::Null; }

    qint64 integer() const { return std::get<qint64>(m_data); }
    double real() const { return std::get<double>(m_data); }
    const QString &text() const { return std::get<QString>(m_data); }
    const QByteArray &blob() const { return std::get<QByteArray>(m_data); }
    bool boolean() const { return std::get<bool>(m_data); }

    // The text a list cell shows: "" for NULL.
    QString displayText() const;

    bool operator==(const Value &other) const { return m_data == other.m_data; }

private:
    std::variant<std::monostate, qint64, double, QString, QByteArray, bool> m_data;
};

// A result that is either a value or a failure with its description. A failure
// carries its cause as a code, never only as text: the database engine's result
// code, the system's errno, or the cause itself where the code is another
// library's. The one text a window shows is message(), made from the code once;
// detail() is the words behind it (the system's or the engine's own), for carrying
// a failure on with its code, never shown by itself.
template <typename T> class Result
{
public:
    Result(T value) : m_value(std::move(value)), m_ok(true) {}
    // `code` is the database engine's error code when it reported the failure,
    // else 0; `cause` is what the code (or the errno behind it) says.
    static Result failure(QString error, int code = 0, SystemReason::Cause cause = SystemReason::Cause::Other)
    {
        Result r{T{}};
        r.m_ok = false;
        r.m_error = std::move(error);
        r.m_code = code;
        r.m_cause = cause;
        return r;
    }
    // A failure of the system: `detail` in its own words, `error` its errno.
    static Result systemFailure(QString detail, int error)
    {
        Result r = failure(std::move(detail), 0, SystemReason::causeOfErrno(error));
        r.m_systemError = error;
        return r;
    }
    // A failure whose text already is what the user reads, made from its code
    // (the database held by another program, say): message() gives it as it is.
    static Result told(QString text, int code, SystemReason::Cause cause)
    {
        Result r = failure(std::move(text), code, cause);
        r.m_told = true;
        return r;
    }
    // The same failure carried over to another result type.
    template <typename U> static Result failure(const Result<U> &other)
    {
        Result r = failure(other.detail(), other.code(), other.cause());
        r.m_systemError = other.systemError();
        r.m_told = other.isTold();
        return r;
    }

    explicit operator bool() const { return m_ok; }
    bool ok() const { return m_ok; }
    // The words behind the failure, without its reason: not for a window.
    const QString &detail() const { return m_error; }
    int code() const { return m_code; }
    // The errno of a failure of the system, else 0.
    int systemError() const { return m_systemError; }
    SystemReason::Cause cause() const { return m_cause; }
    bool isTold() const { return m_told; }
    // What a window shows: the Indonesian reason first, the detail after it.
    QString message() const { return m_told ? m_error : SystemReason::describe(m_cause, m_error); }
    const T &value() const { return m_value; }
    T &value() { return m_value; }
    const T *operator->() const { return &m_value; }
    T *operator->() { return &m_value; }
    const T &operator*() const { return m_value; }
    T &operator*() { return m_value; }

private:
    T m_value;
    bool m_ok = false;
    QString m_error;
    int m_code = 0;
    int m_systemError = 0;
    SystemReason::Cause m_cause = SystemReason::Cause::Other;
    bool m_told = false;
};
