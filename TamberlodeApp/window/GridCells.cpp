/*
 * Turns a review row into the text, colour and label of its grid cells, and works out how wide
 * each column must be. gridCell() fills one GridCell, with its label from columnTitle(). For the
 * widths, widestTexts() supplies sample texts and columnWidth() measures them beside that same
 * title. A new text form in gridCell() therefore needs its widest sample in widestTexts() too, or
 * the column can come out too narrow for it.
 */
#include "TamberlodeApp/window/GridCells.h"

#include "TamberlodeApp/model/CategoryDisplayName.h"
#include "TamberlodeApp/window/MessageTexts.h"
#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/review/DateText.h"
#include "TamberlodeKit/review/MoneyText.h"
#include "TamberlodeKit/text/CentsFormat.h"

#include <algorithm>
#include <optional>

namespace tamberlode {

// A suggestion is given with its prefix, so that it isn't heard as a category already set. Any
// shown text wins over it.
QString GridCell::accessibleValue() const {
    const QString shown = texts.shown();
    if (shown.isEmpty() && !placeholder.isEmpty())
        return uiText("Suggested: %@", {placeholder});
    return shown;
}

// Fields that a column doesn't set keep GridCell's defaults, so the flag column comes back with an
// empty label and no texts.
GridCell gridCell(const ReviewRow &row, GridColumn column, DateOrder order, bool card) {
    GridCell cell;
    cell.label = columnTitle(column, card);
    switch (column) {
    case GridColumn::flag:
        break;
    case GridColumn::date:
        if (row.yearUnknown()) {
            // Editing starts from day and month alone.
            cell.texts.value = DateText::shortText(row.date, order);
            cell.texts.display = cell.texts.value + QStringLiteral("/????");
        } else {
            cell.texts.value = DateText::text(row.date, order);
        }
        cell.texts.refusal = refusedDateText(order);
        cell.color = row.hasDateNote() ? StatusColor::orange : StatusColor::primary;
        break;
    case GridColumn::description:
        cell.texts.value = row.description;
        break;
    case GridColumn::category:
        if (row.category) {
            cell.texts.value = *row.category;
            const QString shown = categoryDisplayName(*row.category);
            // The display is set only where the wording differs from the stored name, which stays
            // in the value.
            if (shown != *row.category)
                cell.texts.display = shown;
        } else if (row.suggestedCategory) {
            // Stored in its display wording already.
            cell.placeholder = *row.suggestedCategory;
        }
        break;
    case GridColumn::amount:
        cell.texts = {centsText(row.cents), MoneyText::text(row.cents), refusedAmountText()};
        // Zero falls on the green side: 0 cents is green, -1 cent is primary.
        cell.color = row.cents >= 0 ? StatusColor::green : StatusColor::primary;
        cell.trailing = true;
        break;
    case GridColumn::balance:
        if (row.balance)
            cell.texts = {centsText(row.balance), MoneyText::text(*row.balance), {}};
        // Set outside the condition, because a row without a balance needs the refusal text as
        // well, and the braces above leave that field blank.
        cell.texts.refusal = refusedAmountText();
        cell.trailing = true;
        break;
    case GridColumn::page:
        // A page below 1 marks a row without a page: it shows a dash, and its label replaces the
        // column title.
        if (row.page >= 1) {
            cell.texts.value = QString::number(row.page);
            cell.label = uiText("Page %lld", {qint64(row.page)});
        } else {
            cell.texts.value = QStringLiteral("–");
            cell.label = uiText("Added by hand");
        }
        cell.color = StatusColor::secondary;
        cell.trailing = true;
        break;
    }
    return cell;
}

QString columnTitle(GridColumn column, bool card) {
    switch (column) {
    case GridColumn::flag:
        return {};
    case GridColumn::date:
        return uiText("Date");
    case GridColumn::description:
        return uiText("Description");
    case GridColumn::category:
        return uiText("Category");
    case GridColumn::amount:
        return card ? uiText("Amount (charges −)") : uiText("Amount");
    case GridColumn::balance:
        return uiText("Balance");
    case GridColumn::page:
        return uiText("Page");
    }
    return {};
}

QStringList widestTexts(GridColumn column, const ReviewAccount *account, DateOrder order) {
    const auto amounts = [](const std::optional<ReviewAccount::Range> &range) {
        // Room for thousands at least, so that accounts of small amounts
        // keep the grid's columns where the others have them.
        QStringList texts{MoneyText::text(-999999)};
        // Both ends are measured, since a negative low can be longer than the high, as in -1234567
        // to 500 cents.
        if (range)
            texts << MoneyText::text(range->low) << MoneyText::text(range->high);
        return texts;
    };
    switch (column) {
    case GridColumn::date: {
        // Digits are as wide as each other in nearly every font; two-digit
        // days and months stand for the widest.
        const Day day{2028, 12, 28};
        return {DateText::text(day, order),
                DateText::shortText(day, order) + QStringLiteral("/????")};
    }
    case GridColumn::amount:
        return amounts(account ? account->amountRange() : std::nullopt);
    case GridColumn::balance:
        return amounts(account ? account->balanceRange() : std::nullopt);
    case GridColumn::page:
        // The dash is measured too, for rows that have no page.
        return {QString::number(account ? account->highestPage() : 0), QStringLiteral("–")};
    case GridColumn::flag:
    case GridColumn::description:
    case GridColumn::category:
        break;
    }
    return {};
}

// The fixed columns take the widest of title and texts, each with its own padding: a title of 60
// plus 20 gives 80, a text of 90 plus 8 gives 98, so the width is 98. The stretching columns
// ignore `texts` and scale with the cell font.
int columnWidth(GridColumn column, bool card, const QStringList &texts, const QFontMetrics &cells,
                const QFontMetrics &header, ColumnPadding padding) {
    switch (column) {
    case GridColumn::flag:
        return 24;
    case GridColumn::description:
        return 28 * cells.averageCharWidth() + padding.cell;
    case GridColumn::category:
        return 16 * cells.averageCharWidth() + padding.cell;
    case GridColumn::date:
    case GridColumn::amount:
    case GridColumn::balance:
    case GridColumn::page:
        break;
    }
    int width = header.horizontalAdvance(columnTitle(column, card)) + padding.header;
    for (const QString &text : texts)
        width = std::max(width, cells.horizontalAdvance(text) + padding.cell);
    return width;
}

bool columnStretches(GridColumn column) {
    return column == GridColumn::description || column == GridColumn::category;
}

} // namespace tamberlode
