#include "Platform/PdfEngine/DocumentStream.h"

#include "Platform/PdfEngine/ReadDeadline.h"

#include <algorithm>
#include <cstring>

namespace tamberlode {

namespace {
// Read between two looks at the clock: small, since every object poppler
// fetches is parsed from a part of its own, and big enough that the clock is
// read rarely.
constexpr qint64 chunk = 4096;
} // namespace

DocumentStream::DocumentStream(const char *bytes, Goffset size,
                               std::shared_ptr<ReadDeadline> deadline)
    : DocumentStream(bytes, 0, size, Object(objNull), std::move(deadline)) {}

DocumentStream::DocumentStream(const char *bytes, Goffset start, Goffset length, Object &&dict,
                               std::shared_ptr<ReadDeadline> deadline)
    : BaseStream(std::move(dict), length), m_bytes(bytes), m_start(start), m_pos(start),
      m_deadline(std::move(deadline)) {}

BaseStream *DocumentStream::copy() {
    return new DocumentStream(m_bytes, m_start, length, dict.copy(), m_deadline);
}

Stream *DocumentStream::makeSubStream(Goffset start, bool limited, Goffset length, Object &&dict) {
    // Up to this stream's end, as poppler's own memory stream does, and
    // within the bytes whatever offsets a damaged file gives.
    const Goffset end = m_start + this->length;
    start = std::clamp(start, Goffset(0), end);
    length = !limited || length > end - start ? end - start : std::max(length, Goffset(0));
    return new DocumentStream(m_bytes, start, length, std::move(dict), m_deadline);
}

qint64 DocumentStream::credit(qint64 want) {
    if (m_credit < want && m_deadline->allows())
        m_credit = std::max(chunk, want);
    return std::min(want, m_credit);
}

int DocumentStream::getChar() {
    if (m_pos >= m_start + length || credit(1) == 0)
        return EOF;
    --m_credit;
    return static_cast<unsigned char>(m_bytes[m_pos++]);
}

int DocumentStream::lookChar() {
    // Ends where getChar ends, or a loop that looks before it reads runs on.
    if (m_pos >= m_start + length || credit(1) == 0)
        return EOF;
    return static_cast<unsigned char>(m_bytes[m_pos]);
}

int DocumentStream::getChars(int count, unsigned char *buffer) {
    const qint64 n = credit(std::min(qint64(count), m_start + length - m_pos));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, m_bytes + m_pos, size_t(n));
    m_pos += n;
    m_credit -= n;
    return int(n);
}

void DocumentStream::setPos(Goffset pos, int dir) {
    const Goffset end = m_start + length;
    m_pos = std::clamp(dir >= 0 ? pos : end - pos, m_start, end);
}

void DocumentStream::moveStart(Goffset delta) {
    delta = std::clamp(delta, -m_start, length);
    m_start += delta;
    length -= delta;
    m_pos = m_start;
}

} // namespace tamberlode
