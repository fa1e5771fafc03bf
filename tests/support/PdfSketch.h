#pragma once

// Statement-like PDFs drawn with Qt, for tests and benchmarks.

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

namespace tamberlode::fixtures {

// Draws statement-like PDFs in points: the writer works at 720 dpi, so every
// position is multiplied by 10.
class PdfSketch {
public:
    PdfSketch(const QString &path, QSizeF size) : m_writer(path) { start(size); }
    PdfSketch(QIODevice *device, QSizeF size) : m_writer(device) { start(size); }
    ~PdfSketch() { m_painter.end(); }

    void text(double x, double baseline, const QString &s, double size = 9, bool bold = false,
              bool right = false, const QString &family = "Liberation Sans") {
        QFont font(family);
        font.setPointSizeF(size);
        font.setBold(bold);
        m_painter.setFont(font);
        double left = x * 10;
        if (right)
            left -= QFontMetricsF(font, &m_writer).horizontalAdvance(s);
        m_painter.drawText(QPointF(left, baseline * 10), s);
    }
    void newPage() { m_writer.newPage(); }

private:
    void start(QSizeF size) {
        m_writer.setPageSize(QPageSize(size, QPageSize::Point));
        m_writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        m_writer.setResolution(720);
        m_painter.begin(&m_writer);
    }

    QPdfWriter m_writer;
    QPainter m_painter;
};

struct Column {
    QString title;
    double x;
    bool right;
    QString family = "Liberation Sans"; // of its rows
};

// A header line at `y` and one row every `pitch` pt below it, the rows set in
// `size` pt; an empty cell is not drawn.
inline void table(PdfSketch &pdf, double y, const QList<Column> &columns,
                  const QList<QStringList> &rows, double size = 9, double pitch = 13) {
    for (const Column &c : columns)
        pdf.text(c.x, y, c.title, 9, true, c.right);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < columns.size(); ++c)
            if (!rows[r][c].isEmpty())
                pdf.text(columns[c].x, y + pitch + 4 + pitch * r, rows[r][c], size, false,
                         columns[c].right, columns[c].family);
}

// Label and value lines of a summary box.
inline void summary(PdfSketch &pdf, double y, const QList<QStringList> &lines) {
    for (int i = 0; i < lines.size(); ++i) {
        pdf.text(62, y + 13 * i, lines[i][0], 8.5);
        pdf.text(540, y + 13 * i, lines[i][1], 8.5, false, true);
    }
}

} // namespace tamberlode::fixtures
