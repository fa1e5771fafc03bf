/*
 * Turns the text of a truth file into expected rows and grades a parse against them. The text is
 * split into records that remember their line, the records become rows with amounts in cents, and
 * the first amount or balance that can't be read refuses the whole text. Scoring then pairs
 * expected and parsed rows one to one, exact matches first and then pairs with one field wrong,
 * and what is left over is missed or extra. The ratios are worked out from those counts when asked
 * for.
 */
#include "TamberlodeKit/reading/Scoring.h"

#include "TamberlodeKit/text/CentsFormat.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>
#include <functional>

namespace tamberlode {

// Only rows right in date, amount and description count: with 10 expected, 8 correct, 1 with a
// wrong amount and 1 missed, recall is 0.8. With nothing expected it is 1, which also avoids
// dividing by zero.
double StatementScore::recall() const {
    return truthCount == 0 ? 1.0 : double(correct) / truthCount;
}

double StatementScore::precision() const {
    // An empty parse is precise only if no rows were expected; otherwise it scores 0.
    if (parsedCount == 0)
        return truthCount == 0 ? 1.0 : 0.0;
    return double(correct) / parsedCount;
}

// Each pair is counted under one of these four, so matched plus missed is truthCount and matched
// plus extra is parsedCount.
int StatementScore::matched() const {
    return correct + amountWrong + descWrong + dateWrong;
}

// Pairs with a wrong description or date were made on equal cents, so their amounts are right.
// With 8 correct and 1 wrong amount this is 8/9; missed and extra rows have no part in it.
double StatementScore::amountAccuracy() const {
    const int all = matched();
    return all == 0 ? 1.0 : double(correct + descWrong + dateWrong) / all;
}

bool StatementScore::perfect() const {
    // Reconciling is compared with the expectation: a statement expected not to reconcile is
    // imperfect if it does.
    return missed == 0 && extra == 0 && amountWrong == 0 && descWrong == 0 && dateWrong == 0 &&
           balanceWrong == 0 && reconciled == expectReconciles;
}

namespace Scoring {

namespace {

// Twelve digits of whole units come to less than 10^14 cents, so the arithmetic in cents() stays
// far inside qint64.
constexpr qsizetype maxWholeDigits = 12;

QString flagMark(const Transaction &row) {
    return row.flags.isEmpty() ? QString() : QStringLiteral(" [flagged]");
}

QString quoted(const QString &text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

namespace {

// One row of comma-separated text with the number of the line it starts on.
struct CsvRecord {
    QStringList fields;
    qsizetype line = 1;
};

// A line ends at LF, CR LF or a lone CR, inside quotes too.
bool endsLine(const QString &text, qsizetype i) {
    return text[i] == QLatin1Char('\n') ||
           (text[i] == QLatin1Char('\r') &&
            (i + 1 == text.size() || text[i + 1] != QLatin1Char('\n')));
}

QList<CsvRecord> csvRecords(const QString &text) {
    QList<CsvRecord> rows;
    CsvRecord row;
    QString field;
    qsizetype line = 1;
    bool inQuotes = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool lineEnd = endsLine(text, i);
        if (inQuotes) {
            line += lineEnd ? 1 : 0;
            if (c != QLatin1Char('"')) {
                field += c;
                continue;
            }
            // A doubled quote stands for one quote character. Skipping the second keeps it from
            // being taken for the closing quote.
            if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                field += c;
                ++i;
                continue;
            }
            // The closing quote; what follows is read outside quotes.
            inQuotes = false;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inQuotes = true;
        } else if (c == QLatin1Char(',')) {
            row.fields.append(field);
            field.clear();
        } else if (lineEnd) {
            row.fields.append(field);
            field.clear();
            rows.append(row);
            row = CsvRecord{{}, ++line};
        } else if (c != QLatin1Char('\r')) {
            field += c;
        }
    }
    // A final line break adds no empty row.
    if (!field.isEmpty() || !row.fields.isEmpty()) {
        // The text ended without a line break, so the last field and its row are still to be
        // stored.
        row.fields.append(field);
        rows.append(row);
    }
    return rows;
}

} // namespace

QList<QStringList> csvRows(const QString &text) {
    QList<QStringList> rows;
    for (CsvRecord &record : csvRecords(text))
        rows.append(std::move(record.fields));
    return rows;
}

std::optional<qint64> cents(const QString &text) {
    QString amount = Unicode::trimmedWhitespace(text);
    // Only a leading minus is a sign.
    const bool negative = amount.startsWith(QLatin1Char('-'));
    // The sign is set aside and put back at the end, since a whole part of zero can't carry it:
    // "-0.75" gives 0 * 100 + 75 = 75, then -75.
    if (negative)
        amount.remove(0, 1);
    const QStringList pieces = amount.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    // Both parts must be there and the decimals must be two digits: "12" and "12.5" are refused,
    // not padded.
    if (pieces.size() != 2 || pieces[0].size() > maxWholeDigits || pieces[1].size() != 2)
        return std::nullopt;
    const auto whole = Unicode::asciiInteger(pieces[0]);
    const auto fraction = Unicode::asciiInteger(pieces[1]);
    if (!whole || !fraction)
        return std::nullopt;
    const qint64 value = *whole * 100 + *fraction;
    return negative ? -value : value;
}

// Both sides of a comparison go through this, so case, punctuation and spacing don't count as
// differences. "Joe's Deli #12" becomes "JOE S DELI 12"; the apostrophe splits the word, so "Joes
// Deli 12" still differs.
QString normalizedDescription(const QString &description) {
    QString spaced;
    // Letter by letter: the full mapping would make a ligature its letters,
    // and a description that keeps one would pass for right.
    for (const char32_t c : Unicode::scalars(description)) {
        if (Unicode::isAlphanumeric(c)) {
            const char32_t upper = QChar::toUpper(c);
            spaced += QString::fromUcs4(&upper, 1);
        } else
            spaced += QLatin1Char(' ');
    }
    return spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

std::variant<QList<TruthRow>, QString> truthRows(const QString &csv) {
    QList<TruthRow> truth;
    const QList<CsvRecord> rows = csvRecords(csv);
    const auto unreadable = [](const CsvRecord &row, const QString &what, const QString &text) {
        // The last two values go in with one call, so a "%3" inside the file's text is not taken
        // for a placeholder.
        return QStringLiteral("line %1: the %2 \"%3\" can't be read").arg(row.line).arg(what, text);
    };
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QStringList &fields = rows[i].fields;
        // Blank lines come through as a single empty field and are passed over here, as is any row
        // without an amount field.
        if (fields.size() < 3)
            continue;
        const std::optional<qint64> amount = cents(fields[2]);
        if (!amount)
            return unreadable(rows[i], QStringLiteral("amount"), fields[2]);
        TruthRow row{fields[0], fields[1], *amount, std::nullopt};
        // An empty balance field means the row has none.
        if (fields.size() > 3 && !Unicode::trimmedWhitespace(fields[3]).isEmpty()) {
            row.balance = cents(fields[3]);
            if (!row.balance)
                return unreadable(rows[i], QStringLiteral("balance"), fields[3]);
        }
        truth.append(row);
    }
    return truth;
}

std::variant<QList<TruthRow>, FileError> loadTruth(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileError{path, file.errorString()};
    const QByteArray bytes = file.readAll();
    // readAll gives back no sign of failure in its bytes, so a read that broke off shows only
    // here.
    if (file.error() != QFileDevice::NoError)
        return FileError{path, file.errorString()};
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding runs on conversion to QString, so the type must be spelled out and hasError
    // asked afterwards.
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return FileError{path, QStringLiteral("not UTF-8 text")};
    auto rows = truthRows(text);
    if (const QString *reason = std::get_if<QString>(&rows))
        return FileError{path, *reason};
    return std::get<QList<TruthRow>>(std::move(rows));
}

StatementScore score(const QString &id, const QList<TruthRow> &truth, const StatementResult &result,
                     bool expectReconciles) {
    const QList<Transaction> parsed = result.allTransactions();
    StatementScore s;
    s.id = id;
    s.truthCount = int(truth.size());
    s.parsedCount = int(parsed.size());
    s.expectReconciles = expectReconciles;
    s.reconciled = result.allReconciled();
    const bool accountFlags =
        std::any_of(result.accounts.begin(), result.accounts.end(),
                    [](const AccountResult &a) { return !a.flags.isEmpty(); });
    // A failed reconciliation is itself a warning, as is a flag on the result or on an account.
    // Flags on single rows are weighed separately below.
    s.warned = !result.flags.isEmpty() || !s.reconciled || accountFlags;
    s.warnings = result.notes();

    // Normalised once here, because the passes may compare every expected row with every parsed
    // one.
    QList<QString> truthForms;
    for (const TruthRow &row : truth)
        truthForms.append(normalizedDescription(row.description));
    QList<QString> parsedForms;
    QList<QString> parsedDates;
    for (const Transaction &row : parsed) {
        parsedForms.append(normalizedDescription(row.description));
        parsedDates.append(row.date.isoText());
    }

    QList<bool> truthMatched(truth.size(), false);
    QList<bool> parsedPaired(parsed.size(), false);
    int unflaggedWrong = 0; // amount and date mismatches the parser did not flag

    using Test = std::function<bool(qsizetype t, qsizetype p)>;
    using Record = std::function<void(qsizetype t, qsizetype p)>;
    // Pairs each free expected row with the first free parsed row that passes the test. Both are
    // then marked taken, so of three equal parsed rows against two expected, the third ends up
    // extra.
    const auto pass = [&](const Test &test, const Record &record) {
        for (qsizetype t = 0; t < truth.size(); ++t) {
            if (truthMatched[t])
                continue;
            for (qsizetype p = 0; p < parsed.size(); ++p) {
                if (parsedPaired[p] || !test(t, p))
                    continue;
                truthMatched[t] = true;
                parsedPaired[p] = true;
                record(t, p);
                break;
            }
        }
    };
    const auto sameDate = [&](qsizetype t, qsizetype p) { return truth[t].date == parsedDates[p]; };
    const auto sameCents = [&](qsizetype t, qsizetype p) {
        return truth[t].cents == parsed[p].cents;
    };
    const auto sameDescription = [&](qsizetype t, qsizetype p) {
        return truthForms[t] == parsedForms[p];
    };

    // The exact pass must come first. Given expected rows of 450 and 500 cents with the same date
    // and description, and only 500 parsed, a looser pass run earlier would pair it with the 450
    // row and report a wrong amount.
    pass([&](qsizetype t,
             qsizetype p) { return sameDate(t, p) && sameCents(t, p) && sameDescription(t, p); },
         [&](qsizetype t, qsizetype p) {
             ++s.correct;
             const TruthRow &want = truth[t];
             // The balance doesn't affect pairing: the row stays correct, but perfect() fails. A
             // parsed row without a balance counts as wrong when one is expected.
             if (want.balance && parsed[p].balance != want.balance) {
                 ++s.balanceWrong;
                 s.details.append(QStringLiteral("balance read wrong: ") + want.date +
                                  QLatin1Char(' ') + want.description + QStringLiteral(" want ") +
                                  centsText(want.balance) + QStringLiteral(" got ") +
                                  centsText(parsed[p].balance));
             }
         });
    pass([&](qsizetype t, qsizetype p) { return sameDate(t, p) && sameDescription(t, p); },
         [&](qsizetype t, qsizetype p) {
             ++s.amountWrong;
             if (parsed[p].flags.isEmpty())
                 ++unflaggedWrong;
             s.details.append(QStringLiteral("amount wrong: ") + truth[t].date + QLatin1Char(' ') +
                              truth[t].description + QStringLiteral(" want ") +
                              centsText(truth[t].cents) + QStringLiteral(" got ") +
                              centsText(parsed[p].cents) + flagMark(parsed[p]));
         });
    pass([&](qsizetype t, qsizetype p) { return sameDate(t, p) && sameCents(t, p); },
         [&](qsizetype t, qsizetype p) {
             // Description differences are left out of the silent errors, flagged or not.
             ++s.descWrong;
             s.details.append(QStringLiteral("description differs: ") + truth[t].date +
                              QStringLiteral(" want ") + quoted(truth[t].description) +
                              QStringLiteral(" got ") + quoted(parsed[p].description));
         });
    pass([&](qsizetype t, qsizetype p) { return sameCents(t, p) && sameDescription(t, p); },
         [&](qsizetype t, qsizetype p) {
             ++s.dateWrong;
             if (parsed[p].flags.isEmpty())
                 ++unflaggedWrong;
             s.details.append(QStringLiteral("date wrong: ") + truth[t].description +
                              QStringLiteral(" want ") + truth[t].date + QStringLiteral(" got ") +
                              parsedDates[p] + flagMark(parsed[p]));
         });

    int unflaggedExtra = 0;
    // A row wrong in two fields passes no test, so it shows up twice: its expected row as missed
    // and its parsed row as extra.
    for (qsizetype t = 0; t < truth.size(); ++t) {
        if (truthMatched[t])
            continue;
        ++s.missed;
        s.details.append(QStringLiteral("missed: ") + truth[t].date + QLatin1Char(' ') +
                         truth[t].description + QLatin1Char(' ') + centsText(truth[t].cents));
    }
    for (qsizetype p = 0; p < parsed.size(); ++p) {
        if (parsedPaired[p])
            continue;
        ++s.extra;
        if (parsed[p].flags.isEmpty())
            ++unflaggedExtra;
        s.details.append(QStringLiteral("extra: ") + parsedDates[p] + QLatin1Char(' ') +
                         parsed[p].description + QLatin1Char(' ') + centsText(parsed[p].cents) +
                         QStringLiteral(" (page ") + QString::number(parsed[p].page) +
                         QLatin1Char(')') + flagMark(parsed[p]));
    }

    // Any statement-wide warning brings this to zero. Otherwise one unflagged wrong amount, one
    // flagged extra and two missed rows give 1 + 0 + 2 = 3; a missed row has no parsed row to
    // carry a flag.
    s.silentWrong = s.warned ? 0 : unflaggedWrong + unflaggedExtra + s.missed;
    return s;
}

} // namespace Scoring
} // namespace tamberlode
