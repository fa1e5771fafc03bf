#pragma once

#include <QtGlobal>

namespace tamberlode {

// How opening a document went, as the engine finds it and as a worker says it
// over the socket, hence the fixed values. tooLarge: the document's pages
// would not fit in the memory a reader has, or in one answer of a worker.
enum class PdfOpenStatus : quint32 { opened = 0, notPdf = 1, locked = 2, tooLarge = 3 };

} // namespace tamberlode
