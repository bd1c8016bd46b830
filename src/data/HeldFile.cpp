/*
 * Takes the descriptor over, and closes it once unless it is negative.
 */
#include "data/HeldFile.h"

#include <unistd.h>
#include <utility>

HeldFile::HeldFile(int fd, QString shown) : m_fd(fd), m_shown(std::move(shown)) {}

HeldFile::~HeldFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
