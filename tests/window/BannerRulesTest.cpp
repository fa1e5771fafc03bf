/*
 * Checks which banners a review statement raises, what the balance banner says and offers in each
 * state, and the smaller rules for years, subtitles, account labels and preview widths. The
 * fixtures take amounts in cents, so 10000 reads 100.00. Several tables change one fixture between
 * rows. A row stores a copy when the value is streamed in, so a change affects only the rows after
 * it and the order of the statements counts.
 */
#include "TamberlodeApp/window/BalanceBannerContent.h"
#include "TamberlodeApp/window/BannerPresence.h"
#include "TamberlodeApp/window/HeaderTexts.h"
#include "TamberlodeApp/window/YearText.h"
#include "tests/TestRegistry.h"
#include "tests/window/WindowFixtures.h"

#include <QtTest>

using namespace tamberlode;
using namespace tamberlode::fixtures;

// Qt Test keeps column values by metatype. The macro specialises a Qt template, so it stands
// outside any namespace and spells the names in full.
Q_DECLARE_METATYPE(tamberlode::ReviewStatement)
Q_DECLARE_METATYPE(tamberlode::ReviewAccount)
Q_DECLARE_METATYPE(tamberlode::BannerPresence)
Q_DECLARE_METATYPE(tamberlode::BalanceBannerContent::State)

using State = BalanceBannerContent::State;

// Each table below is paired with the slot of the same name without _data, and its columns are
// listed in the order in which the rows stream their values.
class BannerRulesTest : public QObject {
    Q_OBJECT

private slots:
    // `withAccount` decides whether the rules get the statement's first account or a null pointer.
    void presence_data() {
        QTest::addColumn<ReviewStatement>("statement");
        QTest::addColumn<bool>("withAccount");
        QTest::addColumn<BannerPresence>("banners");

        QTest::newRow("plain") << statement({balanced()}) << true
                               << BannerPresence{.balance = true};
        QTest::newRow("no account") << statement({}) << false << BannerPresence{};

        // Two pages, both listed as scanned: the balance banner is held back although an account
        // is passed.
        ReviewStatement scanned = statement({account(false, 0, 0)}, 2);
        scanned.scannedPages = {1, 2};
        QTest::newRow("wholly scanned: no balance banner")
            << scanned << true << BannerPresence{.scanned = true, .notes = false};
        // With only page 2 of 2 scanned, the balance banner returns beside the scan banner.
        scanned.scannedPages = {2};
        QTest::newRow("one page scanned")
            << scanned << true << BannerPresence{.balance = true, .scanned = true};

        // Three changes to a balanced statement, a row's date note, an account note and a currency
        // hint, raise three more banners in the first row that uses it.
        ReviewAccount dated = balanced();
        dated.rows[0].dateNote = QStringLiteral("year unknown (no statement period found)");
        dated.notes = {QStringLiteral("account note")};
        ReviewStatement all = statement({dated});
        all.hints.otherCurrency = 2;
        QTest::newRow("year, date order and account notes")
            << all << true
            << BannerPresence{.balance = true, .year = true, .dateOrder = true, .notes = true};
        // Without an account the balance and notes banners go, but year and date order stay: they
        // are judged from the statement, not from the chosen account.
        QTest::newRow("account notes need the account")
            << all << false << BannerPresence{.year = true, .dateOrder = true};
        // Warnings belong to the statement, so they raise the notes banner even when no account is
        // given.
        all.warnings = {QStringLiteral("warning")};
        QTest::newRow("warnings without an account")
            << all << false << BannerPresence{.year = true, .dateOrder = true, .notes = true};
    }
    void presence() {
        QFETCH(ReviewStatement, statement);
        QFETCH(bool, withAccount);
        QFETCH(BannerPresence, banners);
        // Points into the local copy that QFETCH made, so it stays valid for the comparison. Null
        // stands for no account.
        const ReviewAccount *account =
            withAccount && !statement.accounts.isEmpty() ? &statement.accounts[0] : nullptr;
        QCOMPARE(BannerPresence::of(statement, account), banners);
    }

    // Statement warnings come before the account's own notes.
    void notesOrder() {
        ReviewStatement s = statement({balanced()});
        s.warnings = {QStringLiteral("w")};
        s.accounts[0].notes = {QStringLiteral("a")};
        QCOMPARE(bannerNotes(s, &s.accounts[0]), QStringList({"w", "a"}));
    }

    // `suspects` is the number of likely wrong rows, handed to the banner from outside and not
    // worked out from the account.
    void balanceStates_data() {
        QTest::addColumn<ReviewAccount>("account");
        QTest::addColumn<qsizetype>("suspects");
        QTest::addColumn<State>("state");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("arithmetic");
        QTest::addColumn<QString>("hint");
        // Show Likely Rows, Export Anyway, Undo "Checked"
        QTest::addColumn<QList<bool>>("buttons");

        QTest::newRow("bank proven")
            << balanced() << qsizetype(0) << State::proven
            << "Balances: the rows add up to the statement’s closing balance"
            << "Opening 100.00 + money in 50.00 − money out 20.00 = 130.00 · statement says 130.00"
            << "" << QList<bool>{false, false, false};

        // The sums are the same as in the row before; only the origin of the two balances differs.
        // That is enough for a weaker state, since balances taken from the rows cannot reveal a
        // row missing at either end.
        ReviewAccount running = balanced();
        running.endsFromRunningBalance = true;
        QTest::newRow("bank running balance only")
            << running << qsizetype(0) << State::runningBalanceOnly
            << "Adds up, worked out from the running balance"
            << "Opening 100.00 + money in 50.00 − money out 20.00 = 130.00 · statement says 130.00"
            << "The statement’s own opening and closing balance weren’t found, so a row missing "
               "before the first or after the last printed balance wouldn’t show. Type them in "
               "with Balances… to check against them."
            << QList<bool>{false, false, false};

        // The empty third argument means that no closing balance is known, and it is printed as
        // "?". The rows still give 100.00 + 50.00 = 150.00.
        ReviewAccount noClosing = account(false, 10000, {}, {{5000, {}}});
        const QString uncheckedTitle =
            "Balance not checked: the opening or closing balance wasn’t found";
        const QString uncheckedHint =
            "Enter them with Balances… to check the rows, or confirm with Export Anyway.";
        QTest::newRow("bank unchecked")
            << noClosing << qsizetype(0) << State::unchecked << uncheckedTitle
            << "Opening 100.00 + money in 50.00 − money out 0.00 = 150.00 · statement says ?"
            << uncheckedHint << QList<bool>{false, true, false};
        // Confirming leaves state, title and hint alone here and only swaps Export Anyway for
        // Undo. A confirmed gap, further down, does change its state.
        noClosing.confirm();
        QTest::newRow("bank unchecked, accepted")
            << noClosing << qsizetype(0) << State::unchecked << uncheckedTitle
            << "Opening 100.00 + money in 50.00 − money out 0.00 = 150.00 · statement says ?"
            << uncheckedHint << QList<bool>{false, false, true};

        // A missing opening balance makes the sum unknown too. The closing balance of 0 is a real
        // value, printed as 0.00 and not as "?".
        ReviewAccount noOpening = account(false, {}, 0, {{5000, {}}});
        QTest::newRow("bank without opening")
            << noOpening << qsizetype(0) << State::unchecked << uncheckedTitle
            << "Opening ? + money in 50.00 − money out 0.00 = ? · statement says 0.00"
            << uncheckedHint << QList<bool>{false, true, false};

        // The statement says 12.34 more than the rows give.
        ReviewAccount gap = account(false, 0, 101234, {{100000, {}}});
        // 1,012.34 − 1,000.00 = 12.34. A bank statement that says more than its rows give lacks
        // money in.
        QTest::newRow("bank gap, no suspects")
            << gap << qsizetype(0) << State::gap << "Doesn’t balance: off by 12.34"
            << "Opening 0.00 + money in 1,000.00 − money out 0.00 = 1,000.00 · statement says "
               "1,012.34"
            << "A missing money-in row of 12.34 would explain it."
            << QList<bool>{false, true, false};
        // Suspects add a sentence in front of the hint and turn on the first button; state and
        // title stay as they were.
        QTest::newRow("bank gap, three suspects")
            << gap << qsizetype(3) << State::gap << "Doesn’t balance: off by 12.34"
            << "Opening 0.00 + money in 1,000.00 − money out 0.00 = 1,000.00 · statement says "
               "1,012.34"
            << "3 rows to look at first. A missing money-in row of 12.34 would explain it."
            << QList<bool>{true, true, false};
        // Once accepted, the gap can still be looked into: the likely rows stay on offer, and Undo
        // takes the place of Export Anyway.
        gap.confirm();
        QTest::newRow("bank gap accepted")
            << gap << qsizetype(3) << State::gapAccepted
            << "Doesn’t balance (off by 12.34). You checked it and can export it."
            << "Opening 0.00 + money in 1,000.00 − money out 0.00 = 1,000.00 · statement says "
               "1,012.34"
            << "3 rows to look at first. A missing money-in row of 12.34 would explain it."
            << QList<bool>{true, false, true};

        // A card: charges are negative rows; the new balance grows with them.
        ReviewAccount card = account(true, 20000, 26000, {{-8000, {}}, {2000, {}}});
        // For a card, rows are subtracted from the opening balance: 200.00 − (−80.00 + 20.00) =
        // 260.00. The text shows the negative row as charges and the positive one as payments.
        QTest::newRow("card proven")
            << card << qsizetype(0) << State::proven
            << "Balances: the rows add up to the statement’s closing balance"
            << "Previous 200.00 + charges 80.00 − payments and credits 20.00 = new balance 260.00 "
               "· statement says 260.00"
            << "" << QList<bool>{false, false, false};
        // A copy, so the flag does not reach the card used above.
        ReviewAccount cardRunning = card;
        cardRunning.endsFromRunningBalance = true;
        QTest::newRow("card running balance only")
            << cardRunning << qsizetype(0) << State::runningBalanceOnly
            << "Adds up, worked out from the running balance"
            << "Previous 200.00 + charges 80.00 − payments and credits 20.00 = new balance 260.00 "
               "· statement says 260.00"
            << "The statement’s own opening and closing balance weren’t found, so a row missing "
               "before the first or after the last printed balance wouldn’t show. Type them in "
               "with Balances… to check against them."
            << QList<bool>{false, false, false};
        ReviewAccount cardUnchecked = account(true, {}, {}, {{-8000, {}}});
        QTest::newRow("card unchecked")
            << cardUnchecked << qsizetype(0) << State::unchecked << uncheckedTitle
            << "Previous ? + charges 80.00 − payments and credits 0.00 = new balance ? · "
               "statement says ?"
            << uncheckedHint << QList<bool>{false, true, false};
        // The statement says 12.34 more than the rows give: a missing charge.
        ReviewAccount cardGap = account(true, 20000, 27234, {{-8000, {}}, {2000, {}}});
        // 272.34 − 260.00 = 12.34, the same sign as the bank's gap but the opposite advice: a card
        // that owes more than its rows give lacks money out. One suspect also gets the singular
        // "row".
        QTest::newRow("card gap")
            << cardGap << qsizetype(1) << State::gap << "Doesn’t balance: off by 12.34"
            << "Previous 200.00 + charges 80.00 − payments and credits 20.00 = new balance 260.00 "
               "· statement says 272.34"
            << "1 row to look at first. A missing money-out row of 12.34 would explain it."
            << QList<bool>{true, true, false};
        // Negative gaps show their size, grouped.
        ReviewAccount cardLower = account(true, 20000, 20000 - 123456 + 6000, {{-6000, {}}});
        // The closing balance is 200.00 − 1,234.56 + 60.00 = -974.56 while the rows give 260.00,
        // so the gap is −1,234.56. The title drops the sign; the direction shows only in the hint,
        // which now asks for money in.
        cardLower.confirm();
        QTest::newRow("card gap accepted, negative")
            << cardLower << qsizetype(0) << State::gapAccepted
            << "Doesn’t balance (off by 1,234.56). You checked it and can export it."
            << "Previous 200.00 + charges 60.00 − payments and credits 0.00 = new balance 260.00 "
               "· statement says -974.56"
            << "A missing money-in row of 1,234.56 would explain it."
            << QList<bool>{false, false, true};
    }
    void balanceStates() {
        QFETCH(ReviewAccount, account);
        QFETCH(qsizetype, suspects);
        QFETCH(State, state);
        QFETCH(QString, title);
        QFETCH(QString, arithmetic);
        QFETCH(QString, hint);
        QFETCH(QList<bool>, buttons);
        const BalanceBannerContent content = BalanceBannerContent::of(account, suspects);
        QCOMPARE(content.state, state);
        QCOMPARE(content.title, title);
        QCOMPARE(content.arithmetic, arithmetic);
        QCOMPARE(content.hint, hint);
        // Same order as the `buttons` column: likely rows, export, undo. Swapping two here would
        // still compile.
        QCOMPARE((QList<bool>{content.showLikelyRows, content.exportAnyway, content.undoChecked}),
                 buttons);
    }

    // Valid years run from 1900 to 2200, both included, which leaves 0 free to mean "invalid" in
    // the table.
    void years_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year"); // 0: invalid
        QTest::newRow("1899") << "1899" << 0;
        QTest::newRow("1900") << "1900" << 1900;
        QTest::newRow("2200") << "2200" << 2200;
        QTest::newRow("2201") << "2201" << 0;
        // Spaces are refused both here and at the end of the text, not trimmed away.
        QTest::newRow("space inside") << "20 00" << 0;
        QTest::newRow("empty") << "" << 0;
        // A leading plus is allowed, but a minus is not, even before a year that is in range.
        QTest::newRow("plus") << "+1999" << 1999;
        QTest::newRow("minus") << "-2000" << 0;
        QTest::newRow("sign alone") << "+" << 0;
        // Too large for any built-in integer type; it has to be refused and not wrap round into
        // the range.
        QTest::newRow("30 digits") << QString(30, u'9') << 0;
        // Also 30 characters, yet valid: the value decides, not the length.
        QTest::newRow("leading zeros") << QString(26, u'0') + "2024" << 2024;
        // The digits of 2024 in another script; only ASCII ones are accepted.
        QTest::newRow("other digits") << QString::fromUtf8("٢٠٢٤") << 0;
        QTest::newRow("trailing space") << "2024 " << 0;
    }
    void years() {
        QFETCH(QString, text);
        QFETCH(int, year);
        QCOMPARE(validYear(text), year ? std::optional<int>(year) : std::nullopt);
    }

    // One statement gains details from row to row, so each subtitle builds on the settings before
    // it.
    void subtitles_data() {
        QTest::addColumn<ReviewStatement>("statement");
        QTest::addColumn<QString>("subtitle");
        ReviewStatement s = statement({balanced()}, 3);
        QTest::newRow("no period") << s << "3 pages · 2 rows · dates read MM/DD (US)";
        // A start without an end is not shown, so the subtitle stays as it was.
        s.periodStart = Day{2026, 3, 1};
        QTest::newRow("start only") << s << "3 pages · 2 rows · dates read MM/DD (US)";
        s.periodEnd = Day{2026, 3, 31};
        // The date order changes two things at once: how the period is written and the closing
        // words about how dates are read.
        s.dateOrder = DateOrder::dayFirst;
        // The added card brings in the word "card" and leaves the count at 2 rows.
        s.accounts.append(account(true, 0, 0));
        QTest::newRow("period and card")
            << s
            << "01/03/2026 – 31/03/2026 · 3 pages · 2 rows · card · dates read DD/MM (UK, EU, AU)";
    }
    void subtitles() {
        QFETCH(ReviewStatement, statement);
        QFETCH(QString, subtitle);
        QCOMPARE(headerSubtitle(statement), subtitle);
    }

    // The number is used when there is one; otherwise the index counted from 1, so index 1 gives
    // "Account 2".
    void accountLabels() {
        ReviewAccount a = balanced();
        a.number = QStringLiteral("1234");
        QCOMPARE(accountLabel(a, 0), QStringLiteral("Account …1234"));
        a.number.clear();
        QCOMPARE(accountLabel(a, 1), QStringLiteral("Account 2"));
    }

    // The share is not constant: 1000 gives 400, two fifths, but two fifths of 1500 would be 600
    // and the result is 500. The flag brings 1000 down to 240.
    void previewWidths() {
        QCOMPARE(previewWidth(1000, false), 400);
        QCOMPARE(previewWidth(1000, true), 240);
        QCOMPARE(previewWidth(1500, false), 500);
    }
};

TAMBERLODE_TEST(BannerRulesTest)
#include "BannerRulesTest.moc"
