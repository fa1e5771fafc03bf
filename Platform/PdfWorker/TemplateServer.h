#pragma once

#include <sys/types.h>

namespace tamberlode {

// The worker program as the template of the application's workers: it
// confines its files, loads and warms up what reading and drawing need, and
// then, for each request on its socket (descriptor 3), forks a worker that
// has all of that at once, with the two descriptors that came with the
// request as the worker's socket and standard error. The worker is forked as
// a child of the application (CLONE_PARENT), which waits for it and kills it
// as it does a worker it started itself; the answer is its process id, or
// the reason none could be forked. The template never opens a document.
//
// Runs in the template until the application closes the socket (its exit
// status then), and returns in each worker forked, as that worker's exit
// status once it is done. Where the kernel has no Landlock it answers with
// the reason and ends: workers confined by namespaces are each started by
// the application.
int serveAsTemplate(pid_t application);

} // namespace tamberlode
