#pragma once

#include <QByteArray>

namespace tamberlode {

// A statement of the worker's own, read and drawn as it starts, so that what
// a statement needs of the program (its code, poppler's font and
// character-map tables, a page's worth of heap) is ready before the first
// document rather than paid for during it. Its first page, to be read, is a
// table of 64 rows in the three standard fonts statements use most (text,
// bold, monospaced figures) and a composite font of two-byte codes mapped to
// Unicode, as most producers embed their fonts; its second, to be drawn, a
// line of text, which loads the drawing's fonts and tables without drawing
// a substitute for a composite font that no statement would need.
QByteArray warmUpPdf();

} // namespace tamberlode
