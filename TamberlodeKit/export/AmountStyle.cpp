/*
 * Converts amount styles to and from their raw texts; the parser gets its candidates from
 * allAmountStyles, so that list has to name each style.
 */
#include "TamberlodeKit/export/AmountStyle.h"

#include "TamberlodeKit/text/RawValue.h"

namespace tamberlode {

QString rawValue(AmountStyle style) {
    return style == AmountStyle::debitCredit ? QStringLiteral("debitCredit")
                                             : QStringLiteral("signed");
}

std::optional<AmountStyle> amountStyleFromRaw(const QString &raw) {
    return caseFromRaw(allAmountStyles(), raw);
}

QList<AmountStyle> allAmountStyles() {
    return {AmountStyle::signedAmount, AmountStyle::debitCredit};
}

} // namespace tamberlode
