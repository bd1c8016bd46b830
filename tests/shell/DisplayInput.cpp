/*
 * Drives an X display for the tests: it opens a connection, reads the keyboard map once into a
 * table from key symbol to key code and level, and fakes key events through XTest from that table.
 * open must succeed before press, type or shownWindows, which all use the connection and the table
 * it fills. press sends one chord with its modifiers held around the last key. type checks every
 * character before sending anything, then sends one chord per character. shownWindows walks the
 * window tree from the root and counts the viewable windows whose _NET_WM_PID matches.
 */
#include "DisplayInput.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <utility>

// Xlib last: its macros would rename Qt's own names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace atspi {

namespace {

// A window may go between listing and asking about it: its BadWindow is no
// reason to end the test process, as Xlib's own handler would.
int ignoreError(Display *, XErrorEvent *)
{
    // Every X error is dropped here, so a failed request shows only through its own call's return
    // value.
    return 0;
}

// A key of the keyboard and whether its symbol sits on the shifted level.
struct Key
{
    KeyCode code = 0;
    bool shifted = false;
};

} // namespace

struct DisplayInput::Private
{
    Display *display = nullptr;
    QHash<KeySym, Key> keys; // each symbol on its first key, unshifted before shifted
    // The key code of Shift_L, or 0 when the keyboard has none; open reports 0 as a failure.
    KeyCode shift = 0;

    ~Private()
    {
        if (display)
            XCloseDisplay(display);
    }

    // Only the first two levels of each key are read, and level 0 of every key is read before any
    // level 1, so a symbol reachable unshifted anywhere keeps that key. With perKey 4, the symbol
    // of code c at level l sits at map[(c - first) * 4 + l].
    void readKeyboard()
    {
        int first = 0, last = 0, perKey = 0;
        XDisplayKeycodes(display, &first, &last);
        KeySym *map = XGetKeyboardMapping(display, KeyCode(first), last - first + 1, &perKey);
        if (!map)
            return;
        for (int level = 0; level < 2 && level < perKey; ++level) {
            for (int code = first; code <= last; ++code) {
                KeySym symbol = map[(code - first) * perKey + level];
                // An empty shifted slot takes the upper case of the unshifted symbol, so a key
                // listing only 'a' also gives 'A' with Shift.
                if (level == 1 && symbol == NoSymbol && perKey > 0) {
                    // A letter listed once stands for both cases.
                    KeySym lower = NoSymbol, upper = NoSymbol;
                    XConvertCase(map[(code - first) * perKey], &lower, &upper);
                    if (upper != lower)
                        symbol = upper;
                }
                if (symbol != NoSymbol && !keys.contains(symbol))
                    keys.insert(symbol, Key{KeyCode(code), level == 1});
            }
        }
        XFree(map);
        // value() of a missing symbol gives a default Key, whose code 0 marks no Shift.
        shift = keys.value(XK_Shift_L).code;
    }

    // The key of `symbol`, or none.
    std::pair<Key, bool> key(KeySym symbol) const
    {
        const auto found = keys.constFind(symbol);
        if (found == keys.constEnd())
            return {Key{}, false};
        return {*found, true};
    }

    void send(KeyCode code, bool down) { XTestFakeKeyEvent(display, code, down ? True : False, CurrentTime); }

    // Sends the keys, each pressed in turn and released in the reverse order.
    void chord(const QList<KeyCode> &codes)
    {
        for (KeyCode code : codes)
            send(code, true);
        for (auto it = codes.crbegin(); it != codes.crend(); ++it)
            send(*it, false);
    }

    // Depth first: the window itself is counted when it is viewable and holds one 32-bit CARDINAL
    // equal to pid, and its children are walked even when it is not viewable. Xlib hands 32-bit
    // property items back as unsigned long, hence the cast.
    void countShown(Window window, Atom pidAtom, unsigned long pid, int &shown) const
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
            Atom type = None;
            int format = 0;
            unsigned long items = 0, after = 0;
            unsigned char *data = nullptr;
            if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                                   &data) == Success &&
                data) {
                if (type == XA_CARDINAL && format == 32 && items == 1 &&
                    *reinterpret_cast<unsigned long *>(data) == pid)
                    ++shown;
                XFree(data);
            }
        }
        Window root = 0, parent = 0;
        Window *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return;
        for (unsigned int i = 0; i < count; ++i)
            countShown(children[i], pidAtom, pid, shown);
        if (children)
            XFree(children);
    }
};

DisplayInput::DisplayInput() : d(std::make_unique<Private>()) {}

DisplayInput::~DisplayInput() = default;

QString DisplayInput::open(const QString &displayName)
{
    // Set before connecting, so errors from every later request on this connection go to it.
    XSetErrorHandler(ignoreError);
    d->display = XOpenDisplay(displayName.toLatin1().constData());
    if (!d->display)
        return QStringLiteral("cannot connect to the display %1").arg(displayName);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(d->display, &event, &error, &major, &minor))
        return QStringLiteral("the display %1 has no XTest extension: no keys through it").arg(displayName);
    d->readKeyboard();
    if (!d->shift)
        return QStringLiteral("the display's keyboard has no Shift key");
    return QString();
}

QString DisplayInput::press(const QString &keys)
{
    static const QHash<QString, QString> modifiers = {{QStringLiteral("alt"), QStringLiteral("Alt_L")},
                                                      {QStringLiteral("ctrl"), QStringLiteral("Control_L")},
                                                      {QStringLiteral("control"), QStringLiteral("Control_L")},
                                                      {QStringLiteral("shift"), QStringLiteral("Shift_L")},
                                                      {QStringLiteral("super"), QStringLiteral("Super_L")}};
    QList<KeyCode> codes;
    const QStringList names = keys.split(QLatin1Char('+'));
    for (qsizetype i = 0; i < names.size(); ++i) {
        const bool last = i == names.size() - 1;
        // Only the names before the last '+' go through the modifier table, case-insensitively,
        // and unknown ones stay as written: "ctrl+Tab" gives Control_L and Tab. The last name is
        // used exactly as given.
        const QString name = last ? names.at(i) : modifiers.value(names.at(i).toLower(), names.at(i));
        const KeySym symbol = XStringToKeysym(name.toLatin1().constData());
        const auto [key, found] = d->key(symbol);
        if (symbol == NoSymbol || !found)
            return QStringLiteral("the display's keyboard has no key %1 (in %2)").arg(name, keys);
        // Shift goes in once, just before the last key, when that key's symbol is on the shifted
        // level; "shift+A" does not add a second Shift.
        if (last && key.shifted && !codes.contains(d->shift))
            codes << d->shift;
        codes << key.code;
    }
    d->chord(codes);
    // Waits until the server has handled the fake events before returning.
    XSync(d->display, False);
    return QString();
}

QString DisplayInput::type(const QString &text)
{
    QList<Key> typed;
    for (const char32_t c : text.toUcs4()) {
        // Latin-1's printable characters are their own symbols; the rest of
        // Unicode sits at 0x01000000 above its code.
        KeySym symbol = (c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff) ? KeySym(c) : KeySym(0x01000000 | c);
        // Newline and tab fall outside both printable ranges, so they are replaced after the
        // mapping above.
        if (c == U'\n')
            symbol = XK_Return;
        else if (c == U'\t')
            symbol = XK_Tab;
        const auto [key, found] = d->key(symbol);
        if (!found)
            return QStringLiteral("the display's keyboard has no key for '%1' (U+%2) in \"%3\"")
                .arg(QString::fromUcs4(&c, 1))
                .arg(uint(c), 4, 16, QLatin1Char('0'))
                .arg(text);
        typed << key;
    }
    for (const Key &key : typed) {
        if (key.shifted)
            d->chord({d->shift, key.code});
        else
            d->chord({key.code});
    }
    XSync(d->display, False);
    return QString();
}

int DisplayInput::shownWindows(qint64 pid)
{
    // True asks for an existing atom only; the result is None when no client has ever set a
    // window's pid.
    const Atom pidAtom = XInternAtom(d->display, "_NET_WM_PID", True);
    if (pidAtom == None)
        return 0; // no window says whose it is
    int shown = 0;
    d->countShown(DefaultRootWindow(d->display), pidAtom, static_cast<unsigned long>(pid), shown);
    return shown;
}

} // namespace atspi
