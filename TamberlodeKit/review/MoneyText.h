#pragma once

#include <QString>

#include <optional>

namespace tamberlode::MoneyText {

// Display form with "," grouping: "-1,234.56". No currency sign.
QString text(qint64 cents);
// A typed amount: "1,234.56", "(12.34)", "12.34-", ".5" ...
std::optional<qint64> cents(const QString &typed);

} // namespace tamberlode::MoneyText
