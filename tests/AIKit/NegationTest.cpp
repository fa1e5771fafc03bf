/*
 * Runs the negation finder over short English and Spanish phrases and pins down what it returns at
 * each stage. Text is first split into words, cues such as "not" or "excluded" are then found
 * among those words, each cue gets a scope of word indexes it negates, and a phrase or character
 * range is finally judged against that scope. Cues and scopes count words from 0, while the ranges
 * count characters of the original text with the end left out.
 */
#include "AIKit/Negation.h"
#include "tests/TestRegistry.h"

#include <QtTest>

#include <algorithm>

using namespace tamberlode;

namespace {

// "first-last" then ">" (reaches following) or "<" (preceding), "!" when closing.
QString describe(const QList<Negation::Cue> &cues) {
    QStringList parts;
    for (const Negation::Cue &cue : cues)
        parts << QStringLiteral("%1-%2%3%4")
                     .arg(cue.first)
                     .arg(cue.last)
                     .arg(cue.reach == Negation::Reach::following ? ">" : "<")
                     .arg(cue.closing ? "!" : "");
    // With no cues this gives an empty string, which is what the rows expecting no cue compare
    // against.
    return parts.join(' ');
}

// A QSet has no fixed iteration order, so the indexes are sorted before they can be compared with
// a written list.
QList<qsizetype> sorted(const QSet<qsizetype> &set) {
    QList<qsizetype> list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data feeds rows to the slot of
// the same name without the suffix. Q_OBJECT in a .cpp file also needs the .moc include at the
// end.
class NegationTest : public QObject {
    Q_OBJECT

private slots:
    void words() {
        // The text comes back in lower case, without accents and with a straight apostrophe, but
        // ranges still refer to the input: the two spaces and "¿" put "NÓ" at 19 to 21. The mark
        // after a word is kept with it, or nullopt at the end of the text.
        const QString text = QStringLiteral("Don’t-stop, now.  ¿NÓ");
        const QList<Negation::Word> words = Negation::words(text);
        QCOMPARE(words.size(), 3);
        QCOMPARE(words[0], (Negation::Word{"don't-stop", {0, 10}, false, QChar(','), true}));
        QCOMPARE(words[1], (Negation::Word{"now", {12, 15}, true, QChar('.'), false}));
        QCOMPARE(words[2], (Negation::Word{"no", {19, 21}, false, std::nullopt, true}));
    }

    void wordsEndAtADanglingJoiner() {
        // An apostrophe or hyphen belongs to a word only when a letter follows it directly, so
        // "rock'n" keeps its inner apostrophe and loses the trailing "'-".
        const QList<Negation::Word> words = Negation::words(QStringLiteral("rock'n'- roll' x"));
        QStringList texts;
        for (const Negation::Word &word : words)
            texts << word.text;
        QCOMPARE(texts, QStringList({"rock'n", "roll", "x"}));
    }

    void cues_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("cues");
        QTest::newRow("no pets") << "No pets allowed"
                                 << "0-0>";
        // The cue spans words 1 to 2, "not available", and points back to "Parking" because
        // nothing is left ahead to negate.
        QTest::newRow("not available") << "Parking: not available."
                                       << "1-2<";
        QTest::newRow("answer no") << "Is breakfast included? No."
                                   << "3-3<!";
        // Before a number, a capitalised "No" gives no cue, with or without a dot. The lower case
        // "no 12" below still negates.
        QTest::newRow("number dot") << "No. 5"
                                    << "";
        QTest::newRow("number") << "No 12"
                                << "";
        QTest::newRow("lower number") << "no 12"
                                      << "0-0>";
        // Fixed expressions such as "no problem", "no later" and "not only" contain a negating
        // word but negate nothing, whereas "no longer" is a cue of two words.
        QTest::newRow("idiom") << "no problem"
                               << "";
        QTest::newRow("no later") << "no later than"
                                  << "";
        QTest::newRow("not only") << "not only this"
                                  << "";
        QTest::newRow("no longer") << "no longer open"
                                   << "0-1>";
        QTest::newRow("not at end") << "I think not"
                                    << "2-2<!";
        // A capitalised "No" at the end counts as an answer after a question mark or colon, but
        // not after a plain word, where it may name a button.
        QTest::newRow("named No") << "I pressed No."
                                  << "";
        QTest::newRow("answer after colon") << "Pets: No."
                                            << "1-1<!";
        QTest::newRow("cannot go") << "We cannot go"
                                   << "1-2<";
        QTest::newRow("don't") << "don’t eat"
                               << "0-0>";
        QTest::newRow("outside of") << "outside of hours"
                                    << "0-1>";
        QTest::newRow("outside alone") << "outside hours"
                                       << "0-0>";
        QTest::newRow("excl") << "excl. tax"
                              << "0-0>";
        QTest::newRow("spanish") << "todos menos uno, sin gluten"
                                 << "1-1> 3-3>";
        QTest::newRow("menos alone") << "menos uno"
                                     << "";
        QTest::newRow("post cue") << "weekends excluded"
                                  << "1-1<";
        // "off" points back to a day, a number or a name. It gives no cue after "Turn", before
        // "request" or as the first word.
        QTest::newRow("mondays off") << "Mondays off"
                                     << "1-1<";
        QTest::newRow("number off") << "5 off"
                                    << "1-1<";
        QTest::newRow("name off") << "Ana off today"
                                  << "1-1<";
        QTest::newRow("turn off") << "Turn off the lights"
                                  << "";
        QTest::newRow("off request") << "Friday off request"
                                     << "";
        QTest::newRow("off first") << "off today"
                                   << "";
        QTest::newRow("other than") << "other than fish"
                                    << "0-1>";
        QTest::newRow("apart from") << "apart from fish"
                                    << "0-1>";
        // "but" is a cue after "Everything" or before "not", yet not between two plain nouns. In
        // "fish but not meat" both "but" and "not" are reported.
        QTest::newRow("everything but") << "Everything but the kitchen sink"
                                        << "1-1>";
        QTest::newRow("but not") << "fish but not meat"
                                 << "1-1> 2-2>";
        QTest::newRow("plain but") << "fish but meat"
                                   << "";
        // Only "save" is in the cue, though it takes the following "for" to make it one. "outside
        // of" above instead covers both words.
        QTest::newRow("save for") << "save for Sundays"
                                  << "0-0>";
        QTest::newRow("save money") << "save money"
                                    << "";
        QTest::newRow("accents") << "Nó pets"
                                 << "0-0>";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("no letters") << " ?! ..."
                                    << "";
    }

    void cues() {
        QFETCH(QString, text);
        QFETCH(QString, cues);
        QCOMPARE(describe(Negation::cues(text)), cues);
        // The quick check must agree with the full list on every row, so an empty expectation also
        // means false.
        QCOMPARE(Negation::hasCue(text), !cues.isEmpty());
    }

    void cueRange() {
        // The range runs from the start of "not" at 9 to the end of "available" at 22, leaving out
        // the full stop.
        QCOMPARE(Negation::cues("Parking: not available.").first().range, (Negation::Range{9, 22}));
    }

    void scope_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ahead");
        QTest::addColumn<int>("behind");
        QTest::addColumn<bool>("clause");
        QTest::addColumn<QList<qsizetype>>("scope");
        QTest::newRow("no pets") << "No pets allowed" << 3 << 3 << false << QList<qsizetype>{1};
        QTest::newRow("colon") << "Parking: not available." << 3 << 3 << false
                               << QList<qsizetype>{0};
        // A closing "No" reaches back over the question mark to "included", word 2. The next row
        // shows that a full stop blocks "Not available" from doing the same.
        QTest::newRow("across a question")
            << "Is breakfast included? No." << 3 << 3 << false << QList<qsizetype>{2};
        QTest::newRow("not across a sentence")
            << "Breakfast included. Not available." << 3 << 3 << false << QList<qsizetype>{};
        QTest::newRow("behind bound")
            << "Breakfast is included not" << 3 << 1 << false << QList<qsizetype>{2};
        // "is" is passed over, so the scope lands on "Breakfast". When only a stop word lies
        // behind, as in the next row, the scope stays empty.
        QTest::newRow("stop words behind")
            << "Breakfast is not available" << 3 << 3 << false << QList<qsizetype>{0};
        QTest::newRow("stop word first")
            << "the not available" << 3 << 3 << false << QList<qsizetype>{};
        // A capitalised name is taken whole rather than just its nearest word. "Visit" stays out,
        // being the fourth word back with a bound of 3.
        QTest::newRow("name behind") << "Visit Grand Central Station excluded" << 3 << 3 << false
                                     << QList<qsizetype>{1, 2, 3};
        QTest::newRow("mondays off") << "Mondays off" << 3 << 3 << false << QList<qsizetype>{0};
        QTest::newRow("skips stop words")
            << "Everything but the kitchen sink" << 3 << 3 << false << QList<qsizetype>{3};
        // Skipped words use up the bound too: with one word ahead, "the" takes the only place and
        // "kitchen" is never reached.
        QTest::newRow("ahead bound")
            << "Everything but the kitchen sink" << 1 << 3 << false << QList<qsizetype>{};
        QTest::newRow("word") << "I do not eat meat, but I eat fish." << 3 << 3 << false
                              << QList<qsizetype>{3};
        // With clause set, the scope grows from the single word "eat" to "eat meat" and stops
        // before the contrast. The next row shows that "but" ends it even without a comma.
        QTest::newRow("clause") << "I do not eat meat, but I eat fish." << 3 << 3 << true
                                << QList<qsizetype>{3, 4};
        QTest::newRow("clause to contrast")
            << "not eat meat but fish" << 3 << 3 << true << QList<qsizetype>{1, 2};
        // A clause runs past the ahead value of 3 but ends after five words, so "f" and "g" stay
        // out.
        QTest::newRow("clause bound")
            << "not a b c d e f g" << 3 << 3 << true << QList<qsizetype>{1, 2, 3, 4, 5};
        QTest::newRow("clause after a break")
            << "no, thanks" << 3 << 3 << true << QList<qsizetype>{};
        QTest::newRow("name ahead")
            << "without New York City" << 3 << 3 << false << QList<qsizetype>{1, 2, 3};
        QTest::newRow("name of four")
            << "without New York City Hall" << 3 << 3 << false << QList<qsizetype>{1, 2, 3};
    }

    void scope() {
        QFETCH(QString, text);
        QFETCH(int, ahead);
        QFETCH(int, behind);
        QFETCH(bool, clause);
        QFETCH(QList<qsizetype>, scope);
        QCOMPARE(sorted(Negation::scope(Negation::words(text), text, ahead, behind, clause)),
                 scope);
    }

    void negated_data() {
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("negated");
        QTest::newRow("pets") << "pets"
                              << "No pets allowed" << true;
        QTest::newRow("allowed") << "allowed"
                                 << "No pets allowed" << false;
        // One negated word is enough: "pets" is in scope and "allowed" is not, yet the whole
        // phrase counts as negated.
        QTest::newRow("part of a phrase") << "pets allowed"
                                          << "No pets allowed" << true;
        QTest::newRow("case and accents") << "PÉTS"
                                          << "no pets" << true;
        // Only the first match is judged, so the later "not fish" has no effect.
        QTest::newRow("first occurrence") << "fish"
                                          << "fish, but not fish" << false;
        QTest::newRow("absent") << "cats"
                                << "No pets allowed" << false;
        QTest::newRow("empty phrase") << ""
                                      << "No pets allowed" << false;
        QTest::newRow("longer phrase") << "no pets at all"
                                       << "no pets" << false;
    }

    void negated() {
        QFETCH(QString, phrase);
        QFETCH(QString, text);
        QFETCH(bool, negated);
        QCOMPARE(Negation::isNegated(phrase, text, 3, 3), negated);
    }

    void negatedRange() {
        const QString text = QStringLiteral("No pets allowed");
        // Characters 4 to 5 are just the "e" in "pets"; overlapping part of a negated word is
        // enough. An empty range at the same place is not, nor is 2 to 3, the space that merely
        // touches the word.
        QVERIFY(Negation::isNegated(Negation::Range{4, 5}, text, 3, 3, false));
        QVERIFY(!Negation::isNegated(Negation::Range{8, 15}, text, 3, 3, false));
        QVERIFY(!Negation::isNegated(Negation::Range{4, 4}, text, 3, 3, false));
        QVERIFY(!Negation::isNegated(Negation::Range{2, 3}, text, 3, 3, false));
    }
};

TAMBERLODE_TEST(NegationTest)
#include "NegationTest.moc"
