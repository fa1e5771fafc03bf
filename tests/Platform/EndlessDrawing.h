#pragma once

#include "Platform/PdfDocument.h"
#include "tests/support/HostilePdf.h"

#include <QImage>
#include <QtConcurrent>

namespace tamberlode::testing {

// A page its worker draws until it is ended, on a thread of its own: a file
// that inflates to 400 MB, drawn with no deadline. The drawing ends before
// the page goes, however a check fails.
struct EndlessDrawing {
    const std::unique_ptr<PdfDocument> document =
        PdfDocument::fromData(bombPdf(BombAt::content, qint64(400) << 20), QDeadlineTimer(20000));
    const std::optional<PdfPage> page = document ? document->page(0) : std::nullopt;
    QFuture<QImage> image = page ? QtConcurrent::run([this] {
        return page->renderMediaBox(QSize(612, 792), 1, QDeadlineTimer(QDeadlineTimer::Forever));
    })
                                 : QFuture<QImage>();

    ~EndlessDrawing() { image.waitForFinished(); }
};

} // namespace tamberlode::testing
