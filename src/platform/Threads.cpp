/*
 * Counts the entries of /proc/self/task, skipping dot entries, as the process's threads.
 */
#include "Threads.h"

#include <dirent.h>

bool singleThreaded()
{
    DIR *tasks = opendir("/proc/self/task");
    if (!tasks)
        return false;
    int count = 0;
    while (const dirent *entry = readdir(tasks))
        count += entry->d_name[0] != '.';
    closedir(tasks);
    return count == 1;
}
