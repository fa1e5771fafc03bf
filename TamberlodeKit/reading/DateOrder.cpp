/*
 * Converts a date order to its text and back, searching the orders that allDateOrders lists.
 */
#include "TamberlodeKit/reading/DateOrder.h"

#include "TamberlodeKit/text/RawValue.h"

namespace tamberlode {

QString rawValue(DateOrder order) {
    // Any order but dayFirst, even one added later, gives "monthFirst".
    return order == DateOrder::dayFirst ? QStringLiteral("dayFirst") : QStringLiteral("monthFirst");
}

std::optional<DateOrder> dateOrderFromRaw(const QString &raw) {
    return caseFromRaw(allDateOrders(), raw);
}

QList<DateOrder> allDateOrders() {
    return {DateOrder::monthFirst, DateOrder::dayFirst};
}

} // namespace tamberlode
