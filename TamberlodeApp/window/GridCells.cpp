#include "TamberlodeApp/window/GridCells.h"

#include "TamberlodeApp/model/CategoryDisplayName.h"
#include "TamberlodeApp/window/MessageTexts.h"
#include "TamberlodeApp/window/UiText.h"
#include "TamberlodeKit/review/DateText.h"
#include "TamberlodeKit/review/MoneyText.h"
#include "TamberlodeKit/text/CentsFormat.h"

namespace tamberlode {

QString GridCell::accessibleValue() const {
    const QString shown = texts.shown();
    if (shown.isEmpty() && !placeholder.isEmpty())
        return uiText("Suggested: %@", {placeholder});
    return shown;
}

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
            if (shown != *row.category)
                cell.texts.display = shown;
        } else if (row.suggestedCategory) {
            // Stored in its display wording already.
            cell.placeholder = *row.suggestedCategory;
        }
        break;
    case GridColumn::amount:
        cell.texts = {centsText(row.cents), MoneyText::text(row.cents), refusedAmountText()};
        cell.color = row.cents >= 0 ? StatusColor::green : StatusColor::primary;
        cell.trailing = true;
        break;
    case GridColumn::balance:
        if (row.balance)
            cell.texts = {centsText(row.balance), MoneyText::text(*row.balance)};
        cell.texts.refusal = refusedAmountText();
        cell.trailing = true;
        break;
    case GridColumn::page:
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

int columnWidth(GridColumn column, bool card) {
    switch (column) {
    case GridColumn::flag:
        return 24;
    case GridColumn::date:
        return 86;
    case GridColumn::description:
        return 200;
    case GridColumn::category:
        return 110;
    case GridColumn::amount:
        return card ? 128 : 96;
    case GridColumn::balance:
        return 96;
    case GridColumn::page:
        return 56;
    }
    return 0;
}

bool columnStretches(GridColumn column) {
    return column == GridColumn::description || column == GridColumn::category;
}

} // namespace tamberlode
