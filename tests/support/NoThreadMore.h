#pragma once

#include <sys/resource.h>

#include <exception>
#include <fstream>
#include <string>
#include <thread>

// Limits this process's address space to what it holds and a megabyte more: less room than a
// thread's stack, so that no thread more can start (glibc reuses the stacks of threads that
// ended, so this is for a process that ran none yet). Null when it holds; else why not.
inline const char *limitToNoThreadMore()
{
    long vmSizeKb = -1;
    std::ifstream status("/proc/self/status");
    for (std::string line; vmSizeKb < 0 && std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            vmSizeKb = std::stol(line.substr(7));
    if (vmSizeKb < 0)
        return "no VmSize";
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    limit.rlim_cur = rlim_t(vmSizeKb + 1024) * 1024;
    if (::setrlimit(RLIMIT_AS, &limit) != 0)
        return "no limit";
    try {
        std::thread([] {}).join();
        return "a thread still starts";
    } catch (const std::exception &) {
    }
    return nullptr;
}
