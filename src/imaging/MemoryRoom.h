#pragma once

#include <QtGlobal>

namespace imaging {

// The memory this process can still be given now, in bytes: the least of what the machine has
// available (its free memory and the caches it can drop), what the process's own limit on its
// address space leaves (ulimit -v), and what its control group leaves. A picture whose decode
// needs more is refused by name before any of it is taken; a smaller one may still find its
// memory refused later (the door says so then too). Asked afresh each time, from the files the
// system keeps of it: nothing is kept, so any thread may ask.
qint64 memoryRoom();

// Whether `bytes` may be asked for now. Up to SmallRequest without asking the system (reading
// its files costs more than most small pictures' whole decode): so little is refused where
// its allocation fails, and named the same.
constexpr qint64 SmallRequest = qint64(16) * 1024 * 1024;
bool roomFor(qint64 bytes);

} // namespace imaging
