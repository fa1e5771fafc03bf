/*
 * Turns a row's suspects and notes into the symbol, colour and texts of its flag cell. The
 * strongest finding picks the symbol: a suspect other than `flagged` gives the red triangle, notes
 * alone the orange flag, and a checked or edited row without either a tick.
 */
#include "TamberlodeApp/window/FlagCell.h"

#include "TamberlodeApp/window/MessageTexts.h"
#include "TamberlodeApp/window/UiText.h"

namespace tamberlode {

FlagCell FlagCell::of(const ReviewRow &row, const QList<Suspect> &suspects) {
    FlagCell cell;
    bool serious = false;
    for (const Suspect &suspect : suspects) {
        // A flagged row speaks through its own notes below.
        if (suspect.kind == Suspect::Kind::flagged)
            continue;
        serious = true;
        cell.lines.append(explanation(suspect));
    }
    for (const QString &reason : row.reasons())
        cell.lines.append(noteText(reason));

    if (serious) {
        cell.symbol = QStringLiteral("exclamationmark.triangle.fill");
        cell.color = StatusColor::red;
    } else if (!cell.lines.isEmpty()) {
        cell.symbol = QStringLiteral("flag.fill");
        cell.color = StatusColor::orange;
    } else if (row.checked || row.edited) {
        cell.symbol = QStringLiteral("checkmark");
        cell.color = StatusColor::secondary;
    }
    // "Checked" is also the fallback for a row with nothing to report, which the next step hides
    // from accessibility.
    if (!cell.lines.isEmpty())
        cell.accessibleLabel = cell.lines.join(u' ');
    else
        cell.accessibleLabel = row.edited ? uiText("Edited") : uiText("Checked");
    cell.hiddenFromAccessibility = cell.lines.isEmpty() && !row.edited && !row.checked;
    return cell;
}

} // namespace tamberlode
