#pragma once

#include "TamberlodeKit/reading/DateOrder.h"
#include "TamberlodeKit/reading/PartialDate.h"
#include "TamberlodeKit/text/Day.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tamberlode::DateText {

// "03/05/2024" (month first) or "05/03/2024" (day first).
QString text(const Day &day, DateOrder order);
// "03/05" or "05/03".
QString shortText(const Day &day, DateOrder order);
// A typed date, with or without its year.
std::optional<PartialDate> partialDate(const QString &typed, DateOrder order);
// A typed date; `year` stands in when none was typed.
std::optional<Day> day(const QString &typed, DateOrder order, int year);
// The pieces between "/", "." and "-", empty pieces dropped.
QStringList fields(const QString &text);

} // namespace tamberlode::DateText
