/*
 * Follows statement lines through the line pass, from joining signs and dropping page numbers to
 * rows, sections, accounts and warnings. Most tests lay out one or more sheets, send them through
 * readAll into a Run and then look at what the Run holds; finish turns its counts of unread lines
 * into flags. The Run carries the open table, row, section and account from line to line and page
 * to page, so the order of the lines in a sheet is part of each such test. Page sizes, scanned
 * pages and timeouts are checked through parse instead.
 */
#include "ParserFixtures.h"
#include "TamberlodeKit/reading/ParserRun.h"
#include "TamberlodeKit/reading/StatementParser.h"
#include "TamberlodeKit/reading/TextPatterns.h"
#include "tests/TestRegistry.h"

#include <QTest>

using namespace tamberlode;
using namespace tamberlode::StatementParser;
using fixtures::Cell;
using fixtures::Sheet;

namespace {

// Keeps the text as one word even if it holds spaces, unlike the shared fixture.
Word word(const QString &text, double minX) {
    return {text, minX, minX + text.size() * fixtures::charWidth, 100, 110};
}

// Words laid out left to right with the given gaps before each next word.
Line spaced(const QStringList &texts, double gap) {
    Line l;
    l.top = 100;
    l.bottom = 110;
    double x = 50;
    for (const QString &t : texts) {
        l.words.append(word(t, x));
        // The gap counts from the right edge of the word just placed: "12.34" runs from 50 to 75,
        // so with a gap of 2 the next word starts at 77.
        x = l.words.last().maxX + gap;
    }
    return l;
}

QStringList texts(const Line &line) {
    QStringList out;
    for (const Word &w : line.words)
        out << w.text;
    return out;
}

// The page pass over the sheets, one page each.
void readAll(Run &run, const QList<Sheet> &sheets) {
    // A page's index comes from its sheet's page field, not from its place in the list, so a test
    // with several sheets has to set it. The run belongs to the caller, who can read further
    // sheets into the same state.
    QList<PageText> pages;
    for (const Sheet &sheet : sheets)
        pages << sheet.pageText();
    readPages(pages, run);
}

void readAll(Run &run, const Sheet &sheet) {
    readAll(run, QList<Sheet>{sheet});
}

// The header stands at 60 and the next line added at 72. Amount spans 400 to 430, which is why the
// tests set their figures flush right at 430.
Sheet ledgerSheet() {
    Sheet s;
    s.add({{"Date", 50}, {"Description", 100}, {"Amount", 400}});
    return s;
}

} // namespace

class ParserLinePassTest : public QObject {
    Q_OBJECT

private slots:
    void signMarkers_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<double>("gap");
        QTest::addColumn<QStringList>("joined");
        // A CR 2 pt behind the amount is joined and one 13 pt behind is not. For a dollar sign in
        // front, the rows below put the limit between 9 and 11 pt.
        QTest::newRow("CR close by") << QStringList{"12.34", "CR"} << 2.0 << QStringList{"12.34CR"};
        QTest::newRow("CR far off")
            << QStringList{"12.34", "CR"} << 13.0 << QStringList{"12.34", "CR"};
        QTest::newRow("trailing minus")
            << QStringList{"12.34", "-"} << 1.0 << QStringList{"12.34-"};
        QTest::newRow("dollar close by")
            << QStringList{"$", "1,234.56"} << 9.0 << QStringList{"$1,234.56"};
        QTest::newRow("dollar far off")
            << QStringList{"$", "1,234.56"} << 11.0 << QStringList{"$", "1,234.56"};
        // Markers attach to amounts only, so a CR after an ordinary word stays apart however close
        // it is.
        QTest::newRow("not after an amount")
            << QStringList{"Coffee", "CR"} << 1.0 << QStringList{"Coffee", "CR"};
        QTest::newRow("prefix and suffix")
            << QStringList{"$", "12.34", "CR"} << 2.0 << QStringList{"$12.34CR"};
        QTest::newRow("minus dollar") << QStringList{"-$", "5.00"} << 2.0 << QStringList{"-$5.00"};
        // A marker that would spoil the amount stays a word of its own.
        QTest::newRow("marked amount keeps its marker")
            << QStringList{"12.34CR", "-"} << 1.0 << QStringList{"12.34CR", "-"};
        QTest::newRow("dash after a date")
            << QStringList{"03/01", "-"} << 1.0 << QStringList{"03/01", "-"};
    }
    void signMarkers() {
        QFETCH(QStringList, words);
        QFETCH(double, gap);
        QFETCH(QStringList, joined);
        const Line line = spaced(words, gap);
        const Line out = joinSignMarkers(line);
        QCOMPARE(texts(out), joined);
        // A joined word reaches to the end of its marker: "12.34" and "CR" with a gap of 2 end at
        // 77 + 10 = 87. Column matching works from these edges, so joining must not move the right
        // one.
        QCOMPARE(out.words.last().maxX, line.words.last().maxX);
        QCOMPARE(out.top, line.top);
    }

    void pageNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wholeLine");
        QTest::addColumn<QString>("rest");
        QTest::newRow("page of") << "Page 3 of 7" << true << "";
        QTest::newRow("page alone") << "page 3" << true << "";
        QTest::newRow("punctuation") << "- Page 3 of 7 -" << true << "";
        // "Page 3" without "of" counts as a page number only when it is the whole line; inside a
        // longer text it is left in place.
        QTest::newRow("continued") << "Page 3 continued" << false << "Page 3 continued";
        QTest::newRow("with a title") << "Statement Page 3 of 7" << false << "Statement";
        QTest::newRow("with an account number")
            << "Account Number 1234 Page 1 of 3" << false << "Account Number 1234";
        // Two page numbers are not a page number line as such, but taking both out leaves nothing.
        QTest::newRow("twice") << "Page 1 of 2 Page 1 of 2" << false << "";
    }
    void pageNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, wholeLine);
        QFETCH(QString, rest);
        const Line line = fixtures::line({{text, 50}});
        QCOMPARE(isPageNumberLine(normalized(line.text())), wholeLine);
        // Lines that are nothing but a page number are not passed to withoutPageNumbers, so their
        // expected rest is not checked.
        if (!wholeLine)
            QCOMPARE(withoutPageNumbers(line).text(), rest);
    }

    // The slashes, hyphens and month names of a period may stand in separate
    // words: the line pass finds it as it would in the joined text.
    void periodAcrossWords_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("period");
        const QString march = "2026-03-01 2026-03-31";
        QTest::newRow("numeric") << QStringList{"Period", "03/01/2026", "-", "03/31/2026"} << march;
        // Two dates joined by "to" are enough; the word Period is not needed. With one date, in
        // the last row, there is no period even though the word is there.
        QTest::newRow("ISO") << QStringList{"2026-03-01", "to", "2026-03-31"} << march;
        QTest::newRow("month names")
            << QStringList{"March", "1,", "2026", "through", "March", "31,", "2026"} << march;
        QTest::newRow("one date") << QStringList{"Period", "03/01/2026"} << "";
    }
    void periodAcrossWords() {
        QFETCH(QStringList, words);
        QFETCH(QString, period);
        Run run;
        readLine(spaced(words, 5), run);
        // A missing period gives a null QString, which compares equal to the empty text in the
        // data.
        QCOMPARE(run.period ? run.period->start.isoText() + ' ' + run.period->end.isoText()
                            : QString(),
                 period);
    }

    // A line with a page number is a footer and is dropped, unless it still
    // holds an amount without it.
    void pageNumberBesideFacts() {
        Run run;
        Sheet s;
        s.add({{"Account Number: 1234", 50}, {"Page 1 of 3", 400}});
        s.add({{"Statement Period 03/01/2026 - 03/31/2026", 50}, {"Page 1 of 3", 400}});
        // This line still holds 10.00 once the page number is gone, so it is kept and read as 1000
        // hundredths. The account number and the period dates above are not amounts, so those
        // lines are dropped whole.
        s.add({{"Opening balance 10.00", 50}, {"Page 1 of 3", 400}});
        readAll(run, s);
        QCOMPARE(run.account().key, QString());
        QVERIFY(!run.period);
        QCOMPARE(run.account().summaryOpening, 1000);
    }

    void footerAfterTheLastRow() {
        Run run;
        Sheet s = ledgerSheet();
        // The row spans 72 to 82 and the step of 10 puts the footer right at its lower edge, in
        // the description column. Only the page number tells it from a second line of the
        // description.
        s.add({{"01/05", 50}, {"Coffee", 100}, {"4.50", 430, true}}, 10);
        s.add({{"Example Bank - Member FDIC - Page 1 of 2", 100}});
        readAll(run, s);
        QCOMPARE(run.txs[0].desc, QString("Coffee"));
    }

    // A row cut by a page break goes on under the header repeated on the next
    // page; its box stays on its first page.
    void rowGoesOnPastThePageBreak_data() {
        QTest::addColumn<QString>("header"); // of the second page
        QTest::addColumn<QStringList>("desc");
        QTest::newRow("same columns")
            << "Date|Description|Amount" << QStringList{"Wire", "to", "ACME", "Ltd", "invoice"};
        // With a Balance column added the header no longer matches the first page's, so the row is
        // not carried on and "invoice" stays out of it.
        QTest::newRow("other columns")
            << "Date|Description|Balance|Amount" << QStringList{"Wire", "to", "ACME", "Ltd"};
    }
    void rowGoesOnPastThePageBreak() {
        QFETCH(QString, header);
        QFETCH(QStringList, desc);
        Sheet first = ledgerSheet();
        first.add({{"01/05", 50}, {"Wire to ACME Ltd", 100}, {"4.50", 430, true}});
        Sheet second;
        second.page = 1;
        const QStringList titles = header.split('|');
        // A header of three titles takes the first three positions, so its Amount stands at 300
        // where the first page had it at 400. The row still goes on: the columns have to agree in
        // what they are, not in where they stand.
        const QList<double> xs{50, 100, 300, 400};
        Line head;
        for (qsizetype i = 0; i < titles.size(); ++i)
            head.words += fixtures::words({titles[i], xs[i]}, second.top);
        // The header is put together by hand because its number of cells varies, so page, top and
        // bottom, which the fixture would set, have to be filled in here.
        head.page = 1;
        head.top = second.top;
        head.bottom = second.top + fixtures::wordHeight;
        second.lines << head;
        second.top += 12;
        second.add({{"invoice", 100}});
        Run run;
        readAll(run, {first, second});
        QCOMPARE(run.txs.size(), 1);
        QCOMPARE(run.txs[0].desc, desc.join(' '));
        QCOMPARE(run.txs[0].page, 0);
        // The row was at 72 on the first page and is 10 pt high, so its box ends at 82. The line
        // from the second page must not stretch it.
        QCOMPARE(run.txs[0].bottom, 82.0);
    }

    void a4Pages_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("a4");
        QTest::newRow("A4") << 595.3 << 841.9 << 1;
        // Either orientation counts. In the next row the width of 600 is nearly 5 pt over A4's
        // 595.3, which is already too much.
        QTest::newRow("landscape") << 842.0 << 595.0 << 1;
        QTest::newRow("5 pt off") << 600.0 << 842.0 << 0;
        QTest::newRow("letter") << 612.0 << 792.0 << 0;
    }
    void a4Pages() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(int, a4);
        PageText page;
        page.size = {width, height};
        const auto result = parse({page}, {});
        QCOMPARE(result.hints.a4Pages, a4);
    }

    void scannedPages_data() {
        QTest::addColumn<QList<int>>("glyphs"); // -1: the page ran out of time
        QTest::addColumn<QList<int>>("scanned");
        QTest::addColumn<QStringList>("flags");
        // A page with 19 glyphs counts as scanned and one with 20 does not. Page numbers in the
        // results start at 1.
        QTest::newRow("19 glyphs") << QList<int>{500, 19} << QList<int>{2}
                                   << QStringList{"Page 2 has no text layer (scanned image); rows "
                                                  "there were not read"};
        QTest::newRow("20 glyphs") << QList<int>{500, 20} << QList<int>{} << QStringList{};
        QTest::newRow("two pages") << QList<int>{500, 0, 500, 500, 3} << QList<int>{2, 5}
                                   << QStringList{"Pages 2, 5 have no text layer (scanned image); "
                                                  "rows there were not read"};
        QTest::newRow("out of time") << QList<int>{500, -1} << QList<int>{}
                                     << QStringList{"Page 2 could not be read in time; rows there "
                                                    "were not read"};
        QTest::newRow("scanned and out of time")
            << QList<int>{0, -1, -1, 500} << QList<int>{1}
            << QStringList{"Page 1 has no text layer (scanned image); rows there were not read",
                           "Pages 2, 3 could not be read in time; rows there were not read"};
        // Runs of three pages or more are ranges.
        QTest::newRow("runs of pages")
            << QList<int>{500, 0, 0, 0, 500, 0, -1, -1, -1, -1, 500} << QList<int>{2, 3, 4, 6}
            << QStringList{"Pages 2\u20134, 6 have no text layer (scanned image); rows there were "
                           "not read",
                           "Pages 7\u201310 could not be read in time; rows there were not read"};
    }
    void scannedPages() {
        QFETCH(QList<int>, glyphs);
        QFETCH(QList<int>, scanned);
        QFETCH(QStringList, flags);
        QList<PageText> pages;
        for (int i = 0; i < glyphs.size(); ++i) {
            Sheet s;
            s.page = i;
            s.add({{"Opening balance 10.00", 50}});
            pages << s.pageText();
            // The glyph count alone makes a page scanned here: the balance line stays on the page
            // even when the count is 0.
            pages.last().glyphCount = std::max(glyphs[i], 0);
            if (glyphs[i] < 0) {
                // A page out of time has no lines and a glyph count of 0, which would also fit a
                // scanned page. The timeout has to win, or the page would be reported as an image.
                pages.last().lines.clear();
                pages.last().timedOut = true;
            }
        }
        const auto result = parse(pages, {});
        QCOMPARE(result.flags, flags);
        QCOMPARE(result.scannedPages, scanned);
    }

    void sectionHeadings_data() {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<int>("section"); // 0: none
        QTest::addColumn<bool>("closesRow");
        QTest::newRow("deposits") << "Deposits and other credits" << 1 << true;
        // Nine words are too many for a heading, even though the line starts like the one above.
        // It sets no section and leaves the row open.
        QTest::newRow("nine words")
            << "Deposits and other credits made to your account monthly" << 0 << false;
        QTest::newRow("withdrawals") << "Withdrawals" << -1 << true;
    }
    void sectionHeadings() {
        QFETCH(QString, heading);
        QFETCH(int, section);
        QFETCH(bool, closesRow);
        Run run;
        Sheet s = ledgerSheet();
        s.add({{"01/05", 50}, {"Coffee", 100}, {"4.50", 430, true}});
        // The heading starts at 20, left of the date column at 50, so it stands outside the
        // table's columns.
        s.add({{heading, 20}}, 40);
        readAll(run, s);
        // 0 can stand for no section because the sections expected here are 1 for money in and -1
        // for money out.
        QCOMPARE(run.section.value_or(0), section);
        QCOMPARE(!run.open, closesRow);
    }

    // A short line of section words under a row, in the description column,
    // heads the next group of rows.
    void groupHeadings_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("section"); // 0: none
        QTest::addColumn<QStringList>("desc");
        QTest::newRow("fees") << "Fees" << -1 << QStringList{"Coffee"};
        QTest::newRow("a word twice") << "Fees Fees" << -1 << QStringList{"Coffee"};
        QTest::newRow("payments and credits")
            << "Payments and Credits" << 1 << QStringList{"Coffee"};
        QTest::newRow("more than section words")
            << "Card purchase" << 0 << QStringList{"Coffee", "Card", "purchase"};
        // Four words, with "and" and "other" among them, still make a heading. The row with five
        // words is the counterpart: it becomes part of the description and sets no section.
        QTest::newRow("payments and other credits")
            << "Payments and Other Credits" << 1 << QStringList{"Coffee"};
        QTest::newRow("interest charged") << "Interest Charged" << -1 << QStringList{"Coffee"};
        QTest::newRow("checks paid") << "Checks Paid" << -1 << QStringList{"Coffee"};
        QTest::newRow("five words")
            << "Fees and other charges paid" << 0
            << QStringList{"Coffee", "Fees", "and", "other", "charges", "paid"};
    }
    void groupHeadings() {
        QFETCH(QString, line);
        QFETCH(int, section);
        QFETCH(QStringList, desc);
        Run run;
        Sheet s = ledgerSheet();
        // The step of 10 puts the tested line directly under the row, where a second line of the
        // description would stand, so its wording alone decides between heading and description.
        s.add({{"01/05", 50}, {"Coffee", 100}, {"4.50", 430, true}}, 10);
        s.add({{line, 100}});
        readAll(run, s);
        QCOMPARE(run.section.value_or(0), section);
        QCOMPARE(run.txs[0].desc, desc.join(' '));
    }

    void stopPhraseEndsTheTable() {
        Run run;
        Sheet s = ledgerSheet();
        s.add({{"01/05", 50}, {"Coffee", 100}, {"4.50", 430, true}});
        s.add({{"DAILY BALANCE SUMMARY:", 20}}, 20);
        // The 2.00 ends at 430 like the amounts above, so this line would look like a row if the
        // table were still open. Both lines after the phrase have to count as unread instead.
        s.add({{"01/06", 50}, {"1,000.00", 200}, {"2.00", 430, true}});
        s.add({{"01/07", 50}, {"1,002.00", 200}});
        readAll(run, s);
        QVERIFY(!run.table);
        QCOMPARE(run.txs.size(), 1);
        // The key is the page index from 0 and the value the number of lines; the flag names pages
        // from 1, so index 0 becomes page 1.
        QCOMPARE(run.unread, (std::map<int, int>{{0, 2}}));
        QCOMPARE(finish(run).flags,
                 QStringList{"2 dated lines with amounts outside any transaction table (page 1); "
                             "check they aren't transactions"});
    }

    void unreadLines() {
        Run run;
        Sheet first;
        // Two amounts on one dated line still count as one unread line.
        first.add({{"01/06", 50}, {"Fee", 100}, {"2.00", 300}, {"3.00", 400}});
        Sheet second;
        second.page = 3;
        second.add({{"01/07", 50}, {"Fee", 100}, {"2.00", 300}});
        // From here on a table of kind skip is open, so the dated line under it is left out of the
        // count. The 01/07 line above came before the header and is counted.
        second.add({{"Date", 50}, {"Balance", 300}}); // a table of daily balances
        second.add({{"01/08", 50}, {"5.00", 300}});
        readAll(run, {first, second});
        QCOMPARE(run.table->kind, Table::Kind::skip);
        QCOMPARE(run.unread, (std::map<int, int>{{0, 1}, {3, 1}}));
        QCOMPARE(finish(run).flags,
                 QStringList{"2 dated lines with amounts outside any transaction table (page 1, "
                             "4); check they aren't transactions"});
    }

    void unreadInTable() {
        Run run;
        Sheet s = ledgerSheet();
        // The date at 99 is far right of the Date label at 50 to 70 and almost at Description, so
        // the line has a date and an amount but makes no row. It is flagged as lying inside a
        // table, not outside one.
        s.add({{"01/05", 99}, {"Coffee", 130}, {"4.50", 430, true}});
        readAll(run, s);
        QVERIFY(run.txs.isEmpty());
        QCOMPARE(finish(run).flags,
                 QStringList{"1 dated line with amounts in a transaction table weren't read as "
                             "rows (page 1); check them"});
    }

    void accountChanges() {
        Run run;
        Sheet s;
        // The account's kind comes from this line, before its number is known, and has to carry
        // over to the account numbered 1111.
        s.add({{"Everyday Checking", 50}});
        s.add({{"Account Number: 1111", 50}});
        s.add({{"Date", 50}, {"Description", 100}, {"Amount", 400}});
        s.add({{"01/05", 50}, {"Coffee", 100}, {"4.50", 430, true}});
        // Neither a dated line nor text in the description column changes the account.
        s.add({{"01/06", 50}, {"Transfer from account number 2222", 100}, {"5.00", 430, true}});
        s.add({{"to Account No 3333", 100}});
        s.add({{"Account Number 1111", 50}});
        readAll(run, s);
        // The list holds one entry more than the numbers taken up: 1111 gives 2 entries, and 4444
        // further down makes it 3. The numbers 2222 and 3333 would each have added one.
        QCOMPARE(run.accts.size(), 2);
        QCOMPARE(run.account().key, QString("1111"));
        QCOMPARE(run.account().kind, AccountKind::checking);
        QVERIFY(run.table); // the same number again changes nothing
        QCOMPARE(run.txs.size(), 2);

        Sheet next;
        // The page stays 0, so this line lies below the first sheet's last line at 132. It is read
        // into the same run, with the table still open until the new number closes it.
        next.top = 400;
        next.add({{"Savings Account Number 4444", 50}});
        readAll(run, next);
        QCOMPARE(run.accts.size(), 3);
        QCOMPARE(run.account().kind, AccountKind::savings);
        // A new account ends whatever belonged to the old one, so that later lines cannot be added
        // to its rows or take its section.
        QVERIFY(!run.table && !run.open && !run.section);
    }

    void cardEvidence_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("inTable");
        QTest::addColumn<bool>("card");
        // A minimum payment with an amount is enough by itself. A credit limit needs a second,
        // different signal, so the same one seen twice does not count.
        QTest::newRow("minimum payment")
            << QStringList{"Minimum Payment Due 25.00"} << false << true;
        QTest::newRow("one signal") << QStringList{"Credit Limit 500.00"} << false << false;
        QTest::newRow("two signals")
            << QStringList{"Credit Limit 500.00", "Payment Due Date 01/15/2024"} << false << true;
        QTest::newRow("same signal twice")
            << QStringList{"Credit Limit 500.00", "Credit Limit 600.00"} << false << false;
        // The words alone prove nothing: without an amount or a date beside them they are no
        // evidence.
        QTest::newRow("no amount, no date") << QStringList{"Minimum Payment Due"} << false << false;
        QTest::newRow("inside a ledger")
            << QStringList{"Minimum Payment Due 25.00"} << true << false;
    }
    void cardEvidence() {
        QFETCH(QStringList, lines);
        QFETCH(bool, inTable);
        QFETCH(bool, card);
        Run run;
        // With a ledger open, the text at 120 falls in the description column, where the same
        // words may belong to a transaction and must not mark the account as a card.
        Sheet s = inTable ? ledgerSheet() : Sheet{};
        for (const QString &text : lines)
            s.add({{text, 120}});
        readAll(run, s);
        QCOMPARE(run.account().cardEvidence, card);
    }
};

TAMBERLODE_TEST(ParserLinePassTest)
#include "ParserLinePassTest.moc"
