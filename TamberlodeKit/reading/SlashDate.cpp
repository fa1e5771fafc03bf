/*
 * Splits a slash date into its digit groups without checking ranges, so "45/99" scans too and
 * callers must judge the values.
 */
#include "TamberlodeKit/reading/SlashDate.h"

#include "TamberlodeKit/reading/TextCursor.h"

namespace tamberlode {

std::optional<SlashDate> SlashDate::scan(QStringView word) {
    TextCursor cursor(word);
    SlashDate date;
    date.first = cursor.takeDigits(2);
    if (date.first.isEmpty() || !cursor.take(u'/'))
        return std::nullopt;
    date.second = cursor.takeDigits(2);
    if (date.second.isEmpty())
        return std::nullopt;
    if (cursor.take(u'/')) {
        date.year = cursor.takeDigits(4);
        // Refuses years of one or three digits, and a trailing slash with no year.
        if (date.year.size() != 2 && date.year.size() != 4)
            return std::nullopt;
    }
    if (!cursor.atPatternEnd())
        return std::nullopt;
    return date;
}

} // namespace tamberlode
