#pragma once

#include <QByteArray>
#include <QString>

namespace tamberlode {

// One produced file, ready to be written.
struct ExportFile {
    QString name;    // with its extension, safe as a file name
    QByteArray data; // the file's bytes
    qsizetype rows = 0;
    // Rows of amount zero left out (QuickBooks refuses them); 0 for other formats.
    qsizetype zeroRowsLeftOut = 0;

    friend bool operator==(const ExportFile &, const ExportFile &) = default;
};

} // namespace tamberlode
