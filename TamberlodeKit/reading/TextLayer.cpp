#include "TamberlodeKit/reading/TextLayer.h"

#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/GlyphTable.h"
#include "TamberlodeKit/reading/OverprintFilter.h"
#include "TamberlodeKit/text/Unicode.h"

#include <algorithm>
#include <cmath>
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

bool isUsableBox(const QRectF &r) {
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) &&
           std::isfinite(r.height()) && r.width() > 0 && r.height() > 0;
}

// The index after the last character of the library word that starts at
// `first`; a character of no word stands alone.
size_t endOfWord(const std::vector<PdfCharacters::Entry> &entries, size_t first) {
    size_t end = first + 1;
    const int word = entries[first].word;
    while (word >= 0 && end < entries.size() && entries[end].word == word)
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

// Copies the character's text to `out` without the controls a font's
// character map may yield: they show nothing, and the bidirectional ones
// change how the text after them shows. All of them lie in the basic plane.
// Returns the end of what it wrote.
QChar *copyVisible(QStringView text, QChar *out) {
    for (const QChar c : text)
        if (!Unicode::isInvisibleControl(c.unicode()))
            *out++ = c;
    return out;
}

// Characters to glyphs: the filters, then the overprint test over the page,
// whose answer it returns (OverprintFilter::apply).
bool keepGlyphs(const PdfCharacters &characters, const QRectF &mediaBox,
                OverprintFilter &overprints, GlyphRows &rows, GlyphTable &out) {
    const double mediaTop = mediaBox.y() + mediaBox.height();
    const auto &entries = characters.entries;
    // The kept texts are written in place, into room for all the characters'.
    qsizetype room = 0;
    for (const PdfCharacters::Entry &c : entries)
        room += c.length;
    qsizetype size = out.text.size();
    out.text.resize(size + room);
    QChar *const text = out.text.data();
    const QChar *const drawn = characters.text.constData();
    // So too the glyphs, into room for all the characters.
    const size_t before = out.glyphs.size();
    out.glyphs.resize(before + entries.size());
    GlyphTable::Kept *glyph = out.glyphs.data() + before;
    size_t wordEnd = 0;
    bool sideways = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        const PdfCharacters::Entry &c = entries[i];
        if (i == wordEnd) {
            wordEnd = endOfWord(entries, i);
            sideways = runsDownThePage(c.box, entries[wordEnd - 1].box);
        }
        if (sideways || !isUsableBox(c.box))
            continue;
        const qsizetype from = size;
        const QChar *const first = drawn + c.from;
        // Printable ASCII, most of a statement, is neither a control nor blank.
        if (c.length == 1 && *first > u' ' && *first < u'\x7f') {
            text[size++] = *first;
        } else {
            size = copyVisible(QStringView(first, c.length), text + from) - text;
            if (Unicode::isBlank(QStringView(text + from, text + size))) {
                size = from;
                continue;
            }
        }
        // User space (y upward) to the page's top-left corner (y downward).
        const QRectF r(c.box.x() - mediaBox.x(), mediaTop - (c.box.y() + c.box.height()),
                       c.box.width(), c.box.height());
        *glyph++ = {r, int(from), int(size - from)};
    }
    out.text.resize(size);
    out.glyphs.resize(size_t(glyph - out.glyphs.data()));
    return overprints.apply(out, rows);
}

// A word of a line while the line is read: its glyphs' keys, the length of
// its text and, in `word`, its extent.
struct WordSpan {
    const GlyphKey *begin;
    const GlyphKey *end;
    qsizetype length;
    Word word;
};

// Whether a gap wider than a letter space parts a glyph from the one before.
bool startsWord(const QRectF &before, const QRectF &r) {
    return r.left() - before.right() > wordGapShare * std::max(r.height(), before.height());
}

// The text of a word's glyphs, allocated once at its final size.
QString wordText(const GlyphTable &table, const WordSpan &span) {
    QString text(span.length, Qt::Uninitialized);
    QChar *out = text.data();
    for (const GlyphKey *k = span.begin; k < span.end; ++k) {
        const GlyphTable::Kept &g = table.glyphs[size_t(k->glyph)];
        const QChar *from = table.text.constData() + g.from;
        // Mostly one unit, which a copy call would cost many times over.
        if (g.length == 1)
            *out++ = *from;
        else
            out = std::copy_n(from, g.length, out);
    }
    return text;
}

// One line from the keys of its glyphs, which it sorts; `spans` is scratch
// memory.
Line buildLine(const GlyphTable &table, GlyphKey *begin, GlyphKey *end, int pageIndex,
               std::vector<WordSpan> &spans) {
    sortByLeft(begin, end);
    Line line;
    line.page = pageIndex;
    // The words are found first, so that the list of them is allocated once.
    spans.clear();
    const QRectF *before = nullptr;
    for (const GlyphKey *k = begin; k < end; ++k) {
        const GlyphTable::Kept &g = table.glyphs[size_t(k->glyph)];
        const QRectF &r = g.r;
        if (!before || startsWord(*before, r)) {
            if (!spans.empty())
                spans.back().end = k;
            spans.push_back({k, end, 0, Word{{}, r.left(), r.right(), r.top(), r.bottom()}});
        }
        WordSpan &span = spans.back();
        span.length += g.length;
        span.word.minX = std::min(span.word.minX, r.left());
        span.word.maxX = std::max(span.word.maxX, r.right());
        span.word.top = std::min(span.word.top, r.top());
        span.word.bottom = std::max(span.word.bottom, r.bottom());
        before = &r;
    }
    line.words.reserve(qsizetype(spans.size()));
    for (WordSpan &span : spans) {
        span.word.text = wordText(table, span);
        line.words.append(std::move(span.word));
    }
    line.fitToWords();
    return line;
}

// The page's lines, top to bottom. `rows` holds the glyphs bucketed when
// `bucketed` (as OverprintFilter::apply leaves them), and is scratch memory
// otherwise.
QList<Line> groupLines(const GlyphTable &table, int pageIndex, GlyphRows &rows, bool bucketed) {
    // The glyph's place breaks ties, so this order keeps the order of equals.
    const auto byCentre = [](const GlyphKey &a, const GlyphKey &b) {
        if (a.centre != b.centre)
            return a.centre < b.centre;
        if (a.left != b.left)
            return a.left < b.left;
        return a.glyph < b.glyph;
    };
    std::vector<GlyphKey> &keys = rows.keys();
    if (bucketed || rows.bucket(table)) {
        // A row's centres lie between those of the rows above and below it,
        // so sorting each row sorts the page; a row mostly holds one line,
        // drawn left to right.
        rows.sortEachRow(byCentre);
    } else {
        for (size_t i = 0; i < table.glyphs.size(); ++i) {
            const QRectF &r = table.glyphs[i].r;
            keys.push_back({centreY(r), r.left(), int(i)});
        }
        std::sort(keys.begin(), keys.end(), byCentre);
    }

    // The reference is the first glyph of a line and stays put while others
    // join, so a slowly drifting baseline cannot chain into one line. The
    // lines are runs of the sorted keys.
    QList<Line> result;
    std::vector<WordSpan> spans;
    GlyphKey *const keysEnd = keys.data() + keys.size();
    GlyphKey *lineStart = keys.data();
    double referenceCentre = -1000;
    double referenceHeight = 0;
    for (GlyphKey *k = keys.data(); k < keysEnd; ++k) {
        const double height = table.glyphs[size_t(k->glyph)].r.height();
        const double limit = lineCentreShare * std::min(height, referenceHeight);
        if (k != keys.data() && std::abs(k->centre - referenceCentre) <= limit)
            continue;
        if (k != lineStart)
            result.append(buildLine(table, lineStart, k, pageIndex, spans));
        lineStart = k;
        referenceCentre = k->centre;
        referenceHeight = height;
    }
    if (lineStart != keysEnd)
        result.append(buildLine(table, lineStart, keysEnd, pageIndex, spans));
    const auto byTop = [](const Line &a, const Line &b) { return a.top < b.top; };
    if (!std::is_sorted(result.cbegin(), result.cend(), byTop))
        std::stable_sort(result.begin(), result.end(), byTop);
    return result;
}

GlyphTable tableOf(const QList<Glyph> &glyphs) {
    GlyphTable table;
    table.glyphs.reserve(size_t(glyphs.size()));
    for (const Glyph &g : glyphs)
        table.append(g.s, g.r);
    return table;
}

// A page not read in time; of unknown size when it could not even be had.
PageText timedOutPage(int pageIndex, QSizeF size) {
    PageText text;
    text.index = pageIndex;
    text.size = size;
    text.timedOut = true;
    return text;
}

} // namespace

// What a reader keeps from page to page.
struct Reader::Buffers {
    PdfCharacters characters;
    OverprintFilter overprints;
    GlyphTable glyphs;
    GlyphRows rows;
};

Reader::Reader() : m_buffers(std::make_unique<Buffers>()) {}

Reader::~Reader() = default;

PageText Reader::page(const PdfPage &page, int pageIndex, QDeadlineTimer deadline) {
    if (!page.readCharacters(m_buffers->characters, deadline))
        return timedOutPage(pageIndex, page.mediaBox().size());
    return this->page(m_buffers->characters, page.mediaBox(), pageIndex);
}

PageText Reader::page(const PdfCharacters &characters, const QRectF &mediaBox, int pageIndex) {
    Buffers &b = *m_buffers;
    PageText text;
    text.index = pageIndex;
    text.size = mediaBox.size();
    b.glyphs.clear();
    const bool bucketed = keepGlyphs(characters, mediaBox, b.overprints, b.rows, b.glyphs);
    text.glyphCount = int(b.glyphs.glyphs.size());
    text.lines = groupLines(b.glyphs, pageIndex, b.rows, bucketed);
    return text;
}

QList<Glyph> glyphs(const QList<PdfCharacter> &characters, const QRectF &mediaBox) {
    PdfCharacters flat;
    flat.entries.reserve(size_t(characters.size()));
    for (const PdfCharacter &c : characters) {
        flat.entries.push_back({c.box, int(flat.text.size()), int(c.text.size()), c.word});
        flat.text += c.text;
    }
    OverprintFilter overprints;
    GlyphRows rows;
    GlyphTable table;
    keepGlyphs(flat, mediaBox, overprints, rows, table);
    QList<Glyph> result;
    result.reserve(qsizetype(table.glyphs.size()));
    for (const GlyphTable::Kept &g : table.glyphs)
        result.append({table.textOf(g).toString(), g.r});
    return result;
}

QList<Line> lines(const QList<Glyph> &glyphs, int pageIndex) {
    GlyphRows rows;
    return groupLines(tableOf(glyphs), pageIndex, rows, false);
}

Line words(const QList<Glyph> &glyphs, int pageIndex) {
    const GlyphTable table = tableOf(glyphs);
    std::vector<GlyphKey> keys;
    for (size_t i = 0; i < table.glyphs.size(); ++i)
        keys.push_back({0, table.glyphs[i].r.left(), int(i)});
    std::vector<WordSpan> spans;
    return buildLine(table, keys.data(), keys.data() + keys.size(), pageIndex, spans);
}

PageText page(const PdfPage &page, int pageIndex, QDeadlineTimer deadline) {
    return Reader().page(page, pageIndex, deadline);
}

void readPages(const PdfDocument &document, const std::function<void(PageText &&)> &take,
               ReadBudget budget) {
    const QDeadlineTimer fileDeadline = std::min(QDeadlineTimer(budget.file), document.deadline());
    Reader reader;
    for (int pageIndex = 0; pageIndex < document.pageCount(); ++pageIndex) {
        const std::optional<PdfPage> page = document.page(pageIndex);
        // Once the file's time is spent, the pages left are not started, and
        // one the document had no time left to find is not read in time either.
        if (!page) {
            if (fileDeadline.hasExpired())
                take(timedOutPage(pageIndex, {}));
            continue;
        }
        const QDeadlineTimer pageDeadline = std::min(QDeadlineTimer(budget.page), fileDeadline);
        take(fileDeadline.hasExpired() ? timedOutPage(pageIndex, page->mediaBox().size())
                                       : reader.page(*page, pageIndex, pageDeadline));
    }
}

QList<PageText> pages(const PdfDocument &document, ReadBudget budget) {
    QList<PageText> result;
    readPages(
        document, [&](PageText &&page) { result.append(std::move(page)); }, budget);
    return result;
}

} // namespace tamberlode::TextLayer
