/*
 * Checks the functions that put internal values into words for the user: notes from reading a
 * statement, suspects, date orders, region hints and the reasons why category suggestions are
 * missing. They are called directly with plain values, without a window or a model. Texts are
 * compared in full, down to curly quotes and dashes, so a change of wording must be made here too.
 * The helper that returns the captured groups of a pattern is tested on its own.
 */
#include "TamberlodeApp/window/MessageTexts.h"
#include "tests/TestRegistry.h"

#include <QtTest>

using namespace tamberlode;

class MessageTextsTest : public QObject {
    Q_OBJECT

private slots:
    void noteTexts_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("text");
        // Only the date is taken over from the note; what follows the semicolon is dropped.
        QTest::newRow("date order, with more after it")
            << "date 13/25 can't be read in this date order; day and month swapped"
            << "The date 13/25 can’t be read in this date order (MM/DD or DD/MM). Check the date "
               "order.";
        // The quoted line is copied as it stands, with its %@ and its inner quotes. Only the outer
        // pair of quotes turns curly, so text from a statement must never be treated as a format.
        QTest::newRow("line without amount")
            << "a dated line on page 3 had no amount: \"03/04 FEE %@ \"quoted\"\""
            << "A dated line on page 3 had no amount and wasn’t added: “03/04 FEE %@ "
               "\"quoted\"”.";
        QTest::newRow("balance forward")
            << "balance forward 1,234.56 doesn't follow from the rows above (1,200.00)"
            << "The balance forward 1,234.56 doesn’t follow from the rows above (1,200.00). Rows "
               "may be missing.";
        // The number is put in front of a fixed plural, so 1 gives "1 dated lines".
        QTest::newRow("one line outside a table keeps the plural")
            << "1 dated line with amounts outside any transaction table (page 2)"
            << "1 dated lines with amounts are outside any transaction table (page 2). Check they "
               "aren’t transactions.";
        // The page list is carried over whole, so "1, 4" has to survive its comma.
        QTest::newRow("lines in a table not read")
            << "3 dated lines with amounts in a transaction table weren't read as rows (page 1, 4)"
            << "3 dated lines with amounts in a transaction table weren’t read as rows (page 1, "
               "4). Check them against the page.";
        QTest::newRow("between columns") << "amount sits between two columns"
                                         << "The amount sits between two columns, so its sign may "
                                            "be wrong.";
        QTest::newRow("far outside") << "date is far outside the statement period"
                                     << "The date is outside the statement period.";
        // This note and the one with "far" give the same sentence.
        QTest::newRow("outside") << "date is outside the statement period"
                                 << "The date is outside the statement period.";
        QTest::newRow("year unknown") << "year unknown (no statement period found)"
                                      << "The year is unknown (no statement period found).";
        // Here text after the known beginning is allowed and left out of the result.
        QTest::newRow("sign, continued")
            << "sign not certain (no section)"
            << "Money in or out isn’t certain: the statement shows no sign, section or balance for "
               "it.";
        // Matching is case sensitive, and a note that is not recognised comes back unchanged.
        QTest::newRow("sign, capital S unchanged") << "Sign not certain"
                                                   << "Sign not certain";
        // This note is known only in its exact form, unlike the sign note above: one added
        // character makes it unknown.
        QTest::newRow("exact note with more is unknown") << "check number not found!"
                                                         << "check number not found!";
        QTest::newRow("unknown") << "something else"
                                 << "something else";
        QTest::newRow("empty") << ""
                               << "";
    }
    void noteTexts() {
        QFETCH(QString, note);
        QFETCH(QString, text);
        QCOMPARE(noteText(note), text);
    }

    void captureGroupsOfMatchesAndFailures() {
        // The whole match is not part of the list. The optional group that took no part stays as
        // an empty string, so "c" keeps its place as the second entry.
        QCOMPARE(
            captureGroups(QRegularExpression(QStringLiteral("^a(b)?(c)")), QStringLiteral("ac")),
            QStringList({QString(), QStringLiteral("c")}));
        // An empty list means the pattern matched but has no groups; a failed match gives no list
        // at all. Callers must keep the two apart.
        QCOMPARE(captureGroups(QRegularExpression(QStringLiteral("x")), QStringLiteral("axb")),
                 QStringList());
        QCOMPARE(captureGroups(QRegularExpression(QStringLiteral("^x")), QStringLiteral("ax")),
                 std::nullopt);
        // An invalid pattern is reported the same way as one that does not match.
        QCOMPARE(captureGroups(QRegularExpression(QStringLiteral("(")), QStringLiteral("(")),
                 std::nullopt);
        // The dot stops at a line break.
        QCOMPARE(
            captureGroups(QRegularExpression(QStringLiteral("^a(.*)$")), QStringLiteral("ab\nc")),
            std::nullopt);
    }

    void explanations() {
        // The expected balance is given in cents, so -123456 prints as -1,234.56, sign and
        // grouping included.
        QCOMPARE(explanation(Suspect::balanceBreak(-123456)),
                 QStringLiteral("The printed balance doesn’t follow from the row above (expected "
                                "-1,234.56)."));
        // The general sentence for a flagged row. A flag cell whose row has a note shows the
        // note's sentence in its place.
        QCOMPARE(explanation(Suspect::flagged()), QStringLiteral("Flagged when it was read."));
        QCOMPARE(explanation(Suspect::removingBalances()),
                 QStringLiteral("Leaving this row out would make the statement balance."));
        QCOMPARE(explanation(Suspect::signFlipBalances()),
                 QStringLiteral("Reversing this row’s sign (money in or out) would make the "
                                "statement balance."));
    }

    void labels() {
        QCOMPARE(label(DateOrder::monthFirst), QStringLiteral("MM/DD (US)"));
        QCOMPARE(label(DateOrder::dayFirst), QStringLiteral("DD/MM (UK, EU, AU)"));
        QStringList phrases;
        // Running through the full list fixes the order of the reasons as well as their wording,
        // and a new reason fails the comparison until its phrase is added.
        for (RegionHints::Reason reason : allRegionReasons())
            phrases.append(label(reason));
        QCOMPARE(phrases, QStringList({"dates like 25/03 (day first)", "amounts in £ or €",
                                       "amounts like 1.234,56",
                                       "wording like “sort code” or “paid in”", "A4 paper"}));
    }

    void unavailableMessages() {
        QCOMPARE(unavailableMessage(AIUnavailableReason::appleIntelligenceOff),
                 QStringLiteral("Turn on Apple Intelligence in System Settings \u203A Apple "
                                "Intelligence & Siri to get category suggestions."));
        // These two reasons share one general message, whose wording is fixed by the next check.
        QCOMPARE(unavailableMessage(AIUnavailableReason::turnedOff),
                 unavailableMessage(AIUnavailableReason::unknown));
        QCOMPARE(unavailableMessage(AIUnavailableReason::unknown),
                 QStringLiteral("Apple Intelligence isn’t available right now."));
        QCOMPARE(unavailableMessage(AIUnavailableReason::olderMacOS),
                 QStringLiteral("Category suggestions need macOS 26 or later."));
        QCOMPARE(unavailableMessage(AIUnavailableReason::deviceNotEligible),
                 QStringLiteral("This Mac can’t run Apple Intelligence, so categories aren’t "
                                "suggested."));
        QCOMPARE(unavailableMessage(AIUnavailableReason::modelNotReady),
                 QStringLiteral("Apple Intelligence is still getting ready. Suggestions start when "
                                "it’s done."));
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the moc output has to be included after it
// for its slots to be found.
TAMBERLODE_TEST(MessageTextsTest)
#include "MessageTextsTest.moc"
