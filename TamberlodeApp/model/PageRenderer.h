#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <deque>
#include <memory>
#include <utility>

class QThreadPool;

namespace tamberlode {

class PdfBytes;
class PdfDocument;

// Renders the pages of one PDF file on a thread pool, one job after another,
// from a document of its own that only its jobs touch: a poppler document is
// not safe to use from two threads at once. The document is opened from the
// bytes its statement was read from, never from the file again. Lives on the
// GUI thread, where its results arrive. Destroying it drops the queued jobs;
// a running one finishes unreported, and the document closes with it.
class PageRenderer : public QObject {
    Q_OBJECT

public:
    PageRenderer(std::shared_ptr<const PdfBytes> bytes, QThreadPool *pool,
                 QObject *parent = nullptr);
    ~PageRenderer() override;

    // Queues a render of the 0-based page at a pixel width; `rendered` follows.
    void render(int page, double width);
    // Drops the queued renders (not the running one) of the pages outside
    // first…last, which are no longer wanted; returns them as (page, width).
    QList<std::pair<int, double>> keepOnly(int first, int last);
    // Moves the queued renders of the pages first…last ahead of the others,
    // keeping their order.
    void putFirst(int first, int last);

    // The bitmap size of a page `width` pixels wide: that width truncated (the
    // media box's width times the scale can round to a pixel less), a media box
    // narrower than a point scaled as if it were one. Empty for a width or page
    // that gives no pixel, or a bitmap too large to draw or to keep.
    static QSize imageSize(QSizeF mediaSize, double width);
    // The page as the text layer measures it (see PdfPage::renderMediaBox), on
    // the calling thread; null without a document, the page or its bitmap.
    static QImage renderPage(const PdfDocument *document, int page, double width);

signals:
    // A finished job; a null image when the page could not be rendered.
    void rendered(int page, double width, const QImage &image);

private:
    struct Job {
        int page;
        double width;
    };
    struct Source;

    void startNext();
    void finish();

    std::shared_ptr<Source> m_source;
    QThreadPool *m_pool;
    std::deque<Job> m_jobs; // waiting; the running one is the front
    QFutureWatcher<QImage> m_running;
};

} // namespace tamberlode
