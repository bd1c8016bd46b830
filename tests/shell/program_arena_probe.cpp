// Preloaded into the program by tst_program_arena. The program's main hands over to the event
// loop through QApplication::exec(); this library's function of that name is found first, so
// at that point, with everything main does before it done, it counts the malloc arenas the
// program then gives a few threads and sees whether a freed large block goes back to the
// system, writes both into the file ZELVANO_ARENA_PROBE names and ends the program.
#include "ArenaCount.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

class QApplication
{
public:
    static int exec();
};

int QApplication::exec()
{
    const char *path = std::getenv("ZELVANO_ARENA_PROBE");
    FILE *out = path ? std::fopen(path, "w") : nullptr;
    if (!out)
        _exit(3);
    arenacount::describe(out);
    std::fclose(out);
    _exit(0);
}
