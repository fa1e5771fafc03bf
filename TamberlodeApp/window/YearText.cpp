#include "TamberlodeApp/window/YearText.h"

#include "TamberlodeKit/text/Unicode.h"

namespace tamberlode {

std::optional<int> validYear(QStringView text) {
    constexpr qint64 first = 1900;
    constexpr qint64 last = 2200;
    bool negative = false;
    if (text.startsWith(u'+') || text.startsWith(u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // Leading zeros are allowed, so the digits decide, not their count.
    const std::optional<qint64> value = Unicode::asciiInteger(text);
    if (!value || negative || *value < first || *value > last)
        return std::nullopt;
    return int(*value);
}

} // namespace tamberlode
