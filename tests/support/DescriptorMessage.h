#pragma once

// One descriptor sent over a Unix socket with SCM_RIGHTS, as the application
// hands a worker its document.
namespace tamberlode::testing {

bool sendDescriptor(int connection, int descriptor);

// The descriptor sent over `connection`, close-on-exec; -1 when none came.
int receiveDescriptor(int connection);

} // namespace tamberlode::testing
