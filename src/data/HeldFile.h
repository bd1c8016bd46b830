#pragma once

#include <QString>

// A file held open by its descriptor, which it owns and closes: what is checked of it and what
// is copied from it is the very file that was opened, whatever its name leads to by then (a
// database is read through data/HeldVfs.h). `shown` is how the texts name it.
class HeldFile
{
public:
    HeldFile(int fd, QString shown);
    ~HeldFile();
    HeldFile(const HeldFile &) = delete;
    HeldFile &operator=(const HeldFile &) = delete;

    int fd() const { return m_fd; }
    const QString &shown() const { return m_shown; }

private:
    int m_fd;
    QString m_shown;
};
