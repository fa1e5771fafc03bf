#pragma once

#include "Platform/PdfEngine/PdfCharacters.h"
#include "Platform/PdfEngine/PdfPageGeometries.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

class PDFDoc;

namespace tamberlode {

class FontCache;
class ReadDeadline;

// Pixels as poppler's Splash device draws them: blue, green, red and a byte of
// 255 each, 0xffRRGGBB as Qt's RGB32 reads them; freed with the bitmap.
class PdfBitmap {
public:
    PdfBitmap() = default;
    PdfBitmap(uchar *pixels, int width, int height, int rowSize);
    PdfBitmap(PdfBitmap &&other) noexcept;
    PdfBitmap &operator=(PdfBitmap &&other) noexcept;
    ~PdfBitmap();

    bool isNull() const { return !m_pixels; }
    const uchar *pixels() const { return m_pixels; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    int rowSize() const { return m_rowSize; }
    // Hands the pixels over, to be freed with `free` below.
    uchar *take();
    static void free(void *pixels);

private:
    uchar *m_pixels = nullptr;
    int m_width = 0;
    int m_height = 0;
    int m_rowSize = 0;
};

// A PDF document read by poppler in this process: what the worker process
// runs, and what fuzzing, benchmarks and tests call directly. Each call ends
// by itself at its deadline (the earlier of its own and the document's). A
// call whose time ran out while poppler read the file leaves the document to
// be opened afresh by the next.
// Not to be used from two threads at once.
class PdfEngineDocument {
public:
    // tooLarge: the document's pages would not fit in the memory a reader has
    // (a worker says so; see WorkerServer).
    enum class Status { opened, notPdf, locked, tooLarge };

    // Reads `bytes` in place: they must not change while the document lives.
    PdfEngineDocument(QByteArray bytes, QDeadlineTimer deadline);
    ~PdfEngineDocument();

    Status status() const { return m_status; }
    // Each page's geometry in page order; absent for a page that cannot be
    // had. Empty unless opened.
    const PdfPageGeometries &pages() const { return m_pages; }

    // The characters of the page at `index` into `out` (see PdfPage);
    // false, and `out` empty, when the page is over a limit of PdfPageLimits
    // or the deadline passed first.
    bool readCharacters(int index, PdfCharacters &out, QDeadlineTimer deadline);

    // The page's crop box as viewers show it, at `dpi`, turned `turns` quarter
    // turns more than its own turn, on white; null when it cannot be drawn in
    // time.
    PdfBitmap draw(int index, double dpi, int turns, QDeadlineTimer deadline);
    // The unrotated page at `scale` pixels per point into `pixels` (RGB32
    // rows of `rowSize` bytes, `size` of them), white where its crop box does
    // not reach, the media box's top-left corner at the image's; false when
    // the page cannot be drawn in time.
    bool drawMediaBox(int index, QSize size, double scale, uchar *pixels, qsizetype rowSize,
                      QDeadlineTimer deadline);

    // How many readCharacters calls are running, on any thread.
    static int runningCharacterReads();

private:
    QDeadlineTimer callDeadline(QDeadlineTimer deadline) const;
    // Opens the document from its bytes, its opening ending by `deadline`:
    // its status, its pages, and no fonts read yet.
    void open(QDeadlineTimer deadline);
    // Whether the document is open for a call ending at `deadline`, opened
    // afresh first when the call before ran out of time.
    bool prepare(QDeadlineTimer deadline);
    bool hasPage(int index) const;

    QByteArray m_bytes; // poppler reads from these without copying them
    QDeadlineTimer m_deadline;
    std::shared_ptr<ReadDeadline> m_readDeadline;
    std::unique_ptr<PDFDoc> m_document;
    std::unique_ptr<FontCache> m_fonts; // read for the pages' characters
    Status m_status = Status::notPdf;
    PdfPageGeometries m_pages;
    bool m_gaveUp = false; // the last call's time ran out while poppler read the file
};

} // namespace tamberlode
