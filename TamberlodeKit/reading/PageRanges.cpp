/*
 * Walks the ascending page list once, turns each stretch of consecutive numbers into one piece of
 * text, and ends with a count of the pages it did not reach.
 */
#include "TamberlodeKit/reading/PageRanges.h"

#include <QStringList>

namespace tamberlode {

QString pageRanges(const QList<int> &pages, int maxRuns) {
    QStringList runs;
    qsizetype shown = 0;
    for (qsizetype first = 0; first < pages.size() && runs.size() < maxRuns;) {
        qsizetype last = first;
        while (last + 1 < pages.size() && pages[last + 1] == pages[last] + 1)
            ++last;
        // Two pages in a row stay two numbers: "2, 3".
        if (last - first < 2)
            last = first;
        // For 2, 3, 5 `last` was pulled back to `first`, so 3 starts a run of its own and uses up
        // another of `maxRuns`.
        runs << (first == last
                     ? QString::number(pages[first])
                     : QString::number(pages[first]) + u'\u2013' + QString::number(pages[last]));
        shown = last + 1;
        first = last + 1;
    }
    QString text = runs.join(QStringLiteral(", "));
    if (shown < pages.size())
        text += QStringLiteral(" and ") + QString::number(pages.size() - shown) +
                QStringLiteral(" more");
    return text;
}

} // namespace tamberlode
