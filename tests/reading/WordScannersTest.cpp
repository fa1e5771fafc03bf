// The hand-written readers of amount and date words against the patterns they
// stand for: every group of every word must come out as the pattern gives it.
#include "TamberlodeKit/reading/AmountWord.h"
#include "TamberlodeKit/reading/SlashDate.h"
#include "TamberlodeKit/reading/TextPatterns.h"
#include "tests/TestRegistry.h"

#include <QRandomGenerator>
#include <QtTest>

#include <array>

using namespace tamberlode;

namespace {

enum class Reader { amount, slashDate };

// The patterns the readers stand for, compiled as the library compiles its own.
const QRegularExpression &oracle(Reader reader) {
    static const QRegularExpression amount = regex(QStringLiteral(
        R"(^(\()?([+-])?([$£€])?\s?([+-])?(\d{1,3}(?:,\d{3})+|\d+)\.(\d{2})(\))?(-)?(CR|DR|Cr|Dr|cr|dr)?$)"));
    static const QRegularExpression slashDate =
        regex(QStringLiteral(R"(^(\d{1,2})/(\d{1,2})(?:/(\d{2}|\d{4}))?$)"));
    return reader == Reader::amount ? amount : slashDate;
}

MatchGroups groupsOf(std::initializer_list<QStringView> parts) {
    MatchGroups groups;
    for (const QStringView part : parts)
        groups.append(part.isEmpty() ? std::nullopt : std::optional(part.toString()));
    return groups;
}

// What a reader makes of the word, group for group as its pattern.
std::optional<MatchGroups> scanned(Reader reader, const QString &word) {
    if (reader == Reader::amount) {
        const auto a = AmountWord::scan(word);
        if (!a)
            return std::nullopt;
        return groupsOf({a->open, a->sign, a->currency, a->innerSign, a->whole, a->cents, a->close,
                         a->trailingMinus, a->marker});
    }
    const auto d = SlashDate::scan(word);
    if (!d)
        return std::nullopt;
    return groupsOf({d->first, d->second, d->year});
}

// Characters either reader must tell apart: other scripts' digits (one beyond
// the basic plane), numbers that are no digits, every kind of white space the
// patterns take and some they do not, line breaks and a lone surrogate.
const QStringList &awkwardCharacters() {
    static const QStringList characters{QStringLiteral("٣"),
                                        QStringLiteral("１"),
                                        QStringLiteral("\U0001D7D8"),
                                        QStringLiteral("²"),
                                        QStringLiteral("½"),
                                        QStringLiteral("\u00A0"),
                                        " ",
                                        "\t",
                                        "\n",
                                        "\r",
                                        QStringLiteral("\u2007"),
                                        QStringLiteral("\u180E"),
                                        QStringLiteral("\u200B"),
                                        QStringLiteral("\u3000"),
                                        QString(QChar(0xD835)),
                                        "x",
                                        "R",
                                        "r"};
    return characters;
}

// A word built the way the pattern reads one, each part present by chance,
// then bent by a few edits from the pattern's own alphabet and the awkward
// characters: most words land on or next to the pattern's edge.
QString nearWord(QRandomGenerator &random, const QList<QStringList> &parts,
                 const QStringList &alphabet) {
    QString word;
    for (const QStringList &choices : parts)
        word += choices[random.bounded(int(choices.size()))];
    const auto character = [&] {
        const QStringList &from = random.bounded(4) == 0 ? awkwardCharacters() : alphabet;
        return from[random.bounded(int(from.size()))];
    };
    for (int edits = random.bounded(3); edits > 0; --edits) {
        const qsizetype at = random.bounded(int(word.size()) + 1);
        switch (random.bounded(3)) {
        case 0:
            word.insert(at, character());
            break;
        case 1:
            word.remove(at, 1);
            break;
        default:
            word.replace(at, 1, character());
        }
    }
    return word;
}

// A few runs of ASCII digits, each 1 to `longest` long.
QStringList digitRuns(QRandomGenerator &random, int longest) {
    QStringList runs;
    for (int i = 0; i < 3; ++i)
        runs << QString::number(random.bounded(1000000)).left(1 + random.bounded(longest));
    return runs;
}

} // namespace

class WordScannersTest : public QObject {
    Q_OBJECT

private slots:
    // What the readers are held to: each group of the pattern in its place,
    // absent where it took no part, and no words with other scripts' digits.
    void oracleGroupsKeepAbsentPlaces() {
        QCOMPARE(firstMatchGroups(oracle(Reader::slashDate), "3/5"),
                 (MatchGroups{QStringLiteral("3"), QStringLiteral("5"), std::nullopt}));
        QCOMPARE(firstMatchGroups(oracle(Reader::slashDate), "3/5/24"),
                 (MatchGroups{QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("24")}));
        QCOMPARE(firstMatchGroups(oracle(Reader::slashDate), "3-5"), std::nullopt);
        QCOMPARE(firstMatchGroups(oracle(Reader::slashDate), QStringLiteral("3/٥")), std::nullopt);
    }

    void wordAsThePattern_data() {
        QTest::addColumn<Reader>("reader");
        QTest::addColumn<QString>("word");
        for (const char *word :
             {"1,234.56", "1234.56", "12,34.56", "1,2345.67", "1234,567.00", "12,345,67.00",
              "1,234,",   "+1.00",   "+-1.00",   "--1.00",    "+$-1.00",     "$+1.00",
              "- 1.00",   " +1.00",  "+ -1.00",  "(1.00)-CR", "1.00)",       "1.00cR",
              "1.00dR",   "1.00Dr",  "1.00C",    "1.00CRr",   "1.00-)",      "1.00\n",
              "1.00\n\n", "1.00\r",  "1.00-\n",  "\n1.00",    "1.0",         "1.000",
              ".00",      "1.",      ""})
            QTest::newRow(word) << Reader::amount << QString::fromUtf8(word);
        QTest::newRow("no-break space") << Reader::amount << QStringLiteral("$\u00A01.00");
        QTest::newRow("mongolian vowel separator")
            << Reader::amount << QStringLiteral("$\u180E1.00");
        QTest::newRow("zero-width space") << Reader::amount << QStringLiteral("$\u200B1.00");
        QTest::newRow("two spaces") << Reader::amount << QStringLiteral("$ \u20071.00");
        QTest::newRow("arabic-indic whole") << Reader::amount << QStringLiteral("١.00");
        QTest::newRow("arabic-indic in a group") << Reader::amount << QStringLiteral("1,٢34.00");
        QTest::newRow("digit beyond the basic plane")
            << Reader::amount << QStringLiteral("\U0001D7D8.00");
        QTest::newRow("pound and euro") << Reader::amount << QStringLiteral("£€1.00");

        for (const char *word :
             {"3/5", "03/05/24", "03/05/2024", "1/2/123", "1/2/12345", "123/4", "1/234", "1/2/",
              "/1/2", "1//2", "1/2\n", "1/2/24\n", "1/2\n\n", "1/2 ", "1/2/24/"})
            QTest::newRow(word) << Reader::slashDate << QString::fromUtf8(word);
        QTest::newRow("arabic-indic year") << Reader::slashDate << QStringLiteral("1/2/٢٤");
        QTest::newRow("arabic-indic day") << Reader::slashDate << QStringLiteral("1/٢");
        QTest::newRow("digit beyond the basic plane, date")
            << Reader::slashDate << QStringLiteral("\U0001D7D8/1");
    }

    void wordAsThePattern() {
        QFETCH(Reader, reader);
        QFETCH(QString, word);
        QCOMPARE(scanned(reader, word), firstMatchGroups(oracle(reader), word));
    }

    void randomWordsAsThePatterns() {
        QRandomGenerator random(11);
        const QStringList amountAlphabet =
            QStringLiteral("0 7 9 , . + - ( ) $ £ € C D c d").split(u' ');
        const QStringList dateAlphabet{"0", "1", "2", "9", "/"};
        std::array<int, 2> matched{};
        for (int round = 0; round < 20000; ++round) {
            const QList<QStringList> amountParts{
                {"", "("},
                {"", "+", "-"},
                {"", "$", QStringLiteral("£"), QStringLiteral("€")},
                {"", " ", QStringLiteral("\u00A0")},
                {"", "+", "-"},
                random.bounded(2) ? digitRuns(random, 6)
                                  : QStringList{"1,234", "12,345,678", "999,000"},
                {"."},
                {"00", "45", "7"},
                {"", ")"},
                {"", "-"},
                {"", "CR", "DR", "Cr", "Dr", "cr", "dr"}};
            const QList<QStringList> dateParts{digitRuns(random, 3),
                                               {"/"},
                                               digitRuns(random, 3),
                                               {"", "/"},
                                               {"", "24", "2024", "202"}};
            for (const auto &[reader, word] :
                 {std::pair{Reader::amount, nearWord(random, amountParts, amountAlphabet)},
                  std::pair{Reader::slashDate, nearWord(random, dateParts, dateAlphabet)}}) {
                const auto expected = firstMatchGroups(oracle(reader), word);
                QVERIFY2(scanned(reader, word) == expected, qPrintable(word));
                matched[int(reader)] += expected.has_value();
            }
        }
        // Words on both sides of the edge, or the comparison shows little.
        for (const int count : matched)
            QVERIFY(count > 2000 && count < 18000);
    }
};

TAMBERLODE_TEST(WordScannersTest)
#include "WordScannersTest.moc"
