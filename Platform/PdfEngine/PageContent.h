#pragma once

#include <QByteArray>

#include <Object.h>

#include <span>
#include <vector>

class PDFDoc;
class XRef;

namespace tamberlode {

// A page's content streams, decoded once and in bulk before poppler interprets
// them: poppler's lexer asks its stream for every byte, and a byte from memory
// costs far less than one from poppler's inflater.
class PageContent {
public:
    // The /Contents of page `pageNumber` (from 1) as fetched with `xref`; none
    // when the page's object cannot be fetched with it.
    static Object fetch(PDFDoc &document, int pageNumber, XRef *xref);

    // Decodes the streams of `contents`, as fetch gives it, fetching with
    // `xref`; false when they come to more than `limit` bytes, and then no more
    // than one byte past the limit is held.
    bool read(const Object &contents, XRef *xref, qint64 limit);

    // `contents` as poppler's Gfx::display takes it, every stream standing for
    // its decoded bytes, which live as long as this object.
    Object contents(XRef *xref) const;

private:
    // Appends what `stream` decodes to, and counts it off `left`; false when
    // that goes below zero.
    bool decode(Stream *stream, qint64 &left);
    // decode through zlib, for a stream of plain deflate only; false, with
    // nothing appended, when the stream is not one or zlib will not take it
    // whole, for poppler's own filters to decode as they always have.
    bool inflate(Stream *stream, qint64 &left);
    // Room added at the end of the bytes, for a chunk and `left` + 1 bytes at
    // most; what is not written into is to be chopped off again.
    std::span<unsigned char> grow(qint64 left);

    Object m_contents;             // as read gets it
    std::vector<Object> m_parts;   // its streams, fetched
    QByteArray m_bytes;            // the decoded streams one after another
    std::vector<qsizetype> m_ends; // where each stream's bytes end
};

} // namespace tamberlode
