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

#include <cmath>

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
    : QScrollArea(parent), m_model(model),
      m_refresh(new QueuedRefresh(this, [this] { refresh(); })), m_column(new PageColumn),
      m_scroll(verticalScrollBar(), "value") {
    setAccessibleName(uiText("Statement pages"));
    setFrameShape(QFrame::NoFrame);
    // A scroll bar that came and went would change the pages' width with it.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWidget(m_column);
    // A focus stop: the arrows and Page Up / Page Down scroll the pages.
    new FocusRing(this, viewport());
    m_scroll.setDuration(200);
    m_scroll.setEasingCurve(QEasingCurve::InOutQuad);
    m_settle.setSingleShot(true);
    m_settle.setInterval(settleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, &PagePreview::settleWidth);
    for (const auto changed : {&AppModel::statementsChanged, &AppModel::selectedIDChanged,
                               &AppModel::accountIndexChanged, &AppModel::rowSelectionChanged})
        connect(&m_model, changed, m_refresh, &QueuedRefresh::request);
    connect(m_model.images(), &PageImages::imageStored, this, &PagePreview::imageStored);
    refresh();
}

void PagePreview::refresh() {
    const std::optional<ReviewStatement> statement = m_model.selected();
    m_pageSizes = statement ? statement->pageSizes : QList<QSizeF>();
    const qsizetype pages = m_pageSizes.size();

    // Every account's rows, not only the shown account's.
    QList<QList<PageCanvas::Row>> rows(pages);
    if (statement) {
        for (const ReviewAccount &account : statement->accounts) {
            for (const ReviewRow &row : account.rows) {
                if (row.box && row.page >= 1 && row.page <= pages)
                    rows[row.page - 1].append(
                        {row.id, *row.box, m_model.rowSelection().contains(row.id)});
            }
        }
    }
    while (m_canvases.size() > pages)
        delete m_canvases.takeLast();
    while (m_canvases.size() < pages) {
        auto *canvas = new PageCanvas(*m_model.images(), m_column);
        connect(canvas, &PageCanvas::rowClicked, this, &PagePreview::select);
        canvas->show();
        m_canvases.append(canvas);
    }
    for (qsizetype i = 0; i < pages; ++i)
        m_canvases[i]->setPage(statement->url, int(i), m_pageSizes[i],
                               statement->scannedPages.contains(int(i) + 1), rows[i]);
    layoutPages();

    const std::optional<ReviewRow> first = m_model.firstSelectedRow();
    const QUuid focused = first ? first->id : QUuid();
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
    }
    // The column never outgrows the room beside the vertical bar: where the
    // smallest page and its padding are wider, the padding at the sides gives
    // way, so the preview never scrolls sideways.
    const int columnWidth = viewport()->width();
    m_column->resize(columnWidth, PageGeometry::pixels(
                                      std::ceil(PageGeometry::columnHeight(m_pageSizes, width))));
    const QList<double> tops = PageGeometry::pageTops(m_pageSizes, width);
    for (qsizetype i = 0; i < m_canvases.size(); ++i) {
        m_canvases[i]->setWidth(width, width == m_settledWidth);
        m_canvases[i]->move(std::max(0, PageGeometry::pixels((columnWidth - width) / 2)),
                            PageGeometry::pixels(tops[i]));
    }
}

void PagePreview::settleWidth() {
    m_settledWidth = m_width;
    for (PageCanvas *canvas : std::as_const(m_canvases))
        canvas->setWidth(m_width, true);
}

void PagePreview::resizeEvent(QResizeEvent *event) {
    QScrollArea::resizeEvent(event);
    layoutPages();
}

void PagePreview::showEvent(QShowEvent *event) {
    QScrollArea::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    QTimer::singleShot(0, this, &PagePreview::scrollToFocusedRow);
}

void PagePreview::scrollToFocusedRow() {
    const std::optional<ReviewRow> row = restingRow();
    if (!row || row->page < 1 || row->page > m_pageSizes.size())
        return;
    const QSizeF size = m_pageSizes[row->page - 1];
    const int target = PageGeometry::scrollPosition(
        PageGeometry::pageTops(m_pageSizes, m_width)[row->page - 1],
        PageGeometry::displayHeight(size, m_width), PageGeometry::anchorY(row->box, size.height()),
        viewport()->height(), verticalScrollBar()->maximum());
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
