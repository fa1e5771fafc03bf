#include "Platform/PdfDocument.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextLayer.h"
#include "tests/TestRegistry.h"
#include "tests/support/RawPdf.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::testing;

Q_DECLARE_METATYPE(tamberlode::testing::LetterSpacing)

namespace {

// The lines of the first page of a one-page PDF drawing `content`.
QStringList linesOf(const QByteArray &content, const QByteArray &fonts = {}) {
    RawPage page;
    page.content = content;
    page.fonts = fonts;
    const auto document = PdfDocument::fromData(rawPdf({page}));
    QStringList lines;
    for (const Line &line : TextLayer::page(*document->page(0), 0).lines)
        lines << line.text();
    return lines;
}

// A checking statement whose headings and amounts are set apart as `spacing`
// says, the rest plainly: Helvetica 9 pt, positions as from the page's top.
QByteArray spacedStatement(const LetterSpacing &spacing) {
    const auto at = [](double x, double top, const QByteArray &text, const LetterSpacing &s) {
        return spacedTextAt(x, 792 - top, text, 9, s);
    };
    LetterSpacing right = spacing;
    right.right = true;
    QByteArray content = at(54, 60, "Riverside Community Bank", spacing) +
                         at(54, 80, "Everyday Checking", spacing) +
                         at(54, 95, "Account Number: 0001 2345 6789", spacing) +
                         at(54, 110, "Statement Period: 03/01/2026 - 03/31/2026", spacing);
    const QList<QByteArrayList> summary{{"Beginning balance on March 1, 2026", "1,000.00"},
                                        {"Deposits and other credits", "+1,500.00"},
                                        {"Withdrawals and other debits", "-224.50"},
                                        {"Ending balance on March 31, 2026", "2,275.50"}};
    for (int i = 0; i < summary.size(); ++i)
        content += at(62, 140 + 13 * i, summary[i][0], spacing) +
                   at(540, 140 + 13 * i, summary[i][1], right);
    content += at(54, 235, "Date", spacing) + at(100, 235, "Description", spacing) +
               at(400, 235, "Withdrawals", right) + at(480, 235, "Deposits", right) +
               at(558, 235, "Balance", right);
    const QList<QByteArrayList> rows{
        {"03/02", "Payroll Deposit ACME Corp", "", "1,500.00", "2,500.00"},
        {"03/05", "Coffee Shop", "4.50", "", "2,495.50"},
        {"03/09", "Electric Company", "120.00", "", "2,375.50"},
        {"03/15", "ATM Withdrawal", "100.00", "", "2,275.50"}};
    const double columns[] = {400, 480, 558};
    for (int r = 0; r < rows.size(); ++r) {
        const double top = 252 + 13 * r;
        content += at(54, top, rows[r][0], {}) + at(100, top, rows[r][1], {});
        for (int c = 0; c < 3; ++c)
            if (!rows[r][2 + c].isEmpty())
                content += at(columns[c], top, rows[r][2 + c], right);
    }
    RawPage page;
    page.content = content;
    return rawPdf({page});
}

// The fonts of the pages `placed` draws: /F2 Helvetica with every character
// 0.5 em wide and the space 0.25 em, /F3 with every character of no width;
// and /F4 Times.
const QByteArray placingFonts =
    "<< /F1 3 0 R /F2 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 "
    "/LastChar 126 /Widths [250" +
    QByteArray(" 500").repeated(94) +
    "] >> /F3 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /FirstChar 32 /LastChar 126 "
    "/Widths [" +
    QByteArray(" 0").repeated(95) +
    "] >> /F4 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman >> >>";

// How the characters of a line are placed.
enum class Placing {
    tc,       // one Tj, Tc setting them apart
    tracking, // one TJ array setting each apart
    pieces,   // no spaces drawn: the pair around each word gap one piece set apart by Tc, as
              // Ghostscript's pdfwrite writes it
    perGlyph, // each with its own Tm and Tj, no spaces drawn
};

// `text` in /F2 at 9 pt on the baseline at 700 from x = 72, its characters
// `spacing` ems apart, placed as `placing` says.
QByteArray placed(const QByteArray &text, double spacing, Placing placing) {
    constexpr double size = 9;
    const auto number = [](double v) { return QByteArray::number(v, 'f', 3); };
    const QByteArray font = "BT /F2 9 Tf ";
    if (placing == Placing::tc)
        return font + number(spacing * size) + " Tc 72 700 Td (" + text + ") Tj ET\n";
    if (placing == Placing::tracking) {
        QByteArray array;
        for (qsizetype i = 0; i < text.size(); ++i)
            array += (i ? " " + number(-spacing * 1000) + " (" : "(") + text.mid(i, 1) + ")";
        return font + "72 700 Td [" + array + "] TJ ET\n";
    }
    // Where each character other than a space starts.
    QList<double> xs;
    QByteArray glyphs;
    double x = 72;
    for (const char c : text) {
        if (c != ' ')
            xs << x, glyphs += c;
        x += ((c == ' ' ? 0.25 : 0.5) + spacing) * size;
    }
    QByteArray content = font;
    const auto piece = [&](qsizetype from, qsizetype to, double tc) {
        content += "1 0 0 1 " + number(xs[from]) + " 700 Tm " + number(tc) + " Tc (" +
                   glyphs.mid(from, to - from) + ") Tj ";
    };
    if (placing == Placing::perGlyph) {
        for (qsizetype i = 0; i < glyphs.size(); ++i)
            piece(i, i + 1, 0);
        return content + "ET\n";
    }
    // The glyphs before and after each word gap are one piece.
    qsizetype from = 0;
    for (qsizetype i = 0, at = 0; i < text.size(); ++i) {
        if (text[i] != ' ') {
            ++at;
            continue;
        }
        if (at - 1 > from)
            piece(from, at - 1, spacing * size);
        piece(at - 1, at + 1, xs[at] - xs[at - 1] - 0.5 * size);
        from = at + 1;
    }
    if (from < glyphs.size())
        piece(from, glyphs.size(), spacing * size);
    return content + "ET\n";
}

} // namespace

// How the characters a page draws become the words of its lines.
class PageWordsTest : public QObject {
    Q_OBJECT

private slots:
    // Spacing the text state or a TJ array adds between letters is part of
    // their advance, not a gap: letter-spaced text reads as its words, while
    // a space, or a gap wider than the letter spacing, still parts them.
    void letterSpacedTextReadsAsItsWords_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("line");
        const QByteArray account = "Account number ****4321";
        for (const double size : {6.0, 9.0, 14.0})
            for (const double tc : {0.0, 0.5, 0.9, 1.0, 2.0, 3.0})
                QTest::addRow("%g Tc at %g pt", tc, size)
                    << spacedTextAt(72, 700, account, size, {.tc = tc}) << QString(account);
        for (const int tracking : {60, 100, 130, 200, 300})
            QTest::addRow("TJ tracking of %d at 9 pt", tracking)
                << spacedTextAt(72, 700, account, 9, {.tracking = tracking}) << QString(account);
        QTest::newRow("Tw on spaces")
            << spacedTextAt(72, 700, account, 9, {.tw = 6}) << QString(account);
        QTest::newRow("Tc and Tw")
            << spacedTextAt(72, 700, account, 9, {.tc = 1.5, .tw = 4}) << QString(account);
        QTest::newRow("words set apart by TJ alone")
            << QByteArray("BT /F1 9 Tf 72 700 Td [(Account) -333 (number)] TJ ET\n")
            << "Account number";
        QTest::newRow("one-letter words set apart by TJ alone")
            << QByteArray("BT /F1 9 Tf 72 700 Td [(A) -333 (word) -333 (I)] TJ ET\n") << "A word I";
        QTest::newRow("a word gap wider than the letter spacing")
            << QByteArray("BT /F1 9 Tf 72 700 Td [(N) -150 (o) -150 (.) -600 (1) -150 (2)] TJ ET\n")
            << "No. 12";
        QTest::newRow("a dot leader")
            << QByteArray("BT /F1 9 Tf 72 700 Td [(.) -167 (.) -167 (.) -167 (.)] TJ ET\n")
            << ". . . .";
        // Ghostscript writes a line's words as the strings of one TJ array,
        // set apart by numbers: one-letter words keep their gaps.
        QTest::newRow("one-letter words of one TJ array")
            << QByteArray("BT /F1 9 Tf 72 700 Td [(PAYMENT) -250 (TO) -250 (A) -250 (B) -250 (C)] "
                          "TJ ET\n")
            << "PAYMENT TO A B C";
        QTest::newRow("one-letter words before a word of one TJ array")
            << QByteArray("BT /F1 9 Tf 72 700 Td [(X) -250 (Y) -250 (Z) -250 (LTD)] TJ ET\n")
            << "X Y Z LTD";
        // Gaps alike are a pitch, however wide.
        QTest::newRow("letters set further apart than a word gap")
            << QByteArray("BT /F1 9 Tf 72 700 Td [(Y) -700 (N) -700 (Y)] TJ ET\n") << "YNY";
    }

    void letterSpacedTextReadsAsItsWords() {
        QFETCH(QByteArray, content);
        QFETCH(QString, line);
        QCOMPARE(linesOf(content), QStringList{line});
    }

    // The same line reads as the same words whatever operators placed its
    // characters, however far letter spacing sets them apart: one Tj with Tc, one TJ
    // array with tracking, the two-character pieces with Tc around each word
    // gap that Ghostscript writes, and one character per operator.
    void readsTheSameWordsWhateverPlacedThem_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<double>("spacing");
        QTest::addColumn<int>("placing");
        const QList<QPair<const char *, Placing>> placings{{"Tc", Placing::tc},
                                                           {"TJ", Placing::tracking},
                                                           {"pieces", Placing::pieces},
                                                           {"per glyph", Placing::perGlyph}};
        for (const QByteArray &text : {QByteArray("Withdrawal Transfer To Share Savings 3301"),
                                       QByteArray("ATM WITHDRAWAL CHURCH ST BURLINGTON VT"),
                                       QByteArray("04/11 CHECK 1118 -911.84"), QByteArray("0.37")})
            for (const auto &[name, placing] : placings)
                for (const double spacing : {0.0, 0.06, 0.12, 0.25, 0.5, 0.6, 0.8})
                    QTest::addRow("%s, %s, %g em", text.left(8).constData(), name, spacing)
                        << text << spacing << int(placing);
    }

    void readsTheSameWordsWhateverPlacedThem() {
        QFETCH(QByteArray, text);
        QFETCH(double, spacing);
        QFETCH(int, placing);
        QCOMPARE(linesOf(placed(text, spacing, Placing(placing)), placingFonts),
                 QStringList{QString(text)});
    }

    // A pair kerned closer inside letter-spaced text stays in its word, and
    // identical characters side by side are both kept, even of no width.
    void keepsKernedAndIdenticalNeighbours_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("line");
        QTest::newRow("a kerned pair in tracked text")
            << QByteArray("BT /F1 9 Tf 72 700 Td [(Tr) -150 (a) -150 (n) -150 (s) -150 "
                          "(f) -150 (e) -150 (r) -150 ( ) -150 (S) -150 (a) -150 (v) -150 (e)] TJ "
                          "ET\n")
            << "Transfer Save";
        QTest::newRow("a kerned pair placed one by one")
            << QByteArray("BT /F2 9 Tf 1 0 0 1 72 700 Tm (T) Tj 1 0 0 1 76.05 700 Tm (r) Tj "
                          "1 0 0 1 82.35 700 Tm (a) Tj 1 0 0 1 88.65 700 Tm (n) Tj "
                          "1 0 0 1 94.95 700 Tm (s) Tj ET\n")
            << "Trans";
        // Ghostscript sets letters apart with a space and a negative Tw that
        // leaves no gap: the word stays whole.
        QTest::newRow("a space that leaves no gap")
            << QByteArray("BT /F4 9 Tf 1 Tc 72 700 Td (W) Tj 9.5 0 Td (ithdra) Tj 0.91 Tc "
                          "26.8621 0 Td -3.07 Tw (wa l) Tj 1 Tc 18.1559 0 Td -1 Tw (Debit) Tj ET\n")
            << "Withdrawal Debit";
        QTest::newRow("zero-width digits placed one by one")
            << QByteArray("BT /F3 9 Tf 1 0 0 1 72 700 Tm (0) Tj 1 0 0 1 77 700 Tm (4) Tj "
                          "1 0 0 1 82 700 Tm (/) Tj 1 0 0 1 84.5 700 Tm (1) Tj "
                          "1 0 0 1 89.5 700 Tm (1) Tj ET\n")
            << "04/11";
        QTest::newRow("zero-width digits set apart by TJ")
            << QByteArray("BT /F3 9 Tf 72 700 Td [(-) -333 (9) -556 (1) -556 (1) -556 (.) -278 "
                          "(8) -556 (4)] TJ ET\n")
            << "-911.84";
        QTest::newRow("zero-width digits set apart by Tc")
            << QByteArray("BT /F3 9 Tf 5 Tc 72 700 Td (-911.84) Tj ET\n") << "-911.84";
        QTest::newRow("zero-width digits of one string at one place")
            << QByteArray("BT /F3 9 Tf 72 700 Td (04/11) Tj ET\n") << "04/11";
        QTest::newRow("zero-width digits a hair apart")
            << QByteArray("BT /F3 9 Tf 0.5 Tc 72 700 Td (11) Tj ET\n") << "11";
    }

    void keepsKernedAndIdenticalNeighbours() {
        QFETCH(QByteArray, content);
        QFETCH(QString, line);
        QCOMPARE(linesOf(content, placingFonts), QStringList{line});
    }

    // A letter-spaced date that ends where the next column's own text starts
    // (at a tab stop) parts from it, though the gap is only a little wider
    // than the spacing: the new text object, or the absolute move, places the
    // column apart. Dates 0.19 em apart, the column 0.24 em after.
    void partsAColumnPlacedOfItsOwn_data() {
        QTest::addColumn<QByteArray>("content");
        const QByteArray date = "BT /F2 10 Tf 1.9 Tc 72 700 Td (04/02/2026) Tj ";
        QTest::newRow("a new text object")
            << date + "ET BT /F2 10 Tf 1.9 Tc 141.5 700 Td (GROCERY STORE) Tj ET\n";
        QTest::newRow("an absolute move") << date + "1 0 0 1 141.5 700 Tm (GROCERY STORE) Tj ET\n";
    }

    void partsAColumnPlacedOfItsOwn() {
        QFETCH(QByteArray, content);
        QCOMPARE(linesOf(content, placingFonts), QStringList{"04/02/2026 GROCERY STORE"});
    }

    // Letter-spaced text whose own gaps are too few to show its pitch reads
    // by the text set alike around it. Spacing of 0.2 em.
    void readsSpacedTextByItsSurroundings_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QStringList>("lines");
        // A card's country code set far after the merchant, each word drawn
        // by an operator of its own, as Ghostscript writes them.
        QTest::newRow("a pair far from the rest of its line")
            << QByteArray("BT /F2 9 Tf 1.8 Tc 72 700 Td (AMZN) Tj 27.45 0 Td (Mktp) Tj 52 0 Td "
                          "(CA) Tj ET\n")
            << QStringList{"AMZN Mktp CA"};
        // Small capitals: a capital, then the smaller capitals.
        QTest::newRow("a change of size")
            << QByteArray("BT /F2 10 Tf 2 Tc 72 700 Td (P) Tj /F2 7 Tf (AYROLL) Tj /F2 10 Tf "
                          "( A) Tj /F2 7 Tf (CME) Tj /F2 10 Tf ( I) Tj /F2 7 Tf (NC) Tj ET\n")
            << QStringList{"PAYROLL ACME INC"};
        // pdfTeX spaces letters by the numbers of a TJ array; the last word of
        // a description wraps onto a line of its own.
        QTest::newRow("a pair wrapped onto a line of its own")
            << QByteArray("BT /F2 10 Tf 72 700 Td [(H) -200 (A) -200 (R) -200 (D)] TJ 0 -12 Td "
                          "[(C) -200 (O)] TJ ET\n")
            << QStringList{"HARD", "CO"};
    }

    void readsSpacedTextByItsSurroundings() {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, lines);
        QCOMPARE(linesOf(content, placingFonts), lines);
    }

    // A character drawn a little back over the one before it, as kerning and
    // OCR text layers place them, reads after it, as drawn; so does one
    // drawn exactly over a different one. A character that advances nothing
    // keeps a width of its own rather than being dropped.
    void readsALineInTheOrderDrawn_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("fonts");
        QTest::addColumn<QString>("line");
        // Each drawn 0.05 em before the start of the character before it.
        QTest::newRow("a hyphen drawn back over")
            << QByteArray("BT /F1 12 Tf 72 700 Td [(No12-) 383 (S6)] TJ ET\n") << QByteArray()
            << "No12-S6";
        QTest::newRow("a decimal point drawn back over")
            << QByteArray("BT /F1 12 Tf 72 700 Td [(1,234.) 328 (56)] TJ ET\n") << QByteArray()
            << "1,234.56";
        QTest::newRow("one letter exactly over another")
            << QByteArray("BT /F1 12 Tf 72 700 Td (A) Tj 0 0 Td (B) Tj ET\n") << QByteArray()
            << "AB";
        QTest::newRow("the same, drawn the other way")
            << QByteArray("BT /F1 12 Tf 72 700 Td (B) Tj 0 0 Td (A) Tj ET\n") << QByteArray()
            << "BA";
        QTest::newRow("a hyphen of no width")
            << QByteArray("BT /F1 12 Tf 72 700 Td (12) Tj /F2 12 Tf (-) Tj /F1 12 Tf (34) Tj ET\n")
            << QByteArray("<< /F1 3 0 R /F2 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                          "/FirstChar 45 /LastChar 45 /Widths [0] >> >>")
            << "12-34";
        // 2 pt before the word's start: it lies first.
        QTest::newRow("drawn back before the word")
            << QByteArray("BT /F1 12 Tf 72 700 Td [(AB) 1500 (C)] TJ ET\n") << QByteArray()
            << "CAB";
    }

    void readsALineInTheOrderDrawn() {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, fonts);
        QFETCH(QString, line);
        QCOMPARE(linesOf(content, fonts), QStringList{line});
    }

    // A statement printed with letter-spaced headings, summary and amounts
    // reads every row, with its descriptions as printed, and reconciles.
    void letterSpacedStatementReconciles_data() {
        QTest::addColumn<LetterSpacing>("spacing");
        QTest::newRow("Tc") << LetterSpacing{.tc = 1.35};
        QTest::newRow("TJ tracking") << LetterSpacing{.tracking = 150};
    }

    void letterSpacedStatementReconciles() {
        QFETCH(LetterSpacing, spacing);
        QTemporaryDir dir;
        const QString path = dir.filePath("spaced.pdf");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(spacedStatement(spacing));
        file.close();
        const auto result = StatementParser::parse(path, {});
        QVERIFY(result);
        QCOMPARE(result->accounts.size(), 1);
        const AccountResult &account = result->accounts[0];
        QCOMPARE(account.number, QString("6789"));
        QCOMPARE(account.opening, 100000);
        QCOMPARE(account.closing, 227550);
        QCOMPARE(account.reconciled, true);
        QStringList descriptions;
        QList<qint64> cents, balances;
        for (const Transaction &t : account.transactions) {
            descriptions << t.description;
            cents << t.cents;
            balances << t.balance.value_or(-1);
        }
        QCOMPARE(descriptions, (QStringList{"Payroll Deposit ACME Corp", "Coffee Shop",
                                            "Electric Company", "ATM Withdrawal"}));
        QCOMPARE(cents, (QList<qint64>{150000, -450, -12000, -10000}));
        QCOMPARE(balances, (QList<qint64>{250000, 249550, 237550, 227550}));
    }
};

TAMBERLODE_TEST(PageWordsTest)
#include "PageWordsTest.moc"
