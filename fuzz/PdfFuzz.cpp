// Bytes as a statement PDF, through everything that reads and writes it: the
// document, the text layer, the parse in both date orders, the review's
// derived values and every export format with two sets of options.
#include "Platform/PdfDocument.h"
#include "Platform/PdfInProcess/InProcessSource.h"
#include "TamberlodeKit/export/ExportPlan.h"
#include "TamberlodeKit/export/StatementFingerprint.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "TamberlodeKit/review/ReviewStatement.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <cstddef>
#include <cstdint>

using namespace tamberlode;

namespace {

QList<ExportOptions> optionSets() {
    ExportOptions everything;
    everything.merged = true;
    everything.dateFormat = ExportDateFormat::dayFirst;
    everything.reverseSigns = true;
    everything.amountStyle = AmountStyle::debitCredit;
    everything.includeAccount = true;
    everything.includeStatement = true;
    everything.includePage = true;
    everything.guardFormulas = false;
    return {ExportOptions(), everything};
}

void review(const ReviewStatement &statement) {
    (void)statement.readyToExport();
    (void)statement.likelyRowCount();
    for (const ReviewAccount &account : statement.accounts) {
        (void)account.status();
        (void)account.balanceBreaks();
        (void)account.suspects();
        (void)account.rowsToCheck();
    }
}

void exportAll(const QList<ReviewStatement> &statements) {
    const QDateTime now(QDate(2026, 3, 31), QTime(9, 0), QTimeZone::utc());
    for (ExportOptions options : optionSets()) {
        for (const ExportFormat format : allExportFormats()) {
            options.format = format;
            (void)Exporter::exportFiles(statements, options, {}, now);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // poppler runs in this process, so that the fuzzer sees what it reaches.
    // Every call ends by itself within these budgets, well inside the
    // fuzzer's limit per input, and no input leaves work behind.
    const TextLayer::ReadBudget budget{std::chrono::seconds(2), std::chrono::seconds(4)};
    const std::unique_ptr<PdfDocument> document =
        PdfDocument::fromData(bytes, QDeadlineTimer(budget.file), &InProcessSource::open);
    if (!document)
        return 0;
    const QList<PageText> pages = TextLayer::pages(*document, budget);
    QList<QSizeF> sizes;
    for (const PageText &page : pages)
        sizes.append(page.size);
    const QString fingerprint = statementFingerprint(pages, bytes);

    QList<ReviewStatement> statements;
    for (const DateOrder order : {DateOrder::monthFirst, DateOrder::dayFirst}) {
        statements.append(ReviewStatement::fromResult(
            QUuid::createUuid(), QStringLiteral("fuzz"), QUrl(), fingerprint, sizes,
            StatementParser::parse(pages, ParseOptions{order}), order));
        review(statements.last());
    }
    exportAll(statements);
    return 0;
}
