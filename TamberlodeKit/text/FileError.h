#pragma once

#include <QString>

namespace tamberlode {

// A file that could not be read or written, for the caller to report.
struct FileError {
    QString path;
    QString reason; // plain English, for diagnostics

    friend bool operator==(const FileError &, const FileError &) = default;
};

} // namespace tamberlode
