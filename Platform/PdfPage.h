#pragma once

#include "Platform/PdfTypes/PdfCharacters.h"
#include "Platform/PdfTypes/PdfPageGeometry.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QRectF>

#include <memory>
#include <optional>

namespace tamberlode {

struct PdfDocumentData;

// A page of a PdfDocument. Cheap to copy; keeps its document alive.
class PdfPage {
public:
    int index() const { return m_index; }

    // The media box in PDF user space (origin bottom-left, y upward).
    QRectF mediaBox() const;

    // See PdfPageLimits: a page over one of these is not read.
    static constexpr int characterLimit = PdfPageLimits::characters;
    static constexpr int stateLimit = PdfPageLimits::states;
    static constexpr qint64 contentLimit = PdfPageLimits::content;
    // How long drawing a page may take.
    static constexpr qint64 drawBudgetMs = 10000;

    // The characters in the order the page draws them, boxes in the media
    // box's space; none when reading them took longer than the deadline allows,
    // the page is over one of the limits above, or the worker reading it died.
    std::optional<QList<PdfCharacter>>
    characters(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever)) const;
    // The same characters into `out`, whose memory is reused; false, and `out`
    // empty, when the deadline passed first or there were too many. The read
    // runs on the calling thread and stops by itself at the deadline.
    bool readCharacters(PdfCharacters &out, QDeadlineTimer deadline) const;
    // How many readCharacters calls are running, on any thread.
    static int runningCharacterReads();

    // The page rendered at the given resolution, as it appears when viewed;
    // null when it cannot be drawn before the deadline.
    QImage render(double dpi, QDeadlineTimer deadline = QDeadlineTimer(drawBudgetMs)) const;

    // The unrotated page at `scale` pixels per point on a white image of
    // `size`, its top-left corner on the media box's, so that character boxes
    // map onto it by scaling alone. Only the crop box is drawn, as viewers show
    // it. Null when the page or the image cannot be made before the deadline.
    QImage renderMediaBox(QSize size, double scale,
                          QDeadlineTimer deadline = QDeadlineTimer(drawBudgetMs)) const;

private:
    friend class PdfDocument;
    PdfPage(std::shared_ptr<PdfDocumentData> document, int index, PdfPageGeometry geometry);

    std::shared_ptr<PdfDocumentData> m_document;
    int m_index;
    PdfPageGeometry m_geometry;
};

} // namespace tamberlode
