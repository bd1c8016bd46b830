// Another program on the test display that owns the clipboard, as a photo viewer does after
// "copy": it offers each TYPE with the bytes of its FILE, a large one in pieces (INCR) as the
// conventions between X clients have it, a small one at once. It can also misbehave as an
// owner may: hold each transfer until told to go on, never answer, announce more bytes than it
// sends, or send pieces without end.
//
//   clipboard_owner [--hold] [--silent] [--announce BYTES] [--endless] [--piece BYTES] TYPE=FILE...
//
// It says on its standard output "ready" once it owns the clipboard, "asked TYPE" when a
// transfer of one of its types is asked for and "sent TYPE" when one has ended. With --hold, a
// transfer asked for waits for a line on its standard input. It ends when its input ends.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

struct Options
{
    bool hold = false;
    bool silent = false;
    bool endless = false;
    long long announce = -1; // the INCR size told, when not the true one
    size_t piece = 64 * 1024;
};

struct Transfer
{
    Window requestor;
    Atom property;
    Atom target;
    std::string type;
    size_t sent = 0; // bytes of the offer sent so far
    bool finished = false;
};

Display *display = nullptr;
Window owner = None;
Atom clipboard, targets, incr;
Options options;
std::map<Atom, std::pair<std::string, std::string>> offers; // atom -> type, bytes
std::vector<Transfer> running;                              // in pieces, awaiting the next delete
std::deque<XSelectionRequestEvent> held;

void say(const std::string &line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void notify(const XSelectionRequestEvent &request, Atom property)
{
    XEvent reply{};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = display;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.property = property;
    reply.xselection.time = request.time;
    XSendEvent(display, request.requestor, False, NoEventMask, &reply);
    XFlush(display);
}

void sendPiece(Transfer &t)
{
    const std::string &bytes = offers[t.target].second;
    if (options.endless) {
        const std::string piece(options.piece, 'x');
        XChangeProperty(display, t.requestor, t.property, t.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(piece.data()), int(piece.size()));
        XFlush(display);
        return;
    }
    const size_t n = std::min(options.piece, bytes.size() - t.sent);
    XChangeProperty(display, t.requestor, t.property, t.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(bytes.data() + t.sent), int(n));
    XFlush(display);
    t.sent += n;
    if (n == 0) { // the empty piece that ends them
        t.finished = true;
        say("sent " + t.type);
    }
}

void answer(const XSelectionRequestEvent &request)
{
    const Atom property = request.property == None ? request.target : request.property;
    const auto offer = offers.find(request.target);
    const std::string &bytes = offer->second.second;
    if (!options.endless && options.announce < 0 && bytes.size() <= options.piece) {
        XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(bytes.data()), int(bytes.size()));
        notify(request, property);
        say("sent " + offer->second.first);
        return;
    }
    // In pieces: the requestor deletes the property to ask for each next one.
    XSelectInput(display, request.requestor, PropertyChangeMask);
    const long told = long(options.announce >= 0 ? options.announce : (long long)bytes.size());
    XChangeProperty(display, request.requestor, property, incr, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&told), 1);
    running.push_back({request.requestor, property, request.target, offer->second.first});
    notify(request, property);
}

void onRequest(const XSelectionRequestEvent &request)
{
    const Atom property = request.property == None ? request.target : request.property;
    if (request.target == targets) {
        std::vector<Atom> list{targets};
        for (const auto &[atom, offer] : offers)
            list.push_back(atom);
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(list.data()), int(list.size()));
        notify(request, property);
        return;
    }
    const auto offer = offers.find(request.target);
    if (offer == offers.end()) {
        notify(request, None);
        return;
    }
    say("asked " + offer->second.first);
    if (options.silent)
        return;
    if (options.hold) {
        held.push_back(request);
        return;
    }
    answer(request);
}

void onPropertyDeleted(const XPropertyEvent &event)
{
    for (Transfer &t : running)
        if (!t.finished && t.requestor == event.window && t.property == event.atom)
            sendPiece(t);
    std::erase_if(running, [](const Transfer &t) { return t.finished; });
}

bool readOffers(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hold")
            options.hold = true;
        else if (arg == "--silent")
            options.silent = true;
        else if (arg == "--endless")
            options.endless = true;
        else if (arg == "--announce" && i + 1 < argc)
            options.announce = std::atoll(argv[++i]);
        else if (arg == "--piece" && i + 1 < argc)
            options.piece = size_t(std::atoll(argv[++i]));
        else if (const size_t eq = arg.find('='); eq != std::string::npos) {
            std::ifstream file(arg.substr(eq + 1), std::ios::binary);
            if (!file)
                return false;
            std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            const std::string type = arg.substr(0, eq);
            offers[XInternAtom(display, type.c_str(), False)] = {type, bytes};
        } else
            return false;
    }
    return !offers.empty();
}

} // namespace

int main(int argc, char **argv)
{
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no display\n");
        return 1;
    }
    clipboard = XInternAtom(display, "CLIPBOARD", False);
    targets = XInternAtom(display, "TARGETS", False);
    incr = XInternAtom(display, "INCR", False);
    if (!readOffers(argc, argv)) {
        std::fprintf(stderr, "usage: clipboard_owner [--hold] [--silent] [--announce BYTES] [--endless] "
                             "[--piece BYTES] TYPE=FILE...\n");
        return 2;
    }
    owner = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display, clipboard, owner, CurrentTime);
    if (XGetSelectionOwner(display, clipboard) != owner) {
        std::fprintf(stderr, "the clipboard was not taken\n");
        return 1;
    }
    say("ready");
    std::string input;
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == SelectionRequest)
                onRequest(event.xselectionrequest);
            else if (event.type == PropertyNotify && event.xproperty.state == PropertyDelete)
                onPropertyDeleted(event.xproperty);
            else if (event.type == SelectionClear)
                return 0;
        }
        pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
            return 1;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n <= 0)
                return 0; // the test has ended
            for (ssize_t i = 0; i < n; ++i)
                if (buffer[i] == '\n' && !held.empty()) {
                    answer(held.front());
                    held.pop_front();
                }
        }
    }
}
