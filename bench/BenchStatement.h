#pragma once

#include "TamberlodeKit/review/ReviewStatement.h"

namespace tamberlode {

// A statement with one bank account of `count` rows as a window shows it: a
// printed balance on most rows, one misread amount in every 500 rows, a read
// flag on one row in `flagEvery` (50 by default; 1 is every row, as a
// statement read without its year has) and a gap that some rows could close.
inline ReviewStatement benchStatement(qsizetype count, qsizetype flagEvery = 50) {
    ReviewAccount account{.id = QUuid::createUuid(), .opening = 1000000};
    qint64 running = *account.opening;
    account.rows.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const qint64 cents = (i % 3 == 0 ? 1 : -1) * (1000 + (i * 7919) % 50000);
        running += cents;
        ReviewRow row{.id = QUuid::createUuid(),
                      .date = Day{2024, 1 + int(i % 12), 1 + int(i % 28)},
                      .description = QStringLiteral("CARD PAYMENT %1 MAPLE STREET").arg(i),
                      .cents = i % 500 == 250 ? cents + 100 : cents,
                      .page = 1 + int(i / 40)};
        if (i % 4 != 3)
            row.balance = running;
        if (i % flagEvery == 0)
            row.readFlags = {QStringLiteral("amount sits between two columns")};
        account.rows.append(std::move(row));
    }
    account.closing = running;
    return ReviewStatement{.id = QUuid::createUuid(),
                           .name = QStringLiteral("Bench"),
                           .pageSizes = {QSizeF(612, 792)},
                           .accounts = {account}};
}

} // namespace tamberlode
