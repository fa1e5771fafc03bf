/*
 * Shows a MoreAppsList as a scrolling column of clickable rows above a footer. A change of the
 * list's apps schedules a rebuild, which discards the rows and makes new ones, and a click passes
 * the row's URL to open_. Showing the widget starts a refresh, whose result comes back through the
 * same appsChanged signal.
 */
#include "ZuzaZereZaz/MoreAppsListView.h"

#include "ZuzaZereZaz/MoreAppsRow.h"
#include "ZuzaZereZaz/MoreAppsStrings.h"
#include "ZuzaZereZaz/SeeAllMacAppsRow.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace tamberlode {

namespace {

// The rounded group behind the rows, with a hairline between rows that starts
// where their texts do.
class Section : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // The half-pixel inset puts the outline on pixel centres; on the edge itself, half of its
        // width would fall outside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, palette().color(QPalette::Base));
        QColor hairline = palette().color(QPalette::Mid);
        hairline.setAlphaF(0.5f);
        painter.setPen(hairline);
        painter.drawPath(shape);
        // Centred on a pixel row, so a hairline stays one pixel thick.
        for (int i = 1; i < layout()->count(); ++i) {
            const qreal y = layout()->itemAt(i)->geometry().top() + 0.5;
            painter.drawLine(QPointF(separatorInset, y), QPointF(width(), y));
        }
    }

private:
    // Has to follow the layout in MoreAppsRow: 12 of margin and 12 of spacing leave 36 for the
    // tile.
    static constexpr int separatorInset = 60; // margin, tile and spacing of a row
};

} // namespace

MoreAppsListView::MoreAppsListView(const MoreAppsConfig &config, QWidget *parent)
    : MoreAppsListView(new MoreAppsList(config, MoreAppsLoader::standard(), true), parent) {
    // The list is created before this widget can be its parent, so it is adopted here and
    // destroyed with the view.
    list_->setParent(this);
}

// Leaves ownership of the list alone, so a caller's list must live as long as the view. rows_ is
// built on section_, which the class therefore has to declare first.
MoreAppsListView::MoreAppsListView(MoreAppsList *list, QWidget *parent)
    : QWidget(parent), list_(list), open_([](const QUrl &url) { QDesktopServices::openUrl(url); }),
      section_(new Section), rows_(new QVBoxLayout(section_)), footer_(new QLabel) {
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);

    QFont caption = footer_->font();
    caption.setPointSizeF(caption.pointSizeF() - 2);
    footer_->setFont(caption);
    footer_->setForegroundRole(QPalette::PlaceholderText);
    footer_->setWordWrap(true);
    footer_->setTextFormat(Qt::PlainText);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(6);
    column->addWidget(section_);
    column->addWidget(footer_);
    column->addStretch(1);

    auto *scroll = new QScrollArea;
    scroll->setWidget(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its rows take the focus, and scroll into view as they do; the area
    // itself would be a stop with nothing to say.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    connect(list_, &MoreAppsList::appsChanged, this, &MoreAppsListView::scheduleRebuild);
    rebuild();
}

void MoreAppsListView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // With the list as context, the queued call is dropped if the list is destroyed first.
    QTimer::singleShot(0, list_, [list = list_] { list->refresh(); });
}

void MoreAppsListView::scheduleRebuild() {
    if (rebuildPending_)
        return;
    rebuildPending_ = true;
    // Several changes before the event loop runs again end in one rebuild. Waiting also keeps a
    // row from being deleted while its own click is still being handled.
    QTimer::singleShot(0, this, [this] {
        rebuildPending_ = false;
        rebuild();
    });
}

void MoreAppsListView::rebuild() {
    // A deleted widget leaves its layout too, so rows_ is empty before the new rows go in.
    for (MoreAppsRow *row : section_->findChildren<MoreAppsRow *>())
        delete row;
    const MoreAppsConfig &config = list_->config();
    const QString language = MoreAppsStrings::language();
    QList<MoreAppsRow *> rows;
    for (const MoreAppsEntry &app : list_->apps()) {
        if (const std::optional<QUrl> url = app.outgoingURL(config.utmSource))
            rows.append(new MoreAppsRow(app, language, *url, section_));
    }
    if (config.isDirect)
        rows.append(SeeAllMacAppsRow::create(config.utmSource, section_));
    for (MoreAppsRow *row : rows) {
        rows_->addWidget(row);
        // open_ is read at the time of the click, so an opener set after the rows were built still
        // applies to them.
        connect(row, &QAbstractButton::clicked, this, [this, url = row->url()] { open_(url); });
    }
    section_->setVisible(!rows.isEmpty());
    footer_->setText(MoreAppsStrings::footer(config.isDirect));
}

} // namespace tamberlode
