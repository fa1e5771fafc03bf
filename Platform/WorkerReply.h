#pragma once

#include "Platform/PdfChannel/WorkerChannel.h"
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

// The longest answer a worker gives to each request, after the request's id:
// what a page's characters can come to, and a few numbers. The pages of a
// document come in one message, at most WorkerProtocol::openAnswerLimit for
// the document's size (the worker says a document is too large rather than
// send more).
inline constexpr qsizetype readAnswerLimit =
    1 + 2 * 4 + qsizetype(PdfPageLimits::characters) * (2 * 2 + sizeof(PdfCharacters::Entry));
inline constexpr qsizetype drawAnswerLimit = 1 + 2 * 4;

// What a worker says of opening a document; none for a value no worker says.
std::optional<PdfOpenStatus> statusFrom(PdfOpenStatus status);

// The pages of an answer to opening a document; false when it is malformed:
// a box not finite or larger than any page, a rotation not a quarter turn, a
// geometry given twice or more of them than pages, a page whose geometry is
// none of those given, a count that is not what follows it.
bool takePages(WorkerMessage &answer, PdfPageGeometries &pages);

// The characters of an answer to reading a page into `out`; false when it is
// malformed: more characters than a page may have, counts that are not what
// follows them, a box not finite, or texts that do not follow one another
// through the page's text, each one code point (a unit or a surrogate pair),
// as a worker writes them.
bool takeCharacters(WorkerMessage &answer, PdfCharacters &out);

} // namespace WorkerReply

} // namespace tamberlode
