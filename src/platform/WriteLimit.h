#pragma once

// A process may be held to a largest file size (RLIMIT_FSIZE: `ulimit -f`, prlimit, the limits
// of a service or a container). A write past it raises SIGXFSZ, whose default action ends the
// whole process at once: every window, and the work not yet saved, with it. Ignored, the write
// fails with EFBIG instead, which every save checks like any failed write: it names the cause
// ("File melebihi batas ukuran yang boleh ditulis") and the old file stays. Every program of ours
// calls this first thing in main(); it holds for every thread, and a program started from there
// keeps it (execve keeps an ignored signal ignored).
void ignoreFileSizeSignal();
