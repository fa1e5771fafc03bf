#include "TamberlodeApp/window/PagePreview.h"

#include "Platform/Desktop.h"
#include "TamberlodeApp/model/AppModel.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeApp/window/FocusFrame.h"
#include "TamberlodeApp/window/PageCanvas.h"
#include "TamberlodeApp/window/PageGeometry.h"
#include "TamberlodeApp/window/QueuedRefresh.h"
#include "TamberlodeApp/window/UiText.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace tamberlode {

namespace {

// The ground under the pages, and each page's shadow.
class PageColumn : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), palette().color(QPalette::Window).darker(112));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // Black at 0.18 softened over 3 points, 1 point down: widening rings
        // that add up towards the page's edge.
        painter.setBrush(QColor(0, 0, 0, 15));
        for (const QObject *child : children()) {
            const auto *canvas = qobject_cast<const PageCanvas *>(child);
            if (!canvas || !event->rect().intersects(canvas->geometry().adjusted(-3, -3, 3, 4)))
                continue;
            const QRectF page = QRectF(canvas->geometry()).translated(0, 1);
            for (int ring = 3; ring >= 1; --ring)
                painter.drawRoundedRect(page.adjusted(-ring, -ring, ring, ring), ring, ring);
        }
    }
};

} // namespace

PagePreview::PagePreview(AppModel &model, QWidget *parent)
    : QAbstractScrollArea(parent), m_model(model),
      m_refresh(new QueuedRefresh(this, [this] { refresh(); })),
      m_askForPages(new QueuedRefresh(this, [this] { askForPagesInView(); })),
      m_column(new PageColumn(viewport())), m_scroll(verticalScrollBar(), "value") {
    setAccessibleName(uiText("Statement pages"));
    setFrameShape(QFrame::NoFrame);
    // A scroll bar that came and went would change the pages' width with it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A focus stop: the arrows and Page Up / Page Down scroll the pages.
    new FocusRing(this, viewport());
    m_scroll.setDuration(200);
    m_scroll.setEasingCurve(QEasingCurve::InOutQuad);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &PagePreview::settleWidth);
    for (const auto changed : {&AppModel::statementsChanged, &AppModel::selectedIDChanged})
        connect(&m_model, changed, this, [this] {
            m_statementChanged = true;
            m_refresh->request();
        });
    for (const auto changed : {&AppModel::accountIndexChanged, &AppModel::rowSelectionChanged})
        connect(&m_model, changed, m_refresh, &QueuedRefresh::request);
    connect(m_model.images(), &PageImages::imageStored, this, &PagePreview::imageStored);
    refresh();
}

void PagePreview::readStatement() {
    const std::optional<ReviewStatement> statement = m_model.selected();
    m_pagesOf = statement ? statement->id : QUuid();
    m_pageSizes = statement ? statement->pageSizes : QList<QSizeF>();
    m_scannedPages = statement ? statement->scannedPages : QList<int>();
    // Sorting a sorted list would copy the statement's.
    if (!std::is_sorted(m_scannedPages.cbegin(), m_scannedPages.cend()))
        std::sort(m_scannedPages.begin(), m_scannedPages.end());
    // Every account's rows, not only the shown account's. Where they are
    // comes with the statement's figures, worked out as it was read.
    m_accounts = statement ? statement->accounts : QList<ReviewAccount>();
    m_boxedRows.clear();
    for (const ReviewAccount &account : std::as_const(m_accounts))
        m_boxedRows.append(account.boxedRowsByPage());
    m_placesChanged = true;
}

void PagePreview::refresh() {
    if (std::exchange(m_statementChanged, false))
        readStatement();
    layoutPages();

    const std::optional<ReviewRow> first = m_model.firstSelectedRow();
    const QUuid focused = first ? first->id : QUuid();
    const std::optional<ReviewStatement> statement = m_model.selected();
    const QUuid statementID = statement ? statement->id : QUuid();
    // Another statement opens at its top, or at its selected row.
    const bool another = statementID != m_statementID;
    if (another) {
        m_statementID = statementID;
        m_scroll.stop();
        verticalScrollBar()->setValue(0);
    }
    // Another account of the same statement shows its selected row, or else
    // its first row, never the place the last account was scrolled to.
    const int account = m_model.accountIndex();
    const bool anotherAccount = !another && account != m_accountIndex;
    m_accountIndex = account;
    if (another || anotherAccount || focused != m_focusedRow) {
        m_focusedRow = focused;
        m_restOnAccountStart = anotherAccount;
        if (m_shown)
            scrollToFocusedRow();
    }
}

std::optional<ReviewRow> PagePreview::restingRow() const {
    if (std::optional<ReviewRow> selected = m_model.firstSelectedRow())
        return selected;
    const std::optional<ReviewAccount> account = m_model.account();
    if (!m_restOnAccountStart || !account)
        return std::nullopt;
    for (const ReviewRow &row : account->rows) {
        if (row.page >= 1 && row.page <= m_pageSizes.size())
            return row;
    }
    return std::nullopt;
}

void PagePreview::layoutPages() {
    const double width = PageGeometry::pageWidth(viewport()->width());
    if (width != m_width) {
        m_width = width;
        // Each step of a window's resize would render the pages again: a new
        // width is asked for once it has stayed a moment.
        if (m_settledWidth == 0 || !isVisible())
            m_settledWidth = width;
        else
            m_settle.start();
        m_placesChanged = true;
    }
    if (std::exchange(m_placesChanged, false)) {
        m_tops = PageGeometry::pageTops(m_pageSizes, width);
        m_height = PageGeometry::columnHeight(m_pageSizes, width);
    }
    QScrollBar *bar = verticalScrollBar();
    const int view = viewport()->height();
    // Half an int's range, so that Qt's own sums of steps never overflow.
    constexpr double maxSteps = INT_MAX / 2;
    m_range = std::max(0.0, std::ceil(m_height) - view);
    m_unit = std::max(1.0, m_range / maxSteps);
    bar->setRange(0, int(std::ceil(m_range / m_unit)));
    bar->setPageStep(std::max(1, int(view / m_unit)));
    bar->setSingleStep(std::max(1, int(singleStepPoints / m_unit)));
    m_column->resize(viewport()->size());
    placePages();
}

double PagePreview::scrolled() const {
    const QScrollBar *bar = verticalScrollBar();
    return std::min(bar->value() * m_unit, bar->maximum() == 0 ? 0.0 : m_range);
}

void PagePreview::placePages() {
    const double scrolled = this->scrolled();
    PageGeometry::PageSpan span =
        PageGeometry::pagesBetween(m_tops, scrolled, scrolled + viewport()->height());
    span.first = std::max<qsizetype>(0, span.first - pagesAround);
    span.last = std::min(m_pageSizes.size() - 1, span.last + pagesAround);
    const auto inSpan = [&](int page) { return page >= span.first && page <= span.last; };

    // Widgets of pages that left the view take the pages that came into it.
    QHash<int, PageCanvas *> shown;
    QList<PageCanvas *> free;
    for (PageCanvas *canvas : std::as_const(m_canvases)) {
        if (inSpan(canvas->page()) && !shown.contains(canvas->page()))
            shown.insert(canvas->page(), canvas);
        else
            free.append(canvas);
    }
    // The column never outgrows the room beside the vertical bar: where the
    // smallest page and its padding are wider, the padding at the sides gives
    // way, so the preview never scrolls sideways.
    const int left = std::max(0, PageGeometry::pixels((viewport()->width() - m_width) / 2));
    for (qsizetype i = span.first; i <= span.last; ++i) {
        PageCanvas *canvas = shown.value(int(i));
        if (!canvas) {
            if (!free.isEmpty()) {
                canvas = free.takeLast();
            } else {
                canvas = new PageCanvas(*m_model.images(), m_column);
                connect(canvas, &PageCanvas::rowClicked, this, &PagePreview::select);
                m_canvases.append(canvas);
            }
        }
        canvas->setPage(
            m_pagesOf, int(i), m_pageSizes.at(i),
            std::binary_search(m_scannedPages.cbegin(), m_scannedPages.cend(), int(i) + 1),
            rowsOn(int(i)));
        canvas->setWidth(m_width, m_width == m_settledWidth);
        canvas->move(left, PageGeometry::pixels(m_tops.at(i) - scrolled));
        canvas->show();
    }
    for (PageCanvas *canvas : std::as_const(free)) {
        m_canvases.removeOne(canvas);
        delete canvas;
    }
    // Pages scrolled away are not drawn; those in view go first.
    m_model.images()->keepOnly(m_pagesOf, int(span.first), int(span.last));
    m_askForPages->request();
    m_column->update();
}

QList<PageCanvas::Row> PagePreview::rowsOn(int page) const {
    const QSet<QUuid> &selection = m_model.rowSelection();
    QList<PageCanvas::Row> shown;
    for (qsizetype a = 0; a < m_accounts.size(); ++a) {
        const ReviewRows &rows = m_accounts[a].rows;
        const QList<qsizetype> &boxed = m_boxedRows[a];
        const auto pageOf = [&](qsizetype row) { return rows.at(row).page - 1; };
        const auto from = std::partition_point(boxed.cbegin(), boxed.cend(),
                                               [&](qsizetype row) { return pageOf(row) < page; });
        for (auto row = from; row != boxed.cend() && pageOf(*row) == page; ++row) {
            const ReviewRow &on = rows.at(*row);
            shown.append({on.id, *on.box, selection.contains(on.id)});
        }
    }
    return shown;
}

void PagePreview::askForPagesInView() {
    if (!isVisible() || m_width != m_settledWidth)
        return;
    const double scrolled = this->scrolled();
    const PageGeometry::PageSpan inView =
        PageGeometry::pagesBetween(m_tops, scrolled, scrolled + viewport()->height());
    for (qsizetype i = inView.first; i <= inView.last; ++i)
        m_model.images()->image(m_pagesOf, int(i), 2 * m_width);
    // Pages passed on the way stay queued while they are near, behind these.
    m_model.images()->drawFirst(m_pagesOf, int(inView.first), int(inView.last));
}

void PagePreview::settleWidth() {
    m_settledWidth = m_width;
    placePages();
}

void PagePreview::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    layoutPages();
}

void PagePreview::scrollContentsBy(int, int) {
    placePages();
}

void PagePreview::showEvent(QShowEvent *event) {
    QAbstractScrollArea::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, &PagePreview::scrollToFocusedRow);
}

void PagePreview::scrollToFocusedRow() {
    const std::optional<ReviewRow> row = restingRow();
    if (!row || row->page < 1 || row->page > m_pageSizes.size())
        return;
    const QSizeF size = m_pageSizes.at(row->page - 1);
    const double position = PageGeometry::scrollPosition(
        m_tops.at(row->page - 1), PageGeometry::displayHeight(size, m_width),
        PageGeometry::anchorY(row->box, size.height()), viewport()->height(), m_range);
    const int target = std::min(verticalScrollBar()->maximum(), int(std::round(position / m_unit)));
    m_scroll.stop();
    if (Desktop::reducedMotion()) {
        verticalScrollBar()->setValue(target);
        return;
    }
    m_scroll.setStartValue(verticalScrollBar()->value());
    m_scroll.setEndValue(target);
    m_scroll.start();
}

void PagePreview::select(const QUuid &rowID) {
    const std::optional<ReviewStatement> statement = m_model.selected();
    if (!statement)
        return;
    // Setting another account empties the selection, so it comes first.
    const std::optional<qsizetype> account = statement->accountIndex(rowID);
    if (account && *account != m_model.accountIndex())
        m_model.setAccountIndex(int(*account));
    m_model.setRowSelection({rowID});
}

void PagePreview::imageStored(const QString &key) {
    for (PageCanvas *canvas : std::as_const(m_canvases)) {
        if (canvas->imageKey() == key)
            canvas->update();
    }
}

} // namespace tamberlode
