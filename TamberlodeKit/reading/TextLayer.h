#pragma once

#include "TamberlodeKit/reading/PageText.h"

#include <QDeadlineTimer>
#include <QList>
#include <QRectF>

#include <chrono>
#include <functional>
#include <memory>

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

// How long the PDF library may take to give the text of one page.
constexpr std::chrono::milliseconds pageBudget = std::chrono::seconds(10);

// One PageText per page the document yields, in page order. The pages are read
// on the read pool with a document of their own, each within `budget`: a page
// not read by then is returned without lines and marked timedOut, and the work
// on it finishes in the background without holding anything of the caller's.
QList<PageText> pages(const PdfDocument &document, std::chrono::milliseconds budget = pageBudget);
// The same pages handed to `take` one by one as they are read, so that they
// need not all be held at once.
void readPages(const PdfDocument &document, const std::function<void(PageText &&)> &take,
               std::chrono::milliseconds budget = pageBudget);
// Reads the page at `pageIndex` (0-based) in the document. A page whose
// characters the library could not give before the deadline is timedOut.
PageText page(const PdfPage &page, int pageIndex,
              QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

// Reads pages one after another as page() does, into memory it keeps between
// them, so that a long document allocates little per page. One per thread.
class Reader {
public:
    Reader();
    ~Reader();
    PageText page(const PdfPage &page, int pageIndex, QDeadlineTimer deadline);

private:
    struct Buffers;
    std::unique_ptr<Buffers> m_buffers;
};

// Keeps the characters that are glyphs: not blank, a box of positive size,
// not in a word that runs down the page, not an overprinted copy of an earlier
// one. `mediaBox` is in user space.
QList<Glyph> glyphs(const QList<PdfCharacter> &characters, const QRectF &mediaBox);
// Groups the glyphs of one page into lines, sorted top to bottom.
QList<Line> lines(const QList<Glyph> &glyphs, int pageIndex);
// Builds one line from its glyphs.
Line words(const QList<Glyph> &glyphs, int pageIndex);

} // namespace TextLayer
} // namespace tamberlode
