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

// Appends the character's text without the controls a font's character map
// may yield: they show nothing, and the bidirectional ones change how the
// text after them shows. All of them lie in the basic plane.
void appendVisible(QStringView text, QString &out) {
    for (const QChar c : text)
        if (!Unicode::isInvisibleControl(c.unicode()))
            out += c;
}

// Characters to glyphs: the filters, then the overprint test over the page.
void keepGlyphs(const PdfCharacters &characters, const QRectF &mediaBox,
                OverprintFilter &overprints, GlyphTable &out) {
    const double mediaTop = mediaBox.y() + mediaBox.height();
    const auto &entries = characters.entries;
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
        const qsizetype from = out.text.size();
        const QStringView source = characters.textOf(c);
        // Printable ASCII, most of a statement, is neither a control nor blank.
        const bool printableAscii =
            source.size() == 1 && source.front() > u' ' && source.front() < u'\x7f';
        if (printableAscii)
            out.text += source.front();
        else
            appendVisible(source, out.text);
        const QStringView text = QStringView(out.text).mid(from);
        // User space (y upward) to the page's top-left corner (y downward).
        const QRectF r(c.box.x() - mediaBox.x(), mediaTop - (c.box.y() + c.box.height()),
                       c.box.width(), c.box.height());
        if (!printableAscii && Unicode::isBlank(text)) {
            out.text.resize(from);
            continue;
        }
        out.glyphs.push_back({r, int(from), int(text.size())});
    }
    overprints.apply(out);
}

void closeWord(const GlyphTable &table, const GlyphKey *begin, const GlyphKey *end,
               QList<Word> &words) {
    if (begin == end)
        return;
    const QRectF &first = table.glyphs[size_t(begin->glyph)].r;
    Word word;
    word.text.reserve(end - begin);
    word.minX = first.left();
    word.maxX = first.right();
    word.top = first.top();
    word.bottom = first.bottom();
    // Glyphs drawn one after another have their texts side by side in the
    // table: each such run is appended at once.
    qsizetype runFrom = 0;
    qsizetype runEnd = 0;
    for (const GlyphKey *k = begin; k < end; ++k) {
        const GlyphTable::Kept &g = table.glyphs[size_t(k->glyph)];
        if (g.from != runEnd) {
            word.text += QStringView(table.text).sliced(runFrom, runEnd - runFrom);
            runFrom = g.from;
        }
        runEnd = g.from + g.length;
        word.minX = std::min(word.minX, g.r.left());
        word.maxX = std::max(word.maxX, g.r.right());
        word.top = std::min(word.top, g.r.top());
        word.bottom = std::max(word.bottom, g.r.bottom());
    }
    word.text += QStringView(table.text).sliced(runFrom, runEnd - runFrom);
    words.append(std::move(word));
}

// Whether a gap wider than a letter space parts the glyph of `k` from the one
// before it.
bool startsWord(const GlyphTable &table, const GlyphKey *k) {
    const QRectF &last = table.glyphs[size_t((k - 1)->glyph)].r;
    const QRectF &r = table.glyphs[size_t(k->glyph)].r;
    return r.left() - last.right() > wordGapShare * std::max(r.height(), last.height());
}

// One line from the keys of its glyphs, which it sorts.
Line buildLine(const GlyphTable &table, GlyphKey *begin, GlyphKey *end, int pageIndex) {
    sortByLeft(begin, end);
    Line line;
    line.page = pageIndex;
    if (begin == end)
        return line;
    // Counted first, so that the words are allocated once.
    line.words.reserve(1 + std::count_if(begin + 1, end,
                                         [&](const GlyphKey &k) { return startsWord(table, &k); }));
    GlyphKey *wordStart = begin;
    for (GlyphKey *k = begin + 1; k < end; ++k) {
        if (startsWord(table, k)) {
            closeWord(table, wordStart, k, line.words);
            wordStart = k;
        }
    }
    closeWord(table, wordStart, end, line.words);
    line.fitToWords();
    return line;
}

// The page's lines, top to bottom; `rows` is scratch memory.
QList<Line> groupLines(const GlyphTable &table, int pageIndex, GlyphRows &rows) {
    // The glyph's place breaks ties, so this order keeps the order of equals.
    const auto byCentre = [](const GlyphKey &a, const GlyphKey &b) {
        if (a.centre != b.centre)
            return a.centre < b.centre;
        if (a.left != b.left)
            return a.left < b.left;
        return a.glyph < b.glyph;
    };
    std::vector<GlyphKey> &keys = rows.keys();
    if (rows.bucket(table)) {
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
            result.append(buildLine(table, lineStart, k, pageIndex));
        lineStart = k;
        referenceCentre = k->centre;
        referenceHeight = height;
    }
    if (lineStart != keysEnd)
        result.append(buildLine(table, lineStart, keysEnd, pageIndex));
    std::stable_sort(result.begin(), result.end(),
                     [](const Line &a, const Line &b) { return a.top < b.top; });
    return result;
}

GlyphTable tableOf(const QList<Glyph> &glyphs) {
    GlyphTable table;
    table.glyphs.reserve(size_t(glyphs.size()));
    for (const Glyph &g : glyphs)
        table.append(g.s, g.r);
    return table;
}

PageText timedOutPage(const PdfPage &page, int pageIndex) {
    PageText text;
    text.index = pageIndex;
    text.size = page.mediaBox().size();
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
    Buffers &b = *m_buffers;
    if (!page.readCharacters(b.characters, deadline))
        return timedOutPage(page, pageIndex);
    const QRectF mediaBox = page.mediaBox();
    PageText text;
    text.index = pageIndex;
    text.size = mediaBox.size();
    b.glyphs.clear();
    keepGlyphs(b.characters, mediaBox, b.overprints, b.glyphs);
    text.glyphCount = int(b.glyphs.glyphs.size());
    text.lines = groupLines(b.glyphs, pageIndex, b.rows);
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
    GlyphTable table;
    keepGlyphs(flat, mediaBox, overprints, table);
    QList<Glyph> result;
    result.reserve(qsizetype(table.glyphs.size()));
    for (const GlyphTable::Kept &g : table.glyphs)
        result.append({table.textOf(g).toString(), g.r});
    return result;
}

QList<Line> lines(const QList<Glyph> &glyphs, int pageIndex) {
    GlyphRows rows;
    return groupLines(tableOf(glyphs), pageIndex, rows);
}

Line words(const QList<Glyph> &glyphs, int pageIndex) {
    const GlyphTable table = tableOf(glyphs);
    std::vector<GlyphKey> keys;
    for (size_t i = 0; i < table.glyphs.size(); ++i)
        keys.push_back({0, table.glyphs[i].r.left(), int(i)});
    return buildLine(table, keys.data(), keys.data() + keys.size(), pageIndex);
}

PageText page(const PdfPage &page, int pageIndex, QDeadlineTimer deadline) {
    return Reader().page(page, pageIndex, deadline);
}

void readPages(const PdfDocument &document, const std::function<void(PageText &&)> &take,
               ReadBudget budget) {
    const QDeadlineTimer fileDeadline(budget.file);
    Reader reader;
    for (int pageIndex = 0; pageIndex < document.pageCount(); ++pageIndex) {
        const std::optional<PdfPage> page = document.page(pageIndex);
        if (!page)
            continue;
        // Once the file's time is spent, the pages left are not started.
        const QDeadlineTimer pageDeadline = std::min(QDeadlineTimer(budget.page), fileDeadline);
        take(fileDeadline.hasExpired() ? timedOutPage(*page, pageIndex)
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
