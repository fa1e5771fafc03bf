#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <QWidget>

namespace tamberlode {

class PageImages;

// One page of the page preview at its display size: the rendered picture
// (a plain sheet until it arrives), the highlight boxes of the rows printed on it, the
// scanned badge and the page number. Asks for its picture only when painted,
// so only pages in view are rendered. For accessibility it is one image.
class PageCanvas : public QWidget {
    Q_OBJECT

public:
    // A row with a box on this page, in PDF points from its top-left corner.
    struct Row {
        QUuid id;
        QRectF box;
        bool selected = false;
        friend bool operator==(const Row &, const Row &) = default;
    };

    PageCanvas(PageImages &images, QWidget *parent = nullptr);

    // A page of the statement: `page` is 0-based; `size` is its size in points.
    void setPage(const QUuid &statement, int page, QSizeF size, bool scanned, QList<Row> rows);
    // The display width. The picture is asked for at twice this width, and
    // only once the width has settled: until then the page is white.
    void setWidth(double width, bool settled);

    // The 0-based page it shows.
    int page() const { return m_page; }
    // The cache key of the picture it shows; empty while the width settles.
    QString imageKey() const;
    // The row whose box is on top at a point of the canvas.
    std::optional<QUuid> rowAt(QPointF point) const;

signals:
    void rowClicked(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double scale() const;
    void resizeToPage();
    void paintBadge(QPainter &painter) const;
    void paintPageNumber(QPainter &painter, const QRectF &page) const;

    PageImages &m_images;
    QUuid m_statement;
    int m_page = -1;
    QSizeF m_size;
    bool m_scanned = false;
    QList<Row> m_rows;
    double m_width = 0;
    bool m_settled = false;
};

} // namespace tamberlode
