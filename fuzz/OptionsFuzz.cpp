// Bytes as the stored export options and as a truth file of the scorer, the
// two texts the kit reads besides PDFs.
#include "TamberlodeKit/export/ExportOptions.h"
#include "TamberlodeKit/reading/Scoring.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace tamberlode;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    // What is read back is written again the same way.
    if (const std::optional<ExportOptions> options = ExportOptions::fromJson(bytes)) {
        if (ExportOptions::fromJson(options->toJson()) != options)
            std::abort();
    }

    const auto truth = Scoring::truthRows(QString::fromUtf8(bytes));
    if (const auto *rows = std::get_if<QList<TruthRow>>(&truth))
        (void)Scoring::score(QStringLiteral("fuzz"), *rows, StatementResult{}, true);
    return 0;
}
