/*
 * Splits a text into words, finds the cues among them and works out which words each cue negates.
 * Graphemes are grouped into folded words that remember the punctuation after them; a word and its
 * neighbours then decide whether it is a cue and which way it reaches, and scope turns the cues
 * into word indexes. The isNegated overloads lay a range or a phrase over those indexes. Words are
 * named by their place in words(text), so one and the same text must be used throughout. The word
 * lists are shared and do not change once built.
 */
#include "AIKit/Negation.h"

#include "TamberlodeKit/text/CheckedMath.h"

#include <QTextBoundaryFinder>

#include <initializer_list>

namespace tamberlode::Negation {

namespace {

QSet<QString> wordSet(std::initializer_list<const char *> words) {
    QSet<QString> set;
    for (const char *word : words)
        set.insert(QString::fromUtf8(word));
    return set;
}

// Entries are looked up with text that went through folded, so they must be lower case, without
// accents and with a straight apostrophe, or they would not match.
struct Lists {
    // These negate what follows whatever stands beside them; "no" and "not" are left out because
    // their sense hangs on their neighbours.
    const QSet<QString> cueWords = wordSet({
        "never",   "except",  "excluding", "without", "unless",  "nor",     "neither",
        "besides", "outside", "nothing",   "nobody",  "none",    "excepto", "salvo",
        "sin",     "nada",    "nadie",     "ninguno", "ninguna", "tampoco",
    });
    const QSet<QString> postCueWords = wordSet({"excluded", "skipped", "excepted"});
    // After "no" or "not" these turn the reach back: "Mondays not possible" negates Mondays, not a
    // word further on.
    const QSet<QString> predicateWords = wordSet({
        "work",    "works",  "possible", "included",  "available",  "ok",
        "okay",    "good",   "suitable", "doable",    "convenient", "an",
        "allowed", "wanted", "needed",   "necessary", "suit",       "suits",
        "fit",     "fits",   "go",       "option",
    });
    const QSet<QString> idiomWords = wordSet({
        "rush",
        "problem",
        "problems",
        "worries",
        "worry",
        "hurry",
        "pressure",
        "matter",
        "doubt",
        "idea",
        "prisa",
        "problema",
        "pasa",
    });
    const QSet<QString> quantifierWords = wordSet({
        "anything",
        "anywhere",
        "anyone",
        "anybody",
        "everything",
        "everywhere",
        "everyone",
        "all",
        "any",
        "every",
        "nothing",
        "nowhere",
    });
    const QSet<QString> spanishQuantifierWords = wordSet({
        "todos",
        "todo",
        "todas",
        "toda",
        "cualquier",
        "cualquiera",
        "nada",
        "nadie",
    });
    // "save" counts as "except" only before one of these, so "save the file" gives no cue.
    const QSet<QString> saveTargets = wordSet({
        "monday",   "tuesday",  "wednesday",  "thursday",  "friday",  "saturday",  "sunday",
        "mondays",  "tuesdays", "wednesdays", "thursdays", "fridays", "saturdays", "sundays",
        "weekends", "weekend",  "weekdays",   "holidays",  "for",
    });
    const QSet<QString> timeWords = wordSet({
        "mondays",    "tuesdays", "wednesdays", "thursdays", "fridays",  "saturdays", "sundays",
        "monday",     "tuesday",  "wednesday",  "thursday",  "friday",   "saturday",  "sunday",
        "weekends",   "weekend",  "weekdays",   "holidays",  "mornings", "evenings",  "nights",
        "afternoons", "noon",     "midnight",   "am",        "pm",
    });
    // These keep a capitalised verb before "off" from being taken for a name, as in "Turn off".
    const QSet<QString> phrasalWords = wordSet({
        "drop", "dropped", "kick", "kicked", "log",     "logged", "sign", "signed",
        "turn", "turned",  "take", "took",   "switch",  "cut",    "pay",  "paid",
        "show", "set",     "back", "write",  "written", "day",    "time", "fall",
        "fell", "come",    "send", "sent",   "head",    "tip",    "top",  "clock",
    });
    const QSet<QString> requestWords = wordSet({"request", "requests", "requested"});
    const QSet<QString> contrastWords = wordSet({"but", "pero", "sino", "instead", "rather"});
    // Passed over in the search for the word a cue negates, though each still uses up a step of
    // the allowed distance.
    const QSet<QString> stopWords = wordSet({
        "in",      "on",        "at",    "from",    "by",   "the",     "a",      "an",     "my",
        "our",     "your",      "their", "for",     "to",   "of",      "any",    "do",     "does",
        "did",     "run",       "use",   "it",      "that", "this",    "these",  "those",  "sent",
        "during",  "before",    "after", "until",   "with", "via",     "inside", "using",  "be",
        "is",      "are",       "was",   "were",    "will", "would",   "been",   "being",  "also",
        "too",     "all",       "work",  "or",      "and",  "nor",     "even",   "ever",   "done",
        "deliver", "delivered", "start", "started", "it's", "there's", "i",      "we",     "me",
        "us",      "see",       "saw",   "seen",    "look", "find",    "come",   "came",   "can",
        "could",   "have",      "had",   "has",     "get",  "got",     "open",   "opened", "need",
        "want",    "go",        "went",  "son",     "es",   "el",      "la",     "los",    "las",
        "de",      "del",       "para",  "que",     "un",   "una",     "en",     "por",
    });
};

const Lists &lists() {
    // Built on first use; C++ makes this initialisation safe when several threads arrive together.
    static const Lists built;
    return built;
}

// One user-perceived character: its UTF-16 span and its first scalar.
struct Cluster {
    qsizetype begin = 0;
    qsizetype end = 0;
    char32_t first = 0;

    // A mark with a combining character attached is longer than one unit and so does not count as
    // punctuation.
    bool is(char16_t c) const { return end - begin == 1 && first == c; }
};

QList<Cluster> clustersOf(const QString &text) {
    QList<Cluster> clusters;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype begin = 0, end; (end = finder.toNextBoundary()) != -1; begin = end) {
        if (end == begin)
            continue;
        // The first scalar alone classes the cluster: "e" with a combining accent is treated as
        // the letter e.
        char32_t first = text.at(begin).unicode();
        if (text.at(begin).isHighSurrogate() && begin + 1 < end &&
            text.at(begin + 1).isLowSurrogate())
            first = QChar::surrogateToUcs4(text.at(begin), text.at(begin + 1));
        clusters.append({begin, end, first});
    }
    return clusters;
}

bool isWordCharacter(const Cluster &c) {
    return QChar::isLetter(c.first) || QChar::isNumber(c.first);
}

bool isJoiner(const Cluster &c) {
    return c.is(u'\'') || c.is(u'\u2019') || c.is(u'-');
}

std::optional<QChar> breakCharacter(const Cluster &c) {
    for (char16_t mark : {u',', u';', u':', u'.', u'?', u'!'}) {
        if (c.is(mark))
            return QChar(mark);
    }
    return std::nullopt;
}

// Decomposing first splits accents off as marks that can be dropped: "Miércoles" becomes
// "miercoles". "Don’t" becomes "don't", which the test for the ending "n't" relies on.
QString folded(const QString &word) {
    QString bare;
    for (QChar c : word.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            bare += c;
    }
    return bare.toLower()
        .normalized(QString::NormalizationForm_C)
        .replace(QChar(0x2019), QLatin1Char('\''));
}

bool endsSentence(const std::optional<QChar> &mark) {
    return mark && (*mark == u'.' || *mark == u'?' || *mark == u'!');
}

// An optional sign and ASCII digits, within qint64.
bool isWholeNumber(const QString &text) {
    const bool negative = text.startsWith(u'-');
    qsizetype i = (negative || text.startsWith(u'+')) ? 1 : 0;
    if (i == text.size())
        return false;
    // Each step is checked for overflow, so 9223372036854775808 without a sign, one more than
    // fits, gives false. Negative values are built downwards because the lowest qint64 has no
    // positive counterpart.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return false;
        const int digit = c - u'0';
        const std::optional<qint64> tens = checkedMul(value, 10);
        const std::optional<qint64> next =
            tens ? (negative ? checkedSub(*tens, digit) : checkedAdd(*tens, digit)) : std::nullopt;
        if (!next)
            return false;
        value = *next;
    }
    return true;
}

// The first branch that matches decides, so special cases stand before general ones: "not only"
// has to be ruled out before the plain "not" is reached.
QList<Cue> cuesOf(const QList<Word> &w) {
    const Lists &l = lists();
    const qsizetype n = w.size();
    QList<Cue> found;
    qsizetype i = 0;
    // Gives an empty string beyond either end; that is in no list and is no number, so looking at
    // neighbours needs no bounds check.
    const auto textAt = [&](qsizetype k) { return k >= 0 && k < n ? w[k].text : QString(); };
    // Each adds a cue at i and gives how many words it covers.
    const auto one = [&](Reach reach, bool closing = false) {
        found.append({w[i].range, reach, i, i, closing});
        return 1;
    };
    const auto two = [&](Reach reach) {
        found.append({{w[i].range.begin, w[i + 1].range.end}, reach, i, i + 1, false});
        return 2;
    };
    while (i < n) {
        const QString &word = w[i].text;
        const QString next = textAt(i + 1);
        const QString prev = textAt(i - 1);
        // Also true for the "No" of "No. 5", which is why the branch for a final "no" checks that
        // no number follows.
        const bool endsHere = i == n - 1 || endsSentence(w[i].breakAfter);
        qsizetype step = 1;
        // "no later than 5" sets a limit and negates nothing, so both words are passed over
        // without a cue.
        if ((word == u"no" || word == u"not") && (next == u"later" || next == u"sooner")) {
            step = 2;
        } else if (word == u"not" && next == u"only") {
            step = 2;
        } else if (word == u"no") {
            if (next == u"longer") {
                step = two(Reach::following);
            } else if (endsHere && !(w[i].period && isWholeNumber(next))) {
                // A capitalised "No" inside a sentence names something ("press No.").
                if (!(i > 0 && w[i].capitalized && !w[i - 1].breakAfter))
                    one(Reach::preceding, true);
            } else if (isWholeNumber(next) && (w[i].period || w[i].capitalized)) {
                // "No. 5", "No 12"
            } else if (l.idiomWords.contains(next)) {
                // "no problem"
            } else if (l.predicateWords.contains(next)) {
                // "Sundays no good" says something about Sundays, so the pair reaches back.
                step = two(Reach::preceding);
            } else {
                one(Reach::following);
            }
        } else if (word == u"not" && endsHere) {
            one(Reach::preceding, true);
        } else if (word == u"not" || word == u"cannot" || word.endsWith(u"n't")) {
            // "don't book Mondays" reaches forward, while "Mondays don't work" reaches back and
            // takes "work" into the cue.
            step = l.predicateWords.contains(next) ? two(Reach::preceding) : one(Reach::following);
        } else if (word == u"outside" && next == u"of") {
            // Tested before the plain "outside", so that the cue covers "of" too and distances are
            // counted from there.
            step = two(Reach::following);
        } else if (word == u"excl" || l.cueWords.contains(word)) {
            one(Reach::following);
        } else if (word == u"menos" && l.spanishQuantifierWords.contains(prev)) {
            one(Reach::following);
        } else if (l.postCueWords.contains(word)) {
            one(Reach::preceding);
        } else if (word == u"off" && i > 0) {
            // "Mondays off" and "Alice off" negate the word before; "Turn off" and "Monday off
            // request" do not.
            const bool afterTime = l.timeWords.contains(prev) || isWholeNumber(prev) ||
                                   (w[i - 1].capitalized && !l.phrasalWords.contains(prev));
            if (afterTime && !l.requestWords.contains(next))
                one(Reach::preceding);
        } else if ((word == u"other" || word == u"rather") && next == u"than") {
            step = two(Reach::following);
        } else if (word == u"apart" && next == u"from") {
            step = two(Reach::following);
        } else if (word == u"but" && (l.quantifierWords.contains(prev) || next == u"not")) {
            // "everything but Mondays" makes an exception, whereas a plain "but" merely joins two
            // statements.
            one(Reach::following);
        } else if (word == u"save" && l.saveTargets.contains(next)) {
            one(Reach::following);
        }
        // After a two-word cue this moves past its second word, which therefore cannot become a
        // cue of its own.
        i += step;
    }
    return found;
}

} // namespace

QList<Word> words(const QString &text) {
    const QList<Cluster> c = clustersOf(text);
    const qsizetype n = c.size();
    QList<Word> found;
    qsizetype i = 0;
    while (true) {
        while (i < n && !isWordCharacter(c[i]))
            ++i;
        if (i == n)
            break;
        const qsizetype start = i++;
        // A joiner stays in the word only when a word character follows: "don't" is one word, but
        // a closing quote is left out.
        while (i < n && (isWordCharacter(c[i]) ||
                         (isJoiner(c[i]) && i + 1 < n && isWordCharacter(c[i + 1]))))
            ++i;
        Word word;
        // The range refers to the text as given. Folding can change the length, so offsets must
        // not be worked out from the folded word.
        word.range = {c[start].begin, c[i - 1].end};
        word.text = folded(text.sliced(word.range.begin, word.range.end - word.range.begin));
        word.capitalized = QChar::isUpper(c[start].first);
        word.period = i < n && c[i].is(u'.');
        // Looks past spaces and other signs up to the next word, so "No ." sets breakAfter
        // although period stays false.
        for (qsizetype k = i; k < n && !isWordCharacter(c[k]) && !word.breakAfter; ++k)
            word.breakAfter = breakCharacter(c[k]);
        found.append(word);
    }
    return found;
}

QList<Cue> cues(const QString &text) {
    return cuesOf(words(text));
}

bool hasCue(const QString &text) {
    return !cues(text).isEmpty();
}

// The cues are found afresh from the text and their indexes are used directly in `w`, so `w` must
// be exactly words(text). Overlapping cues merge in the set.
QSet<qsizetype> scope(const QList<Word> &w, const QString &text, qsizetype ahead, qsizetype behind,
                      bool clause) {
    const QSet<QString> &stop = lists().stopWords;
    const qsizetype n = w.size();
    QSet<qsizetype> negated;
    for (const Cue &cue : cues(text)) {
        if (cue.reach == Reach::preceding) {
            // For "Mondays are not possible" with behind = 2, the cue starts at word 2: "are" at
            // distance 1 is a stop word, and "mondays" at distance 2 is negated. With behind = 1
            // nothing would be.
            for (qsizetype g = cue.first - 1; g >= 0 && cue.first - g <= behind; --g) {
                // A break after word g lies between it and the cue, so an ordinary cue stops
                // there. The closing "No" of "Mondays? No." passes it and negates Mondays.
                const bool sentenceBreak = !cue.closing && endsSentence(w[g].breakAfter);
                if (stop.contains(w[g].text)) {
                    if (sentenceBreak || g == 0)
                        break;
                    continue;
                }
                if (sentenceBreak)
                    break;
                negated.insert(g);
                // A capitalised name before the cue is negated as a whole.
                for (qsizetype k = g - 1; w[g].capitalized && k >= 0 && k >= g - 2; --k) {
                    // "New York excluded" negates both words, while the comma in "Alice, Bob
                    // excluded" keeps Alice out.
                    if (!w[k].capitalized || stop.contains(w[k].text) || w[k].breakAfter)
                        break;
                    negated.insert(k);
                }
                break;
            }
        } else if (!clause) {
            // Takes the first word that is no stop word, plus up to two capitalised words after
            // it: with ahead = 3, "except the New York office" negates "new" and "york" but not
            // "office".
            for (qsizetype j = cue.last + 1; j < n && j - cue.last <= ahead; ++j) {
                if (stop.contains(w[j].text))
                    continue;
                negated.insert(j);
                for (qsizetype k = j + 1; k < n && k <= j + 2; ++k) {
                    if (!w[k].capitalized || stop.contains(w[k].text))
                        break;
                    negated.insert(k);
                }
                break;
            }
        } else if (!w[cue.last].breakAfter) {
            // Clause mode counts stop words in and runs up to ahead + 2 words, unless a contrast
            // word, a mark or the end of the text comes first: "not Mondays but Tuesdays" negates
            // Mondays alone. A mark right after the cue leaves nothing to negate.
            for (qsizetype j = cue.last + 1; j < n && j - cue.last <= ahead + 2; ++j) {
                if (lists().contrastWords.contains(w[j].text))
                    break;
                // Added before the test for a mark, because the word in front of the mark still
                // belongs to the clause.
                negated.insert(j);
                if (w[j].breakAfter || j == n - 1)
                    break;
            }
        }
    }
    return negated;
}

// Finds the words that overlap the range, so a range cutting into a word takes in the whole word;
// an empty range, or one over punctuation alone, gives false. The scope is worked out over the
// whole text because the cue may lie outside the range.
bool isNegated(Range range, const QString &text, qsizetype ahead, qsizetype behind, bool clause) {
    const QList<Word> w = words(text);
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype k = 0; k < w.size(); ++k) {
        const Range &r = w[k].range;
        const bool overlaps = range.end > range.begin && r.end > r.begin && r.begin < range.end &&
                              r.end > range.begin;
        if (!overlaps)
            continue;
        if (first < 0)
            first = k;
        last = k;
    }
    if (first < 0)
        return false;
    const QSet<qsizetype> negated = scope(w, text, ahead, behind, clause);
    for (qsizetype k = first; k <= last; ++k) {
        if (negated.contains(k))
            return true;
    }
    return false;
}

bool isNegated(const QString &phrase, const QString &text, qsizetype ahead, qsizetype behind) {
    const QList<Word> p = words(phrase);
    const QList<Word> w = words(text);
    // An empty phrase would match at once and then index the word before the first, so it has to
    // end here.
    if (p.isEmpty() || w.size() < p.size())
        return false;
    for (qsizetype at = 0; at + p.size() <= w.size(); ++at) {
        bool matches = true;
        // Folded words are compared, so case, accents and punctuation between words make no
        // difference: "new york" is found in "New, York".
        for (qsizetype k = 0; k < p.size() && matches; ++k)
            matches = w[at + k].text == p[k].text;
        // Later occurrences are not looked at: "Mondays but not Mondays" gives false for
        // "Mondays", since only the second one is negated.
        if (matches)
            return isNegated(Range{w[at].range.begin, w[at + p.size() - 1].range.end}, text, ahead,
                             behind, false);
    }
    return false;
}

} // namespace tamberlode::Negation
