#pragma once

#include <QChar>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// Finds the words that negate something in short English or Spanish texts
// ("no", "not", "except", "sin", "Mondays off", …), which way each one reaches
// and which words it negates. Fixed rules only: pure functions, safe on any
// number of threads.
namespace tamberlode::Negation {

enum class Reach { following, preceding };

// Half-open range of UTF-16 offsets into the text.
struct Range {
    qsizetype begin = 0;
    qsizetype end = 0;
    friend bool operator==(const Range &, const Range &) = default;
};

struct Word {
    // Lower case without accents, ’ read as '; every word list is compared with this.
    QString text;
    Range range;
    // The character right after the word is a full stop.
    bool period = false;
    // The first of , ; : . ? ! between this word and the next (or the end).
    std::optional<QChar> breakAfter;
    // The word's first character is upper case as written.
    bool capitalized = false;
    friend bool operator==(const Word &, const Word &) = default;
};

struct Cue {
    Range range;
    Reach reach = Reach::following;
    // Indexes of the cue's first and last word (two-word cues have last = first + 1).
    qsizetype first = 0;
    qsizetype last = 0;
    // A "no" or "not" that ends a sentence or the text; it may reach back
    // across a sentence end.
    bool closing = false;
    friend bool operator==(const Cue &, const Cue &) = default;
};

QList<Word> words(const QString &text);
QList<Cue> cues(const QString &text);
bool hasCue(const QString &text);

// The indexes of the words negated by any cue of the text. `ahead` bounds how
// far after a cue the negated word is looked for, `behind` how far before;
// with `clause` a cue reaching forward negates the rest of its clause.
QSet<qsizetype> scope(const QList<Word> &words, const QString &text, qsizetype ahead,
                      qsizetype behind, bool clause);

// True when a word overlapping the range is negated.
bool isNegated(Range range, const QString &text, qsizetype ahead, qsizetype behind, bool clause);
// True when the first occurrence of the phrase's words in the text is, at
// least in part, negated (clause mode off).
bool isNegated(const QString &phrase, const QString &text, qsizetype ahead, qsizetype behind);

} // namespace tamberlode::Negation
