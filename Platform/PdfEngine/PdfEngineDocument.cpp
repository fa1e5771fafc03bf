#include "Platform/PdfEngine/PdfEngineDocument.h"

#include "Platform/PdfEngine/CharacterDevice.h"
#include "Platform/PdfEngine/DocumentStream.h"
#include "Platform/PdfEngine/FontCache.h"
#include "Platform/PdfEngine/PageContent.h"
#include "Platform/PdfEngine/PageTreeGeometry.h"
#include "Platform/PdfEngine/ReadDeadline.h"
#include "Platform/PdfEngine/TextGraphicsStates.h"

#include <Annot.h>
#include <Gfx.h>
#include <GlobalParams.h>
#include <PDFDoc.h>
#include <Page.h>
#include <SplashOutputDev.h>
#include <Stream.h>
#include <XRef.h>
#include <goo/gmem.h>
#include <splash/SplashBitmap.h>

#include <QLoggingCategory>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <set>
#include <vector>

namespace tamberlode {

namespace {

// poppler reports every recoverable flaw of a damaged file; a bad PDF is an
// expected input here, so its messages stay out of the way unless asked for
// (QT_LOGGING_RULES="tamberlode.poppler.debug=true"), as for a bug report.
Q_LOGGING_CATEGORY(popplerLog, "tamberlode.poppler", QtInfoMsg)

void popplerMessage(ErrorCategory, Goffset position, const char *message) {
    if (position >= 0)
        qCDebug(popplerLog).noquote().nospace() << message << " (at byte " << position << ')';
    else
        qCDebug(popplerLog).noquote() << message;
}

// poppler's global settings, made once with our message route and never
// destroyed: reads still running in the background at exit may use them.
void initPoppler() {
    static const GlobalParamsIniter *const initer = new GlobalParamsIniter(popplerMessage);
    Q_UNUSED(initer);
}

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

// Having a page parses its object and those it inherits from, a few kB in any
// real file. One that takes this long has sent the parser round in circles,
// and is a page that cannot be had, as in a file cut off there.
constexpr qint64 pageObjectMs = 2000;

// Opening reads the cross-reference table (rebuilding it from the whole file
// when it is damaged) and the catalog: a second or two for the largest real
// file. One that takes a page's whole budget has sent the parser round in
// circles and cannot be opened; the file's own budget is not waited out.
constexpr qint64 openingMs = 10000;

// poppler opens a document whose encryption it cannot undo (a handler
// revision it does not know, AES without its crypt filter) as if it were not
// encrypted, and its pages then read as noise or nothing. Such a document is
// as closed to us as one that needs a password. Streams and strings under
// the Identity crypt filter are not encrypted at all.
bool encryptionNotUndone(PDFDoc &document) {
    if (document.isEncrypted())
        return false;
    const Object encrypt = document.getXRef()->getTrailerDict()->dictLookup("Encrypt");
    if (!encrypt.isDict())
        return false;
    return !encrypt.dictLookup("StmF").isName("Identity") ||
           !encrypt.dictLookup("StrF").isName("Identity");
}

QRectF rectOf(const PDFRectangle *r) {
    return QRectF(r->x1, r->y1, r->x2 - r->x1, r->y2 - r->y1);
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

// Whole: drawn; NotRead: over the content limit; Unread: see drawDecoded.
enum class Drawn { Whole, NotRead, Unread };

// Draws page `pageNumber` (from 1) into `device` as PDFDoc::displayPageSlice
// draws it, turned by `rotate` more than its own turn, but with its content
// decoded in bulk first (PageContent). Unread, with nothing drawn worth
// keeping, when the page's object cannot be fetched again; poppler draws such
// a page from the object it read on opening the file.
Drawn drawDecoded(PDFDoc &document, FontCache &fonts, int pageNumber, int rotate,
                  CharacterDevice &device) {
    ::Page *page = document.getPage(pageNumber);
    if (!page)
        return Drawn::Whole;
    XRef *xref = document.getXRef();
    rotate += page->getRotate();
    rotate = rotate >= 360 ? rotate - 360 : rotate < 0 ? rotate + 360 : rotate;
    PDFRectangle box;
    bool crop = false;
    page->makeBox(72, 72, rotate, false, device.upsideDown(), -1, -1, -1, -1, &box, &crop);
    Dict *resources = page->getResourceDictCopy(xref);
    const Object ownResources = resources ? Object(resources) : Object(objNull);
    // The page's fonts are the document's, read once, not by poppler anew.
    // They are read, and the drawing made, before the content is fetched, in
    // the order poppler fetches them: a damaged table is rebuilt by whichever
    // fetch comes first.
    FontCache::Fonts pageFonts;
    if (resources) {
        pageFonts = fonts.read(resources->lookupNF("Font"), xref);
        resources->set("Font", Object(new Dict(xref)));
        keepTextGraphicsStates(*resources, xref);
    }
    Gfx gfx(&document, &device, pageNumber, resources, 72, 72, &box,
            crop ? page->getCropBox() : nullptr, rotate, CharacterDevice::shouldStop, &device,
            xref);
    FontCache::install(gfx, std::move(pageFonts));
    const Object fetched = PageContent::fetch(document, pageNumber, xref);
    if (fetched.isNone())
        return Drawn::Unread;
    PageContent content;
    if (!content.read(fetched, xref, PdfPageLimits::content))
        return Drawn::NotRead;
    if (Object contents = content.contents(xref); contents.isNull()) {
        device.dump();
    } else {
        gfx.saveState();
        gfx.display(&contents);
        gfx.restoreState();
    }
    const std::vector<Annot *> &annots = page->getAnnots(xref)->getAnnots();
    for (Annot *annot : annots)
        annot->draw(&gfx, false);
    if (!annots.empty())
        device.dump();
    return Drawn::Whole;
}

// Counts the characters reads running at once, for the tests that no read
// goes on after it returned.
std::atomic<int> runningReads = 0;

bool deadlinePassed(void *deadline) {
    return !static_cast<ReadDeadline *>(deadline)->allows();
}

} // namespace

PdfBitmap::PdfBitmap(uchar *pixels, int width, int height, int rowSize)
    : m_pixels(pixels), m_width(width), m_height(height), m_rowSize(rowSize) {}

PdfBitmap::PdfBitmap(PdfBitmap &&other) noexcept
    : m_pixels(std::exchange(other.m_pixels, nullptr)), m_width(other.m_width),
      m_height(other.m_height), m_rowSize(other.m_rowSize) {}

PdfBitmap &PdfBitmap::operator=(PdfBitmap &&other) noexcept {
    std::swap(m_pixels, other.m_pixels);
    std::swap(m_width, other.m_width);
    std::swap(m_height, other.m_height);
    std::swap(m_rowSize, other.m_rowSize);
    return *this;
}

PdfBitmap::~PdfBitmap() {
    free(m_pixels);
}

uchar *PdfBitmap::take() {
    return std::exchange(m_pixels, nullptr);
}

void PdfBitmap::free(void *pixels) {
    gfree(pixels);
}

PdfEngineDocument::PdfEngineDocument(QByteArray bytes, QDeadlineTimer deadline)
    : m_bytes(std::move(bytes)), m_deadline(deadline),
      m_readDeadline(std::make_shared<ReadDeadline>()), m_fonts(std::make_unique<FontCache>()) {
    if (m_bytes.isEmpty() || m_bytes.size() > std::numeric_limits<int>::max())
        return;
    initPoppler();
    open(m_deadline);
}

void PdfEngineDocument::open(QDeadlineTimer deadline) {
    // The fonts were read from the document that goes.
    m_fonts = std::make_unique<FontCache>();
    m_document.reset();
    m_status = Status::notPdf;
    m_pages.clear();
    m_readDeadline->renew(std::min(deadline, QDeadlineTimer(openingMs)));
    m_document = std::make_unique<PDFDoc>(
        new DocumentStream(m_bytes.constData(), m_bytes.size(), m_readDeadline));
    // A file that spends opening's time sent the parser round in circles.
    if (m_readDeadline->passed())
        return;
    if (!m_document->isOk()) {
        // A document that needs a password is one we recognise, but cannot read.
        if (m_document->getErrorCode() == errEncrypted)
            m_status = Status::locked;
        return;
    }
    if (encryptionNotUndone(*m_document)) {
        m_status = Status::locked;
        return;
    }
    // Each page is an object of its own. poppler holds the page tree's count
    // to that, but takes a linearized file's from its first object unchecked.
    const int count =
        std::clamp(m_document->getNumPages(), 0, m_document->getXRef()->getNumObjects());
    m_pages.reserve(size_t(count));
    // The pages' geometry is read from the page tree: poppler makes a page
    // when a call needs it (see PageTreeGeometry). Each object of the tree is
    // parsed in a page's time at most.
    const auto nextObject = [&] {
        m_readDeadline->renew(std::min(deadline, QDeadlineTimer(pageObjectMs)));
        return !deadline.hasExpired();
    };
    const auto inTime = [&] { return !m_readDeadline->passed(); };
    if (!readPageTreeGeometry(*m_document, count, m_pages, nextObject, inTime)) {
        // poppler has a linearized file's pages from its hint tables, which
        // it makes when the first page is asked for, at a cost of the pages
        // the file claims, and checks against every page's object: opening's
        // work, in opening's time rather than the first page's.
        if (m_document->isLinearized()) {
            m_readDeadline->renew(std::min(deadline, QDeadlineTimer(openingMs)));
            m_document->checkLinearization();
            if (m_readDeadline->passed())
                return;
        }
        for (int i = 0; i < count && nextObject(); ++i) {
            const ::Page *page = m_document->getPage(i + 1);
            // poppler turns a page by quarter turns only, and draws it
            // unturned otherwise.
            const std::optional<PdfPageGeometry> geometry =
                page && inTime()
                    ? std::optional(PdfPageGeometry{rectOf(page->getMediaBox()),
                                                    rectOf(page->getCropBox()),
                                                    quarterTurns(page->getRotate()) * 90})
                    : std::nullopt;
            m_pages.append(geometry && geometry->isSane() ? geometry : std::nullopt);
        }
        m_pages.fillAbsent(size_t(count));
    }
    m_status = Status::opened;
}

bool PdfEngineDocument::prepare(QDeadlineTimer deadline) {
    // What poppler half-parsed before a call ran out of time stays in its
    // caches, the file having read as ending there: a cross-reference table
    // rebuilt from the part of the file read in time, objects of a stream
    // half read, a page's annotations. Later calls would find it there and
    // read less than the file holds, so the document is opened afresh, as a
    // worker new to it would.
    if (m_gaveUp) {
        open(deadline);
        m_gaveUp = m_status != Status::opened;
    }
    return m_status == Status::opened;
}

bool PdfEngineDocument::hasPage(int index) const {
    return index >= 0 && m_pages.at(size_t(index));
}

PdfEngineDocument::~PdfEngineDocument() = default;

QDeadlineTimer PdfEngineDocument::callDeadline(QDeadlineTimer deadline) const {
    return std::min(deadline, m_deadline);
}

bool PdfEngineDocument::readCharacters(int index, PdfCharacters &out, QDeadlineTimer deadline) {
    ++runningReads;
    // resize, unlike clear, keeps the buffer for the next page.
    out.text.resize(0);
    out.entries.clear();
    const bool read = [&] {
        deadline = callDeadline(deadline);
        if (!prepare(deadline) || !hasPage(index))
            return false;
        const PdfPageGeometry geometry = *m_pages.at(size_t(index));
        // poppler's parse of the objects the page uses ends at the deadline too.
        m_readDeadline->renew(deadline);
        PDFDoc &document = *m_document;
        if (!contentFits(document, index + 1, document.getXRef(), PdfPageLimits::content)) {
            m_gaveUp = m_readDeadline->passed();
            return false;
        }
        // Measured from the unrotated crop box's top-left corner, y downward.
        const int turn = unrotatedTurns(geometry.rotation) * 90;
        Drawn drawn;
        bool stopped;
        {
            CharacterDevice device(out, geometry.cropBox, deadline);
            drawn = drawDecoded(document, *m_fonts, index + 1, turn, device);
            stopped = device.stopped();
        }
        if (drawn == Drawn::Unread) {
            out.text.resize(0);
            out.entries.clear();
            CharacterDevice device(out, geometry.cropBox, deadline);
            document.displayPageSlice(&device, index + 1, 72, 72, turn, false, false, false, -1, -1,
                                      -1, -1, CharacterDevice::shouldStop, &device);
            stopped = device.stopped();
        }
        // A page over a limit was read no further, but what poppler read of
        // the file it read whole.
        m_gaveUp = m_readDeadline->passed();
        return drawn != Drawn::NotRead && !stopped && !m_gaveUp;
    }();
    if (read) {
        m_fonts->keepNew();
    } else {
        m_fonts->dropNew();
        out.text.resize(0);
        out.entries.clear();
    }
    --runningReads;
    return read;
}

int PdfEngineDocument::runningCharacterReads() {
    return runningReads;
}

PdfBitmap PdfEngineDocument::draw(int index, double dpi, int turns, QDeadlineTimer deadline) {
    deadline = callDeadline(deadline);
    if (!prepare(deadline) || !hasPage(index))
        return {};
    m_readDeadline->renew(deadline);
    SplashColor white = {255, 255, 255};
    SplashOutputDev device(splashModeXBGR8, 4, false, white);
    device.setFontAntialias(true);
    device.setVectorAntialias(true);
    device.startDoc(m_document.get());
    m_document->displayPageSlice(&device, index + 1, dpi, dpi, 90 * turns, false, true, false, -1,
                                 -1, -1, -1, deadlinePassed, m_readDeadline.get());
    SplashBitmap *bitmap = device.getBitmap();
    m_gaveUp = m_readDeadline->passed();
    if (m_gaveUp || !bitmap || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0)
        return {};
    // The bitmap's memory itself rather than a copy of megabytes.
    const int width = bitmap->getWidth(), height = bitmap->getHeight();
    const int rowSize = bitmap->getRowSize();
    return PdfBitmap(bitmap->takeData(), width, height, rowSize);
}

bool PdfEngineDocument::drawMediaBox(int index, QSize size, double scale, uchar *pixels,
                                     qsizetype rowSize, QDeadlineTimer deadline) {
    if (!prepare(callDeadline(deadline)) || !hasPage(index))
        return false;
    const PdfPageGeometry geometry = *m_pages.at(size_t(index));
    // poppler draws the crop box only; it goes where it lies in the media box.
    const PdfBitmap crop = draw(index, 72 * scale, unrotatedTurns(geometry.rotation), deadline);
    if (crop.isNull())
        return false;
    const double mediaTop = geometry.mediaBox.bottom();
    const double cropTop = geometry.cropBox.bottom();
    const int left = qRound((geometry.cropBox.x() - geometry.mediaBox.x()) * scale);
    const int top = qRound((mediaTop - cropTop) * scale);
    // The crop box's columns and rows that fall on the image.
    const int fromX = std::max(0, -left), toX = std::min(crop.width(), size.width() - left);
    for (int y = 0; y < size.height(); ++y) {
        uchar *row = pixels + y * rowSize;
        std::memset(row, 0xff, size_t(size.width()) * 4);
        const int cropY = y - top;
        if (cropY >= 0 && cropY < crop.height() && fromX < toX)
            std::memcpy(row + (left + fromX) * 4,
                        crop.pixels() + cropY * crop.rowSize() + fromX * 4,
                        size_t(toX - fromX) * 4);
    }
    return true;
}

} // namespace tamberlode
