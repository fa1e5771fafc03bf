/*
 * Checks how RegionHints counts regional clues in statement lines and what it concludes from the
 * counts. The scan rows send text through lineOf, normalized and RegionHints::scan, one call per
 * line on a single object, so the counts add up across lines. The verdict and currency rows fill
 * in the counts by hand, so a failure there lies in the conclusion and not in the scanning. The
 * toString overload lives in the type's own namespace because QCOMPARE finds it there by argument
 * lookup.
 */
#include "TamberlodeKit/reading/RegionHints.h"
#include "TamberlodeKit/reading/PageText.h"
#include "TamberlodeKit/reading/TextPatterns.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

Q_DECLARE_METATYPE(tamberlode::RegionHints)

namespace tamberlode {
// Failure messages show every count.
char *toString(const RegionHints &h) {
    // QTest::toString allocates the returned text and QCOMPARE frees it, so a pointer into a
    // temporary must not be returned here.
    return QTest::toString(
        QStringLiteral("dayFirst %1 monthFirst %2 other %3 comma %4 uk %5 a4 %6 $%7 £%8 €%9")
            .arg(h.dayFirstDates)
            .arg(h.monthFirstDates)
            .arg(h.otherCurrency)
            .arg(h.commaDecimals)
            .arg(h.ukWording)
            .arg(h.a4Pages)
            .arg(h.dollarSigns)
            .arg(h.poundSigns)
            .arg(h.euroSigns));
}
} // namespace tamberlode

namespace {

// Runs of spaces give no empty words. All positions are zero, so these tests exercise the text of
// a line and never its layout.
Line lineOf(const QString &text) {
    Line line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        line.words.append(Word{word, 0, 0, 0, 0});
    return line;
}

// Keeps the order of the reasons, so the comparison in verdicts checks order as well as content.
QStringList rawValues(const QList<RegionHints::Reason> &reasons) {
    QStringList raw;
    for (const RegionHints::Reason reason : reasons)
        raw.append(rawValue(reason));
    return raw;
}

} // namespace

class RegionHintsTest : public QObject {
    Q_OBJECT

private slots:
    void lineText() {
        QCOMPARE(lineOf("Paid in").text(), u"Paid in");
        QCOMPARE(lineOf("12.00").text(), u"12.00");
        QCOMPARE(Line{}.text(), u"");
    }

    void scan_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<RegionHints>("hints");

        // Fields left out of the braces keep their defaults, so each row also asserts that no
        // other count moved. Here 25 and 31 can't be months, which settles the order.
        QTest::newRow("day first")
            << QStringList{"25/03 25/03/2024 31/12/24"} << RegionHints{.dayFirstDates = 3};
        QTest::newRow("month first") << QStringList{"03/25"} << RegionHints{.monthFirstDates = 1};
        // 03/05 and 12/12 can be read both ways, 00, 32 and 13/13 fit no valid date, and 345 is
        // not a year of two or four digits.
        QTest::newRow("either or neither")
            << QStringList{"03/05 12/12 00/13 32/01 13/13 1/2/345"} << RegionHints{};
        QTest::newRow("arabic-indic date") << QStringList{QStringLiteral("٢٥/٠٣")} << RegionHints{};
        // Day and month decide the count: other digits in the year do no harm, while in the row
        // above they make the whole date go uncounted.
        QTest::newRow("year in arabic-indic digits")
            << QStringList{QStringLiteral("25/03/٢٠٢٤")} << RegionHints{.dayFirstDates = 1};
        QTest::newRow("pound") << QStringList{QStringLiteral("£12.00")}
                               << RegionHints{.otherCurrency = 1, .poundSigns = 1};
        // otherCurrency goes up once per word, the sign counters once per kind of sign found in
        // it.
        QTest::newRow("pound and euro in one word")
            << QStringList{QStringLiteral("£€")}
            << RegionHints{.otherCurrency = 1, .poundSigns = 1, .euroSigns = 1};
        QTest::newRow("dollar") << QStringList{"$12.00 US$"} << RegionHints{.dollarSigns = 2};
        // Brackets, a leading or trailing minus and a currency sign are all tolerated around the
        // number, so all five words count; just one of them carries a euro sign.
        QTest::newRow("comma decimals")
            << QStringList{QStringLiteral("1.234,56 12,34 (12,34) -€1.234,56 1.234,56-")}
            << RegionHints{.otherCurrency = 1, .commaDecimals = 5, .euroSigns = 1};
        // Three digits after the comma look like grouping, and 1.234.56,00 fails because its
        // middle group has two digits.
        QTest::newRow("not comma decimals")
            << QStringList{"1,234.56 12,345 1.234.56,00"} << RegionHints{};
        QTest::newRow("sort code")
            << QStringList{"SORT CODE 12-34-56"} << RegionHints{.ukWording = true};
        QTest::newRow("paid in with colon")
            << QStringList{"Paid in: 12.00"} << RegionHints{.ukWording = true};
        // The letters of "sort code" and "paid in" are present, but phrases match at word
        // boundaries only.
        QTest::newRow("inside other words")
            << QStringList{"Resort coded", "unpaid invoice"} << RegionHints{};
        QTest::newRow("phrase split by punctuation")
            << QStringList{"Balance brought--forward"} << RegionHints{.ukWording = true};
        QTest::newRow("iban on a later line")
            << QStringList{"25/03", "IBAN GB00", "$1.00"}
            << RegionHints{.dayFirstDates = 1, .ukWording = true, .dollarSigns = 1};
    }

    void scan() {
        QFETCH(QStringList, lines);
        QFETCH(RegionHints, hints);
        RegionHints scanned;
        for (const QString &text : lines) {
            const Line line = lineOf(text);
            // The caller supplies the normalized text; phrases such as "brought--forward" depend
            // on it.
            scanned.scan(line, normalized(line.text()));
        }
        QCOMPARE(scanned, hints);
    }

    void verdicts_data() {
        QTest::addColumn<RegionHints>("hints");
        QTest::addColumn<QStringList>("reasons");
        QTest::addColumn<bool>("looksNonUS");
        QTest::addColumn<QString>("suggested"); // empty: none

        QTest::newRow("nothing") << RegionHints{} << QStringList{} << false << "";
        QTest::newRow("day-first dates") << RegionHints{.dayFirstDates = 2}
                                         << QStringList{"dayFirstDates"} << true << "dayFirst";
        // A single month-first date cancels the day-first ones: two against one gives neither a
        // reason nor an order.
        QTest::newRow("dates both ways") << RegionHints{.dayFirstDates = 2, .monthFirstDates = 1}
                                         << QStringList{} << false << "";
        // This order is suggested without any reason being listed, since it doesn't point away
        // from the US.
        QTest::newRow("month-first dates")
            << RegionHints{.monthFirstDates = 1} << QStringList{} << false << "monthFirst";
        QTest::newRow("other currency")
            << RegionHints{.otherCurrency = 1} << QStringList{"otherCurrency"} << true << "";
        // One comma decimal may be chance; the next row shows that the reason starts at two.
        QTest::newRow("one comma decimal")
            << RegionHints{.commaDecimals = 1} << QStringList{} << false << "";
        QTest::newRow("two comma decimals")
            << RegionHints{.commaDecimals = 2} << QStringList{"commaDecimals"} << true << "";
        QTest::newRow("uk wording")
            << RegionHints{.ukWording = true} << QStringList{"ukWording"} << true << "";
        // Paper size is listed as a reason but can't carry the non-US verdict alone.
        QTest::newRow("only A4 pages")
            << RegionHints{.a4Pages = 3} << QStringList{"a4Paper"} << false << "";
        // Pins the order in which reasons are listed, with each count at the lowest value that
        // yields its reason.
        QTest::newRow("everything") << RegionHints{.dayFirstDates = 1,
                                                   .otherCurrency = 1,
                                                   .commaDecimals = 2,
                                                   .ukWording = true,
                                                   .a4Pages = 1}
                                    << QStringList{"dayFirstDates", "otherCurrency",
                                                   "commaDecimals", "ukWording", "a4Paper"}
                                    << true << "dayFirst";
    }

    void verdicts() {
        QFETCH(RegionHints, hints);
        QFETCH(QStringList, reasons);
        QFETCH(bool, looksNonUS);
        QFETCH(QString, suggested);
        QCOMPARE(rawValues(hints.reasons()), reasons);
        QCOMPARE(hints.looksNonUS(), looksNonUS);
        const std::optional<DateOrder> order = hints.suggestedDateOrder();
        // QString() is null and the table holds an empty string; Qt compares the two as equal.
        QCOMPARE(order ? rawValue(*order) : QString(), suggested);
    }

    void currencyCode_data() {
        QTest::addColumn<int>("dollars");
        QTest::addColumn<int>("pounds");
        QTest::addColumn<int>("euros");
        QTest::addColumn<QString>("code");

        // Pounds or euros win only with strictly more signs than both others. A tie falls back to
        // USD, even 3 against 3 with no dollar sign at all.
        QTest::newRow("no sign") << 0 << 0 << 0 << "USD";
        QTest::newRow("pounds") << 1 << 2 << 0 << "GBP";
        QTest::newRow("euros") << 1 << 1 << 2 << "EUR";
        QTest::newRow("pounds and euros tie") << 0 << 3 << 3 << "USD";
        QTest::newRow("dollars lead") << 2 << 1 << 1 << "USD";
        QTest::newRow("pounds tie dollars") << 2 << 2 << 1 << "USD";
    }

    void currencyCode() {
        QFETCH(int, dollars);
        QFETCH(int, pounds);
        QFETCH(int, euros);
        QFETCH(QString, code);
        // C++ requires designated initializers in the order the fields are declared.
        const RegionHints hints{.dollarSigns = dollars, .poundSigns = pounds, .euroSigns = euros};
        QCOMPARE(hints.currencyCode(), code);
    }

    void a4_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("a4");

        QTest::newRow("portrait") << 595.0 << 842.0 << true;
        QTest::newRow("landscape") << 842.0 << 595.0 << true;
        // Both sides are 3.9 points from 595 by 842, one above and one below. The next row is
        // exactly 4 points off and is refused.
        QTest::newRow("nearly") << 598.9 << 838.1 << true;
        QTest::newRow("four points off") << 599.0 << 842.0 << false;
        QTest::newRow("letter") << 612.0 << 792.0 << false;
    }

    void a4() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, a4);
        QCOMPARE(RegionHints::isA4(width, height), a4);
    }

    void rawValuesRoundTrip() {
        for (const RegionHints::Reason reason : allRegionReasons())
            QCOMPARE(regionReasonFromRaw(rawValue(reason)), reason);
        for (const DateOrder order : allDateOrders())
            QCOMPARE(dateOrderFromRaw(rawValue(order)), order);
        // Lookup is case-sensitive and gives no value for an unknown name instead of a default.
        QCOMPARE(regionReasonFromRaw("a4paper"), std::nullopt);
        QCOMPARE(dateOrderFromRaw("DayFirst"), std::nullopt);
        // A round trip would still pass if the name changed on both sides, so the text itself is
        // pinned once.
        QCOMPARE(rawValue(DateOrder::dayFirst), u"dayFirst");
    }
};

// The class is declared in a .cpp file, so the moc output has to be included below for its
// Q_OBJECT code to be compiled.
TAMBERLODE_TEST(RegionHintsTest)
#include "RegionHintsTest.moc"
