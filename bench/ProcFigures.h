#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tamberlode::bench {

// A figure of /proc's in kB, as megabytes: the line `name` of a process's
// status ("/proc/self/status") or of the system's memory ("/proc/meminfo");
// -1 when it cannot be read.
inline double procMegabytes(const QString &file, const QByteArray &name) {
    QFile status(file);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name + ':'))
            return line.mid(name.size() + 1).trimmed().split(' ').value(0).toDouble() / 1024;
    }
    return -1;
}

// The machine's one-minute load average; -1 when it cannot be read.
inline double loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().split(' ').value(0).toDouble() : -1;
}

} // namespace tamberlode::bench
