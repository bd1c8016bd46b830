#pragma once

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

// A result that is either a value or a failure with its description.
template <typename T> class Result
{
public:
    Result(T value) : m_value(std::move(value)), m_ok(true) {}
    // `code` is the database engine's error code when it reported the failure, else 0.
    static Result failure(QString error, int code = 0)
    {
        Result r{T{}};
        r.m_ok = false;
        r.m_error = std::move(error);
        r.m_code = code;
        return r;
    }
    // The same failure carried over to another result type.
    template <typename U> static Result failure(const Result<U> &other) { return failure(other.error(), other.code()); }

    explicit operator bool() const { return m_ok; }
    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }
    int code() const { return m_code; }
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
};
