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
struct PdfCharacters;

// Turns PDF pages into positioned text: characters become glyphs, glyphs are
// grouped into lines and the glyphs of a line into words.
namespace TextLayer {

// One kept character of a page, in top-left page coordinates.
struct Glyph {
    QString s;
    QRectF r;
};

// How long reading may take: the text of one page, and all pages of a file.
// A page not read in its time is returned without lines and marked timedOut;
// once the file's time is spent, the pages left are not started and are
// returned so too. Reading stops by itself at these times, so nothing of it
// goes on after it returned.
constexpr std::chrono::milliseconds pageBudget = std::chrono::seconds(10);
constexpr std::chrono::milliseconds fileBudget = std::chrono::seconds(30);
struct ReadBudget {
    std::chrono::milliseconds page = pageBudget;
    std::chrono::milliseconds file = fileBudget;
};

// One PageText per page the document yields, in page order, read on the
// calling thread.
QList<PageText> pages(const PdfDocument &document, ReadBudget budget = {});
// The same pages handed to `take` one by one as they are read, so that they
// need not all be held at once.
void readPages(const PdfDocument &document, const std::function<void(PageText &&)> &take,
               ReadBudget budget = {});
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
    // The page whose characters were read into `characters`.
    PageText page(const PdfCharacters &characters, const QRectF &mediaBox, int pageIndex);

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
