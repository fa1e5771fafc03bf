/*
 * Draws one statement page with its selected rows highlighted, and turns a left click on a row's
 * box into rowClicked. setPage says what to show and setWidth how large; both end in resizeToPage,
 * which fixes the widget's size and asks for a repaint. Painting and clicking compute the boxes
 * from the same rows and scale, so a click meets what is drawn. The page's picture is asked for
 * only once the width is settled.
 */
#include "TamberlodeApp/window/PageCanvas.h"

#include "Platform/Desktop.h"
#include "TamberlodeApp/model/PageImages.h"
#include "TamberlodeApp/window/PageGeometry.h"
#include "TamberlodeApp/window/UiText.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace tamberlode {

namespace {

// One box per row in the same order, so an index into the result is also an index into `rows`.
QList<QRectF> highlights(const QList<PageCanvas::Row> &rows, double scale) {
    QList<QRectF> rects;
    rects.reserve(rows.size());
    for (const PageCanvas::Row &row : rows)
        rects.append(PageGeometry::highlight(row.box, scale));
    return rects;
}

} // namespace

PageCanvas::PageCanvas(PageImages &images, QWidget *parent) : QWidget(parent), m_images(images) {
    // Screen readers take a page as one picture; its boxes are not announced.
    Desktop::setAccessibleRole(this, QAccessible::Graphic);
}

// `page` counts from 0, and the user sees it plus one. Calling again with equal values costs no
// resize or repaint.
void PageCanvas::setPage(const QUuid &statement, int page, QSizeF size, bool scanned,
                         QList<Row> rows) {
    if (statement == m_statement && page == m_page && size == m_size && scanned == m_scanned &&
        rows == m_rows)
        return;
    m_statement = statement;
    m_page = page;
    m_size = size;
    m_scanned = scanned;
    m_rows = std::move(rows);
    setAccessibleName(scanned ? uiText("Page %lld, scanned, not read", {qint64(page) + 1})
                              : uiText("Page %lld", {qint64(page) + 1}));
    resizeToPage();
}

// While `settled` is false the page is drawn as blank paper, so a width that keeps changing
// doesn't ask for a picture at every step.
void PageCanvas::setWidth(double width, bool settled) {
    if (width == m_width && settled == m_settled)
        return;
    m_width = width;
    m_settled = settled;
    resizeToPage();
}

void PageCanvas::resizeToPage() {
    // Rounded up so that a fractional page still fits: a width of 612.4 becomes 613 before the
    // conversion to pixels.
    setFixedSize(PageGeometry::pixels(std::ceil(m_width)),
                 PageGeometry::pixels(std::ceil(PageGeometry::displayHeight(m_size, m_width))));
    // Needed even when the size stays the same, as when only the selection has changed.
    update();
}

// Uses the same statement, page and doubled width as paintEvent, so the key names the picture
// painted there: a width of 600 asks for 1200. It is empty while the width is unsettled.
QString PageCanvas::imageKey() const {
    return m_settled ? PageImages::key(m_statement, m_page, 2 * m_width) : QString();
}

double PageCanvas::scale() const {
    return PageGeometry::scale(m_size, m_width);
}

// Looks at all rows, selected or not, so an unselected row can be clicked although no box is drawn
// for it.
std::optional<QUuid> PageCanvas::rowAt(QPointF point) const {
    const auto index = PageGeometry::hit(highlights(m_rows, scale()), point);
    return index ? std::optional(m_rows[*index].id) : std::nullopt;
}

void PageCanvas::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    const QRectF page(0, 0, m_width, PageGeometry::displayHeight(m_size, m_width));
    painter.save();
    // The widget can be slightly larger than the page because its size is rounded up; the clip
    // keeps the picture, boxes and badge on the page.
    painter.setClipRect(page);
    const QPixmap picture =
        m_settled ? m_images.image(m_statement, m_page, 2 * m_width) : QPixmap();
    // Null while the width is unsettled or when there is no picture to give.
    if (picture.isNull()) {
        // A sheet not drawn yet: paper with a faint edge, in either scheme.
        painter.fillRect(page, Qt::white);
        painter.setPen(QColor(0, 0, 0, 31));
        painter.drawRect(page.adjusted(0.5, 0.5, -0.5, -0.5));
    } else {
        // The picture is scaled from its own size to the page's, so it is smoothed.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(page, picture, QRectF(picture.rect()));
    }

    const QColor accent = palette().color(QPalette::Highlight);
    QColor fill = accent;
    fill.setAlphaF(0.22);
    const QList<QRectF> boxes = highlights(m_rows, scale());
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (!m_rows[i].selected)
            continue;
        painter.fillRect(boxes[i], fill);
        // A 2-point border inside the box.
        painter.setPen(QPen(accent, 2));
        painter.setBrush(Qt::NoBrush);
        // A 2-wide pen covers 1 on each side of its line. Moving the line in by 1 puts the
        // border's outer edge on the box's edge.
        painter.drawRect(boxes[i].adjusted(1, 1, -1, -1));
    }
    if (m_scanned)
        paintBadge(painter);
    // Ends the clip and drops the pens, brushes and render hints set since the save, so the page
    // number starts from the painter's first state.
    painter.restore();
    paintPageNumber(painter, page);
}

// The capsule grows with the text: one of 130 by 14 gives 150 by 24, with round ends of radius 12.
void PageCanvas::paintBadge(QPainter &painter) const {
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::DemiBold);
    const QString text = uiText("Scanned page: not read");
    const QSizeF textSize = QFontMetricsF(font).size(Qt::TextSingleLine, text);
    const QRectF capsule(10, 10, textSize.width() + 20, textSize.height() + 10);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 149, 0));
    painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(capsule, Qt::AlignCenter, text);
}

void PageCanvas::paintPageNumber(QPainter &painter, const QRectF &page) const {
    QFont font = this->font();
    font.setPixelSize(10);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::PlaceholderText));
    painter.drawText(page.adjusted(4, 4, -4, -4), Qt::AlignRight | Qt::AlignBottom,
                     uiText("%lld", {qint64(m_page) + 1}));
}

// Other buttons get QWidget's handling, and a left click outside the rows emits nothing.
void PageCanvas::mouseReleaseEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    if (const auto row = rowAt(event->position()))
        emit rowClicked(*row);
}

} // namespace tamberlode
