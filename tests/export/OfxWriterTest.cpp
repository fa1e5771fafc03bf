/*
 * Pins down the OFX text that Exporter produces, mostly by comparing exact strings. Whole
 * documents go through linesOf, which splits them so that tests can address a line by its number;
 * single transactions go through afterFitID, which drops the part before the description fields.
 * Most document tests start from cafeStatement and change one thing, so a wrong line points to
 * that change. The line numbers assume the layout in workedExample: each further row moves the
 * lines after the transactions down by one.
 */
#include "TamberlodeKit/export/OfxWriter.h"
#include "TamberlodeKit/export/OfxWriterInternal.h"
#include "tests/TestRegistry.h"
#include "tests/export/ExportFixtures.h"

#include <QTimeZone>
#include <QtTest>

#include <limits>

using namespace tamberlode;
using namespace tamberlode::exportfixtures;

namespace {

// Fixed, so that DTSERVER in the expected documents can be a constant.
const QDateTime now(QDate(2026, 3, 7), QTime(14, 30, 5), QTimeZone::utc());

// The worked example: a checking account 1234 for March 2026 in dollars,
// closing at 1000.00, with one card purchase.
ReviewStatement cafeStatement() {
    ReviewAccount checking = account("1234", {row(-450, QStringLiteral("CARD PURCHASE CAFÉ"))});
    checking.closing = 100000;
    ReviewStatement result = statement("March", {checking});
    result.periodStart = Day{2026, 3, 1};
    result.periodEnd = Day{2026, 3, 31};
    // Three dollar signs against one pound sign make the currency USD.
    result.hints.dollarSigns = 3;
    result.hints.poundSigns = 1;
    return result;
}

QStringList linesOf(const ReviewStatement &statement, const ExportOptions &options = {}) {
    // Only the first account is written, so the statement must have at least one.
    const QString document = Exporter::ofxDocument(statement, statement.accounts[0], options, now);
    // A document without a final line break gives an empty list, so a check on the number of lines
    // fails.
    if (!document.endsWith(QLatin1String("\r\n")))
        return {};
    // Cutting off the last break first keeps split() from adding an empty line at the end.
    QStringList lines = document.chopped(2).split(QLatin1String("\r\n"));
    lines.prepend(QString()); // so that lines[n] is line n
    return lines;
}

// The part of a transaction line after its FITID.
QString afterFitID(const ReviewRow &row, const ExportOptions &options = {}) {
    const QString line = Exporter::ofxTransaction(0, row, options, {QStringLiteral("F")});
    // "<FITID>F" is 8 characters long, so the result begins with whatever follows the id:
    // CHECKNUM, NAME or the closing tag.
    return line.mid(line.indexOf(QLatin1String("<FITID>F")) + 8);
}

} // namespace

class OfxWriterTest : public QObject {
    Q_OBJECT

private slots:
    void workedExample() {
        const QStringList lines = linesOf(cafeStatement());
        // The document has 20 lines; the empty entry that linesOf puts in front makes 21.
        QCOMPARE(lines.size(), 21);
        const QStringList header{"OFXHEADER:100",    "DATA:OFXSGML",
                                 "VERSION:102",      "SECURITY:NONE",
                                 "ENCODING:USASCII", "CHARSET:1252",
                                 "COMPRESSION:NONE", "OLDFILEUID:NONE",
                                 "NEWFILEUID:NONE",  ""};
        // Nine header lines and the blank line that divides them from the body.
        QCOMPARE(lines.mid(1, 10), header);
        const QStringList body{
            "<OFX>",
            "<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS>"
            "<DTSERVER>20260307143005<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>",
            "<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>",
            "<STMTRS><CURDEF>USD<BANKACCTFROM><BANKID>000000000<ACCTID>1234"
            "<ACCTTYPE>CHECKING</BANKACCTFROM>",
            "<BANKTRANLIST><DTSTART>20260301<DTEND>20260331",
            "<STMTTRN><TRNTYPE>DEBIT<DTPOSTED>20260307<TRNAMT>-4.50"
            "<FITID>222e762f995219e53df605be<NAME>CARD PURCHASE CAFE</STMTTRN>",
            "</BANKTRANLIST>",
            "<LEDGERBAL><BALAMT>1000.00<DTASOF>20260331</LEDGERBAL>",
            "</STMTRS></STMTTRNRS></BANKMSGSRSV1>",
            "</OFX>"};
        QCOMPARE(lines.mid(11), body);
    }

    // Fixed ids for known input. Importers use FITID to recognise transactions they already have,
    // so a change in how ids are made would bring old rows in again as new ones. The two equal
    // rows must also differ from each other.
    void fitIDVectors() {
        const ReviewAccount coffee =
            account("1234", {row(-450, "Coffee-shop #12"), row(-450, "Coffee-shop #12")});
        QCOMPARE(Exporter::fitIDs(coffee),
                 (QStringList{"8d12254a075d9c27fb98d517", "365944fe3c6faa8cc30b1c33"}));
    }

    // The same purchases exported again must keep their ids even when other rows come or go around
    // them. A repeat of a row still counts: the third row is the second coffee in both lists and
    // gets the same id in both, but not that of the first coffee.
    void fitIDsStayAcrossExports() {
        const QStringList ids =
            Exporter::fitIDs(account("1234", {row(-450, "Coffee-shop #12"), row(100, "Refund"),
                                              row(-450, "Coffee-shop #12")}));
        // Letter case and the punctuation between words don't count; neither
        // do other rows before it, nor row ids.
        const QStringList again =
            Exporter::fitIDs(account("1234", {row(-450, "  COFFEE shop 12 "), row(7, "New"),
                                              row(-450, "coffee / shop-12")}));
        QCOMPARE(again[0], ids[0]);
        QCOMPARE(again[2], ids[2]);
        QVERIFY(ids[0] != ids[2]);
        QCOMPARE(QSet<QString>(ids.begin(), ids.end()).size(), 3);
        // The account number is part of what the id is made from, so the same row in another
        // account gets another id.
        QVERIFY(Exporter::fitIDs(account("9999", {row(-450, "Coffee-shop #12")}))[0] != ids[0]);
    }

    void fitIDsUseFullUpperCase() {
        // Account, amount and date are the same in each call, so two ids can differ only through
        // the description.
        const auto id = [](const QString &description) {
            return Exporter::fitIDs(account("1", {row(-1, description)})).first();
        };
        // Full upper case turns the one letter "ß" into "SS"; a letter-by-letter conversion would
        // leave these two ids different.
        QCOMPARE(id(QStringLiteral("Straße")), id(QStringLiteral("STRASSE")));
        // The dash divides words just as the space does, and the trailing emoji adds nothing.
        QCOMPARE(id(QStringLiteral("café–zürich 😀")), id(QStringLiteral("CAFÉ ZÜRICH")));
        // Accents count in the id, although NAME is written without them. Making ids from the
        // folded text would merge these two.
        QVERIFY(id(QStringLiteral("CAFÉ")) != id(QStringLiteral("CAFE")));
    }

    // Reversing the signs turns the amount, the type that follows from it and the ledger balance,
    // but leaves the id alone. Otherwise switching the option between two exports would make the
    // same purchase look new.
    void reversedSignsKeepFitIDs() {
        ExportOptions reversed;
        reversed.reverseSigns = true;
        const QStringList plain = linesOf(cafeStatement());
        const QStringList turned = linesOf(cafeStatement(), reversed);
        QCOMPARE(turned[16], QStringLiteral("<STMTTRN><TRNTYPE>CREDIT<DTPOSTED>20260307"
                                            "<TRNAMT>4.50<FITID>222e762f995219e53df605be"
                                            "<NAME>CARD PURCHASE CAFE</STMTTRN>"));
        QCOMPARE(turned[18], QStringLiteral("<LEDGERBAL><BALAMT>-1000.00<DTASOF>20260331"
                                            "</LEDGERBAL>"));
        QVERIFY(plain[16].contains("<FITID>222e762f995219e53df605be<"));
    }

    // A closing of 50000 on a card is money owed, so it is written as -500.00, and reversal makes
    // it 500.00. The rows are not turned for a card: a purchase of -20.00 is a DEBIT as read.
    void cardAccount_data() {
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("purchaseType");
        QTest::addColumn<QString>("paymentType");

        QTest::newRow("as read") << false << "-500.00"
                                 << "DEBIT"
                                 << "CREDIT";
        QTest::newRow("reversed") << true << "500.00"
                                  << "CREDIT"
                                  << "DEBIT";
    }
    void cardAccount() {
        QFETCH(bool, reverse);
        QFETCH(QString, balance);
        QFETCH(QString, purchaseType);
        QFETCH(QString, paymentType);

        ReviewAccount card = account("4321", {row(-2000, "BOOKS"), row(5000, "PAYMENT")}, true);
        card.closing = 50000;
        ExportOptions options;
        options.reverseSigns = reverse;
        const QStringList lines = linesOf(statement("Card", {card}), options);
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines[13], QStringLiteral("<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1<STATUS>"
                                           "<CODE>0<SEVERITY>INFO</STATUS>"));
        // A card is named by its number alone, without the BANKID and ACCTTYPE of a bank account.
        QCOMPARE(lines[14],
                 QStringLiteral("<CCSTMTRS><CURDEF>USD<CCACCTFROM><ACCTID>4321</CCACCTFROM>"));
        QVERIFY(lines[16].startsWith("<STMTTRN><TRNTYPE>" + purchaseType + "<"));
        QVERIFY(lines[17].startsWith("<STMTTRN><TRNTYPE>" + paymentType + "<"));
        QCOMPARE(lines[19], "<LEDGERBAL><BALAMT>" + balance + "<DTASOF>20260307</LEDGERBAL>");
        QCOMPARE(lines[20], QStringLiteral("</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>"));
    }

    // The balance comes from the printed closing if there is one, else from the opening and the
    // rows. If neither is possible the line stays in the document but is empty, so the number of
    // lines is 22 in each case.
    void ledgerBalance_data() {
        QTest::addColumn<bool>("isCard");
        QTest::addColumn<std::optional<qint64>>("opening");
        QTest::addColumn<std::optional<qint64>>("closing");
        QTest::addColumn<qint64>("secondRow");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<QString>("line");

        const std::optional<qint64> none;
        // QTest wants the exact column type in each cell, hence the wrapped optionals and the
        // qint64 casts in the rows below.
        const auto amount = [](qint64 cents) { return std::optional<qint64>(cents); };
        const QString empty;
        // The rows: -20.00 and the second row's amount.
        QTest::newRow("printed closing")
            << false << none << amount(100000) << qint64(0) << false
            << "<LEDGERBAL><BALAMT>1000.00<DTASOF>20260331</LEDGERBAL>";
        // Opening and rows would give -20.00; the printed 1000.00 wins.
        QTest::newRow("printed closing before the computed one")
            << false << amount(0) << amount(100000) << qint64(0) << false
            << "<LEDGERBAL><BALAMT>1000.00<DTASOF>20260331</LEDGERBAL>";
        // 100.00 - 20.00 + 5.00 = 85.00.
        QTest::newRow("computed closing") << false << amount(10000) << none << qint64(500) << false
                                          << "<LEDGERBAL><BALAMT>85.00<DTASOF>20260331</LEDGERBAL>";
        QTest::newRow("computed closing, reversed")
            << false << amount(10000) << none << qint64(500) << true
            << "<LEDGERBAL><BALAMT>-85.00<DTASOF>20260331</LEDGERBAL>";
        // A card's balance grows with money out; the file shows it as owed.
        QTest::newRow("card, computed closing")
            << true << amount(10000) << none << qint64(500) << false
            << "<LEDGERBAL><BALAMT>-115.00<DTASOF>20260331</LEDGERBAL>";
        // 100.00 owed, plus 20.00 spent, less 5.00 paid is 115.00 owed. That is written as
        // -115.00, and reversal turns it back to 115.00.
        QTest::newRow("card, computed closing, reversed")
            << true << amount(10000) << none << qint64(500) << true
            << "<LEDGERBAL><BALAMT>115.00<DTASOF>20260331</LEDGERBAL>";
        QTest::newRow("no ends") << false << none << none << qint64(500) << false << empty;
        // Adding -2000 to the smallest qint64 would overflow; no balance is written rather than a
        // wrapped one.
        QTest::newRow("rows that cannot be summed")
            << false << amount(0) << none << std::numeric_limits<qint64>::min() << false << empty;
    }
    void ledgerBalance() {
        QFETCH(bool, isCard);
        QFETCH(std::optional<qint64>, opening);
        QFETCH(std::optional<qint64>, closing);
        QFETCH(qint64, secondRow);
        QFETCH(bool, reverse);
        QFETCH(QString, line);

        ReviewStatement s = cafeStatement();
        // A reference, so that the changes below reach the statement that is written.
        ReviewAccount &written = s.accounts[0];
        written.isCard = isCard;
        written.rows = {row(-2000, "BOOKS"), row(secondRow, "PAYMENT")};
        written.opening = opening;
        written.closing = closing;
        ExportOptions options;
        options.reverseSigns = reverse;
        const QStringList lines = linesOf(s, options);
        QCOMPARE(lines.size(), 22);
        QCOMPARE(lines[18], QStringLiteral("</BANKTRANLIST>"));
        QCOMPARE(lines[19], line);
    }

    // A date of the statement's own period wins; a missing one is taken from the rows, start and
    // end separately.
    void period_data() {
        QTest::addColumn<std::optional<Day>>("start");
        QTest::addColumn<std::optional<Day>>("end");
        QTest::addColumn<QList<ReviewRow>>("rows");
        QTest::addColumn<QString>("line");

        const std::optional<Day> none;
        // Out of order on purpose: the earliest date is in the middle and the latest comes first,
        // so taking the first and last rows would give the wrong range.
        const QList<ReviewRow> rows{row(1, "b", Day{2026, 3, 9}), row(1, "a", Day{2026, 2, 27}),
                                    row(1, "c", Day{2026, 3, 2})};
        // With nothing to go by, both dates fall back to 20000101, so the elements still hold a
        // date.
        QTest::newRow("no period, no rows") << none << none << QList<ReviewRow>{}
                                            << "<BANKTRANLIST><DTSTART>20000101<DTEND>20000101";
        QTest::newRow("no period, rows")
            << none << none << rows << "<BANKTRANLIST><DTSTART>20260227<DTEND>20260309";
        QTest::newRow("start only") << std::optional(Day{2026, 2, 1}) << none << rows
                                    << "<BANKTRANLIST><DTSTART>20260201<DTEND>20260309";
        // The row of 9 March lies after the period's end and does not widen it.
        QTest::newRow("period") << std::optional(Day{2026, 2, 1}) << std::optional(Day{2026, 2, 28})
                                << rows << "<BANKTRANLIST><DTSTART>20260201<DTEND>20260228";
    }
    void period() {
        QFETCH(std::optional<Day>, start);
        QFETCH(std::optional<Day>, end);
        QFETCH(QList<ReviewRow>, rows);
        QFETCH(QString, line);
        ReviewStatement s = statement("S", {account("1", rows)});
        s.periodStart = start;
        s.periodEnd = end;
        QCOMPARE(linesOf(s)[15], line);
    }

    // A currency other than the dollar must be strictly ahead of both others; otherwise the code
    // is USD.
    void currency_data() {
        QTest::addColumn<int>("dollars");
        QTest::addColumn<int>("pounds");
        QTest::addColumn<int>("euros");
        QTest::addColumn<QString>("code");

        QTest::newRow("none") << 0 << 0 << 0 << "USD";
        QTest::newRow("pounds") << 1 << 2 << 1 << "GBP";
        QTest::newRow("euros") << 0 << 0 << 1 << "EUR";
        // The dollar has the fewest signs here, yet the tie between the other two still gives USD.
        QTest::newRow("pounds tie euros") << 1 << 3 << 3 << "USD";
        QTest::newRow("pounds tie dollars") << 2 << 2 << 0 << "USD";
    }
    void currency() {
        QFETCH(int, dollars);
        QFETCH(int, pounds);
        QFETCH(int, euros);
        QFETCH(QString, code);
        ReviewStatement s = cafeStatement();
        s.hints.dollarSigns = dollars;
        s.hints.poundSigns = pounds;
        s.hints.euroSigns = euros;
        // The tag after the code is part of the comparison, so that extra characters behind the
        // code would be noticed.
        QVERIFY(linesOf(s)[14].startsWith("<STMTRS><CURDEF>" + code + "<BANKACCTFROM>"));
    }

    void accountFields_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<AccountKind>("kind");
        QTest::addColumn<QString>("accountFrom");

        QTest::newRow("checking") << "1234" << AccountKind::checking
                                  << "<ACCTID>1234<ACCTTYPE>CHECKING";
        QTest::newRow("savings") << "1234" << AccountKind::savings
                                 << "<ACCTID>1234<ACCTTYPE>SAVINGS";
        QTest::newRow("money market")
            << "1234" << AccountKind::moneyMarket << "<ACCTID>1234<ACCTTYPE>MONEYMRKT";
        // The kind does not make an account a card; isCard does. On a bank account the card kind
        // falls back to CHECKING.
        QTest::newRow("card kind on a bank account")
            << "1234" << AccountKind::card << "<ACCTID>1234<ACCTTYPE>CHECKING";
        // A missing number is written as 0000, so that ACCTID is not empty.
        QTest::newRow("no number") << "" << AccountKind::checking << "<ACCTID>0000<ACCTTYPE>";
        QTest::newRow("escaped") << "1<2" << AccountKind::checking << "<ACCTID>1&lt;2<ACCTTYPE>";
    }
    void accountFields() {
        QFETCH(QString, number);
        QFETCH(AccountKind, kind);
        QFETCH(QString, accountFrom);
        ReviewStatement s = cafeStatement();
        s.accounts[0].number = number;
        s.accounts[0].kind = kind;
        QVERIFY2(linesOf(s)[14].contains(accountFrom), qPrintable(linesOf(s)[14]));
    }

    // An account without a number still gets fixed ids. The row is the one from the worked
    // example, whose id under account 1234 is a different one.
    void accountWithoutNumberKeysOnAnEmptyNumber() {
        QCOMPARE(Exporter::fitIDs(account("", {row(-450, QStringLiteral("CARD PURCHASE CAFÉ"))})),
                 QStringList{"3819f7a3e3eaca830bdcdc9f"});
    }

    // NAME takes up to 32 characters of the escaped text. MEMO appears only when NAME had to be
    // cut, and then starts again from the beginning of the description.
    void transactionTail_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("tail");

        const QString letters40 = QString(40, u'x');
        const QString letters30 = QString(30, u'y');
        QTest::newRow("40 letters cut")
            << letters40 << qint64(-1)
            << "<NAME>" + letters40.left(32) + "<MEMO>" + letters40 + "</STMTTRN>";
        QTest::newRow("escaped") << "A&B" << qint64(-1) << "<NAME>A&amp;B</STMTTRN>";
        // The 30 letters and "&amp;" make 35 characters. A cut at 32 would leave "&a", so the
        // whole escape moves out of NAME.
        QTest::newRow("escape never split")
            << letters30 + "&zz" << qint64(-1)
            << "<NAME>" + letters30 + "<MEMO>" + letters30 + "&amp;zz</STMTTRN>";
        // The limit itself still fits, so there is no MEMO.
        QTest::newRow("exactly 32")
            << QString(32, u'z') << qint64(-1) << "<NAME>" + QString(32, u'z') + "</STMTTRN>";
        QTest::newRow("trimmed, inner spaces stay")
            << "  A  B\t" << qint64(-1) << "<NAME>A  B</STMTTRN>";
        QTest::newRow("ligatures folded") << QStringLiteral("A\uFB03nity Wa\uFB04e House")
                                          << qint64(-1) << "<NAME>Affinity Waffle House</STMTTRN>";
        QTest::newRow("accents and full width folded")
            << QStringLiteral("Crème Brûlée ＡＢＣ１") << qint64(-1)
            << "<NAME>Creme Brulee ABC1</STMTTRN>";
        // Five spaces: the two around the Japanese word, one for each of its two characters, and
        // one for the euro sign.
        QTest::newRow("other scripts become spaces")
            << QStringLiteral("Café 東京 €5") << qint64(-1) << "<NAME>Cafe     5</STMTTRN>";
        // The syllable can be decomposed into three letters, but it must still count as one
        // character: one space for it and one on each side.
        QTest::newRow("a syllable is one space")
            << QStringLiteral("A 한 B") << qint64(-1) << "<NAME>A   B</STMTTRN>";
        QTest::newRow("DEL and controls become spaces")
            << QStringLiteral("a\u007Fb\nc") << qint64(-1) << "<NAME>a b c</STMTTRN>";
        // An empty NAME element would not be valid; it is left out.
        QTest::newRow("empty name left out")
            << QStringLiteral("東京") << qint64(-1) << "</STMTTRN>";
        QTest::newRow("blank description") << "" << qint64(5) << "</STMTTRN>";
        // CHECKNUM goes before NAME, and the description keeps its number.
        QTest::newRow("cheque") << "Check 1042" << qint64(100)
                                << "<CHECKNUM>1042<NAME>Check 1042</STMTTRN>";
    }
    void transactionTail() {
        QFETCH(QString, description);
        QFETCH(qint64, cents);
        QFETCH(QString, tail);
        QCOMPARE(afterFitID(row(cents, description)), tail);
    }

    void memoIsCutWithoutSplittingAnEscape() {
        // The 253 letters and one "&amp;" would make 258 characters, over the limit of 255, so the
        // memo ends after the letters.
        const QString description = QString(253, u'm') + QStringLiteral("&&");
        const QString tail = afterFitID(row(-1, description));
        // 6 is the length of "<MEMO>" and 10 that of "</STMTTRN>", which leaves the bare memo.
        const QString memo = tail.mid(tail.indexOf("<MEMO>") + 6).chopped(10);
        QCOMPARE(memo, QString(253, u'm'));
        // 51 escapes of 5 characters fill the 255 exactly.
        const QString longer = afterFitID(row(-1, QString(300, u'&')));
        QCOMPARE(longer.mid(longer.indexOf("<MEMO>") + 6).chopped(10),
                 QStringLiteral("&amp;").repeated(51));
    }

    // A description that is a cheque word and a number makes the type CHECK whichever way the
    // money went; otherwise the sign decides, with zero as CREDIT. The type CHECK and the CHECKNUM
    // element come and go together.
    void transactionTypes_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("checkNumber");

        QTest::newRow("debit") << "Shop" << qint64(-1) << "DEBIT" << false;
        QTest::newRow("credit") << "Pay" << qint64(1) << "CREDIT" << false;
        QTest::newRow("zero is credit") << "Fee" << qint64(0) << "CREDIT" << false;
        QTest::newRow("cheque out") << "CHECK 1042" << qint64(-12000) << "CHECK" << true;
        QTest::newRow("cheque in") << "cheque 7" << qint64(500) << "CHECK" << true;
        // The longest number that CHECKNUM takes; one digit more and the row is no longer typed as
        // a cheque.
        QTest::newRow("12 digits") << "chk 123456789012" << qint64(-1) << "CHECK" << true;
        // Only a plain number fits CHECKNUM; others are typed by their sign.
        QTest::newRow("13 digits") << "chk 1234567890123" << qint64(-1) << "DEBIT" << false;
        // chequeNumber accepts these digits, as TableWriterTest shows, but the OFX file does not,
        // so the row falls back to its sign.
        QTest::newRow("other numerals")
            << QStringLiteral("check ١٢") << qint64(1) << "CREDIT" << false;
    }
    void transactionTypes() {
        QFETCH(QString, description);
        QFETCH(qint64, cents);
        QFETCH(QString, type);
        QFETCH(bool, checkNumber);
        const QString line = Exporter::ofxTransaction(0, row(cents, description), {}, {"F"});
        QVERIFY(line.startsWith("<STMTTRN><TRNTYPE>" + type + "<DTPOSTED>"));
        QCOMPARE(line.contains("<CHECKNUM>"), checkNumber);
    }

    void asciiText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ascii");

        // Markup characters pass through unchanged; escaping is a separate step.
        QTest::newRow("printable") << " ~AZ09&<>"
                                   << " ~AZ09&<>";
        QTest::newRow("controls and DEL") << QStringLiteral("\t\r\n\u007F") << "    ";
        // The emoji is two UTF-16 units but gives one space. The accented letter gives a space
        // too: asciiText does not fold accents, so NAME needs that done beforehand.
        QTest::newRow("one space per scalar") << QStringLiteral("é😀x") << "  x";
    }
    void asciiText() {
        QFETCH(QString, text);
        QFETCH(QString, ascii);
        QCOMPARE(Exporter::asciiText(text), ascii);
    }

    void timestampIsUtc() {
        // 16:30:05 at two hours east of UTC is 14:30:05 in UTC. Writing the local time would be
        // two hours off.
        const QDateTime local(QDate(2026, 3, 7), QTime(16, 30, 5), QTimeZone(7200));
        QCOMPARE(Exporter::ofxTimestamp(local), QStringLiteral("20260307143005"));
    }
};

TAMBERLODE_TEST(OfxWriterTest)
#include "OfxWriterTest.moc"
