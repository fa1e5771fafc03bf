/*
 * Shows the banner's current offer as an icon, a message and a row of buttons, and hands the
 * user's choice back to the banner. The constructor lays out the fixed parts; rebuild fills the
 * button row, at once and again after offerChanged, and then fitMessage picks the longest message
 * form that fits beside it. Button clicks and shortcuts share one path that ends in choose, except
 * that the notes button opens a popover or a web page. The offer is read from the banner each time
 * and not copied, so the methods that use it check that there still is one.
 */
#include "UpdateBanner/UpdateBannerView.h"

#include "Platform/Desktop.h"
#include "Platform/Update/UpdateFeed.h"
#include "UpdateBanner/UpdateBannerStrings.h"
#include "UpdateBanner/UpdateNotesPopover.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>

namespace tamberlode {

namespace {

using UpdateBannerStrings::text;

// The constructor builds the layout from these widths and fitMessage subtracts them again, so a
// change to the layout must be matched in that sum.
constexpr int margin = 12;
constexpr int spacing = 8;
constexpr int minimumGap = 6;
constexpr int detailGap = 4;

QLabel *plainLabel(QWidget *parent, const char *name) {
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    // Keeps QLabel from guessing at rich text, so markup in a name or version shows as typed.
    label->setTextFormat(Qt::PlainText);
    // As wide as its text, yet never widening the bar: the message picks the
    // form that fits.
    label->setMinimumWidth(1);
    return label;
}

} // namespace

UpdateBannerView::UpdateBannerView(UpdateBanner *banner, QWidget *parent)
    : QWidget(parent), banner_(banner) {
    // Screen readers announce the bar as an alert when it appears.
    Desktop::setAccessibleRole(this, QAccessible::AlertMessage);
    setObjectName(QStringLiteral("UpdateBanner"));
    setAccessibleName(text(QStringLiteral("Update available")));
    setAutoFillBackground(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(margin, 5, margin, 5);
    layout->setSpacing(0);
    icon_ = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_SmallIconSize);
    // The style's down arrow stands in where the icon theme has no such icon.
    icon_->setPixmap(QIcon::fromTheme(QStringLiteral("folder-download"),
                                      style()->standardIcon(QStyle::SP_ArrowDown))
                         .pixmap(iconSize));
    layout->addWidget(icon_);
    layout->addSpacing(spacing);
    auto *message = new QHBoxLayout;
    message->setSpacing(detailGap);
    primary_ = plainLabel(this, "message");
    QFont medium = font();
    medium.setWeight(QFont::Medium);
    primary_->setFont(medium);
    secondary_ = plainLabel(this, "detail");
    secondary_->setForegroundRole(QPalette::PlaceholderText);
    message->addWidget(primary_);
    message->addWidget(secondary_);
    message->addStretch();
    // The stretch gives spare width to the message, which keeps the buttons at the far end.
    layout->addLayout(message, 1);
    layout->addSpacing(minimumGap);
    buttons_ = new QHBoxLayout;
    buttons_->setSpacing(spacing);
    layout->addLayout(buttons_);

    // Queued because the offer may change from inside a click on one of these buttons, and rebuild
    // deletes them at once; the click must have returned by then.
    connect(banner_, &UpdateBanner::offerChanged, this, &UpdateBannerView::rebuild,
            Qt::QueuedConnection);
    // Called directly so that the buttons exist before the host asks for the size hint.
    rebuild();
}

QKeySequence UpdateBannerView::shortcut(Qt::Key key) {
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | key);
}

// The popover gets the same label, so its install button and the bar's agree.
QString UpdateBannerView::installLabel() const {
    const auto &offer = banner_->offer();
    return offer && offer->stage == UpdateBannerStage::installing
               ? text(QStringLiteral("Show in Folder"))
               : text(QStringLiteral("Download"));
}

void UpdateBannerView::rebuild() {
    // The layout owns only the items, not the widgets in them, so both are deleted. A button takes
    // its shortcut with it.
    while (QLayoutItem *item = buttons_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const auto &offer = banner_->offer();
    if (!offer) {
        hide();
        return;
    }
    for (const UpdateBannerAction action : offer->actions())
        addButton(action, *offer);
    // Comes after the buttons, whose total width decides how much room the message has.
    fitMessage();
}

void UpdateBannerView::addButton(UpdateBannerAction action, const UpdateBanner::Offer &offer) {
    struct Look {
        const char *name;
        QString label;
        Qt::Key key;
        QString hint;
        UpdateBannerChoice choice;
    };
    const Look look = [&]() -> Look {
        switch (action) {
        case UpdateBannerAction::whatsNew:
            return {"whatsNew", text(QStringLiteral("What’s New")), Qt::Key_N,
                    text(QStringLiteral("Shows what changed in version %@."), {offer.version}),
                    UpdateBannerChoice::showFullWindow};
        case UpdateBannerAction::skip:
            return {"skip", text(QStringLiteral("Skip This Version")), Qt::Key_S,
                    text(QStringLiteral(
                             "Won’t offer version %@ again. Later versions still show here."),
                         {offer.version}),
                    UpdateBannerChoice::skip};
        case UpdateBannerAction::later:
            return {"later", text(QStringLiteral("Later")), Qt::Key_L,
                    text(QStringLiteral("Hides this until the next check.")),
                    UpdateBannerChoice::later};
        case UpdateBannerAction::install:
            // Leaves the switch for the return below it, so the lambda yields a value on every
            // path.
            break;
        }
        return {"install", installLabel(), Qt::Key_I,
                text(QStringLiteral("Downloads the update, checks it and shows it in its folder.")),
                UpdateBannerChoice::install};
    }();
    auto *button = new QPushButton(look.label, this);
    button->setObjectName(QLatin1String(look.name));
    button->setToolTip(shortcut(look.key).toString(QKeySequence::NativeText));
    button->setAccessibleDescription(look.hint);
    // The button can be reached with Tab, but a click does not take the focus from what the user
    // was working on.
    button->setFocusPolicy(Qt::TabFocus);
    // Clicking this one settles nothing by itself; a choice can still come from the popover it
    // opens.
    if (action == UpdateBannerAction::whatsNew) {
        styleAsLink(button);
        connect(button, &QPushButton::clicked, this, &UpdateBannerView::showNotesOrOpenUrl);
    } else {
        button->setDefault(action == UpdateBannerAction::install);
        connect(button, &QPushButton::clicked, this,
                [this, choice = look.choice] { choose(choice); });
    }
    // The button is the parent, so the shortcut disappears with it on a rebuild and no two claim
    // the same keys. The window context makes it work wherever the focus is in the window, and it
    // clicks the button so that both ways behave alike.
    auto *key = new QShortcut(shortcut(look.key), button);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, button, &QPushButton::click);
    buttons_->addWidget(button);
}

void UpdateBannerView::choose(UpdateBannerChoice choice) {
    banner_->resolve(choice);
}

void UpdateBannerView::styleAsLink(QPushButton *button) {
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    // Works on a copy of the palette and takes the link colour from it, so the text follows the
    // current theme.
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, palette.color(QPalette::Link));
    button->setPalette(palette);
}

bool UpdateBannerView::openNotesUrl(const QUrl &url) {
    // An address that is not HTTPS gives false and nothing is opened; false also means that the
    // desktop could not open it.
    return UpdateFeed::isHttps(url) && QDesktopServices::openUrl(url);
}

void UpdateBannerView::showNotesOrOpenUrl() {
    const auto &offer = banner_->offer();
    if (!offer)
        return;
    // The page is only a substitute for missing notes. With notes present, or with neither notes
    // nor address, the popover opens.
    if (offer->notes.isEmpty() && !offer->notesUrl.isEmpty()) {
        openNotesUrl(offer->notesUrl);
        return;
    }
    // A second press while the popover is up must not open another.
    if (popover_)
        return;
    popover_ = new UpdateNotesPopover(*offer, installLabel(), this);
    connect(popover_, &UpdateNotesPopover::installChosen, this,
            [this] { choose(UpdateBannerChoice::install); });
    // Looked up by name each time because rebuild replaces the buttons; without one the popover
    // hangs from the bar itself.
    auto *anchor = findChild<QPushButton *>(QStringLiteral("whatsNew"));
    popover_->popUp(anchor ? static_cast<QWidget *>(anchor) : this);
}

void UpdateBannerView::fitMessage() {
    const auto &offer = banner_->offer();
    if (!offer)
        return;
    const QString available =
        text(QStringLiteral("%@ %@ is available"), {offer->appName, offer->version});
    const QString have = text(QStringLiteral("You have version %@."), {offer->currentVersion});
    const QString version = text(QStringLiteral("Version %@"), {offer->version});
    const QFontMetrics strong(primary_->font());
    const QFontMetrics plain(secondary_->font());
    // What is left for text: a bar 700 wide with a 16 wide icon and 346 of buttons has 700 - 24 -
    // 16 - 8 - 6 - 346 = 300.
    const int room = width() - 2 * margin - icon_->sizeHint().width() - spacing - minimumGap -
                     buttons_->sizeHint().width();
    const int widths[] = {strong.horizontalAdvance(available) + detailGap +
                              plain.horizontalAdvance(have),
                          strong.horizontalAdvance(available)};
    // With 300 of room, a first text of 180 and a second of 130 need 180 + 4 + 130 = 314, so form
    // 1 drops the second. With 150 of room even 180 is too wide and form 2 shows the version
    // alone; it is not measured, as minimumSizeHint reserves its width.
    form_ = widths[0] <= room ? 0 : widths[1] <= room ? 1 : 2;
    primary_->setText(form_ == 2 ? version : available);
    secondary_->setText(form_ == 0 ? have : QString());
    secondary_->setVisible(form_ == 0);
}

QSize UpdateBannerView::minimumSizeHint() const {
    // The shortest message stays whole beside the buttons.
    QSize size = QWidget::minimumSizeHint();
    // The labels have a minimum width of 1, so the base hint holds next to no room for text and
    // the width is added here. The host's slot takes its size hint from this.
    if (const auto &offer = banner_->offer())
        size.rwidth() +=
            QFontMetrics(primary_->font())
                .horizontalAdvance(text(QStringLiteral("Version %@"), {offer->version}));
    return size;
}

void UpdateBannerView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Only the text form is chosen anew; the buttons stay, since their width does not depend on
    // the bar's.
    fitMessage();
}

void UpdateBannerView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // Set before announcing, so that the description is in place when a screen reader asks for it.
    setAccessibleDescription(banner_->announcement());
    Desktop::announce(this);
}

void UpdateBannerView::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    // Rows count from 0, so a bar 30 high has its dividing line on row 29, the last one inside it.
    painter.drawLine(0, height() - 1, width(), height() - 1);
}

} // namespace tamberlode
