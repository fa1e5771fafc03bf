#pragma once

class Dict;
class XRef;

namespace tamberlode {

// Stands in for the graphics state parameter dictionaries (/ExtGState) of
// `resources`, a copy of a page's resource dictionary, with what drawing the
// page's text needs of them: the font one may set, and the soft mask, whose
// group is drawn and may hold text. poppler looks up some thirty keys in the
// whole dictionary at every `gs`, and some producers set one before every
// piece of text: on such pages that was an eighth of the read. Line, colour,
// blending and transfer settings place no character.
//
// Left as they are where there are more than 64 (poppler then fetches only
// those the page uses) or they are no dictionary; an entry that is no
// dictionary stays as it is.
void keepTextGraphicsStates(Dict &resources, XRef *xref);

} // namespace tamberlode
