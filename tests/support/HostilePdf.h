#pragma once

#include "tests/support/RawPdf.h"

// Pages that are small but keep the PDF library's text extraction busy for a
// long time or make it use much memory, for the tests and benchmarks of the
// page time budget.
namespace tamberlode::testing {

// One line of `count` copies of the word "ab" on a page wide enough for it.
RawPage longLinePage(int count);
// `count` lines of one word each on a page tall enough for them.
RawPage manyLinesPage(int count, const QByteArray &word = "x1");
// `count` copies of the digit 1 drawn over each other by one text operator.
RawPage overprintedPage(int count);

// Small files whose pages each take long to read: `pages` pages all drawing
// one content stream, of `count` one-letter words scattered over the page, or
// of `count` lines of one letter each.
QByteArray scatteredWordsPdf(int pages, int count);
QByteArray shortLinesPdf(int pages, int count);

// Where parseLoopPdf sends the PDF library's object parser round in circles:
// on opening the file, on having its second page, on having the node of the
// page tree above that page, or on reading that page.
enum class ParseLoopAt { opening, pageObject, pagesNode, pageContent };
// A file of two pages that each draw "Hello", where a stream's length is an
// object whose entry in the cross-reference table points inside an array of
// two streams of that same length: each fetches it anew, so the parse doubles
// at every level, and only the parser's depth limit ends it, after 2^150
// fetches. The stream is in the catalog, in the second page's object, in a
// node of the page tree between the root and that page (after its kids,
// before its media box of 300 by 400) or is that page's content.
QByteArray parseLoopPdf(ParseLoopAt where);

// A file whose one page lies beneath `depth` nodes of the page tree, each the
// only kid of the one above.
QByteArray deepPageTreePdf(int depth);

// Where bombPdf hides a string of many megabytes that a small file inflates
// to: in the page's content, in an annotation's appearance or in a soft mask.
enum class BombAt { content, annotation, softMask };
// A one-page file that draws "Hello" and holds a deflated string of `size`
// bytes where `where` says; a few hundred kB to make, whatever the size.
QByteArray bombPdf(BombAt where, qint64 size);

// A one-page file that draws a line of text and one small form `uses` times.
QByteArray formUsedPdf(int uses);

// A file of one page that is marked linearized (without the hint tables that
// would make it so) and says there it has `pages` pages, which the PDF
// library takes as the document's page count, and, unless 0, that its hint
// tables take `hintBytes` bytes, which the library allocates when it first
// has a page.
QByteArray linearizedPageCountPdf(qint64 pages, qint64 hintBytes = 0);

// A file of a few hundred bytes whose cross-reference stream passes through
// `filters` Flate filters, each with a predictor whose row of 250 MB the PDF
// library allocates (and clears) whole when it parses the stream, on opening.
QByteArray predictorRowsPdf(int filters);

// A file of a few hundred bytes with one page, whose cross-reference stream
// says it has `objects` objects and whose page tree counts as many pages.
QByteArray claimedPagesPdf(int objects);

} // namespace tamberlode::testing
