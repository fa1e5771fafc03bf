#pragma once

#include <QRectF>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

namespace tamberlode {

// The glyphs of a page: their texts one after another, and per glyph its box
// (top-left page coordinates) and where its text lies.
struct GlyphTable {
    struct Kept {
        QRectF r;
        int from;
        int length;
    };
    QString text;
    std::vector<Kept> glyphs;

    void clear() {
        text.resize(0); // keeps the buffer, unlike clear()
        glyphs.clear();
    }
    QStringView textOf(const Kept &g) const { return QStringView(text).mid(g.from, g.length); }
    void append(QStringView s, const QRectF &r) {
        glyphs.push_back({r, int(text.size()), int(s.size())});
        text += s;
    }
};

// What the sorts move: a glyph's place in the table with the values it is
// sorted by, instead of the glyph itself.
struct GlyphKey {
    double centre;
    double left;
    int glyph;
};

// Sorts the keys by left edge, keeping the order of equal ones. A line's
// glyphs mostly come in that order already, where insertion is linear.
void sortByLeft(GlyphKey *begin, GlyphKey *end);

} // namespace tamberlode
