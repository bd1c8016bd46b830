#include "data/IniFile.h"

#include "data/SafeReplace.h"
#include "platform/SystemFile.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace IniFile {

namespace {

// The file's lines; `error` gets the errno when it cannot be read (ENOENT when it is not
// there). Opened without waiting, and only when it is a regular file: a pipe would wait
// for a writer for ever, a device may never end.
QStringList readLines(const QString &path, int *error)
{
    SystemFile f;
    const bool opened = f.openToRead(path);
    const QByteArray bytes = opened ? f.readAll() : QByteArray();
    *error = f.systemError();
    if (*error != 0)
        return {};
    QString text = QString::fromLatin1(bytes);
    text.remove(QLatin1Char('\r'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The section name of a header line, or a null string when the line is not one.
QString sectionOf(const QString &line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return QString();
    const int end = t.indexOf(QLatin1Char(']'));
    return (end < 0 ? t.mid(1) : t.mid(1, end - 1)).trimmed();
}

bool keyMatches(const QString &line, const QString &key, QString *value)
{
    const int eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return false;
    if (line.left(eq).trimmed().compare(key.trimmed(), Qt::CaseInsensitive) != 0)
        return false;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

// Why `text` cannot be stored in the file as it is, or "" when it can.
QString unstorable(const QString &what, const QString &text)
{
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        return QStringLiteral("%1 berisi pindah baris, yang tidak dapat disimpan di file pengaturan.").arg(what);
    for (const QChar c : text)
        if (c.unicode() > 0xFF)
            return QStringLiteral("%1 berisi \"%2\", yang tidak dapat disimpan di teks 8-bit file pengaturan.")
                .arg(what, QString(c));
    return QString();
}

// The errno a change of the file meets, or 0. A file marked read-only keeps its
// text, as the platform's own writer leaves it, even for the superuser: the new
// text would otherwise take its place under a fresh name and drop the mark unseen.
int refusesChanges(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st
    {
    };
    if (::stat(name.constData(), &st) != 0)
        return 0; // made when written
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return EACCES;
    return ::access(name.constData(), W_OK) == 0 ? 0 : errno;
}

QString unquote(const QString &v)
{
    if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
        return v.mid(1, v.size() - 2);
    return v;
}

} // namespace

QString read(const QString &path, const QString &section, const QString &key, const QString &defaultValue,
             int bufferSize)
{
    const int limit = qMax(0, bufferSize - 1);
    QString result;
    bool found = false;
    int unread = 0; // not read: as a file without the key, the default
    const QStringList lines = readLines(path, &unread);
    bool inSection = false;
    for (const QString &line : lines) {
        const QString name = sectionOf(line);
        if (!name.isNull()) {
            inSection = name.compare(section.trimmed(), Qt::CaseInsensitive) == 0;
            continue;
        }
        QString value;
        if (inSection && keyMatches(line, key, &value)) {
            result = unquote(value);
            found = true;
            break;
        }
    }
    if (!found) {
        result = defaultValue;
        while (result.endsWith(QLatin1Char(' ')) || result.endsWith(QLatin1Char('\t')))
            result.chop(1);
    }
    return result.left(limit);
}

bool write(const QString &path, const QString &section, const QString &key, const QString &value, QString *error)
{
    QString refused;
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty())
        refused = QStringLiteral("Pengaturan memerlukan nama bagian dan nama kunci.");
    else if (section.contains(QLatin1Char(']')))
        refused = QStringLiteral("Nama bagian \"%1\" berisi \"]\".").arg(section);
    else if (key.contains(QLatin1Char('=')))
        refused = QStringLiteral("Nama kunci \"%1\" berisi \"=\".").arg(key);
    for (const auto &[what, text] :
         {std::pair{QStringLiteral("Nama bagian"), section}, std::pair{QStringLiteral("Nama kunci"), key},
          std::pair{QStringLiteral("Nilai"), value}})
        if (refused.isEmpty())
            refused = unstorable(what, text);
    if (!refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    if (const int locked = refusesChanges(path)) {
        if (error)
            *error = SystemReason::describe(
                SystemReason::causeOfErrno(locked),
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), SystemReason::systemText(locked)));
        return false;
    }

    int unread = 0;
    QStringList lines = readLines(path, &unread);
    // A file not there yet is made; one that is there and cannot be read (not a regular file,
    // say) is never written over, since its lines could not be kept.
    if (unread != 0 && unread != ENOENT) {
        if (error)
            *error = SystemReason::describe(
                SystemReason::causeOfErrno(unread),
                QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), SystemReason::systemText(unread)));
        return false;
    }
    QString entry = key.trimmed() + QLatin1Char('=') + value;

    int sectionLine = -1;
    int lastKeyLine = -1;
    int keyLine = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString name = sectionOf(lines.at(i));
        if (!name.isNull()) {
            if (sectionLine >= 0)
                break; // past the end of our section
            if (name.compare(section.trimmed(), Qt::CaseInsensitive) == 0) {
                sectionLine = i;
                lastKeyLine = i;
            }
            continue;
        }
        if (sectionLine < 0)
            continue;
        if (!lines.at(i).trimmed().isEmpty())
            lastKeyLine = i;
        if (keyMatches(lines.at(i), key, nullptr)) {
            keyLine = i;
            break;
        }
    }

    if (keyLine >= 0) {
        // The key keeps its spelling and indentation in the file.
        const QString &line = lines.at(keyLine);
        entry = line.left(line.indexOf(QLatin1Char('='))).trimmed() + QLatin1Char('=') + value;
        lines[keyLine] = entry;
    } else if (sectionLine >= 0)
        lines.insert(lastKeyLine + 1, entry);
    else {
        lines.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines.append(entry);
    }

    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    const Result<bool> written = SafeReplace::writeWhole(path, bytes);
    if (!written) {
        if (error)
            *error = written.message();
        return false;
    }
    return true;
}

} // namespace IniFile
