/*
 * Checks the scoring of a parsed statement against its truth rows, from reading the truth file to
 * the final ratios. csvRows splits text into fields, cents reads an amount, and loadTruth turns a
 * file into truth rows or a FileError with a line number. score then pairs truth with parsed rows,
 * counts each kind of mistake and notes which ones passed without a flag or warning. parsedRow and
 * quietResult build results that raise no warning, so a test adds just the trouble it is about.
 */
#include "TamberlodeKit/reading/Scoring.h"
#include "tests/TestRegistry.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace tamberlode;

// addColumn and QFETCH can carry only types known to Qt's meta-type system, hence these three.
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(QList<tamberlode::TruthRow>)
Q_DECLARE_METATYPE(QList<tamberlode::Transaction>)

namespace {

// By default a row has no balance, no flags and page 1. Being unflagged matters: a wrong row
// without flags is what score counts as silent.
Transaction parsedRow(Day date, const QString &description, qint64 cents,
                      std::optional<qint64> balance = std::nullopt, QStringList flags = {},
                      int page = 1) {
    Transaction row;
    row.date = date;
    row.description = description;
    row.cents = cents;
    row.balance = balance;
    row.page = page;
    row.flags = flags;
    return row;
}

// One account that reconciles and says nothing, so only the rows decide.
StatementResult quietResult(const QList<Transaction> &rows) {
    AccountResult account;
    account.number = QStringLiteral("2048");
    // The balances don't have to agree with the rows. scoresRows passes rows that don't add up to
    // zero and still expects no warning, so the reconciled flag is taken as given.
    account.opening = 0;
    account.closing = 0;
    account.reconciled = true;
    account.transactions = rows;
    StatementResult result;
    result.accounts = {account};
    return result;
}

// Parsed rows hold a Day and truth rows ISO text, so each date exists twice. march2 must stay the
// same day as m2, and march3 the same as m3, or exact matches become date errors.
const Day march2{2026, 3, 2};
const Day march3{2026, 3, 3};
const QString m2 = QStringLiteral("2026-03-02");
const QString m3 = QStringLiteral("2026-03-03");
const QString maple = QStringLiteral("MAPLE STREET MARKET");
const QString heron = QStringLiteral("BLUE HERON CAFE");
// Any flag will do; details show only "[flagged]", not this text.
const QStringList flagged{QStringLiteral("amount read from a total")};

// Writes the bytes without text mode, so the line endings under test reach the disk unchanged. A
// failed open or a short write gives an empty path. The file is closed on return, before the
// caller reads it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    return path;
}

} // namespace

class ScoringTest : public QObject {
    Q_OBJECT

private slots:
    void splitsCsv_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::newRow("empty") << "" << QList<QStringList>{};
        // A line break ends a row and doesn't start another, so a trailing one leaves no empty row
        // behind.
        QTest::newRow("final line break adds no row") << "a,b\n" << QList<QStringList>{{"a", "b"}};
        QTest::newRow("no final line break") << "a,b\nc" << QList<QStringList>{{"a", "b"}, {"c"}};
        QTest::newRow("crlf like lf") << "a,b\r\nc,d\r\n"
                                      << QList<QStringList>{{"a", "b"}, {"c", "d"}};
        QTest::newRow("cr like lf") << "a,b\rc,d\r" << QList<QStringList>{{"a", "b"}, {"c", "d"}};
        // Inside quotes a carriage return is data and is kept as it is, not turned into a line
        // feed.
        QTest::newRow("cr inside quotes stays")
            << "\"a\rb\",c\r" << QList<QStringList>{{"a\rb", "c"}};
        // Two commas separate three fields, all of them empty.
        QTest::newRow("empty fields") << ",,\n" << QList<QStringList>{{"", "", ""}};
        // Unlike empty text, which has no rows, a blank line between others is kept as a row.
        QTest::newRow("blank line is one empty field")
            << "a\n\nb" << QList<QStringList>{{"a"}, {""}, {"b"}};
        // The comma inside the quotes stays in the field, and each doubled quote becomes one quote
        // mark.
        QTest::newRow("quoted comma and doubled quote")
            << "1,\"CAFE, \"\"THE\"\" BEAN\",2\n"
            << QList<QStringList>{{"1", "CAFE, \"THE\" BEAN", "2"}};
        QTest::newRow("line break inside quotes")
            << "\"a\nb\",c" << QList<QStringList>{{"a\nb", "c"}};
        // Text after the closing quote is added to the same field until the next comma.
        QTest::newRow("text after closing quote")
            << "\"ab\"c,d" << QList<QStringList>{{"abc", "d"}};
        // A quote switches quoting on or off wherever it stands and is itself dropped. In a"b,c"d
        // the comma is therefore quoted, and one field, ab,cd, remains.
        QTest::newRow("quote inside a field opens quotes")
            << "a\"b,c\"d" << QList<QStringList>{{"ab,cd"}};
        // A missing closing quote is no error: the comma and the line break after it are swallowed
        // into the last field.
        QTest::newRow("unterminated quote keeps the rest")
            << "\"a,b\nc" << QList<QStringList>{{"a,b\nc"}};
    }
    void splitsCsv() {
        QFETCH(QString, text);
        QFETCH(QList<QStringList>, rows);
        QCOMPARE(Scoring::csvRows(text), rows);
    }

    void readsAmounts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("cents");
        // A cell must have exactly the type of its column, so a bare std::nullopt can't be used in
        // the table.
        const std::optional<qint64> none;
        QTest::newRow("negative") << "-12.34" << std::optional<qint64>(-1234);
        QTest::newRow("positive") << "1234.56" << std::optional<qint64>(123456);
        QTest::newRow("zero") << "0.00" << std::optional<qint64>(0);
        // Spaces and tabs around the number are trimmed before it is read.
        QTest::newRow("blanks around") << " 1.05\t" << std::optional<qint64>(105);
        // Twelve digits before the point is the longest accepted amount. In cents it has fourteen
        // digits, far below the limit of qint64; the row with thirteen digits is refused.
        QTest::newRow("twelve digits")
            << "999999999999.99" << std::optional<qint64>(Q_INT64_C(99999999999999));
        // Exactly two decimals are required, so 12.3 is refused and not read as 12.30.
        QTest::newRow("one decimal") << "12.3" << none;
        QTest::newRow("no decimals") << "12" << none;
        // Truth amounts are plain numbers: grouping commas and currency signs are refused, not
        // skipped.
        QTest::newRow("grouped") << "1,234.56" << none;
        QTest::newRow("currency sign") << "$12.34" << none;
        QTest::newRow("thirteen digits") << "1234567890123.00" << none;
        QTest::newRow("empty") << "" << none;
        // The only sign accepted is one minus at the very front.
        QTest::newRow("plus") << "+1.00" << none;
        QTest::newRow("no whole part") << ".50" << none;
        // Other digits count as unreadable even though Unicode classes them as digits.
        QTest::newRow("arabic-indic digits") << QStringLiteral("١.٠٠") << none;
        QTest::newRow("minus inside") << "1-2.00" << none;
        QTest::newRow("minus after") << "12.00-" << none;
        QTest::newRow("two minus signs") << "--12.00" << none;
        QTest::newRow("minus alone") << "-" << none;
    }
    void readsAmounts() {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, cents);
        QCOMPARE(Scoring::cents(text), cents);
    }

    void normalizesDescriptions_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("normalized");
        // Letters become upper case and each run of other characters becomes one space, so ". "
        // and " #" both shrink to a single space.
        QTest::newRow("case and punctuation") << "Maple St. Market #42"
                                              << "MAPLE ST MARKET 42";
        QTest::newRow("ends and runs") << "  a--b   c  "
                                       << "A B C";
        // Accented letters are kept with their accents, while the dash separates words like any
        // other punctuation.
        QTest::newRow("letters of other scripts")
            << QStringLiteral("Café Zürich–Bäckerei") << QStringLiteral("CAFÉ ZÜRICH BÄCKEREI");
        // Nothing is left once the spaces at the ends are removed.
        QTest::newRow("only punctuation") << "*** / ***"
                                          << "";
    }
    void normalizesDescriptions() {
        QFETCH(QString, description);
        QFETCH(QString, normalized);
        QCOMPARE(Scoring::normalizedDescription(description), normalized);
    }

    void loadsTruthFiles() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // One file holds the header and four row shapes: with a balance, with three fields, too
        // short, and with an empty fourth field.
        const QByteArray lf = "date,description,amount,balance\n"
                              "2026-03-02,\"MAPLE STREET MARKET, \"\"NORTH\"\"\",-84.23,3130.32\n"
                              "2026-03-03,BLUE HERON CAFE,-6.75\n"
                              "short,row\n"
                              "2026-03-04,NO BALANCE,12.00,\n";
        // The header and the row with two fields are left out without an error. A missing balance
        // and an empty one both load as no balance.
        const QList<TruthRow> want{
            {m2, QStringLiteral("MAPLE STREET MARKET, \"NORTH\""), -8423, 313032},
            {m3, heron, -675, std::nullopt},
            {QStringLiteral("2026-03-04"), QStringLiteral("NO BALANCE"), 1200, std::nullopt}};

        // std::get throws if loadTruth gave a FileError, so an unexpected refusal fails the test.
        const auto read = Scoring::loadTruth(writeFile(dir, "lf.truth.csv", lf));
        QCOMPARE(std::get<QList<TruthRow>>(read), want);
        for (const char *end : {"\r\n", "\r"}) {
            QByteArray other = lf;
            // No field in the text contains a line feed, so replacing all of them changes line
            // endings only and the wanted rows stay the same.
            other.replace("\n", end);
            QCOMPARE(
                std::get<QList<TruthRow>>(Scoring::loadTruth(writeFile(dir, "other.csv", other))),
                want);
        }
        // A file with nothing but a header is valid and gives an empty list.
        QCOMPARE(std::get<QList<TruthRow>>(
                     Scoring::loadTruth(writeFile(dir, "header.csv", "date,description,amount\n"))),
                 QList<TruthRow>{});
    }

    void refusesUnreadableAmounts_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<QString>("reason");
        QTest::newRow("minus inside") << QByteArray("2026-03-02,A,-1.00\n2026-03-03,B,1-2.00\n")
                                      << "line 3: the amount \"1-2.00\" can't be read";
        QTest::newRow("no decimals")
            << QByteArray("2026-03-02,A,12\n") << "line 2: the amount \"12\" can't be read";
        // An empty amount is an error, whereas an empty balance is allowed.
        QTest::newRow("empty amount")
            << QByteArray("2026-03-02,A,\n") << "line 2: the amount \"\" can't be read";
        QTest::newRow("balance") << QByteArray("2026-03-02,A,1.00,x\n")
                                 << "line 2: the balance \"x\" can't be read";
        QTest::newRow("after a description over two lines, cr ends")
            << QByteArray("2026-03-02,\"A\rB\",1.00\r2026-03-03,C,one\r")
            << "line 4: the amount \"one\" can't be read";
    }
    void refusesUnreadableAmounts() {
        QFETCH(QByteArray, rows);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = writeFile(dir, "bad.truth.csv", "date,description,amount\n" + rows);
        const auto read = Scoring::loadTruth(path);
        QVERIFY(std::holds_alternative<FileError>(read));
        // Path and reason are compared together, so the error must name the file it came from.
        QCOMPARE(std::get<FileError>(read), (FileError{path, reason}));
    }

    void scoresRows_data() {
        QTest::addColumn<QList<TruthRow>>("truth");
        QTest::addColumn<QList<Transaction>>("parsed");
        // correct, amountWrong, descWrong, dateWrong, missed, extra, balanceWrong, silentWrong
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QStringList>("details");

        // Descriptions are compared in normalized form: the different case and the full stop don't
        // matter.
        QTest::newRow("exact, balance right")
            << QList<TruthRow>{{m2, QStringLiteral("Maple Street Market."), -8423, 313032}}
            << QList<Transaction>{parsedRow(march2, maple, -8423, 313032)}
            << QList<int>{1, 0, 0, 0, 0, 0, 0, 0} << QStringList{};
        // The row still counts as correct, because the balance is tallied separately. A balance
        // that wasn't read counts as wrong but not as silently wrong.
        QTest::newRow("exact, balance not read")
            << QList<TruthRow>{{m2, maple, -8423, 313032}}
            << QList<Transaction>{parsedRow(march2, maple, -8423)}
            << QList<int>{1, 0, 0, 0, 0, 0, 1, 0}
            << QStringList{"balance read wrong: 2026-03-02 MAPLE STREET MARKET want 3130.32 got ?"};
        // Without a truth balance the parsed one is ignored, however odd it is.
        QTest::newRow("exact, no balance expected")
            << QList<TruthRow>{{m2, maple, -8423, std::nullopt}}
            << QList<Transaction>{parsedRow(march2, maple, -8423, 1)}
            << QList<int>{1, 0, 0, 0, 0, 0, 0, 0} << QStringList{};
        // Date and description agree, so the rows are paired and the swapped digits count as one
        // amount error, not as a missed and an extra row. Nothing flagged it, so it is silent too.
        QTest::newRow("amount wrong, unflagged")
            << QList<TruthRow>{{m2, maple, -8423, std::nullopt}}
            << QList<Transaction>{parsedRow(march2, maple, -8432)}
            << QList<int>{0, 1, 0, 0, 0, 0, 0, 1}
            << QStringList{"amount wrong: 2026-03-02 MAPLE STREET MARKET want -84.23 got -84.32"};
        // A lost minus sign is an amount error like any other. The flag on the row keeps it out of
        // silentWrong.
        QTest::newRow("amount wrong, flagged")
            << QList<TruthRow>{{m2, maple, -8423, std::nullopt}}
            << QList<Transaction>{parsedRow(march2, maple, 8423, std::nullopt, flagged)}
            << QList<int>{0, 1, 0, 0, 0, 0, 0, 0}
            << QStringList{"amount wrong: 2026-03-02 MAPLE STREET MARKET want -84.23 got 84.23 "
                           "[flagged]"};
        // Paired by date and amount. The row has no flag, yet silentWrong stays 0.
        QTest::newRow("description differs, never silent")
            << QList<TruthRow>{{m2, maple, -8423, std::nullopt}}
            << QList<Transaction>{parsedRow(march2, QStringLiteral("MAPLE STREET"), -8423)}
            << QList<int>{0, 0, 1, 0, 0, 0, 0, 0}
            << QStringList{"description differs: 2026-03-02 want \"MAPLE STREET MARKET\" got "
                           "\"MAPLE STREET\""};
        // Paired by description and amount; the day and month are swapped, and a wrong date does
        // count as silent.
        QTest::newRow("date wrong")
            << QList<TruthRow>{{m2, maple, -8423, std::nullopt}}
            << QList<Transaction>{parsedRow(Day{2026, 2, 3}, maple, -8423)}
            << QList<int>{0, 0, 0, 1, 0, 0, 0, 1}
            << QStringList{"date wrong: MAPLE STREET MARKET want 2026-03-02 got 2026-02-03"};
        // Date, description and amount all differ, so nothing pairs the rows. The missed row and
        // the extra row each count as silent, which gives 2.
        QTest::newRow("missed and extra")
            << QList<TruthRow>{{m2, maple, -8423, std::nullopt}}
            << QList<Transaction>{parsedRow(march3, heron, 500, std::nullopt, {}, 2)}
            << QList<int>{0, 0, 0, 0, 1, 1, 0, 2}
            << QStringList{"missed: 2026-03-02 MAPLE STREET MARKET -84.23",
                           "extra: 2026-03-03 BLUE HERON CAFE 5.00 (page 2)"};
        QTest::newRow("flagged extra is not silent")
            << QList<TruthRow>{}
            << QList<Transaction>{parsedRow(march3, heron, 500, std::nullopt, flagged)}
            << QList<int>{0, 0, 0, 0, 0, 1, 0, 0}
            << QStringList{"extra: 2026-03-03 BLUE HERON CAFE 5.00 (page 1) [flagged]"};
        // A parsed row can serve one truth row only. Two of the three copies are used up and the
        // third is extra.
        QTest::newRow("copies pair one to one")
            << QList<TruthRow>{{m2, heron, -675, std::nullopt}, {m2, heron, -675, std::nullopt}}
            << QList<Transaction>{parsedRow(march2, heron, -675), parsedRow(march2, heron, -675),
                                  parsedRow(march2, heron, -675)}
            << QList<int>{2, 0, 0, 0, 0, 1, 0, 1}
            << QStringList{"extra: 2026-03-02 BLUE HERON CAFE -6.75 (page 1)"};
        // The first parsed row shares the date and description, but the exact match behind it must
        // win. Pairing in list order would report an amount error and make the correct row the
        // extra one.
        QTest::newRow("exact pass goes first")
            << QList<TruthRow>{{m2, heron, -675, std::nullopt}}
            << QList<Transaction>{parsedRow(march2, heron, -765), parsedRow(march2, heron, -675)}
            << QList<int>{1, 0, 0, 0, 0, 1, 0, 1}
            << QStringList{"extra: 2026-03-02 BLUE HERON CAFE -7.65 (page 1)"};
        // Each kind of mistake occurs once. silentWrong is 4: amount, date, missed and extra,
        // without description and balance. GONE comes first in the truth but nearly last in the
        // details, because they are grouped by kind.
        QTest::newRow("details by kind, then truth order")
            << QList<TruthRow>{{m3, QStringLiteral("GONE"), 100, std::nullopt},
                               {m2, QStringLiteral("DATE"), 200, std::nullopt},
                               {m2, QStringLiteral("DESC"), 300, std::nullopt},
                               {m2, QStringLiteral("AMOUNT"), 400, std::nullopt},
                               {m2, QStringLiteral("BALANCE"), 500, 500}}
            << QList<Transaction>{parsedRow(march3, QStringLiteral("NEW"), 600),
                                  parsedRow(march3, QStringLiteral("DATE"), 200),
                                  parsedRow(march2, QStringLiteral("DESK"), 300),
                                  parsedRow(march2, QStringLiteral("AMOUNT"), 401),
                                  parsedRow(march2, QStringLiteral("BALANCE"), 500, 501)}
            << QList<int>{1, 1, 1, 1, 1, 1, 1, 4}
            << QStringList{"balance read wrong: 2026-03-02 BALANCE want 5.00 got 5.01",
                           "amount wrong: 2026-03-02 AMOUNT want 4.00 got 4.01",
                           "description differs: 2026-03-02 want \"DESC\" got \"DESK\"",
                           "date wrong: DATE want 2026-03-02 got 2026-03-03",
                           "missed: 2026-03-03 GONE 1.00",
                           "extra: 2026-03-03 NEW 6.00 (page 1)"};
    }
    void scoresRows() {
        QFETCH(QList<TruthRow>, truth);
        QFETCH(QList<Transaction>, parsed);
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, details);
        // quietResult reconciles and reconciliation is expected, so perfect() below depends on the
        // rows alone.
        const StatementScore s =
            Scoring::score(QStringLiteral("id"), truth, quietResult(parsed), true);
        QCOMPARE((QList<int>{s.correct, s.amountWrong, s.descWrong, s.dateWrong, s.missed, s.extra,
                             s.balanceWrong, s.silentWrong}),
                 counts);
        QCOMPARE(s.details, details);
        QCOMPARE(s.truthCount, truth.size());
        QCOMPARE(s.parsedCount, parsed.size());
        QVERIFY(!s.warned);
        // mid(1, 6) takes the counts from amountWrong to balanceWrong. correct and silentWrong
        // stay out: the first is no mistake, and the second repeats mistakes already counted.
        QCOMPARE(s.perfect(), counts.mid(1, 6) == QList<int>(6, 0));
    }

    void warningsSilenceNothingButCount() {
        const QList<TruthRow> truth{{m2, maple, -8423, std::nullopt}};
        // Starts from the same wrong amount as the unflagged case in scoresRows, where silentWrong
        // is 1.
        StatementResult result = quietResult({parsedRow(march2, maple, -8432)});
        result.accounts[0].reconciled = false;
        result.accounts[0].opening = 100;
        const StatementScore s = Scoring::score(QStringLiteral("unbalanced"), truth, result, true);
        QVERIFY(s.warned);
        QCOMPARE(s.amountWrong, 1);
        // A warning about the whole result covers its wrong rows: the mistake is still counted,
        // but it is no longer silent.
        QCOMPARE(s.silentWrong, 0);
        QVERIFY(!s.reconciled);
        QVERIFY(!s.perfect());
        QCOMPARE(s.warnings, result.notes());
        QCOMPARE(s.id, QStringLiteral("unbalanced"));

        // Each case starts from a fresh quiet result with a correct row, so the one flag set next
        // is the only cause of the warning.
        result = quietResult({parsedRow(march2, maple, -8423)});
        result.flags = QStringList{QStringLiteral("Page 2 has no text layer")};
        QVERIFY(Scoring::score(QString(), truth, result, true).warned);
        result = quietResult({parsedRow(march2, maple, -8423)});
        // Flags on an account warn just as flags on the result do.
        result.accounts[0].flags = QStringList{QStringLiteral("rows may be missing")};
        QVERIFY(Scoring::score(QString(), truth, result, true).warned);
    }

    void perfectNeedsTheExpectedReconciliation() {
        const QList<TruthRow> truth{{m2, maple, -8423, std::nullopt}};
        const StatementResult result = quietResult({parsedRow(march2, maple, -8423)});
        QVERIFY(Scoring::score(QString(), truth, result, true).perfect());
        // Reconciling when that wasn't expected also spoils a perfect score; the two must agree.
        QVERIFY(!Scoring::score(QString(), truth, result, false).perfect());
        // With no accounts there is nothing to contradict, yet the result must not count as
        // reconciled.
        QVERIFY(!Scoring::score(QString(), truth, StatementResult{}, false).reconciled);
    }

    void ratios() {
        // Nothing to find and nothing found: each ratio is 1.0 and no division by zero takes
        // place.
        StatementScore none;
        QCOMPARE(none.recall(), 1.0);
        QCOMPARE(none.precision(), 1.0);
        QCOMPARE(none.amountAccuracy(), 1.0);

        const QList<TruthRow> truth{{m2, maple, -8423, std::nullopt},
                                    {m3, heron, -675, std::nullopt}};
        const StatementScore nothingParsed =
            Scoring::score(QString(), truth, StatementResult{}, false);
        // No rows were parsed here either, but rows were expected, so precision is 0.0 and not the
        // 1.0 of the empty score.
        QCOMPARE(nothingParsed.precision(), 0.0);
        QCOMPARE(nothingParsed.recall(), 0.0);
        QCOMPARE(nothingParsed.missed, 2);
        QCOMPARE(nothingParsed.silentWrong, 0); // no accounts: the result warns

        // The first row is exact, the second has a wrong amount, and the last two fit no free
        // truth row and are extra.
        const StatementScore half = Scoring::score(
            QString(), truth,
            quietResult({parsedRow(march2, maple, -8423), parsedRow(march3, heron, -765),
                         parsedRow(march3, maple, 1), parsedRow(march3, maple, 2)}),
            true);
        // One correct row out of two in the truth.
        QCOMPARE(half.recall(), 0.5);
        // One correct row out of four parsed, so extra rows lower precision but not recall.
        QCOMPARE(half.precision(), 0.25);
        QCOMPARE(half.matched(), 2);
        // Measured over the two matched rows, one of which has the right amount; the extra rows
        // play no part.
        QCOMPARE(half.amountAccuracy(), 0.5);
    }
};

TAMBERLODE_TEST(ScoringTest)
#include "ScoringTest.moc"
