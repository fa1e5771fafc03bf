#pragma once

#include <QString>
#include <QStringList>

namespace tamberlode {

class WorkerServer;

// What every PDF worker does as it starts, whether the application started
// it or it was forked off the template (TemplateServer).
namespace WorkerStart {

// Keeps the heap's freed blocks for the next page (see .cpp).
void keepHeapWarm();
// Writes what confines the worker, and what it goes without, to standard
// error, where the application logs it.
void writeNotes(const QStringList &notes);
// Tells the application, on the socket and standard error, that the worker
// has no sandbox because of `reason`; the worker's exit status.
int refuse(const QString &reason);
// Once the sandbox holds: makes aborts end the worker by their cause, and
// serves the application; the worker's exit status.
int serve(WorkerServer &server);

} // namespace WorkerStart

} // namespace tamberlode
