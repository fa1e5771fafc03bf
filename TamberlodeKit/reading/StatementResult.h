#pragma once

#include "TamberlodeKit/reading/RegionHints.h"
#include "TamberlodeKit/text/Day.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamberlode {

enum class AccountKind { checking, savings, moneyMarket, card };

// "checking", "savings", "moneyMarket", "card"
QString rawValue(AccountKind kind);
std::optional<AccountKind> accountKindFromRaw(const QString &raw);

// One parsed row. Money is in cents, positive for money in, on cards too.
struct Transaction {
    Day date;
    QString description;
    qint64 cents = 0;
    std::optional<qint64> balance; // running balance printed on the row
    QString account;               // the number of its account
    int page = 0;                  // page number, counting from 1
    QStringList flags;
    std::optional<QRectF> box; // in points from the page's top-left corner

    friend bool operator==(const Transaction &, const Transaction &) = default;
};

// One parsed account.
struct AccountResult {
    QString number; // last four digits; empty for rows before any number
    bool isCard = false;
    AccountKind kind = AccountKind::checking;
    std::optional<qint64> opening;
    std::optional<qint64> closing;
    QList<Transaction> transactions;
    std::optional<bool> reconciled; // absent when a balance is missing
    QStringList flags;
    bool endsFromRunningBalance = false;

    friend bool operator==(const AccountResult &, const AccountResult &) = default;
};

// The parser's output for one PDF.
struct StatementResult {
    QList<AccountResult> accounts;
    QStringList flags;
    std::optional<Day> periodStart;
    std::optional<Day> periodEnd;
    QList<int> scannedPages; // page numbers, counting from 1
    RegionHints hints;

    friend bool operator==(const StatementResult &, const StatementResult &) = default;

    QList<Transaction> allTransactions() const;
    bool allReconciled() const;
    bool needsAttention() const;
    QStringList notes() const;
};

} // namespace tamberlode
