#pragma once

#include <QThreadPool>

namespace tamberlode {

// The threads that read statements: the application's reading task of each
// file, which reads the file's pages on its own thread. The pool is never
// deleted, so nothing waits for it when the process ends: a read still running
// then is cut off, and it writes nothing. A process that uses it ends with
// _exit, since the PDF library's statics must not be destroyed under a read
// that is still running.
QThreadPool &readPool();

// Waits until no read runs; false when time ran out.
bool waitForReads(int msecs);

} // namespace tamberlode
