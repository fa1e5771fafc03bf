#include "TamberlodeKit/reading/PageText.h"

#include <QStringList>

#include <algorithm>

namespace tamberlode {

QString Line::text() const {
    QStringList texts;
    texts.reserve(words.size());
    for (const Word &word : words)
        texts.append(word.text);
    return texts.join(u' ');
}

void Line::fitToWords() {
    if (words.isEmpty())
        return;
    top = words.first().top;
    bottom = words.first().bottom;
    for (const Word &word : words) {
        top = std::min(top, word.top);
        bottom = std::max(bottom, word.bottom);
    }
}

} // namespace tamberlode
