/*
 * Builds the short texts above the grid, and the preview's width, from a statement's data and the
 * room there is.
 */
#include "TamberlodeApp/window/HeaderTexts.h"

#include "TamberlodeApp/window/MessageTexts.h"
#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/review/DateText.h"

#include <algorithm>

namespace tamberlode {

QString headerSubtitle(const ReviewStatement &statement) {
    QStringList parts;
    // The period needs both dates; with only one of them it is left out and the line starts at the
    // pages.
    if (statement.periodStart && statement.periodEnd)
        parts.append(DateText::text(*statement.periodStart, statement.dateOrder) +
                     QStringLiteral(" – ") +
                     DateText::text(*statement.periodEnd, statement.dateOrder));
    parts.append(uiText("%lld pages", {qint64(statement.pageSizes.size())}));
    parts.append(uiText("%lld rows", {qint64(statement.rowCount())}));
    if (std::any_of(statement.accounts.begin(), statement.accounts.end(),
                    [](const ReviewAccount &a) { return a.isCard; }))
        parts.append(uiText("card"));
    parts.append(uiText("dates read %@", {label(statement.dateOrder)}));
    return parts.join(QStringLiteral(" · "));
}

QString accountLabel(const ReviewAccount &account, qsizetype index) {
    if (!account.number.isEmpty())
        return uiText("Account …%@", {account.number});
    // The index counts from 0 and the label from 1: index 0 without a number reads "Account 1".
    return uiText("Account %lld", {qint64(index + 1)});
}

QString shortAccountLabel(const ReviewAccount &account, qsizetype index) {
    if (!account.number.isEmpty())
        return uiText("…%@", {account.number});
    return QString::number(index + 1);
}

// The result stays within 240 to 500. With suggestions off, 1000 gives 400; with them on, 1000
// leaves 170, which is raised to 240.
int previewWidth(int available, bool suggestionsOn) {
    const int offset = suggestionsOn ? -830 : -600;
    return std::min(500, std::max(240, available + offset));
}

} // namespace tamberlode
