#pragma once

#include "TamberlodeApp/window/StatusColor.h"
#include "TamberlodeKit/review/ReviewRow.h"
#include "TamberlodeKit/review/Suspect.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tamberlode {

// The grid's first column: why a row needs a look.
struct FlagCell {
    QString symbol; // empty: nothing is drawn
    StatusColor color = StatusColor::secondary;
    // The suspects' explanations (bar `flagged`), then the row's notes.
    QStringList lines;
    QString accessibleLabel;
    bool hiddenFromAccessibility = false;

    static FlagCell of(const ReviewRow &row, const QList<Suspect> &suspects);
    QString toolTip() const { return lines.join(u'\n'); }
};

} // namespace tamberlode
