#include "Platform/WorkerReply.h"

#include "Platform/PdfChannel/WorkerChannel.h"

#include <algorithm>
#include <cmath>

namespace tamberlode::WorkerReply {

using namespace WorkerProtocol;

namespace {

QRectF rectFrom(const PageBox &box) {
    return QRectF(box.x, box.y, box.width, box.height);
}

bool isFinite(const QRectF &r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height());
}

} // namespace

std::optional<PdfOpenStatus> statusFrom(PdfOpenStatus status) {
    // Any number may cross the socket; the switch names every value there is.
    switch (status) {
    case PdfOpenStatus::opened:
    case PdfOpenStatus::notPdf:
    case PdfOpenStatus::locked:
    case PdfOpenStatus::tooLarge:
        return status;
    }
    return std::nullopt;
}

bool takePages(WorkerMessage &answer, PdfPageGeometries &pages) {
    quint32 distinct, count;
    constexpr qsizetype geometrySize = 2 * sizeof(PageBox) + sizeof(qint32);
    if (!answer.take(distinct) || qint64(distinct) * geometrySize > answer.remaining())
        return false;
    // Taken straight into their place, sized by the count once checked.
    std::vector<PdfPageGeometry> geometries;
    geometries.reserve(distinct);
    for (quint32 i = 0; i < distinct; ++i) {
        PageBox media, crop;
        qint32 rotation;
        if (!answer.take(media) || !answer.take(crop) || !answer.take(rotation))
            return false;
        geometries.push_back({rectFrom(media), rectFrom(crop), rotation});
        if (!geometries.back().isSane())
            return false;
    }
    if (!pages.setDistinct(std::move(geometries)))
        return false;
    if (!answer.take(count) || count < distinct ||
        qint64(count) * qint64(sizeof(quint32)) != answer.remaining())
        return false;
    pages.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 index;
        if (!answer.take(index) || !pages.appendIndex(index))
            return false;
    }
    return answer.atEnd();
}

namespace {

// Whether `entry` is the text that follows `from` in `text`: one code point.
bool isOneCodePoint(const QString &text, const PdfCharacters::Entry &entry, qint64 from) {
    if (entry.from != from || from + entry.length > text.size())
        return false;
    const QChar *const unit = text.constData() + from;
    return entry.length == 1
               ? !unit->isSurrogate()
               : entry.length == 2 && unit[0].isHighSurrogate() && unit[1].isLowSurrogate();
}

} // namespace

bool takeCharacters(WorkerMessage &answer, PdfCharacters &out) {
    quint32 textLength, count;
    // Each character is one code point, so the text has one or two units for
    // each; the sizes are checked against the bytes that follow before
    // anything is sized by them.
    if (!answer.take(textLength) || !answer.take(count) ||
        count > quint32(PdfPageLimits::characters) || textLength < count ||
        qint64(textLength) > 2 * qint64(count) ||
        answer.remaining() !=
            qint64(textLength) * 2 + qint64(count) * qint64(sizeof(PdfCharacters::Entry)))
        return false;
    out.text.resize(qsizetype(textLength));
    out.entries.resize(count);
    if (!answer.takeBytes(out.text.data(), qsizetype(textLength) * 2) ||
        !answer.takeBytes(out.entries.data(), qsizetype(count * sizeof(PdfCharacters::Entry))) ||
        !answer.atEnd())
        return false;
    qint64 next = 0;
    for (const PdfCharacters::Entry &entry : out.entries) {
        if (!isOneCodePoint(out.text, entry, next) || entry.word < -1 || !isFinite(entry.box))
            return false;
        next += entry.length;
    }
    return next == textLength;
}

} // namespace tamberlode::WorkerReply
