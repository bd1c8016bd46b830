#pragma once

// Whether this process runs one thread only, as /proc counts them. Forking is safe then: the
// child gets only the calling thread, and a lock another thread held would stay held in the
// child for good. False when /proc cannot be read.
bool singleThreaded();
