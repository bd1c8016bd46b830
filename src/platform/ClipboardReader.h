#pragma once

#include <QByteArray>
#include <QList>

#include <functional>

// What another program holds on the X clipboard, read over a connection of our own, so that it
// can be read on a worker thread: Qt's own clipboard reads another program's offer in a wait on
// the window's thread, seconds for a photo of many megabytes sent in pieces (INCR), and as long
// as Qt's limit when the other program never answers.
//
// The reader asks the owner which types it offers (TARGETS), takes the first of the types the
// caller prefers, and reads it whole, the large transfers piece by piece; it stops at the
// caller's byte limit (also when the owner announces more than that), when the owner goes
// `stallMs` without sending anything, and when the caller no longer wants the bytes.
class ClipboardReader
{
public:
    enum class Failure {
        NoFailure,
        NoDisplay,   // the display cannot be reached from here
        NoAnswer,    // the owner went too long without sending anything, or went away
        Refused,     // the owner said it cannot give that type after all
        OverCap,     // more bytes than the caller takes
        OutOfMemory, // more than the machine can give now
        Dropped      // the caller stopped wanting them
    };

    struct Limits
    {
        qint64 maxBytes = 0;
        int stallMs = 5000;
        std::function<bool()> wanted; // asked while waiting; false ends the read
    };

    struct Read
    {
        Failure failure = Failure::NoFailure;
        QList<QByteArray> offered; // every type the owner offers, as it names them
        QByteArray type;           // the type read; empty when the owner offers none of those asked
        QByteArray bytes;
        explicit operator bool() const { return failure == Failure::NoFailure; }
    };

    // Whether the clipboard is to be read here rather than through Qt: on an X display, while
    // another program owns the clipboard (this program's own offer is in Qt's hands, with no
    // transfer at all). Asked on the window's thread; cheap, no question to the display.
    static bool readsClipboard();
    // The display this program shows on, for the reader's own connection to it.
    static QByteArray displayName();
    // Reads the first of `preferred` that the clipboard's owner offers. Safe on any thread.
    static Read read(const QByteArray &display, const QList<QByteArray> &preferred, const Limits &limits);
};
