#pragma once

#include "Platform/PdfPage.h"
#include "Platform/PdfSource.h"
#include "Platform/PdfTypes/PdfOpenStatus.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <memory>
#include <optional>

namespace tamberlode {

class PdfBytes;

// A PDF document opened read-only from a file or from bytes. It is read and
// drawn in worker processes (PdfWorkerPool), each of which the application
// kills when a call's time is up, so that a hostile file costs one call and
// poppler's faults stay out of the application; fuzzing, benchmarks and
// tests of the engine itself may read it in this process instead, through an
// opener of their own (InProcessSource, which the application does not link).
class PdfDocument {
public:
    // Opens a document's bytes and says where its pages are read.
    using Opener = PdfOpened (*)(std::shared_ptr<const PdfBytes> bytes, QDeadlineTimer deadline);

    // No statement comes near this: a text statement takes a few kB a page,
    // and even one scanned at 300 dpi about 1 MB, so 512 MB is hundreds of
    // scanned pages. The whole file is held in memory while it is open; a
    // larger file (or a device that never ends) is refused instead.
    static constexpr qint64 maxFileSize = qint64(512) << 20;

    // nullptr when the data is not a PDF the library can open, it could not
    // be opened in time or it is too large to open; then `failure`, when
    // given, says notPdf or tooLarge. Whatever the library does with the
    // document stops at `deadline`: what it has not read of the file by then
    // it finds missing, and a worker still at it then is killed. Opening
    // reads every page's boxes.
    static std::unique_ptr<PdfDocument>
    fromBytes(std::shared_ptr<const PdfBytes> bytes,
              QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever),
              PdfOpenStatus *failure = nullptr);
    // The same with the pages read where `opener` says.
    static std::unique_ptr<PdfDocument> fromBytes(std::shared_ptr<const PdfBytes> bytes,
                                                  QDeadlineTimer deadline, Opener opener,
                                                  PdfOpenStatus *failure = nullptr);
    // The same from a copy of `data`.
    static std::unique_ptr<PdfDocument>
    fromData(const QByteArray &data,
             QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));
    static std::unique_ptr<PdfDocument> fromData(const QByteArray &data, QDeadlineTimer deadline,
                                                 Opener opener);
    // nullptr when the file is not a regular file of at most maxFileSize
    // bytes that can be read, or is not a PDF.
    static std::unique_ptr<PdfDocument>
    open(const QString &path, QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever));

    ~PdfDocument();

    // An encrypted document that cannot be read: it needs a password, or its
    // encryption is of a kind the library cannot undo.
    bool isLocked() const;
    // 0 for a locked document.
    int pageCount() const;
    // The page at a 0-based index; absent when the index is out of range or
    // the page cannot be had.
    std::optional<PdfPage> page(int pageIndex) const;
    // The bytes the document was opened from, which another document can be
    // opened from without a copy.
    std::shared_ptr<const PdfBytes> bytes() const;
    // The deadline it was opened with.
    QDeadlineTimer deadline() const;

private:
    explicit PdfDocument(std::shared_ptr<PdfDocumentData> data);
    std::shared_ptr<PdfDocumentData> m_data;
};

} // namespace tamberlode
