#include "Platform/PdfEngine/PageContent.h"

#include <Array.h>
#include <PDFDoc.h>
#include <Stream.h>
#include <XRef.h>

#include <zlib.h>

#include <algorithm>
#include <span>

namespace tamberlode {

Object PageContent::fetch(PDFDoc &document, int pageNumber, XRef *xref) {
    const Ref *pageRef = document.getCatalog()->getPageRef(pageNumber);
    if (!pageRef)
        return {};
    const Object pageObject = xref->fetch(*pageRef);
    return pageObject.isDict() ? pageObject.dictLookupNF("Contents").fetch(xref) : Object();
}

bool PageContent::read(const Object &contents, XRef *xref, qint64 limit) {
    m_contents = contents.copy();
    if (contents.isArray()) {
        for (int i = 0; i < contents.arrayGetLength(); ++i)
            m_parts.push_back(contents.arrayGetNF(i).fetch(xref));
    } else if (contents.isStream()) {
        m_parts.push_back(contents.copy());
    }
    qint64 left = limit;
    for (const Object &part : m_parts)
        if (part.isStream() && !decode(part.getStream(), left))
            return false;
    return true;
}

bool PageContent::decode(Stream *stream, qint64 &left) {
    if (!inflate(stream, left)) {
        stream->reset();
        for (int read = 1; read > 0 && left >= 0;) {
            const std::span<unsigned char> room = grow(left);
            read = std::max(stream->doGetChars(int(room.size()), room.data()), 0);
            m_bytes.chop(qsizetype(room.size()) - read);
            left -= read;
        }
        stream->close();
    }
    m_ends.push_back(m_bytes.size());
    return left >= 0;
}

namespace {

// Whether two bytes open a zlib stream of deflate data with no preset
// dictionary.
bool isZlibHeader(unsigned char method, unsigned char flags) {
    constexpr unsigned char deflate = 8;
    constexpr unsigned char largestWindow = 7; // 32 KB
    constexpr unsigned char presetDictionary = 0x20;
    return (method & 0x0f) == deflate && method >> 4 <= largestWindow &&
           (method << 8 | flags) % 31 == 0 && !(flags & presetDictionary);
}

} // namespace

bool PageContent::inflate(Stream *stream, qint64 &left) {
    Dict *dict = stream->getDict();
    if (stream->getKind() != strFlate || !dict || !dict->lookupNF("DecodeParms").isNull() ||
        !dict->lookupNF("DP").isNull())
        return false;
    Stream *encoded = stream->getNextStream();
    encoded->reset();
    unsigned char input[1 << 14];
    const int header = encoded->doGetChars(sizeof input, input);
    // The deflate data is inflated raw, after a zlib header read here, and
    // the checksum after it is left unread, as poppler's own inflater leaves
    // it: computing it took two fifths of the time spent inflating.
    z_stream z{};
    if (header < 2 || !isZlibHeader(input[0], input[1]) || inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        encoded->close();
        return false;
    }
    z.next_in = input + 2;
    z.avail_in = uInt(header - 2);
    const qsizetype start = m_bytes.size();
    const qint64 allowed = left;
    int status = Z_OK;
    while (status == Z_OK && left >= 0) {
        if (z.avail_in == 0) {
            const int read = encoded->doGetChars(sizeof input, input);
            if (read <= 0)
                break;
            z.next_in = input;
            z.avail_in = uInt(read);
        }
        const std::span<unsigned char> room = grow(left);
        z.next_out = room.data();
        z.avail_out = uInt(room.size());
        status = ::inflate(&z, Z_NO_FLUSH);
        m_bytes.chop(z.avail_out);
        left -= qint64(room.size()) - z.avail_out;
    }
    inflateEnd(&z);
    encoded->close();
    if (status == Z_STREAM_END || left < 0)
        return true;
    m_bytes.resize(start);
    left = allowed;
    return false;
}

std::span<unsigned char> PageContent::grow(qint64 left) {
    // A chunk at a time, and one byte past the limit at most, so that what a
    // stream inflates to is never held beyond it.
    constexpr qint64 chunk = 1 << 16;
    const qsizetype at = m_bytes.size();
    const qint64 room = std::min(chunk, left + 1);
    if (at + room > m_bytes.capacity())
        m_bytes.reserve(std::min(std::max(2 * at, at + room), at + left + 1));
    // Not filled: QByteArray leaves what it grows by as it is.
    m_bytes.resize(at + room);
    return {reinterpret_cast<unsigned char *>(m_bytes.data()) + at, size_t(room)};
}

Object PageContent::contents(XRef *xref) const {
    auto end = m_ends.begin();
    // A stream's decoded bytes, read from memory.
    const auto decoded = [&](const Object &stream) {
        const qsizetype from = end == m_ends.begin() ? 0 : end[-1];
        const qsizetype to = *end++;
        Stream *memory = new MemStream(m_bytes.constData(), from, to - from,
                                       stream.getStream()->getDictObject()->copy());
        return Object(memory);
    };
    if (m_contents.isStream())
        return decoded(m_contents);
    if (!m_contents.isArray())
        return m_contents.copy();
    auto *parts = new Array(xref);
    for (const Object &part : m_parts)
        parts->add(part.isStream() ? decoded(part) : part.copy());
    return Object(parts);
}

} // namespace tamberlode
