#pragma once

#include "Platform/PdfEngine/PdfPageGeometries.h"

#include <functional>

class PDFDoc;

namespace tamberlode {

// Each page's geometry as poppler's catalog gives it (the page tree walked in
// the same order and stopped where it stops, boxes and turn inherited, read
// and clipped as its pages read them), without making poppler's pages:
// poppler keeps each page it makes, an object of a kB or more, and makes all
// those before the one asked for, so that a file of a million pages would
// not open in a worker's memory. A page is made when a call needs it.
//
// Appends `count` pages to `pages` (poppler's count of the document's pages),
// absent where poppler would have no page. `nextPage` is called before each
// object of the tree is fetched, and says whether there is time for it; where
// there is none the pages left are absent. `inTime` says after an object's
// fetch whether it finished in time; where not, a page is absent, and a node
// of the tree ends the walk there (what it holds is not known), as a tree
// deeper than any a writer makes does. False, with nothing appended, for a
// tree poppler reads some other way (a linearized file's, whose pages come
// from its hint tables; a root that is a page).
bool readPageTreeGeometry(PDFDoc &document, int count, PdfPageGeometries &pages,
                          const std::function<bool()> &nextPage,
                          const std::function<bool()> &inTime);

} // namespace tamberlode
