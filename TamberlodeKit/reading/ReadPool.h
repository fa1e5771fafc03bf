#pragma once

#include <QThreadPool>

namespace tamberlode {

// The threads that read statements: the application's reading task of each
// file. The pools here are never deleted, so nothing waits for them when the
// process ends: a read still running then is cut off, and it writes nothing. A
// process that uses them ends with _exit, since the PDF library's statics must
// not be destroyed under a read that is still running.
QThreadPool &readPool();

// The page extractions those reads wait on. They need a pool of their own: a
// read holds its thread while it waits, so with every thread of one shared
// pool taken by waiting reads their extractions would never start.
QThreadPool &extractionPool();

// Waits until no read and no extraction runs; false when time ran out.
bool waitForReads(int msecs);

} // namespace tamberlode
