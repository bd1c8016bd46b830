#pragma once

#include <QIODevice>
#include <QString>

#include <functional>

// A file read or written through the system's own calls, so that a failure keeps
// the errno that says why (QFile keeps only a text): the message is made from the
// code once, through SystemReason. A new file is written under a hidden name and
// takes its name only at commit(), so a failed or abandoned write leaves the old
// file as it was.
class SystemFile : public QIODevice
{
public:
    SystemFile() = default;
    ~SystemFile() override; // closes; a new file not committed is removed
    SystemFile(const SystemFile &) = delete;
    SystemFile &operator=(const SystemFile &) = delete;

    // An existing regular file, for reading (SystemReason::openRegular: a pipe, a device or a
    // folder is refused at once, never waited on).
    bool openToRead(const QString &path);
    // A new file under a hidden name beside `target` ("." + its name + "." + six
    // letters and digits), for writing and reading back; commit() renames it.
    bool openBeside(const QString &target);
    // A new file in the temporary folder, gone once closed: without a name, or,
    // for a program that is handed the file, named after `pattern` ("name-XXXXXX.pdf":
    // the X's become letters and digits), which path() then gives.
    bool openTemporary(const QString &pattern = QString());
    // The file opened with openBeside() flushed to the disk, readable by all,
    // renamed over its target in one step and the folder flushed. On failure the
    // new file is removed and the target is as it was.
    bool commit();

    // The errno of the first failure, 0 when nothing failed.
    int systemError() const { return m_error; }
    // The file's path (the target of openBeside()); "" for a temporary one without a name.
    const QString &path() const { return m_path; }

    bool isSequential() const override { return false; }
    qint64 size() const override;
    bool seek(qint64 position) override;
    void close() override;

    // How bytes are written: POSIX write() (bytes written, or -1 with errno set).
    // Tests put a full disk in its place; an empty function restores write().
    using WriteCall = std::function<qint64(int fd, const char *data, qint64 size)>;
    static void setWriteCall(WriteCall call);
    // One write through the call in place.
    static qint64 writeSome(int fd, const char *data, qint64 size);

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 size) override;

private:
    bool opened(int fd, OpenMode mode);
    bool failed(int error);

    int m_fd = -1;
    int m_error = 0;
    QString m_path;
    QByteArray m_staged; // the hidden name of a new file until it is committed
};
