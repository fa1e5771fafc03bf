#pragma once

#include <QStringList>

// Stands between this test program and a few calls into the C library (the
// program's own definitions come before the library's), to see which files
// are synced and renamed, in order, and to make a permission change or a
// sendfile fail.
namespace tamberlode::testing::SystemCallSpy {

// Forgets what was seen and starts watching: "fsync PATH" and
// "rename FROM TO", with the paths as the system names them.
void start();
// What was seen since start(); watching stops.
QStringList stop();
// chmod and fchmod fail with EPERM while set.
void failPermissionChanges(bool fail);
// sendfile fails with EINVAL while set, as from a file system that cannot
// send its pages.
void refuseSendfile(bool refuse);

} // namespace tamberlode::testing::SystemCallSpy
