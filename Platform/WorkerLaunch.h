#pragma once

#include "Platform/PdfChannel/UniqueFd.h"

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace tamberlode {

// How a PDF worker process comes to be, whether the application starts it or
// the template forks it (PdfWorkerProcess, WorkerTemplate).
namespace WorkerLaunch {

// The two ends of a new worker's socket and of the pipe that is its standard
// error; the worker gets `theirs` and `errorsWritten`.
struct Ends {
    UniqueFd ours, theirs, errorsRead, errorsWritten;
};

// New ends; false with the system's reason in `error`.
bool make(Ends &ends, QString *error);

// Starts `program` with the application's process id and `flag`, if any, as
// its arguments, `theirs` as descriptor 3, /dev/null as standard input and
// output, `errorsWritten` as standard error and a minimal environment; closes
// `theirs` and `errorsWritten` here. Its process id, or -1 with the reason.
pid_t spawn(const QByteArray &program, const char *flag, Ends &ends, QString *error);

// A pidfd of `pid`, which must be a child of this process not yet reaped;
// otherwise invalid with the reason. A child that cannot be named is killed
// and reaped.
UniqueFd openChild(pid_t pid, QString *error);

// `what` failed with errno `error`, as a reason.
QString systemError(const char *what, int error);

} // namespace WorkerLaunch

} // namespace tamberlode
