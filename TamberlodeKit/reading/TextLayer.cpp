#include "TamberlodeKit/reading/TextLayer.h"

#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/GlyphIndex.h"
#include "TamberlodeKit/reading/ReadPool.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QMutex>
#include <QWaitCondition>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace tamberlode::TextLayer {

namespace {

// Glyphs share a line while their centres stay within this share of the
// smaller height: sub- and superscripts join, the next line (a full height
// away) does not.
constexpr double lineCentreShare = 0.45;
// A gap wider than this share of the taller glyph's height splits words: a
// space is about a quarter of the height, letter spacing far less.
constexpr double wordGapShare = 0.12;

double centreY(const QRectF &r) {
    return r.y() + r.height() / 2;
}

// The character's text without the controls a font's character map may yield:
// they show nothing, and the bidirectional ones change how the text after
// them shows. All of them lie in the basic plane.
QString visibleText(const QString &text) {
    const auto invisible = [](QChar c) { return Unicode::isInvisibleControl(c.unicode()); };
    if (std::none_of(text.begin(), text.end(), invisible))
        return text;
    QString visible = text;
    visible.removeIf(invisible);
    return visible;
}

bool isUsableBox(const QRectF &r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height()) && r.width() > 0 && r.height() > 0;
}

// The index after the last character of the library word that starts at
// `first`; a character of no word stands alone.
qsizetype endOfWord(const QList<PdfCharacter> &characters, qsizetype first) {
    qsizetype end = first + 1;
    const int word = characters[first].word;
    while (word >= 0 && end < characters.size() && characters[end].word == word)
        ++end;
    return end;
}

// A word whose characters stack vertically, such as a code printed up the
// margin: it belongs to no line of the page. Its first and last characters
// lie further apart down the page than across it.
bool runsDownThePage(const QRectF &first, const QRectF &last) {
    const QPointF apart = last.center() - first.center();
    return std::abs(apart.y()) > std::abs(apart.x());
}

void closeWord(QList<Glyph> &current, QList<Word> &words) {
    if (current.isEmpty())
        return;
    Word word;
    word.text.reserve(current.size());
    word.minX = current.first().r.left();
    word.maxX = current.first().r.right();
    word.top = current.first().r.top();
    word.bottom = current.first().r.bottom();
    for (const Glyph &g : current) {
        word.text += g.s;
        word.minX = std::min(word.minX, g.r.left());
        word.maxX = std::max(word.maxX, g.r.right());
        word.top = std::min(word.top, g.r.top());
        word.bottom = std::max(word.bottom, g.r.bottom());
    }
    words.append(word);
    current.clear();
}

// The pages a reading in the background hands over to the read waiting for them.
struct Handover {
    QMutex mutex;
    QWaitCondition changed;
    std::map<int, PageText> pages; // by index; a page the document did not give is absent
    int next = 0;                  // the pages before it are decided
    bool finished = false;
    bool abandoned = false; // the read stopped waiting: stop after the current page
};

// Reads the pages from `first` on with a document of its own, handing each over.
// The document is let go before the last page is handed over, so that once the
// read has all its pages nothing of the PDF library is still in use.
void readFrom(Handover &handover, const QByteArray &bytes, int first,
              std::chrono::milliseconds budget) {
    std::unique_ptr<PdfDocument> document = PdfDocument::fromData(bytes);
    const int count = document ? document->pageCount() : 0;
    for (int pageIndex = first; pageIndex < count; ++pageIndex) {
        std::optional<PageText> text;
        if (const std::optional<PdfPage> p = document->page(pageIndex))
            text = page(*p, pageIndex, QDeadlineTimer(budget));
        if (pageIndex == count - 1)
            document.reset();
        QMutexLocker lock(&handover.mutex);
        if (text)
            handover.pages.emplace(pageIndex, std::move(*text));
        handover.next = pageIndex + 1;
        handover.changed.wakeAll();
        if (handover.abandoned)
            return;
    }
    QMutexLocker lock(&handover.mutex);
    handover.finished = true;
    handover.changed.wakeAll();
}

PageText timedOutPage(const PdfPage &page, int pageIndex) {
    PageText text;
    text.index = pageIndex;
    text.size = page.mediaBox().size();
    text.timedOut = true;
    return text;
}

} // namespace

QList<Glyph> glyphs(const QList<PdfCharacter> &characters, const QRectF &mediaBox) {
    const double mediaTop = mediaBox.y() + mediaBox.height();
    GlyphIndex kept;
    QList<Glyph> result;
    result.reserve(characters.size());
    qsizetype wordEnd = 0;
    bool sideways = false;
    for (qsizetype i = 0; i < characters.size(); ++i) {
        const PdfCharacter &c = characters[i];
        if (i == wordEnd) {
            wordEnd = endOfWord(characters, i);
            sideways = runsDownThePage(characters[i].box, characters[wordEnd - 1].box);
        }
        const QString text = visibleText(c.text);
        if (sideways || Unicode::isBlank(text) || !isUsableBox(c.box))
            continue;
        // User space (y upward) to the page's top-left corner (y downward).
        const QRectF r(c.box.x() - mediaBox.x(), mediaTop - (c.box.y() + c.box.height()),
                       c.box.width(), c.box.height());
        if (kept.keep(text, r))
            result.append({text, r});
    }
    return result;
}

QList<Line> lines(QList<Glyph> glyphs, int pageIndex) {
    std::stable_sort(glyphs.begin(), glyphs.end(), [](const Glyph &a, const Glyph &b) {
        const double ca = centreY(a.r), cb = centreY(b.r);
        return ca != cb ? ca < cb : a.r.left() < b.r.left();
    });

    // The reference is the first glyph of a line and stays put while others
    // join, so a slowly drifting baseline cannot chain into one line.
    QList<QList<Glyph>> groups;
    double referenceCentre = -1000;
    double referenceHeight = 0;
    for (const Glyph &g : glyphs) {
        const double centre = centreY(g.r);
        const double limit = lineCentreShare * std::min(g.r.height(), referenceHeight);
        if (!groups.isEmpty() && std::abs(centre - referenceCentre) <= limit) {
            groups.last().append(g);
            continue;
        }
        groups.append({g});
        referenceCentre = centre;
        referenceHeight = g.r.height();
    }

    QList<Line> result;
    result.reserve(groups.size());
    for (QList<Glyph> &group : groups)
        result.append(words(std::move(group), pageIndex));
    std::stable_sort(result.begin(), result.end(),
                     [](const Line &a, const Line &b) { return a.top < b.top; });
    return result;
}

Line words(QList<Glyph> glyphs, int pageIndex) {
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const Glyph &a, const Glyph &b) { return a.r.left() < b.r.left(); });
    QList<Word> words;
    QList<Glyph> current;
    for (const Glyph &g : glyphs) {
        if (!current.isEmpty()) {
            const QRectF &last = current.last().r;
            const double gap = g.r.left() - last.right();
            if (gap > wordGapShare * std::max(g.r.height(), last.height()))
                closeWord(current, words);
        }
        current.append(g);
    }
    closeWord(current, words);

    Line line;
    line.page = pageIndex;
    line.words = words;
    line.fitToWords();
    return line;
}

PageText page(const PdfPage &page, int pageIndex, QDeadlineTimer deadline) {
    const std::optional<QList<PdfCharacter>> characters = page.characters(deadline);
    if (!characters)
        return timedOutPage(page, pageIndex);
    const QRectF mediaBox = page.mediaBox();
    PageText text;
    text.index = pageIndex;
    text.size = mediaBox.size();
    const QList<Glyph> kept = glyphs(*characters, mediaBox);
    text.glyphCount = int(kept.size());
    text.lines = lines(kept, pageIndex);
    return text;
}

QList<PageText> pages(const PdfDocument &document, std::chrono::milliseconds budget) {
    QList<PageText> result;
    const int count = document.pageCount();
    std::shared_ptr<Handover> handover;
    for (int pageIndex = 0; pageIndex < count; ++pageIndex) {
        if (!handover) {
            handover = std::make_shared<Handover>();
            handover->next = pageIndex;
            readPool().reserveThread();
            readPool().startOnReservedThread(
                [handover, bytes = document.data(), pageIndex, budget] {
                    readFrom(*handover, bytes, pageIndex, budget);
                });
        }
        QMutexLocker lock(&handover->mutex);
        const QDeadlineTimer deadline(budget);
        const auto decided = [&] { return handover->next > pageIndex || handover->finished; };
        while (!decided() && handover->changed.wait(&handover->mutex, deadline)) {
        }
        if (!decided()) {
            // Out of time: the reading goes on alone, and the next page is read
            // by a new one.
            handover->abandoned = true;
            lock.unlock();
            handover.reset();
            if (const std::optional<PdfPage> p = document.page(pageIndex))
                result.append(timedOutPage(*p, pageIndex));
            continue;
        }
        const auto read = handover->pages.find(pageIndex);
        if (read != handover->pages.end()) {
            result.append(std::move(read->second));
            handover->pages.erase(read);
        }
    }
    return result;
}

} // namespace tamberlode::TextLayer
