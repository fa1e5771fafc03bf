#include "Platform/PdfEngine/LetterPitch.h"
#include "tests/TestRegistry.h"

#include <QtTest>

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace tamberlode;

namespace {

// How the characters of a line were placed, as far as the gaps show it.
enum class Shape {
    oneOperator, // one Tj with Tc, or one TJ array with tracking
    pieces,      // a few characters a piece, the pair around a word gap set apart by Tc
    perGlyph,    // one character per operator
};

// The gaps of `text` set `spacing` ems apart, each word gap as wide as a space
// of `space` ems with the spacing on either side; `kerned` is the index of a
// character kerned `kerning` ems closer to the one before it.
std::vector<LetterPitch::Gap> gapsOf(const QString &text, double spacing, Shape shape,
                                     double space = 0.25, int kerned = -1, double kerning = 0) {
    std::vector<LetterPitch::Gap> gaps;
    const QString glyphs = QString(text).remove(' ');
    int at = 0;
    for (int i = 1; i < text.size(); ++i) {
        if (text[i] == ' ')
            continue;
        ++at;
        const bool afterSpace = text[i - 1] == ' ';
        const QChar before = afterSpace ? text[i - 2] : text[i - 1];
        const double width = afterSpace ? 2 * spacing + space : spacing;
        const bool spread = shape == Shape::oneOperator || (shape == Shape::pieces && !afterSpace);
        gaps.push_back({.width = width - (at == kerned ? kerning : 0),
                        .sample = before.isLetterOrNumber() && text[i].isLetterOrNumber(),
                        .letters = before.isLetter() && text[i].isLetter(),
                        .spreadByOperator = spread});
    }
    Q_ASSERT(int(gaps.size()) == glyphs.size() - 1);
    return gaps;
}

// The words the gaps part `text` into, after a line whose gaps are
// `lineBefore`.
QString wordsOf(const QString &text, const std::vector<LetterPitch::Gap> &gaps,
                const std::vector<LetterPitch::Gap> &lineBefore = {}) {
    const QString glyphs = QString(text).remove(' ');
    QString words = glyphs.left(1);
    const LetterPitch::Line line(gaps);
    for (size_t i = 0; i < gaps.size(); ++i) {
        if (LetterPitch::partsAt(line, i, lineBefore))
            words += ' ';
        words += glyphs[qsizetype(i) + 1];
    }
    return words;
}

// Gaps measured on a page set at 9 pt, given in points as pairs of the gap
// and the advance of the character before it; those at `spaces` lie across a
// drawn space, so that they are no samples.
std::vector<LetterPitch::Gap> gapsInPoints(std::initializer_list<double> pairs,
                                           std::initializer_list<int> spaces) {
    std::vector<LetterPitch::Gap> gaps;
    for (auto p = pairs.begin(); p + 1 < pairs.end(); p += 2)
        gaps.push_back(
            {.width = p[0] / 9,
             .advance = p[1] / 9,
             .sample = std::find(spaces.begin(), spaces.end(), int(gaps.size())) == spaces.end()});
    return gaps;
}

} // namespace

Q_DECLARE_METATYPE(Shape)

// The pitch letter spacing adds, told from word gaps by the gaps alone.
class LetterPitchTest : public QObject {
    Q_OBJECT

private slots:
    // One line reads as the same words whatever operators placed its
    // characters and however far letter spacing sets them apart.
    void readsTheSameWordsWhateverTheShape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<Shape>("shape");
        const QList<QPair<const char *, Shape>> shapes{{"one operator", Shape::oneOperator},
                                                       {"pieces", Shape::pieces},
                                                       {"per glyph", Shape::perGlyph}};
        for (const QString &text : {QStringLiteral("Withdrawal Transfer To Share Savings 3301"),
                                    QStringLiteral("ATM WITHDRAWAL CHURCH ST BURLINGTON VT"),
                                    QStringLiteral("04/11 Deposit ACH PAYROLL -911.84")})
            for (const auto &[name, shape] : shapes)
                for (const double spacing : {0.0, 0.05, 0.12, 0.2, 0.35, 0.5, 0.6, 0.8})
                    QTest::addRow("%s, %s, %g em", qPrintable(text.left(8)), name, spacing)
                        << text << spacing << shape;
    }

    void readsTheSameWordsWhateverTheShape() {
        QFETCH(QString, text);
        QFETCH(double, spacing);
        QFETCH(Shape, shape);
        QCOMPARE(wordsOf(text, gapsOf(text, spacing, shape)), text);
    }

    // Lines whose gaps alone decide.
    void readsGapsAgainstTheirNeighbours_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("words");
        QTest::addColumn<std::vector<LetterPitch::Gap>>("gaps");
        // A lone pair set apart by Tc in plain text: the word gap of
        // Ghostscript's pdfwrite.
        QTest::newRow("a Tc that sets one gap apart")
            << "Withdrawal Transfer"
            << "Withdrawal Transfer" << gapsOf("Withdrawal Transfer", 0, Shape::pieces);
        QTest::newRow("one-letter words placed one by one")
            << "PAYMENT TO J R SMITH"
            << "PAYMENT TO J R SMITH" << gapsOf("PAYMENT TO J R SMITH", 0, Shape::perGlyph);
        QTest::newRow("a kerned pair inside letter-spaced text")
            << "Transfer Savings"
            << "Transfer Savings"
            << gapsOf("Transfer Savings", 0.15, Shape::oneOperator, 0.25, 1, 0.08);
        QTest::newRow("a pair kerned by as much as it is spaced")
            << "Transfer"
            << "Transfer" << gapsOf("Transfer", 0.3, Shape::perGlyph, 0.25, 1, 0.3);
        // Qt's spacing of 150 % widens kerned pairs' kerning too: TA, AT
        // and 11 lie well inside the pitch, and where the line's start or a
        // column leaves few samples on one side they must not set it.
        QTest::newRow("kerned pairs inside spacing of half each width")
            << "GAS STATION 911"
            << "GAS STATION 911"
            << gapsInPoints({3.5,  7,   3,    6,   6.75, 6, 3, 6,   1.75, 5.5, 2,   6,
                             2.75, 5.5, 1.25, 2.5, 3.5,  7, 7, 6.5, 2.5,  5,   1.5, 5},
                            {2, 9});
        QTest::newRow("kerned digits before a column")
            << "RESTAURANT 1118 65.00"
            << "RESTAURANT 1118 65.00"
            << gapsInPoints({3.25, 6.5, 3,   6, 3,    6,   1.75, 5.5, 3,   6,   3.25, 6.5,
                             3.25, 6.5, 3,   6, 3.25, 6.5, 6.25, 5.5, 1.5, 5,   1.5,  5,
                             2.5,  5,   150, 5, 0,    5,   0,    5,   0,   2.5, 0,    5},
                            {9});
        // The amount set plain 1.5 pt after a description spaced 0.5 em:
        // its digits show nothing of the letters' spacing.
        QTest::newRow("a spaced description before its plain amount")
            << "GREENLEAF GROCERS 103.88"
            << "GREENLEAF GROCERS 103.88" << [] {
                   auto gaps = gapsOf("GREENLEAF GROCERS 103.88", 0.5, Shape::perGlyph);
                   gaps[15].width = 0.167;
                   for (size_t i = 16; i < gaps.size(); ++i)
                       gaps[i] = {
                           .width = 0, .sample = true, .spreadByOperator = true, .inString = true};
                   return gaps;
               }();
        // Each glyph placed by a Tm of its own, kerned pairs pulling the
        // pitch below the last gap: placing shows no column where every
        // glyph is placed so.
        QTest::newRow("kerned glyphs each placed absolutely")
            << "AVATAR"
            << "AVATAR" << [] {
                   std::vector<LetterPitch::Gap> gaps;
                   for (const double width : {0.24, 0.24, 0.24, 0.24, 0.3})
                       gaps.push_back({.width = width, .sample = true, .placed = true});
                   return gaps;
               }();
        // Only the description spaced, between a plain date and amount.
        QTest::newRow("spaced beside plain")
            << "04/11 GROCERY STORE 45.12"
            << "04/11 GROCERY STORE 45.12" << [] {
                   auto gaps = gapsOf("04/11 GROCERY STORE 45.12", 0.3, Shape::perGlyph);
                   for (size_t i : {0, 1, 2, 3, 17, 18, 19, 20})
                       gaps[i].width = 0;
                   gaps[4].width = gaps[16].width = 3;
                   return gaps;
               }();
        // Spacing as a share of each letter's width (Qt's percentage): wide
        // letters are set further apart than narrow ones.
        QTest::newRow("spacing half of each width")
            << "ONLINE BOOKSTORE WAM"
            << "ONLINE BOOKSTORE WAM" << [] {
                   const QString glyphs = "ONLINEBOOKSTOREWAM";
                   const QString wide = "OWMN";
                   std::vector<LetterPitch::Gap> gaps;
                   for (int i = 1; i < glyphs.size(); ++i) {
                       const double advance = wide.contains(glyphs[i - 1]) ? 0.8
                                              : glyphs[i - 1] == 'I'       ? 0.28
                                                                           : 0.6;
                       const bool word = i == 6 || i == 15;
                       gaps.push_back({.width = advance / 2 + (word ? 0.42 : 0),
                                       .advance = advance,
                                       .sample = true});
                   }
                   return gaps;
               }();
        // Only the last word before an amount column spaced: the pitch is read
        // from its own side of the column gap.
        QTest::newRow("a spaced word before a column")
            << "THANK YOU 842"
            << "THANK YOU 842" << [] {
                   auto gaps = gapsOf("THANK YOU 842", 0.5, Shape::perGlyph);
                   gaps[7].width = 4;
                   gaps[8].width = gaps[9].width = 0;
                   return gaps;
               }();
        // A card's merchant name padded before its country, each word drawn
        // by an operator of its own: the pair alone past the wide gap takes
        // the pitch of the rest of its line.
        QTest::newRow("a spaced pair far from the rest of its line")
            << "AMZN Mktp CA"
            << "AMZN Mktp CA" << [] {
                   auto gaps = gapsOf("AMZN Mktp CA", 0.2, Shape::pieces);
                   for (auto &gap : gaps)
                       gap.inString = gap.spreadByOperator = gap.width < 0.3;
                   gaps[7].width = 2.5;
                   gaps[8].spreadByOperator = false;
                   return gaps;
               }();
        QTest::newRow("a plain pair far from a spaced line")
            << "AMZN Mktp CA"
            << "AMZN Mktp C A" << [] {
                   auto gaps = gapsOf("AMZN Mktp CA", 0.02, Shape::pieces);
                   gaps[7].width = 2.5;
                   gaps[8].width = 0.3;
                   return gaps;
               }();
        // pdfTeX's letter spacing sets every glyph apart by a number of one
        // TJ array, the date before it set plain in one string.
        QTest::newRow("a number spaced by a TJ array after a plain date")
            << "09/11/2026 CHECK 1118"
            << "09/11/2026 CHECK 1118" << [] {
                   auto gaps = gapsOf("09/11/2026 CHECK 1118", 0.2, Shape::oneOperator);
                   for (size_t i = 0; i < 9; ++i) {
                       gaps[i].width = 0;
                       gaps[i].inString = true;
                   }
                   gaps[9].width = 1.2;
                   return gaps;
               }();
        // A pair alone has no pitch to read: its one gap parts it, whether
        // the operator drew both or not.
        QTest::newRow("a lone Tc pair beside a plain one")
            << "AlT"
            << "Al T"
            << std::vector<LetterPitch::Gap>{
                   {.width = 0, .sample = true, .spreadByOperator = false},
                   {.width = 0.25, .sample = true, .spreadByOperator = false}};
        QTest::newRow("a pair alone")
            << "ST"
            << "S T"
            << std::vector<LetterPitch::Gap>{
                   {.width = 0.3, .sample = true, .spreadByOperator = false}};
        QTest::newRow("three spread by one operator")
            << "ATM"
            << "ATM"
            << std::vector<LetterPitch::Gap>{
                   {.width = 0.3, .sample = true, .spreadByOperator = true},
                   {.width = 0.3, .sample = true, .spreadByOperator = true}};
        // Two gaps alone show a pitch both share: a spaced date or amount
        // reads whole, and so, from the gaps alone, do three one-letter words.
        QTest::newRow("three placed one by one")
            << "ATM"
            << "ATM"
            << std::vector<LetterPitch::Gap>{
                   {.width = 0.3, .sample = true, .spreadByOperator = false},
                   {.width = 0.3, .sample = true, .spreadByOperator = false}};
        // Dots show no pitch: a leader after a word reads dot by dot.
        QTest::newRow("a dot leader") << "Total...."
                                      << "Total . . . ." << [] {
                                             auto gaps = gapsOf("Total....", 0, Shape::oneOperator);
                                             for (size_t i = 4; i < gaps.size(); ++i)
                                                 gaps[i].width = 0.3;
                                             return gaps;
                                         }();
        // Spacing wider than a plain word gap is a pitch all the same where
        // the gaps are alike.
        QTest::newRow("letters set further apart than a word gap")
            << "YNY"
            << "YNY"
            << std::vector<LetterPitch::Gap>{
                   {.width = 0.7, .sample = true, .spreadByOperator = true},
                   {.width = 0.7, .sample = true, .spreadByOperator = true}};
        // A column gap stays one beside text spaced that wide.
        QTest::newRow("wide spacing before a column")
            << "FEE 42"
            << "FEE 42" << [] {
                   auto gaps = gapsOf("FEE 42", 0.8, Shape::oneOperator);
                   gaps[2].width = 4;
                   gaps[3].width = 0;
                   return gaps;
               }();
    }

    void readsGapsAgainstTheirNeighbours() {
        QFETCH(QString, text);
        QFETCH(QString, words);
        QFETCH(std::vector<LetterPitch::Gap>, gaps);
        QCOMPARE(wordsOf(text, gaps), words);
    }

    // A line too short to show its pitch, a word wrapped onto a line of its
    // own, reads by the pitch of the line drawn before it in its font.
    void readsAShortLineByTheLineBefore_data() {
        QTest::addColumn<double>("spacingBefore");
        QTest::addColumn<QString>("words");
        QTest::newRow("spaced alike") << 0.2 << "CO";
        QTest::newRow("plain") << 0.0 << "C O";
    }

    void readsAShortLineByTheLineBefore() {
        QFETCH(double, spacingBefore);
        QFETCH(QString, words);
        // pdfTeX sets every letter apart by a number of its TJ array.
        const auto spacedByNumbers = [](const QString &text, double spacing) {
            auto gaps = gapsOf(text, spacing, Shape::oneOperator);
            for (auto &gap : gaps)
                gap.spreadByOperator = false;
            return gaps;
        };
        const auto line = spacedByNumbers("CO", 0.2);
        QCOMPARE(wordsOf("CO", line, spacedByNumbers("HARDWARE SUPPLY", spacingBefore)), words);
        QCOMPARE(wordsOf("CO", line), QStringLiteral("C O"));
    }

    // A character the same as the one before is a copy drawn over it only
    // where it lies at the same place within a small share of its width.
    void tellsCopiesFromNeighbours_data() {
        QTest::addColumn<double>("delta");
        QTest::addColumn<double>("across");
        QTest::addColumn<double>("widthBefore");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("copy");
        QTest::newRow("fake bold") << 0.03 << 0.0 << 0.556 << 0.556 << true;
        QTest::newRow("a drop shadow") << 0.05 << 0.05 << 0.556 << 0.556 << true;
        QTest::newRow("neighbours") << 0.556 << 0.0 << 0.556 << 0.556 << false;
        QTest::newRow("neighbours set close") << 0.25 << 0.0 << 0.556 << 0.556 << false;
        QTest::newRow("on another baseline") << 0.0 << 0.5 << 0.556 << 0.556 << false;
        QTest::newRow("zero-width at one place") << 0.0 << 0.0 << 0.0 << 0.0 << true;
        QTest::newRow("zero-width side by side") << 0.05 << 0.0 << 0.0 << 0.0 << false;
        QTest::newRow("zero-width a hair apart") << 0.01 << 0.0 << 0.0 << 0.0 << false;
    }

    void tellsCopiesFromNeighbours() {
        QFETCH(double, delta);
        QFETCH(double, across);
        QFETCH(double, widthBefore);
        QFETCH(double, width);
        QFETCH(bool, copy);
        QCOMPARE(LetterPitch::isCopy(delta, across, widthBefore, width), copy);
    }
};

TAMBERLODE_TEST(LetterPitchTest)
#include "LetterPitchTest.moc"
