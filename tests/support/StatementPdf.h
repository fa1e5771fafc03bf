#pragma once

// A generated checking statement for tests and benchmarks: a header line and
// a full table of rows on every page.

#include "tests/support/PdfSketch.h"

#include <QBuffer>

namespace tamberlode::fixtures {

inline QString plainMoney(qint64 cents) {
    return QString::asprintf("%s%lld.%02lld", cents < 0 ? "-" : "", qAbs(cents) / 100,
                             qAbs(cents) % 100);
}

// With `monoAmounts`, the amounts are set in a monospaced font: a statement in
// three fonts, with the bold of the headings.
inline QByteArray statementPdf(int pageCount, int rowsPerPage, bool monoAmounts = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PdfSketch pdf(&buffer, {612, 792});
    qint64 balance = 1234567;
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0)
            pdf.newPage();
        pdf.text(
            40, 40,
            QString("Checking Account 000123456789   Page %1 of %2").arg(page + 1).arg(pageCount));
        QList<QStringList> rows;
        for (int row = 0; row < rowsPerPage; ++row) {
            const qint64 cents = (row % 3 == 0 ? 1 : -1) * (1000 + row * 137);
            balance += cents;
            rows.append({QString::asprintf("%02d/%02d", 1 + page % 12, 1 + row % 28),
                         "CARD PURCHASE GROCERY MARKET #" + QString::number(1000 + row),
                         plainMoney(cents), plainMoney(balance)});
        }
        const QString amounts = monoAmounts ? "Liberation Mono" : "Liberation Sans";
        table(pdf, 70,
              {{"Date", 40, false},
               {"Description", 100, false},
               {"Amount", 460, true, amounts},
               {"Balance", 540, true, amounts}},
              rows);
    }
    return bytes;
}

// A dense checking statement: 64 rows a page in small type, withdrawals and
// deposits in two columns and the running balance beside them.
inline QByteArray denseStatementPdf(int pageCount) {
    constexpr int rowsPerPage = 64;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PdfSketch pdf(&buffer, {612, 792});
    qint64 balance = 25000000;
    for (int page = 0; page < pageCount; ++page) {
        if (page > 0)
            pdf.newPage();
        pdf.text(36, 36, "Everyday Checking 000123456789", 10, true);
        pdf.text(576, 36, QString("Page %1 of %2").arg(page + 1).arg(pageCount), 8, false, true);
        QList<QStringList> rows;
        for (int row = 0; row < rowsPerPage; ++row) {
            const int n = page * rowsPerPage + row;
            const qint64 cents = (n % 4 == 0 ? 1 : -1) * (100 + (n * 7919) % 250000);
            balance += cents;
            rows.append({QString::asprintf("%02d/%02d", 1 + page % 12, 1 + row % 28),
                         QString("POS PURCHASE %1 GREENWAY MARKET #%2 SPRINGFIELD")
                             .arg(4000 + n % 997)
                             .arg(1000 + n),
                         cents < 0 ? plainMoney(-cents) : QString(),
                         cents > 0 ? plainMoney(cents) : QString(), plainMoney(balance)});
        }
        table(pdf, 60,
              {{"Date", 36, false},
               {"Description", 76, false},
               {"Withdrawals", 440, true},
               {"Deposits", 508, true},
               {"Balance", 576, true}},
              rows, 8, 10.75);
    }
    return bytes;
}

} // namespace tamberlode::fixtures
