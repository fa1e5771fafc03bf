#pragma once

#include <QString>

namespace tamberlode {

// The column titles of plain CSV and the base name of merged files; the
// application fills them with localized texts. QuickBooks and Xero have fixed
// English headers and use only `merged`; OFX uses none.
struct ExportLabels {
    QString date = QStringLiteral("Date");
    QString description = QStringLiteral("Description");
    QString amount = QStringLiteral("Amount");
    QString moneyOut = QStringLiteral("Money Out");
    QString moneyIn = QStringLiteral("Money In");
    QString balance = QStringLiteral("Balance");
    QString account = QStringLiteral("Account");
    QString statement = QStringLiteral("Statement");
    QString page = QStringLiteral("Page");
    QString category = QStringLiteral("Category");
    QString merged = QStringLiteral("Statements");

    friend bool operator==(const ExportLabels &, const ExportLabels &) = default;
};

} // namespace tamberlode
