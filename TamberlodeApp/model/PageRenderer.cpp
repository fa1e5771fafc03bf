/*
 * Draws queued pages one at a time: render adds a job, startNext hands the front one to the pool,
 * and finish takes it off the queue, starts the next and reports the image. The front job may be
 * running, so keepOnly and putFirst leave it in place and work on those behind it.
 */
#include "TamberlodeApp/model/PageRenderer.h"

#include "Platform/HandedOver.h"
#include "Platform/PdfDocument.h"

#include <QtConcurrent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tamberlode {

namespace {
// Beyond these a bitmap cannot be drawn reliably, or alone would fill the
// page-image cache's byte budget.
constexpr double maxSide = 16384;
// At four bytes a pixel this comes to 256 MB.
constexpr double maxPixels = 64.0 * 1024 * 1024;
} // namespace

// The file's document, opened by the first job, or by the next one where
// opening failed (no worker could be had then). Only one job runs at a time and
// the next starts after the previous has reported, so no two threads touch it.
struct PageRenderer::Source {
    std::shared_ptr<const PdfBytes> bytes;
    std::unique_ptr<PdfDocument> document;
};

PageRenderer::PageRenderer(std::shared_ptr<const PdfBytes> bytes, QThreadPool *pool,
                           QObject *parent)
    : QObject(parent), m_source(std::make_shared<Source>(Source{std::move(bytes), {}})),
      m_pool(pool) {
    connect(&m_running, &QFutureWatcher<QImage>::finished, this, &PageRenderer::finish);
}

PageRenderer::~PageRenderer() = default;

void PageRenderer::render(int page, double width) {
    m_jobs.push_back({page, width});
    // A size of one means that nothing was running; otherwise finish starts this job when its turn
    // comes.
    if (m_jobs.size() == 1)
        startNext();
}

QList<std::pair<int, double>> PageRenderer::keepOnly(int first, int last) {
    QList<std::pair<int, double>> dropped;
    // The loops below start one past the front, which an empty queue doesn't have.
    if (m_jobs.empty())
        return dropped;
    const auto unwanted = [&](const Job &job) { return job.page < first || job.page > last; };
    for (auto job = m_jobs.begin() + 1; job != m_jobs.end(); ++job) {
        if (unwanted(*job))
            dropped.append({job->page, job->width});
    }
    m_jobs.erase(std::remove_if(m_jobs.begin() + 1, m_jobs.end(), unwanted), m_jobs.end());
    return dropped;
}

void PageRenderer::putFirst(int first, int last) {
    if (m_jobs.size() > 1)
        std::stable_partition(m_jobs.begin() + 1, m_jobs.end(), [&](const Job &job) {
            return job.page >= first && job.page <= last;
        });
}

void PageRenderer::startNext() {
    const Job job = m_jobs.front();
    // The lambda holds copies of the shared source and the job, not the renderer, so it can run on
    // after the renderer is gone.
    const auto render = [source = m_source, job] {
        if (!source->document)
            source->document = PdfDocument::fromBytes(source->bytes);
        return renderPage(source->document.get(), job.page, job.width);
    };
    m_running.setFuture(QtConcurrent::run(m_pool, HandedOver(render)));
}

void PageRenderer::finish() {
    const Job job = m_jobs.front();
    const QImage image = m_running.result();
    m_jobs.pop_front();
    // Must come before the signal: a slot that calls render on an emptied queue starts that job
    // itself, and starting the front one after that would run it twice.
    if (!m_jobs.empty())
        startNext();
    emit rendered(job.page, job.width, image);
}

QSize PageRenderer::imageSize(QSizeF mediaSize, double width) {
    if (!std::isfinite(width) || width <= 0 || mediaSize.isEmpty())
        return {};
    const double across = std::max(1.0, mediaSize.width());
    // A page of 612 by 792 points at width 800.7 gives 800 by 1036 pixels; one half a point wide
    // at width 800 gives 400 across.
    const double w = std::trunc(mediaSize.width() >= 1 ? width : mediaSize.width() * width);
    const double h = std::trunc(mediaSize.height() * width / across);
    if (w < 1 || h < 1 || w > maxSide || h > maxSide || w * h > maxPixels)
        return {};
    return QSize(int(w), int(h));
}

QImage PageRenderer::renderPage(const PdfDocument *document, int page, double width) {
    const std::optional<PdfPage> pdfPage = document ? document->page(page) : std::nullopt;
    if (!pdfPage)
        return {};
    const QRectF media = pdfPage->mediaBox();
    const QSize size = imageSize(media.size(), width);
    if (size.isEmpty())
        return {};
    // The same one-point floor as in imageSize, so that the drawing matches the bitmap.
    return pdfPage->renderMediaBox(size, width / std::max(1.0, media.width()));
}

} // namespace tamberlode
