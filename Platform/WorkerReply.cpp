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
    if (!answer.take(distinct))
        return false;
    for (quint32 i = 0; i < distinct; ++i) {
        PageBox media, crop;
        qint32 rotation;
        if (!answer.take(media) || !answer.take(crop) || !answer.take(rotation))
            return false;
        const PdfPageGeometry page{rectFrom(media), rectFrom(crop), rotation};
        if (!page.isSane())
            return false;
        pages.appendDistinct(page);
    }
    if (!answer.take(count) || qint64(count) * 4 > WorkerChannel::maxMessage)
        return false;
    pages.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 index;
        if (!answer.take(index) || !pages.appendIndex(index))
            return false;
    }
    return answer.atEnd();
}

bool takeCharacters(WorkerMessage &answer, PdfCharacters &out) {
    quint32 textLength, count;
    if (!answer.take(textLength) || !answer.take(count) ||
        count > quint32(PdfPageLimits::characters) ||
        qint64(textLength) * 2 > WorkerChannel::maxMessage)
        return false;
    out.text.resize(qsizetype(textLength));
    out.entries.resize(count);
    if (!answer.takeBytes(out.text.data(), qsizetype(textLength) * 2) ||
        !answer.takeBytes(out.entries.data(), qsizetype(count * sizeof(PdfCharacters::Entry))) ||
        !answer.atEnd())
        return false;
    return std::all_of(out.entries.begin(), out.entries.end(), [&](const auto &entry) {
        return entry.from >= 0 && entry.length >= 0 &&
               qint64(entry.from) + entry.length <= qint64(textLength) && entry.word >= -1 &&
               isFinite(entry.box);
    });
}

} // namespace tamberlode::WorkerReply
