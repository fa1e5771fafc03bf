/*
 * Writes an amount from its last digit back to its sign, filling a stack buffer from the end so
 * that nothing needs reversing.
 */
#include "TamberlodeKit/text/CentsFormat.h"

namespace tamberlode {

QString formatCents(qint64 cents, char groupSeparator) {
    // Unsigned, so that the most negative value has a magnitude too.
    const quint64 magnitude = cents < 0 ? 0 - quint64(cents) : quint64(cents);
    // The longest text has 26 characters: 17 whole digits, 5 separators, the point, 2 cents digits
    // and the sign.
    char buffer[40];
    char *const end = buffer + sizeof buffer;
    char *p = end;
    *--p = char('0' + magnitude % 10);
    *--p = char('0' + magnitude / 10 % 10);
    *--p = '.';
    quint64 whole = magnitude / 100;
    int digits = 0;
    // Runs at least once, so 7 cents become "0.07".
    do {
        if (groupSeparator && digits > 0 && digits % 3 == 0)
            *--p = groupSeparator;
        *--p = char('0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole > 0);
    if (cents < 0)
        *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString centsText(std::optional<qint64> cents) {
    if (!cents)
        return QStringLiteral("?");
    return formatCents(*cents);
}

} // namespace tamberlode
