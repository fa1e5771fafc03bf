#pragma once

#include "Platform/PdfChannel/WorkerMessage.h"
#include "Platform/PdfChannel/WorkerProtocol.h"
#include "Platform/PdfTypes/PdfCharacters.h"
#include "Platform/PdfTypes/PdfOpenStatus.h"
#include "Platform/PdfTypes/PdfPageGeometries.h"

#include <optional>
#include <vector>

namespace tamberlode {

// The application's reading of a worker's answers. Every field is checked as
// it enters, so that a worker that lies (one a hostile file took over) hands
// on no value a worker never gives: a malformed answer is refused whole.
namespace WorkerReply {

// What a worker says of opening a document; none for a value no worker says.
std::optional<PdfOpenStatus> statusFrom(PdfOpenStatus status);

// The pages of an answer to opening a document; false when it is malformed:
// a box not finite or larger than any page, a rotation not a quarter turn, a
// page whose geometry is none of those given.
bool takePages(WorkerMessage &answer, PdfPageGeometries &pages);

// The characters of an answer to reading a page into `out`; false when it is
// malformed: more characters than a page may have, a box not finite, or a
// character's text outside the page's text.
bool takeCharacters(WorkerMessage &answer, PdfCharacters &out);

} // namespace WorkerReply

} // namespace tamberlode
