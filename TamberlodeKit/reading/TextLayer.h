#pragma once

#include "TamberlodeKit/reading/PageText.h"

#include <QList>
#include <QRectF>

namespace tamberlode {

class PdfDocument;
class PdfPage;
struct PdfCharacter;

// Turns PDF pages into positioned text: characters become glyphs, glyphs are
// grouped into lines and the glyphs of a line into words.
namespace TextLayer {

// One kept character of a page, in top-left page coordinates.
struct Glyph {
    QString s;
    QRectF r;
};

// One PageText per page the document yields, in page order.
QList<PageText> pages(const PdfDocument &document);
// Reads the page at `pageIndex` (0-based) in the document.
PageText page(const PdfPage &page, int pageIndex);

// Keeps the characters that are glyphs: not blank, a box of positive size,
// not in a word that runs down the page, not an overprinted copy of an earlier
// one. `mediaBox` is in user space.
QList<Glyph> glyphs(const QList<PdfCharacter> &characters, const QRectF &mediaBox);
// Groups the glyphs of one page into lines, sorted top to bottom.
QList<Line> lines(QList<Glyph> glyphs, int pageIndex);
// Builds one line from its glyphs.
Line words(QList<Glyph> glyphs, int pageIndex);

} // namespace TextLayer
} // namespace tamberlode
