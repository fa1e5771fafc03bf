#pragma once

#include "TamberlodeKit/review/ReviewStatement.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Small statements for the export tests: rows of 7, 8 and 9 March 2026 and
// accounts identified by number.
namespace tamberlode::exportfixtures {

inline ReviewRow row(qint64 cents, const QString &description, Day date = Day{2026, 3, 7}) {
    return {.id = QUuid::createUuid(),
            .date = date,
            .description = description,
            .cents = cents,
            .page = 1};
}

inline ReviewAccount account(const QString &number, const QList<ReviewRow> &rows,
                             bool isCard = false) {
    return ReviewAccount::make(QUuid::createUuid(), number, isCard, std::nullopt, std::nullopt,
                               std::nullopt, rows, {}, false);
}

inline ReviewStatement statement(const QString &name, const QList<ReviewAccount> &accounts) {
    return {.id = QUuid::createUuid(), .name = name, .accounts = accounts};
}

// The three rows of the table formats' worked example.
inline QList<ReviewRow> purchaseSalaryCheque() {
    return {row(-450, QStringLiteral("CARD PURCHASE"), Day{2026, 3, 7}),
            row(250000, QStringLiteral("SALARY"), Day{2026, 3, 8}),
            row(-12000, QStringLiteral("CHECK 1042"), Day{2026, 3, 9})};
}

} // namespace tamberlode::exportfixtures
