#pragma once

#include "Platform/PdfChannel/UniqueFd.h"

#include <QtGlobal>

#include <sys/types.h>

namespace tamberlode {

// What PDF workers write to their standard error, a pipe of the
// application's: read on a thread of its own and logged line by line under
// "tamberlode.worker" with the worker's process id, so that no worker
// reaches the application's terminal or log file. A worker that writes
// faster than `bytesPerSecond` after a first `burstBytes` is read no
// faster, and waits in its writes; a line is cut at `lineLimit` bytes and
// shows no control characters. A note every worker makes as it starts
// (WorkerProtocol::startNoteMark) is logged once.
namespace WorkerStandardError {

inline constexpr qsizetype lineLimit = 1000;
inline constexpr qint64 burstBytes = 64 * 1024;
inline constexpr qint64 bytesPerSecond = 16 * 1024;

// Reads `pipe` until every writer has closed it, then closes it.
void follow(UniqueFd pipe, pid_t worker);

} // namespace WorkerStandardError

} // namespace tamberlode
