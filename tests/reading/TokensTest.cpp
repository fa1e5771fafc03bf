/*
 * Checks, as tables of input and expected output, how short pieces of text become amounts in
 * cents, dates, month and year numbers and normalised keywords. Where a slot has a partner ending
 * in _data, Qt Test runs the partner first to fill the table, then runs the slot once per row.
 * Dates are covered in two stages: partialDate turns words into a month, a day and perhaps a year,
 * and resolve finds a missing year from a period. The slots share no fields, so each can run alone
 * and in any order. The last one calls the readers from several threads and compares the answers
 * with those of one thread.
 */
#include "TamberlodeKit/reading/Amount.h"
#include "TamberlodeKit/reading/PartialDate.h"
#include "TamberlodeKit/reading/TextPatterns.h"
#include "tests/TestRegistry.h"

#include <QtTest>

#include <thread>

using namespace tamberlode;

// Qt Test runs the private slots, so a helper that is not a test must stay outside that section.
// QFETCH finds a column by its name and type at run time, so renaming or retyping one means
// changing both slots of the pair; a mismatch still compiles.
class TokensTest : public QObject {
    Q_OBJECT

private slots:
    // The cents column is the size without a sign, and signedCents is the value after the marks
    // are applied. Keeping them apart shows whether a failure lies in reading the digits or in
    // deciding the sign.
    void amountAccepted_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("marks"); // of "-", "+", "dr", "cr"
        QTest::addColumn<qint64>("signedCents");

        // The values follow the order of the addColumn calls. The casts matter: a bare 1234 is an
        // int, and Qt Test rejects it at run time for a qint64 column.
        QTest::newRow("plain") << "12.34" << qint64(1234) << "" << qint64(1234);
        QTest::newRow("grouped") << "1,234.56" << qint64(123456) << "" << qint64(123456);
        QTest::newRow("ungrouped") << "1234.56" << qint64(123456) << "" << qint64(123456);
        QTest::newRow("zero") << "0.00" << qint64(0) << "" << qint64(0);
        QTest::newRow("dollar") << "$12.34" << qint64(1234) << "" << qint64(1234);
        QTest::newRow("pound") << QStringLiteral("£12.34") << qint64(1234) << "" << qint64(1234);
        QTest::newRow("euro") << QStringLiteral("€12.34") << qint64(1234) << "" << qint64(1234);
        QTest::newRow("minus") << "-12.34" << qint64(1234) << "-" << qint64(-1234);
        QTest::newRow("minus before sign") << "-$12.34" << qint64(1234) << "-" << qint64(-1234);
        QTest::newRow("minus after sign") << "$-12.34" << qint64(1234) << "-" << qint64(-1234);
        QTest::newRow("plus") << "+12.34" << qint64(1234) << "+" << qint64(1234);
        // Both flags are kept, one from each side of the currency sign, and the minus decides:
        // 1234 cents become -1234.
        QTest::newRow("plus and minus") << "+$-12.34" << qint64(1234) << "-+" << qint64(-1234);
        // Parentheses have no flag of their own. They set the same minus flag as a dash, so the
        // next row, with a currency sign inside them, also expects "-".
        QTest::newRow("parentheses") << "(1,234.56)" << qint64(123456) << "-" << qint64(-123456);
        QTest::newRow("parentheses and sign") << "($12.34)" << qint64(1234) << "-" << qint64(-1234);
        QTest::newRow("trailing minus") << "1,234.56-" << qint64(123456) << "-" << qint64(-123456);
        // A debit marker makes the value negative without setting the minus flag: 123456 cents
        // with dr give -123456.
        QTest::newRow("DR") << "1,234.56DR" << qint64(123456) << "dr" << qint64(-123456);
        QTest::newRow("dr") << "12.34dr" << qint64(1234) << "dr" << qint64(-1234);
        QTest::newRow("CR") << "12.34CR" << qint64(1234) << "cr" << qint64(1234);
        QTest::newRow("cr") << "1,234.56cr" << qint64(123456) << "cr" << qint64(123456);
        // A credit marker does not cancel the parentheses. Both flags are set and the value stays
        // at -123456.
        QTest::newRow("parentheses and CR")
            << "(1,234.56)CR" << qint64(123456) << "-cr" << qint64(-123456);
        QTest::newRow("leading space") << " 12.34" << qint64(1234) << "" << qint64(1234);
        QTest::newRow("space after sign") << "$ 12.34" << qint64(1234) << "" << qint64(1234);
        QTest::newRow("space after minus") << "- 12.34" << qint64(1234) << "-" << qint64(-1234);
        QTest::newRow("minus sign U+2212")
            << QStringLiteral("\u2212908.67") << qint64(90867) << "-" << qint64(-90867);
        QTest::newRow("figure dash after sign")
            << QStringLiteral("$\u201212.34") << qint64(1234) << "-" << qint64(-1234);
        QTest::newRow("en dash before sign")
            << QStringLiteral("\u2013$12.34") << qint64(1234) << "-" << qint64(-1234);
        QTest::newRow("small hyphen-minus")
            << QStringLiteral("\uFE6312.34") << qint64(1234) << "-" << qint64(-1234);
        QTest::newRow("trailing minus sign")
            << QStringLiteral("12.34\u2212") << qint64(1234) << "-" << qint64(-1234);
        QTest::newRow("no-break space")
            << QStringLiteral("$\u00A012.34") << qint64(1234) << "" << qint64(1234);
        // The largest whole part accepted, twelve digits. Its 99999999999999 cents do not fit in
        // 32 bits; amountRefused_data has the thirteen-digit rows just past this limit.
        QTest::newRow("twelve digits")
            << "999,999,999,999.99" << qint64(99999999999999) << "" << qint64(99999999999999);
    }

    void amountAccepted() {
        QFETCH(QString, word);
        QFETCH(qint64, cents);
        QFETCH(QString, marks);
        QFETCH(qint64, signedCents);
        const std::optional<Amount> amount = Amount::parse(word);
        // QVERIFY leaves the slot when it fails, so the lines below never dereference an empty
        // optional.
        QVERIFY(amount);
        QCOMPARE(amount->cents, cents);
        // Each flag is compared in both directions: a mark missing from the column means the flag
        // must be false. For "-cr", minus and cr must be set, plus and dr clear.
        QCOMPARE(amount->minus, marks.contains(u'-'));
        QCOMPARE(amount->plus, marks.contains(u'+'));
        QCOMPARE(amount->dr, marks.contains(u"dr"));
        QCOMPARE(amount->cr, marks.contains(u"cr"));
        QCOMPARE(amount->signedCents(), signedCents);
    }

    // Words that must give no amount at all, rather than a partly read one. Many are a single step
    // away from an accepted row, so loosening the reader tends to show up here first.
    void amountRefused_data() {
        QTest::addColumn<QString>("word");

        QTest::newRow("one cent digit") << "12.3";
        QTest::newRow("no cents") << "12";
        QTest::newRow("three cent digits") << "12.345";
        QTest::newRow("comma decimals") << "12,34";
        QTest::newRow("comma decimals grouped") << "1.234,56";
        QTest::newRow("short group") << "12,34.56";
        QTest::newRow("long group") << "1,2345.67";
        QTest::newRow("opening parenthesis only") << "(12.34";
        QTest::newRow("closing parenthesis only") << "12.34)";
        QTest::newRow("other currency text") << "US$12.34";
        // One space is accepted after a sign or currency sign, as in "$ 12.34", but not before the
        // marker.
        QTest::newRow("space before marker") << "12.34 DR";
        QTest::newRow("mixed-case marker") << "12.34cR";
        QTest::newRow("two spaces") << "$  12.34";
        QTest::newRow("thirteen grouped digits") << "1,234,567,890,123.00";
        QTest::newRow("thirteen digits") << "1234567890123.00";
        // The whole part is longer than a 64-bit integer can hold, so the length has to be refused
        // before or during conversion instead of wrapping round to a wrong amount.
        QTest::newRow("far too many digits") << "99999999999999999999999.00";
        QTest::newRow("empty") << "";
        // These are digits in Unicode but not in ASCII. The next row mixes the two, so checking
        // just the whole part would not be enough.
        QTest::newRow("arabic-indic digits") << QStringLiteral("١٢.٣٤");
        QTest::newRow("arabic-indic cents") << QStringLiteral("12.٣٤");
        QTest::newRow("full-width digits") << QStringLiteral("１２.３４");
    }

    void amountRefused() {
        QFETCH(QString, word);
        QCOMPARE(Amount::parse(word), std::nullopt);
    }

    void partialDate_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<bool>("dayFirst");
        QTest::addColumn<int>("year");  // 0: none
        QTest::addColumn<int>("month"); // 0: no date
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("wordsUsed");

        // Splits the text as a line of words would be. Skipping empty parts makes "" an empty
        // list, where a plain split would give a list holding one empty word.
        const auto row = [](const char *name, const QString &words, bool dayFirst, int year,
                            int month, int day, int used) {
            QTest::newRow(name) << words.split(u' ', Qt::SkipEmptyParts) << dayFirst << year
                                << month << day << used;
        };
        row("no words", "", false, 0, 0, 0, 0);
        row("month first", "03/05", false, 0, 3, 5, 1);
        row("day first", "03/05", true, 0, 5, 3, 1);
        // With the month first, 13 is no month. The order is not swapped to rescue the word, and
        // the readable "Mar 2024" after it does not help.
        row("month 13", "13/05 Mar 2024", false, 0, 0, 0, 0);
        // Without a year the leap day has to be allowed, as some years have it. The two rows below
        // add a year and settle it: 2023 is refused, 2024 accepted.
        row("29 February without year", "02/29", false, 0, 2, 29, 1);
        row("29 February 2023", "02/29/23", false, 0, 0, 0, 0);
        row("29 February 2024", "02/29/24", false, 2024, 2, 29, 1);
        row("four-digit year", "31/12/2024", true, 2024, 12, 31, 1);
        row("three-digit year", "12/31/202", false, 0, 0, 0, 0);
        row("arabic-indic digits", QStringLiteral("٠٣/٠٥"), false, 0, 0, 0, 0);
        row("full-width digits", QStringLiteral("０３/０５"), false, 0, 0, 0, 0);
        // The year-first form ignores dayFirst: it is true here, yet 03 is still the month. One
        // word is used, which leaves "Coffee" for whoever reads on.
        row("iso", "2024-03-05 Coffee", true, 2024, 3, 5, 1);
        row("iso 30 February", "2024-02-30", false, 0, 0, 0, 0);
        row("day-month-year", "5-Mar-24", false, 2024, 3, 5, 1);
        row("day-month-year full name", "05-September-2024", false, 2024, 9, 5, 1);
        row("day-unknown month-year", "5-Foo-24", false, 0, 0, 0, 0);
        row("day month year", "5 Mar 2024", false, 2024, 3, 5, 3);
        row("day month short year", "5 Mar 24", false, 2024, 3, 5, 3);
        // The third word is no year, so the date ends after two words and has none.
        row("day month", "5 Mar Coffee", false, 0, 3, 5, 2);
        // A separate word that cannot be a year is left unread and the date stands. Inside a
        // single word, as in "12/31/202" above, the same three digits spoil the whole date.
        row("day month three-digit number", "5 Mar 202", false, 0, 3, 5, 2);
        row("31 February", "31 Feb", false, 0, 0, 0, 0);
        row("month day, year", "Mar 5, 2024", false, 2024, 3, 5, 3);
        // After a month and day just a four-digit year is taken, so 24 stays unread and two words
        // are used. In the order "5 Mar 24" the short year is accepted.
        row("month day, short year", "Mar 5, 24", false, 0, 3, 5, 2);
        row("month with full stop", "Sept. 30", false, 0, 9, 30, 2);
        row("month day too long", "Mar 005", false, 0, 0, 0, 0);
        row("month alone", "Mar", false, 0, 0, 0, 0);
        row("month 31st", "Sep 31", false, 0, 0, 0, 0);
        row("plain words", "Coffee 5", false, 0, 0, 0, 0);
        // Qt's own number conversion accepts a leading plus, so the day must be checked for plain
        // digits as well.
        row("signed day", "+5 Mar", false, 0, 0, 0, 0);
        row("dashes month first", "02-01 125.00", false, 0, 2, 1, 1);
        row("dashes day first", "02-01", true, 0, 1, 2, 1);
        row("dashes short year", "02-01-26", false, 2026, 2, 1, 1);
        row("dashes long year", "12-31-2025", false, 2025, 12, 31, 1);
        row("dashes month 13", "13-01", false, 0, 0, 0, 0);
        row("dashes three-digit part", "02-001", false, 0, 0, 0, 0);
        row("marked", "12/03/22* JANE", false, 2022, 12, 3, 1);
        // A mark standing as its own word after the date counts as used, hence 2. Attached to the
        // date, as in the row above, it adds nothing to the count.
        row("mark as a word", "12/03/22 ^ JANE", false, 2022, 12, 3, 2);
        row("mark alone", "*", false, 0, 0, 0, 0);
        row("marked plain word", "Coffee*", false, 0, 0, 0, 0);
    }

    void partialDate() {
        QFETCH(QStringList, words);
        QFETCH(bool, dayFirst);
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(int, wordsUsed);
        const auto parsed = PartialDate::parse(words, dayFirst);
        // Month 0 stands for a refused input. The other expected columns of such a row are not
        // looked at.
        if (month == 0) {
            QCOMPARE(parsed, std::nullopt);
            return;
        }
        QVERIFY(parsed);
        // The column holds 0 for "no year", so it is turned back into an empty optional before
        // comparing. A parsed year of 0 would therefore fail instead of passing as absent.
        QCOMPARE(parsed->date.year, year ? std::optional(year) : std::nullopt);
        QCOMPARE(parsed->date.month, month);
        QCOMPARE(parsed->date.day, day);
        QCOMPARE(parsed->wordsUsed, wordsUsed);
    }

    // A date without a year is placed in the year that brings it closest to the period from start
    // to end. The distance is the number of days outside that period, and 0 within it, both ends
    // included.
    void resolve_data() {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("resolved"); // empty: none
        QTest::addColumn<qint64>("distance");

        QTest::newRow("december before the new year")
            << 12 << 28 << QDate(2023, 12, 15) << QDate(2024, 1, 14) << "2023-12-28" << qint64(0);
        QTest::newRow("january after the new year")
            << 1 << 5 << QDate(2023, 12, 15) << QDate(2024, 1, 14) << "2024-01-05" << qint64(0);
        // 20 January is past the end on 14 January, so the distance is 20 - 14 = 6.
        QTest::newRow("after the end")
            << 1 << 20 << QDate(2023, 12, 15) << QDate(2024, 1, 14) << "2024-01-20" << qint64(6);
        QTest::newRow("before the start")
            << 6 << 1 << QDate(2024, 6, 10) << QDate(2024, 7, 9) << "2024-06-01" << qint64(9);
        // 31 December 2023 lies 153 days before 1 June, while 31 December 2024 lies 184 days after
        // 30 June, so the earlier year wins.
        QTest::newRow("nearest year")
            << 12 << 31 << QDate(2024, 6, 1) << QDate(2024, 6, 30) << "2023-12-31" << qint64(153);
        // Neither 2022 nor the years beside it have a 29 February. The leap years further off,
        // 2020 and 2024, are not used, so there is no result.
        QTest::newRow("29 February without a leap year")
            << 2 << 29 << QDate(2022, 1, 1) << QDate(2022, 1, 31) << "" << qint64(0);
        // The year after the period is tried too. From 31 January 2023 to 31 January 2024 is 365
        // days, and 29 more reach the leap day: 394.
        QTest::newRow("29 February in the year after")
            << 2 << 29 << QDate(2023, 1, 1) << QDate(2023, 1, 31) << "2024-02-29" << qint64(394);
        QTest::newRow("month 13") << 13 << 1 << QDate(2024, 1, 1) << QDate(2024, 1, 31) << ""
                                  << qint64(0);
        QTest::newRow("day 0") << 1 << 0 << QDate(2024, 1, 1) << QDate(2024, 1, 31) << ""
                               << qint64(0);
        // 10000 is a leap year, but no file can hold a five-digit year.
        QTest::newRow("29 February after 9999")
            << 2 << 29 << QDate(9999, 12, 1) << QDate(9999, 12, 31) << "" << qint64(0);
        // 2 January 10000 would be just two days after the end, but that year is out of range. The
        // answer falls back to 9999, 333 days before the start.
        QTest::newRow("nearest year past 9999")
            << 1 << 2 << QDate(9999, 12, 1) << QDate(9999, 12, 31) << "9999-01-02" << qint64(333);
        // The same limit at the other end: 31 December of year 0 would be one day before the start
        // but is not taken, so year 1 is used, 334 days after the end.
        QTest::newRow("nearest year before 1")
            << 12 << 31 << QDate(1, 1, 1) << QDate(1, 1, 31) << "0001-12-31" << qint64(334);
    }

    void resolve() {
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, resolved);
        QFETCH(qint64, distance);
        const auto result = PartialDate{std::nullopt, month, day}.resolve(dayOf(start), dayOf(end));
        // An empty text means no year fits; the distance in that row is then just a filler.
        if (resolved.isEmpty()) {
            QCOMPARE(result, std::nullopt);
            return;
        }
        QVERIFY(result);
        QCOMPARE(result->day.isoText(), resolved);
        QCOMPARE(result->distance, distance);
    }

    // Trying the year after the largest int would be signed overflow, which is undefined in C++.
    // The result must be empty, as for other years past 9999.
    void resolveCannotOverflowTheYear() {
        const Day last{std::numeric_limits<int>::max(), 12, 31};
        QCOMPARE(PartialDate({std::nullopt, 1, 1}).resolve(last, last), std::nullopt);
    }

    void days() {
        const auto number = [](int y, int m, int d) { return Day{y, m, d}.number(); };
        // Fixes the count at one known day. The differences below would still hold if every number
        // were shifted by the same amount, so they cannot replace this line.
        QCOMPARE(number(2000, 1, 1), 2451545);
        QCOMPARE(number(2000, 1, 2) - number(2000, 1, 1), 1);
        // 29 February lies between the two days in 2024, so the step is 2 and not 1.
        QCOMPARE(number(2024, 3, 1) - number(2024, 2, 28), 2);
        // Year 0 exists in this count, and its last day comes directly before year 1.
        QCOMPARE(number(1, 1, 1) - number(0, 12, 31), 1);
        // At about 365 days a year this number is far beyond 32 bits; a narrower calculation could
        // wrap round to a negative value.
        QVERIFY(number(std::numeric_limits<int>::max(), 12, 31) > 0);
        // The year must be compared before the month and day, or 31 December would sort after 1
        // January. The next line checks the month against the day in the same way. The extra
        // parentheses keep the commas inside the braces from splitting the macro's arguments.
        QVERIFY((Day{2023, 12, 31} < Day{2024, 1, 1}));
        QVERIFY((Day{2024, 1, 31} < Day{2024, 2, 1}));
        QCOMPARE((Day{2024, 3, 5}.isoText()), u"2024-03-05");
        // Deliberately unsorted: the earliest day is in the middle and the latest comes first, so
        // taking an end of the list would fail.
        const QList<Day> list{{2024, 2, 1}, {2023, 12, 31}, {2024, 1, 15}};
        QCOMPARE(Day::earliest(list), (Day{2023, 12, 31}));
        QCOMPARE(Day::latest(list), (Day{2024, 2, 1}));
        QCOMPARE(Day::earliest({}), std::nullopt);
    }

    void dayValidity_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<int>("m");
        QTest::addColumn<int>("d");
        QTest::addColumn<bool>("valid");

        QTest::newRow("leap day") << 2024 << 2 << 29 << true;
        QTest::newRow("leap day of a common year") << 2023 << 2 << 29 << false;
        // A year divisible by 100 is a leap year just when 400 divides it too, so 1900 has no 29
        // February and 2000 in the next row has one.
        QTest::newRow("century") << 1900 << 2 << 29 << false;
        QTest::newRow("fourth century") << 2000 << 2 << 29 << true;
        QTest::newRow("31 April") << 2024 << 4 << 31 << false;
        QTest::newRow("31 December") << 2024 << 12 << 31 << true;
        QTest::newRow("month 0") << 2024 << 0 << 1 << false;
        QTest::newRow("month 13") << 2024 << 13 << 1 << false;
        QTest::newRow("day 0") << 2024 << 1 << 0 << false;
    }

    void dayValidity() {
        QFETCH(int, y);
        QFETCH(int, m);
        QFETCH(int, d);
        QFETCH(bool, valid);
        QCOMPARE(Day::isValid(y, m, d), valid);
    }

    void monthNumber_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("month"); // 0: none

        QTest::newRow("abbreviation with full stop") << "Mar." << 3;
        QTest::newRow("upper case sept") << "SEPT" << 9;
        QTest::newRow("sep") << "Sep" << 9;
        QTest::newRow("full name with comma") << "September," << 9;
        QTest::newRow("may") << "may" << 5;
        QTest::newRow("punctuation at both ends") << ",Dec." << 12;
        QTest::newRow("other language") << "Juli" << 0;
        // A word must be the whole abbreviation or the whole name. "Marc" starts with one and
        // begins the other's spelling, but is neither.
        QTest::newRow("longer than the abbreviation") << "Marc" << 0;
        QTest::newRow("longer than the name") << "Septembers" << 0;
        QTest::newRow("letters outside ASCII") << QStringLiteral("Mär") << 0;
        QTest::newRow("too short") << "Ma" << 0;
        QTest::newRow("empty") << "" << 0;
    }

    void monthNumber() {
        QFETCH(QString, word);
        QFETCH(int, month);
        // The qualified name is needed: inside the class, plain monthNumber finds this slot, which
        // takes no argument. The same holds for the other slots named after the function they
        // test.
        QCOMPARE(tamberlode::monthNumber(word), month ? std::optional(month) : std::nullopt);
    }

    // Names count wherever their letters occur, even inside other words, so this is a rough count
    // of places and not of real dates. The last row expects the full limit although its text holds
    // no English month name.
    void monthNamePlaces_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("places"); // counted up to two

        QTest::newRow("no month") << "Account number 10001234" << 0;
        QTest::newRow("one month") << "PERIOD AUG 1 TO 31" << 1;
        // The hit is the MAR in MARKET.
        QTest::newRow("one inside a word") << "GROCERY MARKET #1000" << 1;
        QTest::newRow("upper case") << "PERIOD AUG 1 - SEP 1" << 2;
        QTest::newRow("inside words") << "xdecx xjanx" << 2;
        QTest::newRow("at the ends") << "Mar 1 - 31 Mar" << 2;
        QTest::newRow("more than enough") << "jan feb mar" << 2;
        QTest::newRow("two letters each") << "Ma Ju" << 0;
        QTest::newRow("empty") << "" << 0;
        // Case-insensitive patterns may take such letters for ASCII ones.
        QTest::newRow("letters outside ASCII") << QStringLiteral("Kontoauszug März") << 2;
    }

    void monthNamePlaces() {
        QFETCH(QString, text);
        QFETCH(int, places);
        // The second argument caps the count, so "jan feb mar" gives 2, not 3.
        QCOMPARE(tamberlode::monthNamePlaces(text, 2), places);
    }

    void wholeWords_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("phrases");
        QTest::addColumn<bool>("found");

        const QStringList paidIn{"paid in"};
        QTest::newRow("alone") << "paid in" << paidIn << true;
        QTest::newRow("at the start") << "paid in cash" << paidIn << true;
        QTest::newRow("at the end") << "money paid in" << paidIn << true;
        // The letters "paid in" do occur here, across "unpaid" and "invoice", but with a letter on
        // either side.
        QTest::newRow("inside a longer word") << "unpaid invoice" << paidIn << false;
        // The first occurrence fails because of the "un" before it. The search has to go on after
        // a failed hit to reach the one at the end.
        QTest::newRow("a later occurrence") << "unpaid in full paid in" << paidIn << true;
        // Spacing is matched exactly. Text that may hold runs of spaces can go through
        // normalized() first, which turns each run into one.
        QTest::newRow("words apart") << "paid  in" << paidIn << false;
        QTest::newRow("text shorter than the phrase") << "paid" << paidIn << false;
        QTest::newRow("second of several")
            << "savings summary" << QStringList{"checking", "savings summary"} << true;
        QTest::newRow("none of several")
            << "checkings" << QStringList{"checking", "savings"} << false;
        QTest::newRow("empty text") << "" << paidIn << false;
    }

    void wholeWords() {
        QFETCH(QString, text);
        QFETCH(QStringList, phrases);
        QFETCH(bool, found);
        QCOMPARE(containsWholeWords(text, phrases), found);
    }

    void yearNumber_data() {
        // Tells a missing text apart from an empty one, which a QString column alone would not do
        // clearly. Both must give no year.
        QTest::addColumn<bool>("present");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year"); // 0: none

        QTest::newRow("absent") << false << "" << 0;
        QTest::newRow("empty") << true << "" << 0;
        QTest::newRow("two digits") << true << "24" << 2024;
        QTest::newRow("four digits") << true << "2024" << 2024;
        // The century is added to two-digit years: 24 becomes 2024, while 124 stays as it is.
        // Callers that do not want three-digit years must refuse them themselves.
        QTest::newRow("three digits") << true << "124" << 124;
        QTest::newRow("not a number") << true << "2x" << 0;
        QTest::newRow("arabic-indic") << true << QStringLiteral("٢٤") << 0;
        QTest::newRow("beyond int") << true << "99999999999" << 0;
    }

    void yearNumber() {
        QFETCH(bool, present);
        QFETCH(QString, text);
        QFETCH(int, year);
        QCOMPARE(tamberlode::yearNumber(present ? std::optional(text) : std::nullopt),
                 year ? std::optional(year) : std::nullopt);
    }

    void normalized_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keywords");

        QTest::newRow("dash, colon and outer spaces")
            << QStringLiteral("  Opening\u2014BALANCE: ") << "opening balance";
        QTest::newRow("doubled spaces and tab") << "Paid  \tin"
                                                << "paid in";
        // The accent on the second word is a separate combining character. It is neither dropped,
        // nor treated as a separator, nor merged with its letter.
        QTest::newRow("accents and marks kept")
            << QStringLiteral("Café Cre\u0300me") << QStringLiteral("café cre\u0300me");
        QTest::newRow("digits of any script kept") << QStringLiteral("No.٣/12") << "no ٣ 12";
        // Regular expressions count the underscore as a word character, so it needs separate
        // treatment to become a space.
        QTest::newRow("underscore") << "a_b"
                                    << "a b";
        QTest::newRow("only punctuation") << " -- "
                                          << "";
    }

    void normalized() {
        QFETCH(QString, text);
        QFETCH(QString, keywords);
        QCOMPARE(tamberlode::normalized(text), keywords);
    }

    // The patterns are shared by every parse; reading in several threads at
    // once must give what one thread gives.
    void readersAgreeAcrossThreads() {
        // A mix of accepted and refused words. Dates are read from each position onwards, so "Mar"
        // is also tried with "Coffee" after it.
        const QStringList words{"(1,234.56)CR", "03/05/24", "5-Mar-24", "2024-02-29", "Sept.",
                                "$-0.07",       "12,34",    "Mar",      "Coffee"};
        // Returns the answers in a fixed order, so two runs can be compared as whole lists. Odd
        // rounds read dates with the day first: "03/05/24" gives 305 in even rounds and 503 in odd
        // ones.
        const auto readAll = [&] {
            QStringList seen;
            for (int round = 0; round < 50; ++round) {
                for (qsizetype i = 0; i < words.size(); ++i) {
                    const auto amount = Amount::parse(words[i]);
                    const auto date = PartialDate::parse(words.mid(i), round % 2);
                    // Absent values are written as -1. No word in the list is worth -1 cent
                    // ("$-0.07" gives -7), so a refusal cannot be mistaken for an amount.
                    seen.append(QStringLiteral("%1 %2 %3")
                                    .arg(amount ? amount->signedCents() : -1)
                                    .arg(date ? date->date.month * 100 + date->date.day : -1)
                                    .arg(tamberlode::normalized(words[i])));
                }
            }
            return seen;
        };
        // The list has its full size before a thread starts and is not resized afterwards, so the
        // references taken below stay valid. Each thread writes to its own element and no lock is
        // needed.
        QList<QStringList> results(4);
        std::vector<std::thread> threads;
        for (QStringList &result : results)
            threads.emplace_back([&] { result = readAll(); });
        // Every thread must be joined before its result is read. It also has to happen before a
        // comparison can leave the slot, as destroying a thread that is still joinable ends the
        // program.
        for (std::thread &thread : threads)
            thread.join();
        // Computed after the threads are done, so when this slot runs alone the threads make the
        // first calls to the readers.
        const QStringList expected = readAll();
        for (const QStringList &result : results)
            QCOMPARE(result, expected);
    }

private:
    // Not a slot, so Qt Test does not run it as a test.
    static Day dayOf(QDate date) { return Day{date.year(), date.month(), date.day()}; }
};

// The .moc include below is needed because a class with Q_OBJECT is defined in a .cpp file;
// without it the generated meta-object code would be missing at link time.
TAMBERLODE_TEST(TokensTest)
#include "TokensTest.moc"
