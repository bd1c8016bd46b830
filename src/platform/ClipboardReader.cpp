#include "platform/ClipboardReader.h"

#include <QClipboard>
#include <QDeadlineTimer>
#include <QGuiApplication>

#ifdef ZELVANO_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xlibint.h>

#include <poll.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>
#endif

#ifdef ZELVANO_HAVE_X11
namespace {

using Failure = ClipboardReader::Failure;

// How often a wait asks whether the bytes are still wanted.
constexpr int wantedAskedMs = 50;
// The owner's list of types is read up to this many types; no owner offers more.
constexpr long maxTypes = 1024;

struct CloseDisplay
{
    void operator()(Display *display) const { XCloseDisplay(display); }
};
struct FreeX
{
    void operator()(unsigned char *data) const
    {
        if (data)
            XFree(data);
    }
};

// An error of the protocol on this connection (a type list naming atoms that do not exist, say)
// ends the request that met it, not the program: Xlib's handler for the whole process would
// exit, and Qt's is not ours to replace.
int ignoreError(Display *, xError *, XExtCodes *, int *)
{
    return True;
}

struct Property
{
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0; // bytes left unread
    std::unique_ptr<unsigned char, FreeX> data;
};

// One read over its own connection: a window of its own that is never shown, where the owner
// puts what it sends.
class Session
{
public:
    Session(Display *display, const ClipboardReader::Limits &limits) : m_display(display), m_limits(limits)
    {
        XExtCodes *codes = XAddExtension(m_display);
        if (codes)
            XESetError(m_display, codes->extension, ignoreError);
        XSetWindowAttributes attributes{};
        attributes.event_mask = PropertyChangeMask;
        m_window = XCreateWindow(m_display, DefaultRootWindow(m_display), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                                 CopyFromParent, CWEventMask, &attributes);
        m_clipboard = XInternAtom(m_display, "CLIPBOARD", False);
        m_targets = XInternAtom(m_display, "TARGETS", False);
        m_incr = XInternAtom(m_display, "INCR", False);
        m_property = XInternAtom(m_display, "ZELVANO_CLIPBOARD", False);
    }
    ~Session() { XDestroyWindow(m_display, m_window); }

    ClipboardReader::Read read(const QList<QByteArray> &preferred)
    {
        ClipboardReader::Read result;
        if (XGetSelectionOwner(m_display, m_clipboard) == None)
            return result; // nobody offers anything
        if ((result.failure = serverTime()) != Failure::NoFailure)
            return result;
        QList<Atom> offered;
        if ((result.failure = types(&offered, &result.offered)) != Failure::NoFailure)
            return result;
        for (const QByteArray &type : preferred) {
            const Atom atom = XInternAtom(m_display, type.constData(), True);
            if (atom != None && offered.contains(atom)) {
                result.type = type;
                try {
                    result.failure = bytesOf(atom, &result.bytes);
                } catch (const std::bad_alloc &) {
                    result.bytes.clear();
                    result.failure = Failure::OutOfMemory;
                }
                break;
            }
        }
        return result;
    }

private:
    // Waits until an event of this connection `matches`, for at most the time the owner may
    // take without sending anything.
    template <typename Matches> Failure await(Matches matches, XEvent *event)
    {
        const QDeadlineTimer deadline(m_limits.stallMs);
        for (;;) {
            // Asked before each piece too: pieces may come without a pause.
            if (m_limits.wanted && !m_limits.wanted())
                return Failure::Dropped;
            while (XPending(m_display) > 0) {
                XNextEvent(m_display, event);
                if (matches(*event))
                    return Failure::NoFailure;
            }
            const qint64 left = deadline.remainingTime();
            if (left == 0)
                return Failure::NoAnswer;
            pollfd connection{ConnectionNumber(m_display), POLLIN, 0};
            ::poll(&connection, 1, int(std::min<qint64>(left, wantedAskedMs)));
        }
    }

    Failure awaitNewValue()
    {
        XEvent event;
        return await(
            [this](const XEvent &e) {
                return e.type == PropertyNotify && e.xproperty.window == m_window && e.xproperty.atom == m_property &&
                       e.xproperty.state == PropertyNewValue;
            },
            &event);
    }

    // A time of the server's for the requests: owners may refuse a request stamped "now" (as
    // the conventions between X clients say they should). Appending nothing to a property of
    // our own window has the server tell its time.
    Failure serverTime()
    {
        const unsigned char nothing = 0;
        XChangeProperty(m_display, m_window, m_property, XA_STRING, 8, PropModeAppend, &nothing, 0);
        XEvent event;
        const Failure failure = await(
            [this](const XEvent &e) {
                return e.type == PropertyNotify && e.xproperty.window == m_window && e.xproperty.atom == m_property;
            },
            &event);
        if (failure == Failure::NoFailure)
            m_time = event.xproperty.time;
        return failure;
    }

    // Asks the owner for `target`, into our window's property.
    Failure convert(Atom target)
    {
        XDeleteProperty(m_display, m_window, m_property);
        XConvertSelection(m_display, m_clipboard, target, m_property, m_window, m_time);
        XEvent event;
        const Failure failure = await(
            [this, target](const XEvent &e) {
                return e.type == SelectionNotify && e.xselection.requestor == m_window &&
                       e.xselection.selection == m_clipboard && e.xselection.target == target;
            },
            &event);
        if (failure != Failure::NoFailure)
            return failure;
        return event.xselection.property == None ? Failure::Refused : Failure::NoFailure;
    }

    // Reads at most `maxLongs` four-byte units of our property; deletes it when read whole and
    // `remove` asks so (which tells an owner sending in pieces to send the next one).
    bool property(long maxLongs, bool remove, Property *p)
    {
        unsigned char *data = nullptr;
        const int status = XGetWindowProperty(m_display, m_window, m_property, 0, maxLongs, remove ? True : False,
                                              AnyPropertyType, &p->type, &p->format, &p->items, &p->after, &data);
        p->data.reset(data);
        return status == Success;
    }

    // Longs enough for what may still be taken, and one more to see that there is more.
    long roomLongs(qint64 taken) const { return long(std::max<qint64>(0, m_limits.maxBytes - taken) / 4 + 1); }

    Failure types(QList<Atom> *atoms, QList<QByteArray> *names)
    {
        if (const Failure failure = convert(m_targets); failure != Failure::NoFailure)
            return failure;
        Property p;
        if (!property(maxTypes, true, &p) || p.format != 32 || p.type == m_incr)
            return Failure::Refused;
        // Xlib hands 32-bit items as longs.
        const auto *list = reinterpret_cast<const Atom *>(p.data.get());
        atoms->reserve(int(p.items));
        for (unsigned long i = 0; i < p.items; ++i)
            if (list[i] != None)
                atoms->append(list[i]);
        std::vector<char *> got(atoms->size(), nullptr);
        XGetAtomNames(m_display, atoms->data(), int(atoms->size()), got.data());
        for (char *name : got)
            if (name) {
                names->append(QByteArray(name));
                XFree(name);
            }
        return Failure::NoFailure;
    }

    Failure bytesOf(Atom target, QByteArray *bytes)
    {
        if (const Failure failure = convert(target); failure != Failure::NoFailure)
            return failure;
        Property first;
        if (!property(roomLongs(0), false, &first))
            return Failure::Refused;
        if (first.type != m_incr) {
            if (first.after > 0 || qint64(first.items) > m_limits.maxBytes)
                return Failure::OverCap;
            if (first.format != 8)
                return Failure::Refused;
            XDeleteProperty(m_display, m_window, m_property);
            *bytes = QByteArray(reinterpret_cast<const char *>(first.data.get()), qsizetype(first.items));
            return Failure::NoFailure;
        }
        // In pieces: the owner first tells at least how many bytes will come; each piece is
        // asked for by deleting the last one, and an empty piece ends them.
        const qint64 announced = first.format == 32 && first.items > 0
                                     ? qint64(*reinterpret_cast<const unsigned long *>(first.data.get()) & 0xffffffffu)
                                     : 0;
        if (announced > m_limits.maxBytes)
            return Failure::OverCap;
        bytes->reserve(qsizetype(announced));
        XDeleteProperty(m_display, m_window, m_property);
        for (;;) {
            if (const Failure failure = awaitNewValue(); failure != Failure::NoFailure)
                return failure;
            Property piece;
            if (!property(roomLongs(bytes->size()), true, &piece))
                return Failure::Refused;
            if (piece.after > 0 || bytes->size() + qint64(piece.items) > m_limits.maxBytes)
                return Failure::OverCap;
            if (piece.items == 0)
                return Failure::NoFailure;
            if (piece.format != 8)
                return Failure::Refused;
            bytes->append(reinterpret_cast<const char *>(piece.data.get()), qsizetype(piece.items));
        }
    }

    Display *m_display;
    const ClipboardReader::Limits &m_limits;
    Window m_window = None;
    Atom m_clipboard = None;
    Atom m_targets = None;
    Atom m_incr = None;
    Atom m_property = None;
    Time m_time = CurrentTime;
};

} // namespace
#endif

bool ClipboardReader::readsClipboard()
{
#ifdef ZELVANO_HAVE_X11
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard && !clipboard->ownsClipboard();
#else
    return false;
#endif
}

QByteArray ClipboardReader::displayName()
{
#ifdef ZELVANO_HAVE_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->display())
        return QByteArray(XDisplayString(x11->display()));
#endif
    return qgetenv("DISPLAY");
}

ClipboardReader::Read ClipboardReader::read(const QByteArray &display, const QList<QByteArray> &preferred,
                                            const Limits &limits)
{
#ifdef ZELVANO_HAVE_X11
    const std::unique_ptr<Display, CloseDisplay> connection(
        XOpenDisplay(display.isEmpty() ? nullptr : display.constData()));
    if (!connection)
        return Read{Failure::NoDisplay, {}, {}, {}};
    return Session(connection.get(), limits).read(preferred);
#else
    Q_UNUSED(display);
    Q_UNUSED(preferred);
    Q_UNUSED(limits);
    return Read{Failure::NoDisplay, {}, {}, {}};
#endif
}
