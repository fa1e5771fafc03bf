/*
 * Checks the sentences, colours and tick boxes that the export sheet shows for a statement,
 * without opening a window. The first tests call the text functions directly; the later ones take
 * a ready statement, change something in it and read what ExportRowContent::of makes of it.
 * Amounts are whole cents throughout. The content is a snapshot: after a change to the statement
 * it has to be built again.
 */
#include "TamberlodeApp/shell/ExportRowContent.h"
#include "tests/TestRegistry.h"
#include "tests/model/ModelFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

// What the export sheet says about one statement.
class ExportRowContentTest : public QObject {
    Q_OBJECT

    static ReviewAccount gapAccount(qint64 gap, const QString &number = QStringLiteral("1234")) {
        // The balanced account's closing balance fits its rows, so moving it by gap leaves the
        // account off by exactly that many cents. The closing balance must be set, as it is
        // dereferenced.
        ReviewAccount account = balancedAccount({-500, 1200});
        account.number = number;
        *account.closing += gap;
        return account;
    }

private slots:
    void balanceTexts_data() {
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<QString>("offBy");
        // Cents become units with two decimals: -250 reads 2.50, 7 is padded to 0.07, and
        // -123456789 gets its thousands grouped.
        QTest::newRow("a negative gap loses its sign") << qint64(-250) << "2.50";
        QTest::newRow("a positive gap") << qint64(7) << "0.07";
        QTest::newRow("grouped thousands") << qint64(-123456789) << "1,234,567.89";
    }
    void balanceTexts() {
        QFETCH(qint64, gap);
        QFETCH(QString, offBy);
        QCOMPARE(balanceCheckText(gapAccount(gap), 0, false),
                 "Doesn’t balance (off by " + offBy + "). Export anyway: I’ve checked the rows.");
    }

    void accountsAreLabelledWhenThereAreSeveral() {
        // Without a closing balance there is nothing to compare the rows with, so the text says
        // the balance was not checked instead of naming a difference. Without a number the account
        // can only be named by its position.
        ReviewAccount unchecked = balancedAccount({-100});
        unchecked.number.clear();
        unchecked.closing.reset();
        QCOMPARE(balanceCheckText(unchecked, 1, false),
                 "Balance not checked. Export anyway: I’ve checked the rows.");
        // The index counts from 0 and the label from 1, so index 1 reads Account 2. The last
        // argument decides whether there is a label at all.
        QCOMPARE(balanceCheckText(unchecked, 1, true),
                 "Account 2: Balance not checked. Export anyway: I’ve checked the rows.");
        // An account number takes precedence over the position.
        QCOMPARE(balanceCheckText(gapAccount(-250), 0, true),
                 "Account …1234: Doesn’t balance (off by 2.50). Export anyway: I’ve checked the "
                 "rows.");
        QCOMPARE(derivedBalanceNote(unchecked, 0, false),
                 "Adds up, but the opening and closing balance were worked out from the running "
                 "balance.");
        QCOMPARE(derivedBalanceNote(unchecked, 2, true),
                 "Account 3: adds up, but its opening and closing balance were worked out from "
                 "the running balance.");
    }

    void issueTexts_data() {
        QTest::addColumn<qsizetype>("flagged");
        QTest::addColumn<qsizetype>("notes");
        QTest::addColumn<bool>("doubt");
        QTest::addColumn<QString>("text");
        // Parts with a count of zero or a false doubt are left out and the rest are joined by
        // semicolons. Each count picks its own singular or plural: 1 row, 2 rows, 1 reading note,
        // 3 reading notes.
        const QString tail = ". Export anyway: I’ve looked at them.";
        QTest::newRow("flagged and date order, no notes part")
            << qsizetype(2) << qsizetype(0) << true
            << "2 rows still flagged; dates may be in the wrong order" + tail;
        QTest::newRow("all three") << qsizetype(1) << qsizetype(3) << true
                                   << "1 row still flagged; 3 reading notes; dates may be in "
                                      "the wrong order" +
                                          tail;
        QTest::newRow("notes only")
            << qsizetype(0) << qsizetype(1) << false << "1 reading note" + tail;
    }
    void issueTexts() {
        QFETCH(qsizetype, flagged);
        QFETCH(qsizetype, notes);
        QFETCH(bool, doubt);
        QFETCH(QString, text);
        QCOMPARE(notesCheckText(flagged, notes, doubt), text);
    }

    void provenStatementIsGreenWithNoLines() {
        const ExportRowContent content = ExportRowContent::of(readyStatement("March"));
        QCOMPARE(content.color, StatusColor::green);
        QCOMPARE(content.status, "Balances, nothing to check");
        QCOMPARE(content.symbol, "checkmark.seal.fill");
        QCOMPARE(content.rows, "3 rows");
        QVERIFY(content.missingDates.isEmpty());
        QVERIFY(content.checks.isEmpty());
        QVERIFY(content.derivedNotes.isEmpty());
    }

    void endsFromTheRunningBalanceShowOrangeWithANote() {
        ReviewStatement statement = readyStatement("March");
        // Balances worked out from the running balance still add up, but the result is orange, not
        // green. The note only informs: there is no box to tick for it.
        statement.accounts[0].endsFromRunningBalance = true;
        const ExportRowContent content = ExportRowContent::of(statement);
        QCOMPARE(content.color, StatusColor::orange);
        QCOMPARE(content.status, "Checked by you");
        QVERIFY(content.checks.isEmpty());
        QCOMPARE(content.derivedNotes.size(), 1);
    }

    void missingDatesStayRedWhateverIsTicked() {
        ReviewStatement statement = readyStatement("March");
        // This account has two rows, which is where the 2 in the expected sentence comes from.
        statement.accounts[0] = gapAccount(-250);
        ReviewRows &rows = statement.accounts[0].rows;
        for (qsizetype r = 0; r < rows.size(); ++r)
            rows[r].dateNote = QStringLiteral("year unknown");
        // The acceptance is stored as the amount accepted. It matches the present gap, so the
        // balance box is ticked, yet the missing dates keep the row red.
        statement.accounts[0].confirmedGap = statement.accounts[0].gap();
        const ExportRowContent content = ExportRowContent::of(statement);
        QCOMPARE(content.color, StatusColor::red);
        QCOMPARE(content.missingDates,
                 "2 rows need a date before this statement can be exported: their date wasn’t "
                 "read. Set them in the grid.");
        // The undated rows are flagged too: the issues box follows the balance's.
        QCOMPARE(content.checks.size(), 2);
        QCOMPARE(content.checks.first().accountID, statement.accounts[0].id);
        QVERIFY(content.checks.first().ticked);
    }

    void checksComeInAccountOrderThenTheIssues() {
        ReviewStatement statement = readyStatement("March");
        // The balanced account in the middle gets no check but still counts for the numbering: the
        // third account, which has no number, is called Account 3 although its check is the
        // second.
        statement.accounts = {gapAccount(100, "1111"), balancedAccount({-1}),
                              gapAccount(-5, QString())};
        // The warning is counted as one reading note and the read flag below as one flagged row,
        // which gives the text of the third check.
        statement.warnings = {QStringLiteral("odd page")};
        statement.accounts[0].rows[0].readFlags = {QStringLiteral("amount unclear")};
        const ExportRowContent content = ExportRowContent::of(statement);
        QCOMPARE(content.checks.size(), 3);
        QVERIFY(content.checks.at(0).text.startsWith("Account …1111: "));
        QVERIFY(content.checks.at(1).text.startsWith("Account 3: "));
        // The issues concern the whole statement, so their check carries a null account id, which
        // tells it from the balance checks.
        QVERIFY(content.checks.at(2).accountID.isNull());
        QVERIFY(content.checks.at(2).text.startsWith("1 row still flagged; 1 reading note"));
        QVERIFY(!content.checks.at(2).ticked);

        // Confirming changes only the statement; the tick appears in content built afterwards.
        statement.confirmIssues();
        QVERIFY(ExportRowContent::of(statement).checks.at(2).ticked);
    }
};

TAMBERLODE_TEST(ExportRowContentTest)
#include "ExportRowContentTest.moc"
