#include "TamberlodeKit/reading/TextLayer.h"

#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/GlyphIndex.h"
#include "TamberlodeKit/text/Unicode.h"

#include <algorithm>
#include <cmath>

namespace tamberlode::TextLayer {

namespace {

// Glyphs share a line while their centres stay within this share of the
// smaller height: sub- and superscripts join, the next line (a full height
// away) does not.
constexpr double lineCentreShare = 0.45;
// A gap wider than this share of the taller glyph's height splits words: a
// space is about a quarter of the height, letter spacing far less.
constexpr double wordGapShare = 0.12;

double centreY(const QRectF &r) {
    return r.y() + r.height() / 2;
}

bool isUsableBox(const QRectF &r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height()) && r.width() > 0 && r.height() > 0;
}

// The index after the last character of the library word that starts at
// `first`; a character of no word stands alone.
qsizetype endOfWord(const QList<PdfCharacter> &characters, qsizetype first) {
    qsizetype end = first + 1;
    const int word = characters[first].word;
    while (word >= 0 && end < characters.size() && characters[end].word == word)
        ++end;
    return end;
}

// A word whose characters stack vertically, such as a code printed up the
// margin: it belongs to no line of the page. Its first and last characters
// lie further apart down the page than across it.
bool runsDownThePage(const QRectF &first, const QRectF &last) {
    const QPointF apart = last.center() - first.center();
    return std::abs(apart.y()) > std::abs(apart.x());
}

void closeWord(QList<Glyph> &current, QList<Word> &words) {
    if (current.isEmpty())
        return;
    Word word;
    word.text.reserve(current.size());
    word.minX = current.first().r.left();
    word.maxX = current.first().r.right();
    word.top = current.first().r.top();
    word.bottom = current.first().r.bottom();
    for (const Glyph &g : current) {
        word.text += g.s;
        word.minX = std::min(word.minX, g.r.left());
        word.maxX = std::max(word.maxX, g.r.right());
        word.top = std::min(word.top, g.r.top());
        word.bottom = std::max(word.bottom, g.r.bottom());
    }
    words.append(word);
    current.clear();
}

} // namespace

QList<Glyph> glyphs(const QList<PdfCharacter> &characters, const QRectF &mediaBox) {
    const double mediaTop = mediaBox.y() + mediaBox.height();
    GlyphIndex kept;
    QList<Glyph> result;
    result.reserve(characters.size());
    qsizetype wordEnd = 0;
    bool sideways = false;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const PdfCharacter &c = characters[i];
        if (i == wordEnd) {
            wordEnd = endOfWord(characters, i);
            sideways = runsDownThePage(characters[i].box, characters[wordEnd - 1].box);
        }
        if (sideways || Unicode::isBlank(c.text) || !isUsableBox(c.box))
            continue;
        // User space (y upward) to the page's top-left corner (y downward).
        const QRectF r(c.box.x() - mediaBox.x(), mediaTop - (c.box.y() + c.box.height()),
                       c.box.width(), c.box.height());
        if (kept.keep(c.text, r))
            result.append({c.text, r});
    }
    return result;
}

QList<Line> lines(QList<Glyph> glyphs, int pageIndex) {
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph &a, const Glyph &b) {
        const double ca = centreY(a.r), cb = centreY(b.r);
        return ca != cb ? ca < cb : a.r.left() < b.r.left();
    });

    // The reference is the first glyph of a line and stays put while others
    // join, so a slowly drifting baseline cannot chain into one line.
    QList<QList<Glyph>> groups;
    double referenceCentre = -1000;
    double referenceHeight = 0;
    for (const Glyph &g : glyphs) {
        const double centre = centreY(g.r);
        const double limit = lineCentreShare * std::min(g.r.height(), referenceHeight);
        if (!groups.isEmpty() && std::abs(centre - referenceCentre) <= limit) {
            groups.last().append(g);
            continue;
        }
        groups.append({g});
        referenceCentre = centre;
        referenceHeight = g.r.height();
    }

    QList<Line> result;
    result.reserve(groups.size());
    for (QList<Glyph> &group : groups)
        result.append(words(std::move(group), pageIndex));
    std::stable_sort(result.begin(), result.end(),
                     [](const Line &a, const Line &b) { return a.top < b.top; });
    return result;
}

Line words(QList<Glyph> glyphs, int pageIndex) {
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Glyph &a, const Glyph &b) { return a.r.left() < b.r.left(); });
    QList<Word> words;
    QList<Glyph> current;
    for (const Glyph &g : glyphs) {
        if (!current.isEmpty()) {
            const QRectF &last = current.last().r;
            const double gap = g.r.left() - last.right();
            if (gap > wordGapShare * std::max(g.r.height(), last.height()))
                closeWord(current, words);
        }
        current.append(g);
    }
    closeWord(current, words);

    Line line;
    line.page = pageIndex;
    line.words = words;
    line.fitToWords();
    return line;
}

PageText page(const PdfPage &page, int pageIndex) {
    const QRectF mediaBox = page.mediaBox();
    const QList<Glyph> kept = glyphs(page.characters(), mediaBox);
    PageText text;
    text.index = pageIndex;
    text.glyphCount = int(kept.size());
    text.lines = lines(kept, pageIndex);
    text.size = mediaBox.size();
    return text;
}

QList<PageText> pages(const PdfDocument &document) {
    QList<PageText> result;
    const int count = document.pageCount();
    for (int pageIndex = 0; pageIndex < count; ++pageIndex) {
        if (const std::optional<PdfPage> p = document.page(pageIndex))
            result.append(page(*p, pageIndex));
    }
    return result;
}

} // namespace tamberlode::TextLayer
