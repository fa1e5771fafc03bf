#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

namespace tamberlode {

class PdfPage;

// One word of a line, in points from the page's top-left corner.
struct Word {
    QString text;
    double minX = 0;
    double maxX = 0;
    double top = 0;
    double bottom = 0;

    friend bool operator==(const Word &, const Word &) = default;
    double height() const { return bottom - top; }
};

// One text line of a page.
struct Line {
    int page = 0;      // page index, 0-based, as PageText::index
    QList<Word> words; // left to right
    double top = 0;
    double bottom = 0;

    friend bool operator==(const Line &, const Line &) = default;
    // The words joined by one space.
    QString text() const;
    // The same into `out`, whose buffer is reused.
    void writeText(QString &out) const;
    // Sets top and bottom to the extent of the words; keeps them when there
    // are none.
    void fitToWords();
    double midY() const { return (top + bottom) / 2; }
    double height() const { return bottom - top; }
};

// The text layer of one page, measured in PDF points from the top-left corner
// of the page's media box; rotation and crop box are not applied.
struct PageText {
    int index = 0;     // page index, 0-based
    QList<Line> lines; // by top, smallest first
    int glyphCount = 0;
    QSizeF size;
    // Reading the page took longer than its time budget: it has no lines.
    bool timedOut = false;

    friend bool operator==(const PageText &, const PageText &) = default;
    // Fewer kept glyphs than this: a scanned image, perhaps with a stamped
    // page number or header over it.
    static constexpr int minTextGlyphs = 20;
    bool hasText() const { return glyphCount >= minTextGlyphs; }
};

} // namespace tamberlode
