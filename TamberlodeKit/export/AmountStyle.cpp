#include "TamberlodeKit/export/AmountStyle.h"

namespace tamberlode {

QString rawValue(AmountStyle style) {
    return style == AmountStyle::debitCredit ? QStringLiteral("debitCredit")
                                             : QStringLiteral("signed");
}

std::optional<AmountStyle> amountStyleFromRaw(const QString &raw) {
    for (AmountStyle style : allAmountStyles())
        if (rawValue(style) == raw)
            return style;
    return std::nullopt;
}

QList<AmountStyle> allAmountStyles() {
    return {AmountStyle::signedAmount, AmountStyle::debitCredit};
}

} // namespace tamberlode
