/*
 * Checks how a header line becomes a table: its kind, the role and span of its labels, and the
 * column a figure belongs to. Specs such as "Date@50;Amount@300" become positioned words, go
 * through tableHeader, and come back as short names for comparison. The label and column steps are
 * also called directly with hand-made labels, so distances can be set to the point. Qt Test runs a
 * slot ending in _data first and then calls its partner once per row.
 */
#include "ParserFixtures.h"
#include "TamberlodeKit/reading/ParserRun.h"
#include "tests/TestRegistry.h"

#include <QTest>

using namespace tamberlode;
using namespace tamberlode::StatementParser;

namespace {

// "Date@50;Post Date@90" -> cells at those x positions.
QList<Word> headerWords(const QString &spec) {
    QList<Word> out;
    for (const QString &cell : spec.split(';')) {
        // Each cell has to hold an '@', because its second part is read as the x. The text may
        // have spaces: "Post Date@90" gives Post at 90 to 110 and Date at 113 to 133.
        const auto parts = cell.split('@');
        out += fixtures::words({parts[0], parts[1].toDouble()}, 100);
    }
    return out;
}

QString roleName(Role role) {
    // The role's numeric value is the index, so the names have to stand in the order of Role's
    // values.
    static const char *names[] = {"date",   "desc",    "debit", "credit",
                                  "amount", "balance", "ref",   "other"};
    return names[int(role)];
}

QString kindName(const std::optional<Table> &table) {
    // A refused header becomes "none", so the data rows can expect it in the same column as a
    // kind.
    if (!table)
        return "none";
    switch (table->kind) {
    case Table::Kind::ledger:
        return "ledger";
    case Table::Kind::grid:
        return "grid";
    case Table::Kind::skip:
        return "skip";
    }
    return {};
}

// The text is "amount" whatever the role, so labels built here differ in role and span alone.
Label money(double minX, double maxX, Role role = Role::amount) {
    return {role, "amount", minX, maxX};
}

} // namespace

class ParserHeaderTest : public QObject {
    Q_OBJECT

private slots:
    void header_data() {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("roles"); // of a ledger's labels

        QTest::newRow("bank ledger") << "Date@50;Description@100;Withdrawals@300;Deposits@380;"
                                        "Balance@460"
                                     << "ledger"
                                     << "date desc debit credit balance";
        QTest::newRow("two date columns") << "Trans Date@40;Post Date@100;Description@160;"
                                             "Amount@400"
                                          << "ledger"
                                          << "date date desc amount";
        QTest::newRow("unnamed column") << "Posting Date@40;Description@120;Amount@300;"
                                           "Balance@380;Notes@460"
                                        << "ledger"
                                        << "date desc amount balance other";
        // Three of five labels are known, 3 / 5 = 60 percent, which is still enough. The next row
        // adds another unknown one, 3 / 6 = 50 percent, and the line is no longer a header.
        QTest::newRow("exactly 60 percent") << "Date@50;Description@100;Amount@200;Foo@300;Bar@400"
                                            << "ledger"
                                            << "date desc amount other other";
        QTest::newRow("50 percent") << "Date@50;Description@100;Amount@200;Foo@300;Bar@400;"
                                       "Baz@500"
                                    << "none"
                                    << "";
        // One cell may give two labels: a desc label, and one of role other for the words left
        // over at its end.
        QTest::newRow("longest phrase in a long cell")
            << "Date@10;Merchant Name or Transaction Description Here Now@60;Amount@400"
            << "ledger"
            << "date desc other amount";
        QTest::newRow("date column without the word date") << "Posted@50;Description@100;Amount@300"
                                                           << "ledger"
                                                           << "date desc amount";
        QTest::newRow("refined date word") << "Date/Time@50;Description@100;Amount@300"
                                           << "ledger"
                                           << "date desc amount";
        QTest::newRow("refined header word") << "Date@50;Description@100;Withdrawal/Charge@300"
                                             << "ledger"
                                             << "date desc debit";
        // A date and a money column without a description give a table of kind skip, while a
        // description and an amount without a date, below, give no table.
        QTest::newRow("date amount") << "Date@50;Amount@300"
                                     << "skip"
                                     << "";
        QTest::newRow("date balance") << "Date@50;Balance@300"
                                      << "skip"
                                      << "";
        QTest::newRow("no date") << "Description@50;Amount@300"
                                 << "none"
                                 << "";
        // Check, date and amount side by side, twice over, make a grid. The number has to come
        // before the date: without it, or with the date first, the rows below expect skip.
        QTest::newRow("check grid") << "Check@50;Date@100;Amount@160;Check@300;Date@350;"
                                       "Amount@410"
                                    << "grid"
                                    << "";
        QTest::newRow("grid without check numbers") << "Date@100;Amount@160;Date@350;Amount@410"
                                                    << "skip"
                                                    << "";
        QTest::newRow("checks number first") << "Number@50;Date@100;Amount@160"
                                             << "grid"
                                             << "";
        QTest::newRow("checks dated first") << "Date@50;Check No@100;Amount@160"
                                            << "skip"
                                            << "";
        // A title beside Amount makes a ledger although nothing labels its date and description
        // columns, so two cells give three roles.
        QTest::newRow("title and amount") << "Payments@50;Amount@400"
                                          << "ledger"
                                          << "date desc amount";
        QTest::newRow("two-word title and amount") << "Detail Continued@50;Amount@400"
                                                   << "ledger"
                                                   << "date desc amount";
        QTest::newRow("money title and amount") << "Credits@50;Amount@400"
                                                << "ledger"
                                                << "date desc amount";
        QTest::newRow("column label and amount") << "Balance@50;Amount@400"
                                                 << "none"
                                                 << "";
        QTest::newRow("title with a number and amount") << "Page 2@50;Amount@400"
                                                        << "none"
                                                        << "";
        QTest::newRow("title, amount and more") << "Payments@50;Amount@300;Total@400"
                                                << "none"
                                                << "";
        QTest::newRow("summary box") << "Opening Balance@50;Closing Balance@150;Interest@250"
                                     << "none"
                                     << "";
        QTest::newRow("punctuation only") << "--@50;**@100"
                                          << "none"
                                          << "";
        // Date, Description and Amount, then Balance columns up to the count.
        const auto manyColumns = [](int count) {
            // The three fixed columns count towards the total, so the loop starts at 3 and 64
            // columns hold 61 balances. The first balance stands at 160 + 60 * 3 = 340.
            QStringList cells{"Date@0", "Description@60", "Amount@160"};
            for (int i = 3; i < count; ++i)
                cells << QStringLiteral("Balance@%1").arg(160 + 60 * i);
            return cells.join(';');
        };
        QTest::newRow("64 columns") << manyColumns(64) << "ledger"
                                    << "date desc amount" + QString(" balance").repeated(61);
        QTest::newRow("65 columns") << manyColumns(65) << "none"
                                    << "";
    }
    void header() {
        QFETCH(QString, cells);
        QFETCH(QString, kind);
        QFETCH(QString, roles);
        const auto table = tableHeader(headerWords(cells));
        QCOMPARE(kindName(table), kind);
        // Roles are compared for ledgers only. QCOMPARE leaves the function when the kinds differ,
        // so the table holds a value once this branch is reached.
        if (kind == "ledger") {
            QStringList names;
            for (const Label &l : table->columns.labels)
                names << roleName(l.role);
            QCOMPARE(names.join(' '), roles);
        }
    }

    void mergedUnnamedLabelsKeepTheirSpan() {
        const auto table = tableHeader(
            headerWords("Date@10;Merchant Name or Transaction Description Here Now@60;Amount@400"));
        QVERIFY(table);
        // Index 2 follows date and desc. The span runs from the start of "Here" to the end of
        // "Now", 20 + 3 + 15 = 38 pt, so the gap between the joined words counts too.
        const Label &other = table->columns.labels[2];
        QCOMPARE(other.text, QString("here now"));
        QCOMPARE(other.maxX - other.minX, 4 * 5 + 3 + 3 * 5.0);
    }

    // Each range starts 8 pt left of its group's first label, so a cell holds
    // its own check number.
    void gridRangesStartAtEachGroup() {
        const auto table =
            tableHeader(headerWords("Check@50;Date@100;Amount@160;Check@300;Date@350;Amount@410"));
        QVERIFY(table);
        QCOMPARE(table->ranges.size(), 2);
        // The groups' first labels stand at 50 and 300, giving 50 - 8 = 42 and 300 - 8 = 292. The
        // first range ends where the second starts, and the last has no right limit.
        QCOMPARE(table->ranges[0], (ColumnRange{42, 292}));
        QCOMPARE(table->ranges[1].lo, 292.0);
        QCOMPARE(table->ranges[1].hi, std::numeric_limits<double>::max());
    }

    void refine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("role");
        QTest::addColumn<int>("matched");
        // Words of two different roles cancel out: the label stays other and no match is counted.
        QTest::newRow("two roles") << "date amount" << int(Role::other) << 0;
        QTest::newRow("one header word") << "withdrawal charge" << int(Role::debit) << 2;
        QTest::newRow("no header word") << "notes" << int(Role::other) << 0;
        QTest::newRow("part of a word") << "dated" << int(Role::other) << 0;
        QTest::newRow("same role twice") << "debit charges" << int(Role::debit) << 2;
    }
    void refine() {
        QFETCH(QString, text);
        QFETCH(int, role);
        QFETCH(int, matched);
        Label label{Role::other, text, 0, 10};
        int count = 0;
        refineLabel(label, count);
        QCOMPARE(int(label.role), role);
        QCOMPARE(count, matched);
    }

    void amountColumn_data() {
        QTest::addColumn<QList<Label>>("labels");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("x1");
        QTest::addColumn<int>("label"); // -1: none
        QTest::addColumn<bool>("ambiguous");

        const QList<Label> farRight{money(330, 380, Role::debit), money(430, 480, Role::credit)};
        // From the figure's right edge at 300 to the first label at 330 it is 30 pt, over the
        // limit of 25.
        QTest::newRow("more than 25 pt left") << farRight << 270.0 << 300.0 << -1 << false;
        QTest::newRow("under the column") << farRight << 340.0 << 380.0 << 0 << false;
        // The figure lies 10 pt right of the first label and 14 pt left of the second: the first
        // wins, but the choice is ambiguous. At 7 and 11 pt, in the next row, it no longer is,
        // although the difference is still 4.
        QTest::newRow("close call")
            << QList<Label>{money(190, 210), money(214, 234)} << 200.0 << 220.0 << 0 << true;
        QTest::newRow("near enough")
            << QList<Label>{money(193, 213), money(211, 231)} << 200.0 << 220.0 << 0 << false;
        QTest::newRow("clear winner")
            << QList<Label>{money(190, 210), money(220, 240)} << 200.0 << 220.0 << 0 << false;
        QTest::newRow("tie keeps label order")
            << QList<Label>{money(190, 210), money(210, 230)} << 200.0 << 220.0 << 0 << true;
        QTest::newRow("too far") << QList<Label>{money(100, 120)} << 200.0 << 220.0 << -1 << false;
        QTest::newRow("balance column counts")
            << QList<Label>{money(100, 120, Role::balance)} << 100.0 << 120.0 << 0 << false;
        QTest::newRow("only text columns")
            << QList<Label>{{Role::desc, "description", 200, 220}} << 200.0 << 220.0 << -1 << false;
        // Amount titled at 300 to 330, figures flush right in a column that
        // runs to the Balance label at 450.
        const QList<Label> wide{money(300, 330), money(450, 490, Role::balance)};
        // The figure starts 30 pt right of the title's end and still belongs to it. Starting at
        // 380, 50 pt off, it has no column, and once its end passes 450 the Balance label takes
        // it.
        QTest::newRow("wide column, flush right") << wide << 360.0 << 400.0 << 0 << false;
        QTest::newRow("wide column, starts too far") << wide << 380.0 << 400.0 << -1 << false;
        QTest::newRow("wide column, nearer the next label") << wide << 370.0 << 455.0 << 1 << false;
        QTest::newRow("wide column, crosses the next label")
            << QList<Label>{money(300, 330), {Role::other, "notes", 390, 420}} << 340.0 << 395.0
            << -1 << false;
        // The result is an index into the full list: the text column in front still counts, so the
        // answer is 1, not 0.
        QTest::newRow("skips text columns")
            << QList<Label>{{Role::desc, "description", 200, 220}, money(240, 260)} << 235.0
            << 255.0 << 1 << false;
    }
    void amountColumn() {
        QFETCH(QList<Label>, labels);
        QFETCH(double, x0);
        QFETCH(double, x1);
        QFETCH(int, label);
        QFETCH(bool, ambiguous);
        // The qualifier is needed: inside the class the plain name finds this test slot, not the
        // parser's function.
        const auto choice = StatementParser::amountColumn(labels, x0, x1);
        QCOMPARE(choice ? int(choice->label) : -1, label);
        // Rows expecting -1 have no choice to look at, so their ambiguous value goes unchecked.
        if (choice)
            QCOMPARE(choice->ambiguous, ambiguous);
    }

    void columnSpanReachesTheNextLabel() {
        const QList<Label> labels{money(50, 60), money(100.5, 110), money(300, 320)};
        QCOMPARE(columnSpan(labels, 50), (ColumnRange{46, 96.5}));
        // A span starts 4 pt left of the given x and ends 4 pt left of the next label. Asked for
        // 100, the label at 100.5 counts as the column itself, not as the next one, so the span
        // ends at 300 - 4 = 296.
        QCOMPARE(columnSpan(labels, 100), (ColumnRange{96, 296}));
        QCOMPARE(columnSpan(labels, 300).hi, std::numeric_limits<double>::max());
    }
};

TAMBERLODE_TEST(ParserHeaderTest)
#include "ParserHeaderTest.moc"
