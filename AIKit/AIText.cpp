/*
 * Prepares text for a prompt with three independent helpers that leave their argument unchanged.
 */
#include "AIKit/AIText.h"

#include <QTextBoundaryFinder>

namespace tamberlode::AIText {

QString collapsed(const QString &text) {
    QString result;
    result.reserve(text.size());
    bool pendingSpace = false;
    for (QChar c : text) {
        if (c.isSpace()) {
            // A space is only noted here and written before the next visible character. One at the
            // end is therefore never written, and one at the start is not even noted.
            pendingSpace = !result.isEmpty();
            continue;
        }
        if (pendingSpace)
            result += QLatin1Char(' ');
        pendingSpace = false;
        result += c;
    }
    return result;
}

QString clipped(const QString &text, qsizetype limit) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    qsizetype cut = 0;
    qsizetype lastSpace = -1;
    qsizetype beforeLastSpace = 0;
    for (qsizetype start = 0, end; (end = finder.toNextBoundary()) != -1; start = end) {
        // Reached only when there is a character beyond the limit, so a text of exactly that
        // length is returned whole. With a limit of 10, `hello, world` has 6 characters before its
        // space, more than 5, and becomes `hello,`; `hello world` has just 5 and becomes `hello
        // worl`.
        if (characters == limit) {
            if (lastSpace >= 0 && beforeLastSpace > limit / 2)
                return text.left(lastSpace);
            return text.left(cut);
        }
        if (QStringView(text).sliced(start, end - start) == QLatin1String(" ")) {
            lastSpace = start;
            beforeLastSpace = characters;
        }
        ++characters;
        cut = end;
    }
    return text;
}

QString defused(const QString &text) {
    QString result = text;
    result.replace(QLatin1String("\"\"\""), QLatin1String("\""));
    result.replace(QLatin1String("```"), QLatin1String("'"));
    return result;
}

} // namespace tamberlode::AIText
