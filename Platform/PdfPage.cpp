#include "Platform/PdfPage.h"

#include "Platform/CharacterDevice.h"
#include "Platform/DocumentStream.h"
#include "Platform/PageContent.h"
#include "Platform/PdfDocumentData.h"

#include <Annot.h>
#include <Gfx.h>
#include <PDFDoc.h>
#include <Page.h>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <XRef.h>
#include <goo/gmem.h>
#include <splash/SplashBitmap.h>

#include <QPainter>

#include <atomic>
#include <set>
#include <vector>

namespace tamberlode {

namespace {

// Quarter turns clockwise of a page's /Rotate; a turn that is not a multiple
// of 90 degrees is shown unturned.
int quarterTurns(int rotation) {
    return rotation % 90 == 0 ? (rotation / 90) % 4 : 0;
}

// poppler adds the page's own rotation to the one asked for; asking for the
// opposite turn gives the unrotated page.
int unrotatedTurns(int rotation) {
    return (4 - quarterTurns(rotation)) % 4;
}

// Calls `visit` with each of the page's content streams and each form its
// resources draw, and the forms those draw, each once, until `visit` returns
// false. Objects are fetched with `xref`.
template <typename Visit>
bool visitContentStreams(PDFDoc &document, int pageNumber, XRef *xref, Visit visit) {
    ::Page *page = document.getPage(pageNumber);
    if (!page)
        return true;
    const Object contents = PageContent::fetch(document, pageNumber, xref);
    if (contents.isNone())
        return true;
    if (contents.isArray()) {
        for (int i = 0; i < contents.arrayGetLength(); ++i)
            if (const Object stream = contents.arrayGetNF(i).fetch(xref);
                stream.isStream() && !visit(stream.getStream()))
                return false;
    } else if (contents.isStream() && !visit(contents.getStream())) {
        return false;
    }
    std::vector<Object> resources;
    if (Dict *dict = page->getResourceDict())
        resources.push_back(Object(dict->copy(xref)));
    std::set<Ref> seen;
    while (!resources.empty()) {
        const Object dict = std::move(resources.back());
        resources.pop_back();
        const Object forms = dict.dictLookupNF("XObject").fetch(xref);
        if (!forms.isDict())
            continue;
        for (int i = 0; i < forms.dictGetLength(); ++i) {
            const Object &entry = forms.dictGetValNF(i);
            if (entry.isRef() && !seen.insert(entry.getRef()).second)
                continue;
            const Object form = entry.fetch(xref);
            if (!form.isStream() || !form.streamGetDict()->lookupNF("Subtype").isName("Form"))
                continue;
            if (!visit(form.getStream()))
                return false;
            Object inner = form.streamGetDict()->lookupNF("Resources").fetch(xref);
            if (inner.isDict())
                resources.push_back(std::move(inner));
        }
    }
    return true;
}

// The most bytes `stream` can decode to, from its encoded length and the
// most each of its filters can grow what it reads; -1 where that is unknown
// or over `limit`. Only filters whose growth is bounded count, and no decode
// parameters (a predictor can make a row out of nothing).
qint64 decodedBound(Stream *stream, qint64 limit) {
    if (Dict *dict = stream->getDict();
        !dict || !dict->lookupNF("DecodeParms").isNull() || !dict->lookupNF("DP").isNull())
        return -1;
    std::vector<StreamKind> filters; // outermost first
    Stream *base = stream;
    for (Stream *next; (next = base->getNextStream()); base = next)
        filters.push_back(base->getKind());
    if (!dynamic_cast<const DocumentStream *>(base))
        return -1;
    qint64 bound = static_cast<BaseStream *>(base)->getLength();
    for (auto filter = filters.rbegin(); filter != filters.rend(); ++filter) {
        qint64 growth = 0;
        switch (*filter) {
        case strCrypt:
        case strASCIIHex:
            growth = 1;
            break;
        case strASCII85:
            growth = 4; // "z" stands for four zero bytes
            break;
        case strRunLength:
            growth = 64; // two bytes repeat one 128 times
            break;
        case strFlate:
            growth = 1032; // two bits copy 258 bytes
            break;
        default:
            return -1;
        }
        // With room for what a filter keeps between its input and output.
        constexpr qint64 slack = 1024;
        if (bound > (limit - slack) / growth)
            return -1;
        bound = bound * growth + slack;
    }
    return bound <= limit ? bound : -1;
}

// Whether the page's content streams and the forms its resources hold come to
// at most `limit` bytes when decompressed. poppler reads an operator whole
// before anything of ours runs, and a small file can inflate one to gigabytes.
// Where the encoded lengths prove it, nothing is decompressed.
bool contentFits(PDFDoc &document, int pageNumber, XRef *xref, qint64 limit) {
    qint64 left = limit;
    const bool bounded = visitContentStreams(document, pageNumber, xref, [&](Stream *stream) {
        const qint64 bound = decodedBound(stream, left);
        left -= bound;
        return bound >= 0;
    });
    if (bounded)
        return true;
    left = limit;
    return visitContentStreams(document, pageNumber, xref, [&](Stream *stream) {
        stream->reset();
        unsigned char buffer[4096];
        for (int n; left >= 0 && (n = stream->doGetChars(sizeof buffer, buffer)) > 0;)
            left -= n;
        stream->close();
        return left >= 0;
    });
}

// Whole: drawn; NotRead: over the content limit, or without a table to fetch
// its objects with; Unread: see drawDecoded.
enum class Drawn { Whole, NotRead, Unread };

// Draws page `pageNumber` (from 1) into `device` as PDFDoc::displayPageSlice
// draws it with a copy of the cross-reference table, turned by `rotate` more
// than its own turn, but with its content decoded in bulk first (PageContent).
// Unread, with nothing drawn worth keeping, when the page's object cannot be
// fetched through the copy; poppler draws such a page from the object it read
// on opening the file.
Drawn drawDecoded(PDFDoc &document, FontCache &fonts, int pageNumber, int rotate,
                  CharacterDevice &device) {
    ::Page *page = document.getPage(pageNumber);
    if (!page)
        return Drawn::Whole;
    const std::unique_ptr<XRef> xref(document.getXRef()->copy());
    if (!xref)
        return Drawn::NotRead;
    rotate += page->getRotate();
    rotate = rotate >= 360 ? rotate - 360 : rotate < 0 ? rotate + 360 : rotate;
    PDFRectangle box;
    bool crop = false;
    page->makeBox(72, 72, rotate, false, device.upsideDown(), -1, -1, -1, -1, &box, &crop);
    Dict *resources = page->getResourceDictCopy(xref.get());
    const Object ownResources = resources ? Object(resources) : Object(objNull);
    // The page's fonts are the document's, read once, not by poppler anew.
    // They are read, and the drawing made, before the content is fetched, in
    // the order poppler fetches them: a damaged table is rebuilt by whichever
    // fetch comes first.
    FontCache::Fonts pageFonts;
    if (resources) {
        pageFonts = fonts.read(resources->lookupNF("Font"), xref.get());
        resources->set("Font", Object(new Dict(xref.get())));
    }
    Gfx gfx(&document, &device, pageNumber, resources, 72, 72, &box,
            crop ? page->getCropBox() : nullptr, rotate, CharacterDevice::shouldStop, &device,
            xref.get());
    FontCache::install(gfx, std::move(pageFonts));
    const Object fetched = PageContent::fetch(document, pageNumber, xref.get());
    if (fetched.isNone())
        return Drawn::Unread;
    PageContent content;
    if (!content.read(fetched, xref.get(), PdfPage::contentLimit))
        return Drawn::NotRead;
    if (Object contents = content.contents(xref.get()); contents.isNull()) {
        device.dump();
    } else {
        gfx.saveState();
        gfx.display(&contents);
        gfx.restoreState();
    }
    const std::vector<Annot *> &annots = page->getAnnots(xref.get())->getAnnots();
    for (Annot *annot : annots)
        annot->draw(&gfx, false);
    if (!annots.empty())
        device.dump();
    return Drawn::Whole;
}

// Counts the characters reads running at once, for the tests that no read
// goes on after it returned.
std::atomic<int> runningReads = 0;

// The page as viewers show it, at `dpi` and turned `turns` quarter turns
// more than its own turn, on white; null when poppler cannot draw it. Drawn
// with a copy of the cross-reference table, as pages are read, and within the
// document's allowance.
QImage drawn(PdfDocumentData &document, int pageNumber, double dpi, int turns) {
    // poppler has no copy of a table it rebuilt from nothing, and would draw
    // with none.
    if (document.document->getXRef()->getNumObjects() == 0)
        return {};
    document.allowance->renew();
    SplashColor white = {255, 255, 255};
    SplashOutputDev device(splashModeXBGR8, 4, false, white);
    device.setFontAntialias(true);
    device.setVectorAntialias(true);
    device.startDoc(document.document.get());
    constexpr bool copyXRef = true;
    document.document->displayPageSlice(&device, pageNumber, dpi, dpi, 90 * turns, false, true,
                                        false, -1, -1, -1, -1, nullptr, nullptr, nullptr, nullptr,
                                        copyXRef);
    SplashBitmap *bitmap = device.getBitmap();
    if (!bitmap || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0)
        return {};
    // Blue, green, red and a byte of 255 per pixel: 0xffRRGGBB as Qt reads it.
    // The image takes the bitmap's memory rather than a copy of megabytes.
    const int width = bitmap->getWidth(), height = bitmap->getHeight();
    const int rowSize = bitmap->getRowSize();
    uchar *pixels = bitmap->takeData();
    return QImage(pixels, width, height, rowSize, QImage::Format_RGB32, gfree, pixels);
}

} // namespace

PdfPage::PdfPage(std::shared_ptr<PdfDocumentData> document, int index, QRectF mediaBox,
                 QRectF cropBox, int rotation)
    : m_document(std::move(document)), m_index(index), m_mediaBox(mediaBox), m_cropBox(cropBox),
      m_rotation(rotation) {}

QRectF PdfPage::mediaBox() const {
    return m_mediaBox;
}

std::optional<QList<PdfCharacter>> PdfPage::characters(QDeadlineTimer deadline) const {
    PdfCharacters flat;
    if (!readCharacters(flat, deadline))
        return std::nullopt;
    QList<PdfCharacter> characters;
    characters.reserve(qsizetype(flat.entries.size()));
    for (const PdfCharacters::Entry &entry : flat.entries)
        characters.append({flat.textOf(entry).toString(), entry.box, entry.word});
    return characters;
}

bool PdfPage::readCharacters(PdfCharacters &out, QDeadlineTimer deadline) const {
    ++runningReads;
    // poppler's parse of the objects the page uses ends at the deadline too.
    m_document->allowance->renew(deadline);
    // resize, unlike clear, keeps the buffer for the next page.
    out.text.resize(0);
    out.entries.clear();
    // Measured and read with copies of the cross-reference table, so that a
    // damaged page that makes poppler rebuild it does not change how later
    // pages read; one each, since what a rebuild finds depends on what was
    // fetched before it.
    PDFDoc &document = *m_document->document;
    // poppler gives no copy of a table it could not rebuild from the file.
    const std::unique_ptr<XRef> xref(document.getXRef()->copy());
    if (!xref || !contentFits(document, m_index + 1, xref.get(), contentLimit)) {
        --runningReads;
        return false;
    }
    // Measured from the unrotated crop box's top-left corner, y downward.
    const int turn = unrotatedTurns(m_rotation) * 90;
    Drawn drawn;
    bool stopped;
    {
        CharacterDevice device(out, m_cropBox, deadline);
        drawn = drawDecoded(document, m_document->fonts, m_index + 1, turn, device);
        stopped = device.stopped();
    }
    if (drawn == Drawn::Unread) {
        out.text.resize(0);
        out.entries.clear();
        CharacterDevice device(out, m_cropBox, deadline);
        constexpr bool copyXRef = true;
        document.displayPageSlice(&device, m_index + 1, 72, 72, turn, false, false, false, -1, -1,
                                  -1, -1, CharacterDevice::shouldStop, &device, nullptr, nullptr,
                                  copyXRef);
        stopped = device.stopped();
    }
    const bool read = drawn != Drawn::NotRead && !stopped && !m_document->allowance->spent();
    if (read) {
        m_document->fonts.keepNew();
    } else {
        m_document->fonts.dropNew();
        out.text.resize(0);
        out.entries.clear();
    }
    --runningReads;
    return read;
}

int PdfPage::runningCharacterReads() {
    return runningReads;
}

QImage PdfPage::render(double dpi) const {
    return drawn(*m_document, m_index + 1, dpi, 0);
}

QImage PdfPage::renderMediaBox(QSize size, double scale) const {
    // poppler draws the crop box only; it goes where it lies in the media box.
    const QImage crop = drawn(*m_document, m_index + 1, 72 * scale, unrotatedTurns(m_rotation));
    QImage image(size, QImage::Format_RGB32);
    if (crop.isNull() || image.isNull())
        return {};
    image.fill(Qt::white);
    const double mediaTop = m_mediaBox.y() + m_mediaBox.height();
    const double cropTop = m_cropBox.y() + m_cropBox.height();
    QPainter painter(&image);
    painter.drawImage(QPoint(qRound((m_cropBox.x() - m_mediaBox.x()) * scale),
                             qRound((mediaTop - cropTop) * scale)),
                      crop);
    return image;
}

} // namespace tamberlode
