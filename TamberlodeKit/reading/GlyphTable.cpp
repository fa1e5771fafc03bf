#include "TamberlodeKit/reading/GlyphTable.h"

#include <algorithm>

namespace tamberlode {

void sortByLeft(GlyphKey *begin, GlyphKey *end) {
    constexpr std::ptrdiff_t insertionLimit = 64;
    const auto byLeft = [](const GlyphKey &a, const GlyphKey &b) { return a.left < b.left; };
    if (end - begin > insertionLimit) {
        std::stable_sort(begin, end, byLeft);
        return;
    }
    for (GlyphKey *i = begin + 1; i < end; ++i) {
        const GlyphKey key = *i;
        GlyphKey *j = i;
        for (; j > begin && byLeft(key, *(j - 1)); --j)
            *j = *(j - 1);
        *j = key;
    }
}

} // namespace tamberlode
