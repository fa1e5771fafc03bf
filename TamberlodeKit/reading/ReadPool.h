#pragma once

#include <QThreadPool>

namespace tamberlode {

// The threads that read statements: the application's reading task of each
// file, and the page extractions those reads wait on. The pool is never
// deleted, so nothing waits for it when the process ends: a read still running
// then is cut off, and it writes nothing. A process that uses it ends with
// _exit, since the PDF library's statics must not be destroyed under a read
// that is still running.
QThreadPool &readPool();

} // namespace tamberlode
