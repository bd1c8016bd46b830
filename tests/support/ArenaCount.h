#pragma once

// The malloc arenas a process has once a few threads have allocated at the same moment: 1 when
// every thread allocates from the main one, as mallopt(M_ARENA_MAX, 1) at the start of main
// makes it. glibc has no getter for that limit; under it each thread that allocates first gets
// an arena of its own, and malloc_info lists every arena as one <heap>. Plain C++ only: a
// library preloaded into the program uses it too.
#include <malloc.h>

#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace arenacount {

// -1 when malloc_info could not be read.
inline int afterThreads(int threads = 4)
{
    {
        // Each holds its block until all hold one: none can take an arena another let go of.
        std::barrier together(threads);
        std::vector<std::thread> started;
        for (int i = 0; i < threads; ++i)
            started.emplace_back([&together] {
                void *block = std::malloc(4096);
                together.arrive_and_wait();
                std::free(block);
            });
        for (std::thread &t : started)
            t.join();
    }
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    if (!out)
        return -1;
    const bool written = malloc_info(0, out) == 0;
    std::fclose(out);
    int arenas = 0;
    for (const char *at = text; written && at && (at = std::strstr(at, "<heap nr=")); ++at)
        ++arenas;
    std::free(text);
    return written ? arenas : -1;
}

} // namespace arenacount
