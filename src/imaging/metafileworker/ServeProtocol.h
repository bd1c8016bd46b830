#pragma once

// The prepared helper's side of its requests (zelvano-metafile --serve, see main.cpp): a
// request is the arguments of one drawing, each ended by a zero byte, with two descriptors,
// the drawing's standard input and output, in one datagram on the channel (the helper's
// standard input, a unix socket); the answer is the drawing's process id and a pidfd of it, or
// 0 and no descriptor when no process was made. The process is made the program's own child.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <linux/sched.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace serveprotocol {

constexpr std::size_t MaxRequestBytes = 4096;

struct Request
{
    std::vector<std::string> arguments; // the program's name first, as a main() has them
    int input = -1;
    int output = -1;
};

enum class Took { Request, Malformed, Closed };

// Takes one request: Closed when the program has closed its end; Malformed (its descriptors
// closed, nothing to draw) for a request cut short, one without two descriptors, or one whose
// last argument is not ended.
inline Took takeRequest(int channel, const char *program, Request *request)
{
    char payload[MaxRequestBytes];
    iovec part{payload, sizeof payload};
    alignas(cmsghdr) char control[CMSG_SPACE(2 * sizeof(int))];
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    ssize_t length;
    while ((length = recvmsg(channel, &message, MSG_CMSG_CLOEXEC)) < 0 && errno == EINTR) {
    }
    if (length <= 0)
        return Took::Closed;
    std::vector<int> descriptors;
    for (cmsghdr *c = CMSG_FIRSTHDR(&message); c; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
            continue;
        const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
        for (std::size_t k = 0; k < count; ++k) {
            int fd;
            std::memcpy(&fd, CMSG_DATA(c) + k * sizeof(int), sizeof fd);
            descriptors.push_back(fd);
        }
    }
    if ((message.msg_flags & (MSG_TRUNC | MSG_CTRUNC)) || descriptors.size() != 2 || payload[length - 1] != '\0') {
        for (int fd : descriptors)
            close(fd);
        return Took::Malformed;
    }
    request->arguments = {program};
    for (ssize_t at = 0; at < length; at += ssize_t(request->arguments.back().size()) + 1)
        request->arguments.emplace_back(payload + at);
    request->input = descriptors[0];
    request->output = descriptors[1];
    return Took::Request;
}

// The answer to a request: the drawing's process id and a pidfd of it, or 0 and no descriptor.
inline void answer(int channel, std::int64_t pid, int pidfd)
{
    iovec part{&pid, sizeof pid};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    if (pidfd >= 0) {
        message.msg_control = control;
        message.msg_controllen = sizeof control;
        cmsghdr *c = CMSG_FIRSTHDR(&message);
        c->cmsg_level = SOL_SOCKET;
        c->cmsg_type = SCM_RIGHTS;
        c->cmsg_len = CMSG_LEN(sizeof(int));
        std::memcpy(CMSG_DATA(c), &pidfd, sizeof(int));
    }
    // A program gone is seen at the next read.
    while (sendmsg(channel, &message, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
}

// A process made the program's own child, not ours (CLONE_PARENT), with a pidfd of it in
// *pidfd: 0 in it, its id here, -1 when none was made. With CLONE_PARENT its exit signal is
// ours, SIGCHLD, to the program. Made by the system call, not fork(): the C library's fork
// handlers do not run (we have no thread whose locks they would mend), and the child's record
// of its thread id stays ours, which nothing it does relies on (raise() and abort() ask the
// kernel for the id).
inline long cloneForProgram(int *pidfd)
{
    clone_args how{};
    how.flags = CLONE_PARENT | CLONE_PIDFD;
    how.pidfd = std::uint64_t(reinterpret_cast<std::uintptr_t>(pidfd));
    return syscall(SYS_clone3, &how, sizeof how);
}

} // namespace serveprotocol
