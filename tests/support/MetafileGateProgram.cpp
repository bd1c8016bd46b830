// zelvano-metafile-gate: the metafile helper behind a gate of the tests', put where the
// program finds its helper (MetafileGate). Each drawing's helper, once it starts and before it
// reads a byte, notes its start and does what the test asked of the next drawing: it crashes,
// stops for good, floods its output, ends the prepared helper that made it, or nothing; then it
// becomes the real helper (exec), which draws. So a test proves what the program does with a
// helper at the very moment it starts, without a hook in the program.
//
//   zelvano-metafile-gate --serve      as the helper's --serve: a prepared helper whose children
//                                      are the program's own (CLONE_PARENT), as the real one's
//   zelvano-metafile-gate ARGUMENTS    one drawing, as the helper started for it
//
// From the environment: ZELVANO_GATE_HELPER, the real helper; ZELVANO_GATE_NOTES, a folder where
// `starts` gets a line for each drawing's helper started (its process id), and `act` holds what
// the next one does ("abort", "stop", "flood" or "end-server"), taken by the first to start.
#include "imaging/metafileworker/ServeProtocol.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string notes(const char *name)
{
    const char *folder = std::getenv("ZELVANO_GATE_NOTES");
    return std::string(folder ? folder : ".") + "/" + name;
}

// The start noted in one write, before anything that could wait: a helper ended for a stall is
// never one whose start went unnoted.
void noteStart()
{
    const int fd = open(notes("starts").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        _exit(120);
    const std::string line = std::to_string(getpid()) + "\n";
    if (write(fd, line.data(), line.size()) != ssize_t(line.size()))
        _exit(121);
    close(fd);
}

// What the test asked of this drawing, taken from `act` so that no other drawing does it too;
// empty for nothing.
std::string takeAct()
{
    const std::string asked = notes("act"), taken = notes("act.taken") + std::to_string(getpid());
    if (rename(asked.c_str(), taken.c_str()) != 0)
        return {};
    char word[64] = {};
    const int fd = open(taken.c_str(), O_RDONLY | O_CLOEXEC);
    const ssize_t n = fd >= 0 ? read(fd, word, sizeof word - 1) : -1;
    if (fd >= 0)
        close(fd);
    unlink(taken.c_str());
    std::string act(word, size_t(n > 0 ? n : 0));
    while (!act.empty() && (act.back() == '\n' || act.back() == ' '))
        act.pop_back();
    return act;
}

// One drawing: noted, the act done, then the real helper with the drawing's arguments.
// `answered`, for a drawing the prepared helper made, is readable once that helper has told
// the program of it: the prepared helper is ended only after, so that the drawing is one the
// program knows of (ended before, it is the helper's failure to answer, another case).
[[noreturn]] void drawing(std::vector<std::string> arguments, pid_t server, int answered)
{
    noteStart();
    const std::string act = takeAct();
    if (act == "abort")
        std::abort();
    if (act == "stop")
        raise(SIGSTOP);
    if (act == "flood") {
        static const char svg[] = "<svg><svg><svg><svg>";
        while (write(STDOUT_FILENO, svg, sizeof svg - 1) > 0) {
        }
        _exit(1);
    }
    if (act == "end-server" && server > 0) {
        char told = 0;
        while (answered >= 0 && read(answered, &told, 1) < 0 && errno == EINTR) {
        }
        kill(server, SIGKILL);
    }
    const char *real = std::getenv("ZELVANO_GATE_HELPER");
    if (!real)
        _exit(122);
    arguments.front() = real;
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(real, argv.data());
    _exit(123);
}

// The requests of the program on standard input, each answered with a child of the program's
// that is the drawing's helper, as the real prepared helper answers them.
int serve()
{
    const pid_t self = getpid();
    while (true) {
        serveprotocol::Request request;
        const serveprotocol::Took took = serveprotocol::takeRequest(STDIN_FILENO, "zelvano-metafile", &request);
        if (took == serveprotocol::Took::Closed)
            return 0;
        int pidfd = -1;
        int answered[2] = {-1, -1};
        if (took == serveprotocol::Took::Request && pipe2(answered, O_CLOEXEC) != 0)
            answered[0] = answered[1] = -1;
        const long child = took == serveprotocol::Took::Request ? serveprotocol::cloneForProgram(&pidfd) : -1;
        if (child == 0) {
            dup2(request.input, STDIN_FILENO);
            dup2(request.output, STDOUT_FILENO);
            close(request.input);
            close(request.output);
            if (answered[1] >= 0)
                close(answered[1]);
            drawing(request.arguments, self, answered[0]);
        }
        if (took == serveprotocol::Took::Request) {
            close(request.input);
            close(request.output);
        }
        serveprotocol::answer(STDIN_FILENO, child > 0 ? child : 0, child > 0 ? pidfd : -1);
        if (pidfd >= 0)
            close(pidfd);
        // Told: the drawing's child may go on (a byte, or the end of the pipe).
        if (answered[1] >= 0) {
            const char told = 1;
            [[maybe_unused]] const ssize_t n = write(answered[1], &told, 1);
            close(answered[1]);
        }
        if (answered[0] >= 0)
            close(answered[0]);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--serve") == 0)
        return serve();
    drawing(std::vector<std::string>(argv, argv + argc), 0, -1);
}
