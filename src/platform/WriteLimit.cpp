/*
 * Sets SIGXFSZ to ignored, so an oversized write fails instead of ending the process.
 */
#include "platform/WriteLimit.h"

#include <csignal>

void ignoreFileSizeSignal()
{
    struct sigaction ignored
    {
    };
    ignored.sa_handler = SIG_IGN;
    sigemptyset(&ignored.sa_mask);
    sigaction(SIGXFSZ, &ignored, nullptr);
}
