/*
 * Checks the way from the characters of a PDF page to lines of text: unusable characters are
 * dropped, boxes are turned to top-left coordinates, overprinted copies are removed, and the
 * remaining glyphs are grouped into lines and split into words. Most cases use a few hand-placed
 * boxes on either side of a limit. Two randomised tests instead hold the faster duplicate searches
 * against a direct comparison of every glyph with those already kept. Glyph order matters there,
 * because the first of several copies is the one that stays.
 */
#include "TamberlodeKit/reading/TextLayer.h"
#include "Platform/PdfDocument.h"
#include "Platform/PdfPage.h"
#include "TamberlodeKit/reading/GlyphIndex.h"
#include "TamberlodeKit/reading/OverprintFilter.h"
#include "tests/TestRegistry.h"
#include "tests/support/RawPdf.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace tamberlode;
using TextLayer::Glyph;

namespace {

// Its origin is 0,0, so the helper below needs only the height to flip a position; a box with
// another origin is tested separately.
const QRectF page(0, 0, 612, 792);

// A character at a top-left position, as the PDF layer reports it (y upward).
PdfCharacter character(const QString &text, double x, double top, double w, double h) {
    // PDF y is the lower edge measured from the bottom: top 10 and height 10 give 792 - 10 - 10 =
    // 772. The word number is left at its default.
    return {text, QRectF(x, page.height() - top - h, w, h)};
}

// Unlike character(), this takes coordinates that already run down from the top, ready for the
// grouping steps.
Glyph glyph(const QString &text, double x, double top, double w = 6, double h = 10) {
    return {text, QRectF(x, top, w, h)};
}

QStringList lineTexts(const QList<Line> &lines) {
    QStringList texts;
    for (const Line &line : lines)
        texts << line.text();
    return texts;
}

// The rows handed on to the line grouping: each kept glyph once, by its
// new place in the table, each row sorted by left edge.
void verifyRowsHoldTheKept(const GlyphRows &rows, const GlyphTable &table) {
    // One counter for each glyph left in the table, so a glyph missing from the rows and one
    // listed twice both show up at the end.
    std::vector<int> seen(table.glyphs.size(), 0);
    for (qsizetype row = 0; row < rows.count(); ++row) {
        for (const GlyphKey *k = rows.begin(row); k < rows.end(row); ++k) {
            const QRectF &r = table.glyphs[size_t(k->glyph)].r;
            QCOMPARE(k->left, r.left());
            QCOMPARE(k->centre, r.center().y());
            // Looking a row up by a glyph's centre must lead back to the row that holds it.
            QCOMPARE(rows.rowOf(k->centre), row);
            // Equal left edges are ordered by glyph index, which makes the order strict and leaves
            // a single valid result.
            if (k > rows.begin(row))
                QVERIFY((k - 1)->left < k->left ||
                        ((k - 1)->left == k->left && (k - 1)->glyph < k->glyph));
            ++seen[size_t(k->glyph)];
        }
    }
    QVERIFY(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
}

} // namespace

class TextLayerTest : public QObject {
    Q_OBJECT

private slots:
    void keepsOnlyUsableCharacters_data() {
        QTest::addColumn<QList<PdfCharacter>>("characters");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("overprinted at the same place")
            << QList{character("A", 10, 10, 6, 10), character("A", 10, 10, 6, 10)}
            << QStringList{"A"};
        // A shift of 1.5 across and 0.5 down still counts as the same character printed again,
        // while the cases below and above show that 4 down or a full width of 6 across does not.
        QTest::newRow("overprinted, shifted by a fraction")
            << QList{character("A", 10, 10, 6, 10), character("A", 11.5, 10.5, 6, 10)}
            << QStringList{"A"};
        QTest::newRow("equal digits side by side")
            << QList{character("1", 10, 10, 6, 10), character("1", 16, 10, 6, 10)}
            << QStringList{"1", "1"};
        QTest::newRow("same place, other text")
            << QList{character("A", 10, 10, 6, 10), character("B", 10, 10, 6, 10)}
            << QStringList{"A", "B"};
        QTest::newRow("copy a line lower")
            << QList{character("A", 10, 10, 6, 10), character("A", 10, 14, 6, 10)}
            << QStringList{"A", "A"};
        // Each box here has its own place, so whatever is dropped goes for its size or its text
        // and not as a copy.
        QTest::newRow("zero width, zero height, blank")
            << QList{character("A", 10, 10, 0, 10), character("B", 20, 10, 6, 0),
                     character(" ", 30, 10, 6, 10), character("\t\n", 40, 10, 6, 10),
                     character("", 50, 10, 6, 10),  character("C", 60, 10, 6, 10)}
            << QStringList{"C"};
        // The characters of one word going up the page, beside a word across it.
        QList<PdfCharacter> margin;
        // The last field is the word number. Word 0 climbs 7 points per character at a fixed x,
        // while word 1 advances along x and must stay.
        for (int i = 0; i < 4; ++i)
            margin << PdfCharacter{QString::number(i), QRectF(20, 300 + 7 * i, 10, 6), 0};
        margin << PdfCharacter{"A", QRectF(60, 300, 6, 10), 1}
               << PdfCharacter{"B", QRectF(66, 300, 6, 10), 1};
        QTest::newRow("word up the margin") << margin << QStringList{"A", "B"};
        // Stacked just like the margin word but with no word number, so nothing ties the two
        // together as sideways text and both stay.
        QTest::newRow("characters of no word") << QList{PdfCharacter{"1", QRectF(20, 300, 10, 6)},
                                                        PdfCharacter{"2", QRectF(20, 307, 10, 6)}}
                                               << QStringList{"1", "2"};
        // What a font's character map may yield and nothing shows.
        QList<PdfCharacter> controls;
        const QStringList invisible{
            QStringLiteral("\u0000"), QStringLiteral("\u0007"), QStringLiteral("\u001C"),
            QStringLiteral("\u007F"), QStringLiteral("\u0085"), QStringLiteral("\u009B"),
            QStringLiteral("\u202A"), QStringLiteral("\u202E"), QStringLiteral("\u2066"),
            QStringLiteral("\u2069"), QStringLiteral("\uFEFF")};
        // The eleven boxes start at x 10 to 80 in steps of 7 and do not overlap, nor do they reach
        // the "C" at 100.
        for (const QString &text : invisible)
            controls << character(text, 10 + 7 * controls.size(), 10, 6, 10);
        controls << character("C", 100, 10, 6, 10);
        QTest::newRow("controls, bidirectional controls, byte-order mark")
            << controls << QStringList{"C"};
        // A control is cut out of a longer text and the rest is kept. The zero-width joiner and
        // soft hyphen are not among the characters removed, even when they stand alone.
        QTest::newRow("control inside a character")
            << QList{character(QStringLiteral("1\u202E"), 10, 10, 6, 10),
                     character(QStringLiteral("\u0007fi"), 20, 10, 6, 10),
                     character(QStringLiteral("\u200D\u00AD"), 30, 10, 6, 10)}
            << QStringList{"1", "fi", QStringLiteral("\u200D\u00AD")};
        // The first box has a good width and height, so a test of size alone would let its NaN
        // position through.
        QTest::newRow("not finite") << QList{PdfCharacter{"A", QRectF(qQNaN(), 0, 5, 5)},
                                             PdfCharacter{"B", QRectF(0, 0, qInf(), 5)}}
                                    << QStringList{};
    }

    void keepsOnlyUsableCharacters() {
        QFETCH(QList<PdfCharacter>, characters);
        QFETCH(QStringList, kept);
        QStringList texts;
        for (const Glyph &g : TextLayer::glyphs(characters, page))
            texts << g.s;
        QCOMPARE(texts, kept);
    }

    // A code printed up the margin of a drawn page stays out of its lines.
    void sidewaysTextIsLeftOut() {
        testing::RawPage raw;
        for (int i = 0; i < 3; ++i)
            raw.content += testing::textAt(72, 700 - 14 * i, "01/05 Coffee Shop 4.50");
        // The matrix 0 1 -1 0 turns the text a quarter turn, so it climbs from y 640, beside rows
        // whose baselines are at 700, 686 and 672.
        raw.content += "BT /F1 8 Tf 0 1 -1 0 30 640 Tm (ZX9041-77) Tj ET\n";
        const auto document = PdfDocument::fromData(testing::rawPdf({raw}));
        const PageText text = TextLayer::page(*document->page(0), 0);
        QCOMPARE(lineTexts(text.lines), QStringList(3, "01/05 Coffee Shop 4.50"));
    }

    void convertsToTopLeftOfTheMediaBox() {
        const QRectF media(50, 30, 612, 792);
        const PdfCharacter c{"A", QRectF(60, 800, 6, 10)};
        const QList<Glyph> kept = TextLayer::glyphs({c}, media);
        QCOMPARE(kept.size(), 1);
        // Left is 60 - 50 = 10. The media box ends at 30 + 792 = 822 and the character at 800 + 10
        // = 810, so its top is 12. Ignoring the box's origin would give 60 and -18.
        QCOMPARE(kept[0].r, QRectF(10, 12, 6, 10));
    }

    // The bucketed overprint test must answer exactly as comparing with every
    // earlier glyph of the same text would.
    void bucketedDuplicateTestMatchesThePlainRule() {
        // A fixed seed gives the same number sequence on each run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (int round = 0; round < 20; ++round) {
            // Both start empty each round and must grow in step, since a later answer depends on
            // which glyphs were kept before.
            QList<Glyph> kept;
            GlyphIndex index;
            for (int i = 0; i < 400; ++i) {
                // Body-text boxes with a few very wide or very tall ones.
                const double size = 1 + random.bounded(30.0);
                // Shapes 0, 1 and 2 each come up about once in twenty; the others leave the box at
                // body-text size.
                const int shape = random.bounded(20);
                const double wide = shape == 0 ? 300 : shape == 1 ? 40 : 1;
                const double tall = shape == 2 ? 30 : 1;
                // Just three letters on a 120 by 60 area make both copies and near misses
                // frequent.
                const Glyph g = glyph(QString(QChar('a' + random.bounded(3))),
                                      random.bounded(120.0), random.bounded(60.0),
                                      size * wide * (0.2 + random.bounded(1.0)), size * tall);
                // Only kept glyphs are compared. A glyph that resembles a dropped copy, but none
                // of the kept ones, is therefore kept itself.
                const bool plain = std::any_of(kept.begin(), kept.end(), [&](const Glyph &k) {
                    return k.s == g.s && GlyphIndex::isDuplicate(k.r, g.r);
                });
                // keep() both answers and records the glyph, so it is called exactly once for each
                // one, in drawing order.
                QCOMPARE(index.keep(g.s, g.r), !plain);
                if (!plain)
                    kept.append(g);
            }
        }
    }

    // The page's test, by rows or through the index, must keep exactly the
    // glyphs the plain rule keeps.
    void overprintFilterMatchesThePlainRule_data() {
        QTest::addColumn<int>("oddShapes");  // one glyph in this many is very wide or tall
        QTest::addColumn<int>("crowdedRow"); // glyphs added on one line
        QTest::addColumn<bool>("topDown");   // drawn in the order of the centres
        QTest::addColumn<bool>("usesIndex");
        // Zero odd shapes and no crowded row is the plain case, which must be settled by rows.
        QTest::newRow("body text, by rows") << 0 << 0 << false << false;
        QTest::newRow("body text drawn top down, by rows") << 0 << 0 << true << false;
        QTest::newRow("wide and tall boxes, by the index") << 20 << 0 << false << true;
        // One glyph more than rowBound on a single line is enough to make the filter turn to the
        // index.
        QTest::newRow("a crowded row, by the index")
            << 0 << int(OverprintFilter::rowBound + 1) << false << true;
        QTest::newRow("a crowded row drawn top down, by the index")
            << 0 << int(OverprintFilter::rowBound + 1) << true << true;
    }

    void overprintFilterMatchesThePlainRule() {
        QFETCH(int, oddShapes);
        QFETCH(int, crowdedRow);
        QFETCH(bool, topDown);
        QFETCH(bool, usesIndex);
        QRandomGenerator random(11);
        // Kept from round to round, as a reader keeps them from page to page.
        OverprintFilter filter;
        GlyphRows rows;
        for (int round = 0; round < 20; ++round) {
            QList<Glyph> drawn;
            // The first 400 glyphs are scattered; any further ones form the crowded row.
            for (int i = 0; i < 400 + crowdedRow; ++i) {
                const bool onCrowdedRow = i >= 400;
                // Crowded glyphs are 2 high with tops from 100 to 102, so their centres lie
                // between 101 and 103. Scattered boxes of normal shape end above 91, clear of that
                // row.
                const double size = onCrowdedRow ? 2 : 1 + random.bounded(30.0);
                // With no odd shapes wanted, -1 matches none of the cases below.
                const int shape = oddShapes > 0 ? random.bounded(oddShapes) : -1;
                const double wide = shape == 0 ? 300 : shape == 1 ? 40 : 1;
                const double tall = shape == 2 ? 30 : 1;
                // Across row boundaries, or all on one line.
                const double top = onCrowdedRow ? 100 + random.bounded(2.0) : random.bounded(60.0);
                drawn.append({QString(QChar('a' + random.bounded(3))),
                              QRectF(random.bounded(120.0), top,
                                     size * wide * (0.2 + random.bounded(1.0)), size * tall)});
            }
            // Sorting comes before the table is filled, since the order in the table decides which
            // copy survives. The stable sort leaves glyphs with equal centres in the order they
            // were drawn.
            if (topDown)
                std::stable_sort(drawn.begin(), drawn.end(), [](const Glyph &a, const Glyph &b) {
                    return a.r.center().y() < b.r.center().y();
                });
            GlyphTable table;
            for (const Glyph &g : drawn)
                table.append(g.s, g.r);
            // The expected result has to be worked out before apply(), which cuts the table itself
            // down to the kept glyphs.
            QList<GlyphTable::Kept> plain;
            for (const GlyphTable::Kept &g : table.glyphs)
                if (std::none_of(plain.begin(), plain.end(), [&](const GlyphTable::Kept &k) {
                        return table.textOf(k) == table.textOf(g) &&
                               GlyphIndex::isDuplicate(k.r, g.r);
                    }))
                    plain.append(g);
            // The return value tells which way was taken: true for rows, which are then filled for
            // the line grouping, and false for the index. Checking it keeps a case from passing by
            // the other route.
            const bool byRows = filter.apply(table, rows);
            QCOMPARE(!byRows, usesIndex);
            QCOMPARE(table.glyphs.size(), size_t(plain.size()));
            // Comparing place by place also requires the survivors to stay in their original
            // order.
            for (qsizetype i = 0; i < plain.size(); ++i) {
                QCOMPARE(table.glyphs[size_t(i)].r, plain[i].r);
                QCOMPARE(table.glyphs[size_t(i)].from, plain[i].from);
            }
            if (byRows)
                verifyRowsHoldTheKept(rows, table);
            // A failed QCOMPARE in the helper returns only from the helper, so without this the
            // rounds would go on after a failure.
            if (QTest::currentTestFailed())
                return;
        }
    }

    void manyCopiesOfOneCharacterKeepOne() {
        // All 200000 copies fall on one spot and must shrink to one. The last "X", 100 points to
        // the right, is a character of its own, which makes two.
        QList<PdfCharacter> characters(200000, character("X", 100, 100, 6, 10));
        characters.append(character("X", 200, 100, 6, 10));
        QCOMPARE(TextLayer::glyphs(characters, page).size(), 2);
    }

    // The cases bracket a split at 0.125 of the greater height, with the limit itself splitting:
    // 1.25 for 10, and 1.5 for 8 and 12. The mean height would already split at 1.25 and the
    // smaller at 1.0, so the 1.43 case rules both out.
    void splitsWordsAtGaps_data() {
        QTest::addColumn<double>("leftHeight");
        QTest::addColumn<double>("rightHeight");
        QTest::addColumn<double>("gap");
        QTest::addColumn<int>("words");
        QTest::newRow("10 pt, gap 1.2") << 10.0 << 10.0 << 1.2 << 1;
        QTest::newRow("10 pt, gap 1.25") << 10.0 << 10.0 << 1.25 << 2;
        QTest::newRow("8 and 12 pt, gap 1.43") << 8.0 << 12.0 << 1.43 << 1;
        QTest::newRow("8 and 12 pt, gap 1.5") << 8.0 << 12.0 << 1.5 << 2;
        QTest::newRow("overlapping") << 10.0 << 10.0 << -3.0 << 1;
    }

    void splitsWordsAtGaps() {
        QFETCH(double, leftHeight);
        QFETCH(double, rightHeight);
        QFETCH(double, gap);
        QFETCH(int, words);
        // The right-hand glyph is passed first, so words() has to sort by left edge itself. With
        // gap 1.25, "b" starts at 10 + 6 + 1.25 = 17.25.
        const Line line = TextLayer::words(
            {glyph("b", 10 + 6 + gap, 10, 6, rightHeight), glyph("a", 10, 10, 6, leftHeight)}, 3);
        QCOMPARE(line.words.size(), words);
        QCOMPARE(line.words.first().text, words == 1 ? QString("ab") : QString("a"));
        QCOMPARE(line.page, 3);
    }

    void groupsLinesAroundTheFirstGlyph_data() {
        QTest::addColumn<double>("shift");
        QTest::addColumn<int>("lines");
        // Both glyphs are 10 high, so 0.45 x 10 = 4.5 is the furthest their centres may lie apart,
        // and that distance still counts as one line.
        QTest::newRow("0.45 of the smaller height") << 4.5 << 1;
        QTest::newRow("a little further") << 4.6 << 2;
    }

    void groupsLinesAroundTheFirstGlyph() {
        QFETCH(double, shift);
        QFETCH(int, lines);
        QCOMPARE(TextLayer::lines({glyph("a", 10, 100), glyph("b", 30, 100 + shift)}, 0).size(),
                 lines);
    }

    // Each glyph is within reach of its neighbour but not of the line's first.
    void driftingBaselineDoesNotChain() {
        // The reach is 4.5: "b" is 3 below "a" and joins it, "c" is 6 below "a" and starts a new
        // line, and "d" is 3 below "c" and joins that one.
        const QList<Line> lines = TextLayer::lines(
            {glyph("a", 10, 100), glyph("b", 16, 103), glyph("c", 22, 106), glyph("d", 28, 109)},
            0);
        QCOMPARE(lineTexts(lines), QStringList({"ab", "cd"}));
    }

    void ordersLinesAndWords() {
        // The input order is mixed up on purpose. "A" has its centre at 56.5 and "B" at 57, so
        // they share a line although their tops and heights differ.
        const QList<Line> lines =
            TextLayer::lines({glyph("z", 50, 200), glyph("y", 10, 200), glyph("B", 40, 50, 8, 14),
                              glyph("A", 10, 52, 6, 9)},
                             0);
        QCOMPARE(lineTexts(lines), QStringList({"A B", "y z"}));
        // The line spans its tallest extent, 50 to 64, while the word "A" keeps its own 52 to 61.
        QCOMPARE(lines[0].top, 50.0);
        QCOMPARE(lines[0].bottom, 64.0);
        QCOMPARE(lines[0].words[0], (Word{"A", 10, 16, 52, 61}));
    }

    // Rows too far apart to bucket are sorted as one list instead.
    void ordersLinesFarDownThePage() {
        // The result must follow the same order as for nearby rows: top to bottom, then left to
        // right, whatever order the glyphs come in.
        const QList<Line> lines = TextLayer::lines(
            {glyph("c", 10, 1e7), glyph("b", 16, 50), glyph("a", 10, 50), glyph("d", 16, 1e7)}, 0);
        QCOMPARE(lineTexts(lines), QStringList({"ab", "cd"}));
    }

    void hasTextFromTwentyGlyphs() {
        PageText text;
        // No lines are added, so the answer rests on glyphCount alone, and 20 itself is enough.
        text.glyphCount = 19;
        QVERIFY(!text.hasText());
        text.glyphCount = 20;
        QVERIFY(text.hasText());
    }
};

TAMBERLODE_TEST(TextLayerTest)
#include "TextLayerTest.moc"
