#pragma once

#include "TamberlodeKit/review/ReviewStatement.h"
#include "tests/review/ReviewFixtures.h"

#include <QList>

namespace tamberlode::fixtures {

// A statement of `pages` pages holding these accounts.
inline ReviewStatement statement(QList<ReviewAccount> accounts, int pages = 1) {
    return {.id = QUuid::createUuid(),
            .name = QStringLiteral("March"),
            .pageSizes = QList<QSizeF>(pages, QSizeF(612, 792)),
            .accounts = std::move(accounts)};
}

// A bank account that balances: opening 100.00, rows +50.00 and -20.00, closing 130.00.
inline ReviewAccount balanced() {
    return account(false, 10000, 13000, {{5000, 15000}, {-2000, 13000}});
}

inline ReviewRow flagged(QString flag) {
    ReviewRow r = row(-100);
    r.readFlags = {std::move(flag)};
    return r;
}

} // namespace tamberlode::fixtures
