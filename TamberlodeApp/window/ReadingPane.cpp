/*
 * Builds a wait screen: a spinner above a line of enlarged text, both centred across the pane.
 */
#include "TamberlodeApp/window/ReadingPane.h"

#include "TamberlodeApp/window/Spinner.h"
#include "TamberlodeApp/window/UiText.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tamberlode {

ReadingPane::ReadingPane(QWidget *parent) : QWidget(parent) {
    auto *text = new QLabel(uiText("Reading the statements…"), this);
    QFont font = text->font();
    font.setPointSizeF(font.pointSizeF() * 1.25);
    text->setFont(font);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(14);
    // Equal stretches above and below keep the pair in the middle of whatever height the pane
    // gets.
    layout->addStretch(1);
    layout->addWidget(new Spinner(32, this), 0, Qt::AlignHCenter);
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

} // namespace tamberlode
