#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tamberlode {

// The amount columns of plain CSV. `signedAmount` (raw "signed", a keyword in
// C++) is one column with money out negative; `debitCredit` a money-out and a
// money-in column.
enum class AmountStyle { signedAmount, debitCredit };

// "signed", "debitCredit"
QString rawValue(AmountStyle style);
std::optional<AmountStyle> amountStyleFromRaw(const QString &raw);
QList<AmountStyle> allAmountStyles();

} // namespace tamberlode
