/*
 * Builds the whole release notes popup in its constructor: a title, the notes in a scroll area and
 * a row of buttons. After that, popUp only places it, and a button or key ends it. Choosing to
 * install closes the popup and then emits installChosen; the popup installs nothing itself, so the
 * work belongs to whoever is connected to that signal.
 */
#include "UpdateBanner/UpdateNotesPopover.h"

#include "Platform/ScreenPlacement.h"
#include "UpdateBanner/UpdateBannerStrings.h"
#include "UpdateBanner/UpdateBannerView.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tamberlode {

using UpdateBannerStrings::text;

UpdateNotesPopover::UpdateNotesPopover(const UpdateBanner::Offer &offer,
                                       const QString &installLabel, QWidget *parent)
    : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("UpdateNotes"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(fixedWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(10);

    auto *title = new QLabel(
        text(QStringLiteral("What’s New in %@ %@"), {offer.appName, offer.version}), this);
    // Plain text keeps markup characters in the app name or version from being read as rich text;
    // the notes below are set the same way.
    title->setTextFormat(Qt::PlainText);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    layout->addWidget(title);

    // Made without a parent because the scroll area takes ownership in setWidget.
    auto *notes = new QLabel(offer.notes);
    notes->setObjectName(QStringLiteral("notes"));
    notes->setTextFormat(Qt::PlainText);
    notes->setWordWrap(true);
    notes->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("notesScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setWidget(notes);
    // The notes are measured at the width left beside a vertical scroll bar: 380 less the two
    // 14-pixel margins is 352, and a bar 16 wide would leave 336. Short notes get just the height
    // they need; longer ones stop at maximumNotesHeight and scroll.
    const int textWidth = fixedWidth - 28 - scroll->verticalScrollBar()->sizeHint().width();
    scroll->setFixedHeight(std::min(notes->heightForWidth(textWidth), maximumNotesHeight));
    layout->addWidget(scroll);

    auto *row = new QHBoxLayout;
    if (!offer.notesUrl.isEmpty()) {
        auto *open = new QPushButton(text(QStringLiteral("Open Release Notes")), this);
        open->setObjectName(QStringLiteral("openNotes"));
        UpdateBannerView::styleAsLink(open);
        // The lambda keeps its own copy of the address, since `offer` is only a reference and need
        // not outlive the constructor.
        connect(open, &QPushButton::clicked, this,
                [url = offer.notesUrl] { UpdateBannerView::openNotesUrl(url); });
        row->addWidget(open);
    }
    row->addStretch();
    auto *close = new QPushButton(text(QStringLiteral("Close")), this);
    close->setObjectName(QStringLiteral("close"));
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    row->addWidget(close);
    auto *install = new QPushButton(installLabel, this);
    install->setObjectName(QStringLiteral("install"));
    install->setDefault(true);
    connect(install, &QPushButton::clicked, this, &UpdateNotesPopover::install);
    row->addWidget(install);
    layout->addLayout(row);
}

void UpdateNotesPopover::popUp(QWidget *anchor) {
    ScreenPlacement::popUpBelow(this, anchor);
}

// WA_DeleteOnClose deletes through the event loop and not inside close(), so the object still
// exists when the signal is emitted. The button and the Return and Enter keys share this path.
void UpdateNotesPopover::install() {
    close();
    emit installChosen();
}

void UpdateNotesPopover::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        close();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        install();
        break;
    default:
        QFrame::keyPressEvent(event);
    }
}

} // namespace tamberlode
