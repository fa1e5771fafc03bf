/*
 * Joins a line's words into one string and derives its vertical extent from them; the string
 * version is the buffer version run on a fresh string.
 */
#include "TamberlodeKit/reading/PageText.h"

#include <algorithm>

namespace tamberlode {

QString Line::text() const {
    QString text;
    writeText(text);
    return text;
}

void Line::writeText(QString &out) const {
    // One space fewer than there are words; the max keeps a line without words at 0 instead of -1.
    qsizetype size = std::max(qsizetype(0), words.size() - 1);
    for (const Word &word : words)
        size += word.text.size();
    out.resize(0); // keeps the buffer, unlike clear()
    out.reserve(size);
    for (qsizetype i = 0; i < words.size(); ++i) {
        if (i > 0)
            out += u' ';
        out += words[i].text;
    }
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
