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
#include <unistd.h>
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

// Whether a large block, once freed, goes back to the system (1) or stays in the process for the
// next one (0); -1 when the process's size could not be read. So it goes under malloc's own
// settings; the memory tests measure a process's peak, which a heap that keeps what is freed
// would make another figure than the program's.
inline int freedLargeBlockGivenBack()
{
    const auto resident = [] {
        long size = 0, pages = -1;
        FILE *statm = std::fopen("/proc/self/statm", "r");
        if (statm && std::fscanf(statm, "%ld %ld", &size, &pages) != 2)
            pages = -1;
        if (statm)
            std::fclose(statm);
        return pages < 0 ? -1.0 : double(pages) * double(sysconf(_SC_PAGESIZE));
    };
    constexpr size_t bytes = size_t(64) << 20;
    char *block = static_cast<char *>(std::malloc(bytes));
    if (!block)
        return -1;
    std::memset(block, 1, bytes);
    asm volatile("" : : "r"(block) : "memory"); // the block is touched, not optimised away
    const double held = resident();
    std::free(block);
    const double after = resident();
    if (held < 0 || after < 0)
        return -1;
    return held - after >= double(bytes) * 3 / 4 ? 1 : 0;
}

// Both, as one line: what tst_one_arena checks in a test program and tst_program_arena in the
// program itself.
inline void describe(FILE *out)
{
    std::fprintf(out, "arenas %d, freed large block given back %d\n", afterThreads(4), freedLargeBlockGivenBack());
}

} // namespace arenacount
