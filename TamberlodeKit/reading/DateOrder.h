#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tamberlode {

// How numeric dates are read and shown.
enum class DateOrder { monthFirst, dayFirst };

// "monthFirst", "dayFirst"
QString rawValue(DateOrder order);
std::optional<DateOrder> dateOrderFromRaw(const QString &raw);
QList<DateOrder> allDateOrders();

// The options of one parse.
struct ParseOptions {
    DateOrder dateOrder = DateOrder::monthFirst;
    friend bool operator==(const ParseOptions &, const ParseOptions &) = default;
};

} // namespace tamberlode
