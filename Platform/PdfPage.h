#pragma once

#include <QDeadlineTimer>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace tamberlode {

struct PdfDocumentData;

// One character of a page as the PDF library reports it, with its box in the
// page's user space (origin bottom-left, y upward, unrotated).
struct PdfCharacter {
    QString text;
    QRectF box;
    int word = -1; // the word it belongs to, counted on the page; -1: none
};

// The characters of a page in flat form, so that page after page is read into
// the same memory: their texts one after another in `text`, and per character
// where its text lies, its box (as a PdfCharacter's) and its word.
struct PdfCharacters {
    struct Entry {
        QRectF box;
        int from;   // in `text`
        int length; // UTF-16 units: one, or two for a surrogate pair
        int word;   // the word it belongs to, counted on the page; -1: none
    };
    QString text;
    std::vector<Entry> entries;

    QStringView textOf(const Entry &entry) const {
        return QStringView(text).mid(entry.from, entry.length);
    }
};

// A page of a PdfDocument. Cheap to copy; keeps its document alive.
class PdfPage {
public:
    int index() const { return m_index; }

    // The media box in PDF user space (origin bottom-left, y upward).
    QRectF mediaBox() const;

    // No statement page prints this many characters; a page that draws more is
    // not read, and so is one that would keep more (a character may stand
    // for several), so that what a page holds stays small whatever the file.
    static constexpr int characterLimit = 50000;
    // No statement nests graphics states this deep; a small file can nest
    // millions, each a copy of the whole state. A page that does is not read.
    static constexpr int stateLimit = 1000;
    // No statement page's content comes near this many bytes decompressed; a
    // small file can inflate one operator to gigabytes, which the library
    // reads whole before it can be stopped. A page over it is not read.
    static constexpr qint64 contentLimit = 32 << 20;

    // The characters in the order the page draws them, boxes in the media
    // box's space; none when reading them took longer than the deadline allows
    // or the page is over one of the limits above.
    std::optional<QList<PdfCharacter>>
    characters(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever)) const;
    // The same characters into `out`, whose memory is reused; false, and `out`
    // empty, when the deadline passed first or there were too many. The read
    // runs on the calling thread and stops by itself at the deadline.
    bool readCharacters(PdfCharacters &out, QDeadlineTimer deadline) const;
    // How many readCharacters calls are running, on any thread.
    static int runningCharacterReads();

    // The page rendered at the given resolution, as it appears when viewed.
    QImage render(double dpi) const;

    // The unrotated page at `scale` pixels per point on a white image of
    // `size`, its top-left corner on the media box's, so that character boxes
    // map onto it by scaling alone. Only the crop box is drawn, as viewers show
    // it. Null when the page or the image cannot be made.
    QImage renderMediaBox(QSize size, double scale) const;

private:
    friend class PdfDocument;
    PdfPage(std::shared_ptr<PdfDocumentData> document, int index, QRectF mediaBox, QRectF cropBox,
            int rotation);

    std::shared_ptr<PdfDocumentData> m_document;
    int m_index;
    QRectF m_mediaBox;
    QRectF m_cropBox;
    int m_rotation; // the page's /Rotate, degrees
};

} // namespace tamberlode
