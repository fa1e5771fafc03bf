/*
 * Walks Qt's grapheme boundaries to count and cut text, so that a letter with its combining marks,
 * or a surrogate pair, counts once and is not split.
 */
#include "AIKit/Graphemes.h"

#include <QTextBoundaryFinder>

namespace tamberlode::Graphemes {

qsizetype count(const QString &text) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

QString prefix(const QString &text, qsizetype n) {
    if (n <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype counted = 0;
    qsizetype position = 0;
    while (counted < n) {
        position = finder.toNextBoundary();
        if (position == -1)
            return text;
        ++counted;
    }
    // The boundary is a UTF-16 offset, the unit left() counts in.
    return text.left(position);
}

} // namespace tamberlode::Graphemes
