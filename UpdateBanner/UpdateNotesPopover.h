#pragma once

#include "UpdateBanner/UpdateBanner.h"

#include <QFrame>

namespace tamberlode {

// The release notes of an offer, in a popup under the What’s New button. It
// deletes itself once closed, by a button, by Escape or by a click elsewhere.
class UpdateNotesPopover : public QFrame {
    Q_OBJECT

public:
    static constexpr int fixedWidth = 380;
    static constexpr int maximumNotesHeight = 320;

    UpdateNotesPopover(const UpdateBanner::Offer &offer, const QString &installLabel,
                       QWidget *parent);

    // Shows the popup below `anchor`, on its screen.
    void popUp(QWidget *anchor);

signals:
    // Sent after the popup has closed.
    void installChosen();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void install();
};

} // namespace tamberlode
