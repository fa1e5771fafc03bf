// The row readers: lines of a ledger table and of a check grid become raw rows.

#include "TamberlodeKit/reading/ParserRun.h"
#include "TamberlodeKit/reading/SlashDate.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QStringMatcher>
#include <QVarLengthArray>

#include <algorithm>

namespace tamberlode::StatementParser {

namespace {

// An amount word of a ledger line and the column it stands under.
struct Noted {
    Amount amount;
    Role role = Role::amount;
    bool ambiguous = false;
};

// What the ledger reader made of one line's words.
struct LedgerLine {
    std::optional<PartialDate> date;
    std::optional<QString> unreadableDate;
    QVarLengthArray<Noted, 4> money; // amounts outside the balance column
    std::optional<qint64> balance;
    QString desc;         // the description words, one space between
    QStringView normDesc; // in the line buffers
};

// Appends a continuation line's description to a row's, one space between.
void appendDescription(QString &desc, const QString &more) {
    if (more.isEmpty())
        return;
    if (!desc.isEmpty())
        desc += u' ';
    desc += more;
}

// Whether a line lies close enough under the last line that touched a row to
// belong to it.
bool withinGap(const Run &run, int pageIndex, double top, double bottom) {
    return run.lastBottom && pageIndex == run.lastPage &&
           top - *run.lastBottom <= std::max(4.0, 0.9 * (bottom - top));
}

// A row's box stays on its first page when the row goes on past a page break.
void grow(RawTx &tx, int pageIndex, const QList<Word> &words, double bottom) {
    if (pageIndex != tx.page)
        return;
    tx.bottom = std::max(tx.bottom, bottom);
    tx.minX = std::min(tx.minX, words.first().minX);
    tx.maxX = std::max(tx.maxX, words.last().maxX);
}

bool startsWithAny(QStringView text, const QStringList &phrases) {
    return std::any_of(phrases.begin(), phrases.end(),
                       [&](const QString &p) { return text.startsWith(p); });
}

bool isTotalLine(QStringView normDesc) {
    // Every form holds the word; most rows do not, and are passed at once.
    static const QStringMatcher total(u"total");
    if (total.indexIn(normDesc) < 0)
        return false;
    return normDesc.startsWith(QStringLiteral("total")) ||
           normDesc.contains(QStringLiteral("page total")) ||
           normDesc.contains(QStringLiteral("statement total")) ||
           normDesc.startsWith(QStringLiteral("subtotal"));
}

// A reference column proper, or the card's account number a card statement
// prints beside each charge: numbers that mean nothing to the reader; a
// check or serial number does.
bool namesReference(const Label &label) {
    const QStringList words = label.text.split(u' ');
    return words.contains(QStringLiteral("ref")) || words.contains(QStringLiteral("reference")) ||
           words.contains(QStringLiteral("account"));
}

bool hasDigit(const QString &text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// A balance's sign printed after it as a word of its own: "103.64 D" or
// "OD" overdrawn, "DR" and "CR" as they are on their own amounts.
qint64 markedBalance(const Amount &amount, const QList<Word> &words, qsizetype at,
                     std::vector<char> &used) {
    const qsizetype next = at + 1;
    if (next >= words.size() || used[size_t(next)])
        return amount.signedCents();
    static const QStringList overdrawn{"D", "OD", "DR", "Dr"};
    static const QStringList credit{"CR", "Cr"};
    const Word &marker = words[next];
    const bool out = overdrawn.contains(marker.text);
    const bool in = credit.contains(marker.text);
    const double gap = marker.minX - words[at].maxX;
    if ((!out && !in) || gap > suffixMarkerGapShare * std::max(marker.height(), words[at].height()))
        return amount.signedCents();
    used[size_t(next)] = true;
    return out ? -amount.cents : amount.cents;
}

PartialDate firstDayOf(const Period &period) {
    return {period.start.y, period.start.m, period.start.d};
}

// Splits a ledger line into its date, reference, amount, balance and
// description words.
LedgerLine splitLedgerLine(const LedgerWords &input, const QList<Label> &labels, bool dayFirst,
                           LineBuffers &buffers) {
    const QList<Word> &words = input.words;
    LedgerLine line;
    const double dx = descLabel(labels).minX;
    const auto leftOfDesc = [&](qsizetype i) { return words[i].minX < dx - 2; };
    std::vector<char> &used = buffers.used;
    used.assign(size_t(words.size()), false);
    const auto use = [&](qsizetype from, int n) {
        for (qsizetype k = from; k < from + n; ++k)
            used[k] = true;
    };

    if (leftOfDesc(0)) {
        if (const auto &found = input.leadingDate) {
            bool allLeft = true;
            for (qsizetype k = 0; k < found->wordsUsed; ++k)
                allLeft = allLeft && leftOfDesc(k);
            if (allLeft) {
                use(0, found->wordsUsed);
                line.date = found->date;
            }
        }
        if (!line.date && matchesSlashDate(words[0].text)) {
            line.unreadableDate = words[0].text;
            used[0] = true;
        }
    }

    // Reference numbers never reach the description, but check and serial
    // numbers follow it; of two date columns the transaction date wins over
    // the posting date. After the description only a reference column is
    // looked at (a check number there follows the description as it is), and
    // only its words with a digit: a description running long stays whole.
    QVarLengthArray<qsizetype, 8> trailing;
    const double firstDateX = firstDateLabel(labels).minX;
    for (const Label &label : labels) {
        const bool laterDate = label.role == Role::date && label.minX != firstDateX;
        if (label.role != Role::ref && !laterDate)
            continue;
        const bool afterDesc = label.minX > dx;
        if (afterDesc && !(label.role == Role::ref && namesReference(label)))
            continue;
        const ColumnRange span = columnSpan(labels, label.minX);
        for (qsizetype i = 0; i < words.size(); ++i) {
            if (used[i] || !span.contains(words[i].minX) ||
                (afterDesc ? leftOfDesc(i) || !hasDigit(words[i].text) : !leftOfDesc(i)))
                continue;
            if (label.role == Role::ref) {
                used[i] = true;
                if (!namesReference(label))
                    trailing << i;
                continue;
            }
            if (const auto found = leadingDate(words, i, dayFirst)) {
                use(i, found->wordsUsed);
                if (line.date && label.text.contains(QStringLiteral("trans")))
                    line.date = found->date;
            }
        }
    }

    for (qsizetype i = 0; i < words.size(); ++i) {
        if (used[i])
            continue;
        const auto amount = Amount::parse(words[i].text);
        if (!amount)
            continue;
        const auto column = amountColumn(labels, words[i].minX, words[i].maxX);
        if (!column)
            continue;
        used[i] = true;
        const Role role = labels[column->label].role;
        if (role != Role::balance)
            line.money.append({*amount, role, column->ambiguous});
        else if (!line.balance)
            line.balance = markedBalance(*amount, words, i, used);
    }

    QVarLengthArray<QStringView, 32> texts;
    QVarLengthArray<QStringView, 32> norms;
    const auto describe = [&](qsizetype i) {
        texts.append(words[i].text);
        norms.append(input.norms[i]);
    };
    for (qsizetype i = 0; i < words.size(); ++i)
        if (!used[size_t(i)])
            describe(i);
    for (qsizetype i : trailing)
        describe(i);
    joinTexts(texts, Joining::keepEmpty, buffers.desc);
    joinTexts(norms, Joining::skipEmpty, buffers.normDesc);
    // Copied at its size, the text takes no more room than it needs: it is
    // kept with its row until the statement is finished.
    line.desc = QString(buffers.desc.constData(), buffers.desc.size());
    line.normDesc = buffers.normDesc;
    return line;
}

void newLedgerRow(int pageIndex, const QList<Word> &words, double top, double bottom,
                  const PartialDate &date, const LedgerLine &line, const QStringList &notes,
                  Run &run) {
    RawTx tx;
    tx.date = date;
    tx.desc = line.desc;
    if (!line.money.isEmpty()) {
        tx.amount = line.money.first().amount;
        tx.role = line.money.first().role;
    }
    tx.balance = line.balance;
    tx.section = run.section;
    tx.account = run.account().key;
    tx.page = pageIndex;
    tx.flags = notes;
    tx.top = top;
    tx.bottom = bottom;
    tx.minX = words.first().minX;
    tx.maxX = words.last().maxX;
    if (date.year)
        run.allYears << *date.year;
    run.txs.append(std::move(tx));
    run.open = run.txs.size() - 1;
    Acct &account = run.account();
    account.items << Item::row(*run.open);
    if (run.pendingKind) {
        if (!account.kind)
            account.kind = run.pendingKind;
        run.pendingKind.reset();
    }
    run.lastDate = date;
    run.lastBottom = bottom;
    run.lastPage = pageIndex;
}

// A line with an amount outside the balance column.
bool readMoneyLine(int pageIndex, const QList<Word> &words, double top, double bottom,
                   const LedgerLine &line, Run &run) {
    QStringList notes;
    if (line.money.first().ambiguous)
        notes << QStringLiteral("amount sits between two columns");
    if (line.money.size() >= 2)
        notes << QStringLiteral("more than one amount on the row");
    if (line.date) {
        newLedgerRow(pageIndex, words, top, bottom, *line.date, line, notes, run);
        return true;
    }
    const bool near = withinGap(run, pageIndex, top, bottom);
    if (run.open && !run.txs[*run.open].amount && near) {
        // The amount of a row whose date and description came on the line above.
        RawTx &tx = run.txs[*run.open];
        tx.amount = line.money.first().amount;
        tx.role = line.money.first().role;
        appendDescription(tx.desc, line.desc);
        if (!tx.balance)
            tx.balance = line.balance;
        tx.flags += notes;
        grow(tx, pageIndex, words, bottom);
        run.lastBottom = bottom;
        return true;
    }
    std::optional<PartialDate> inherited;
    if (run.lastDate) {
        if (line.unreadableDate || near)
            inherited = run.lastDate;
    } else if (line.unreadableDate && run.period) {
        inherited = firstDayOf(*run.period);
    }
    if (!inherited || line.normDesc.isEmpty())
        return false;
    if (line.unreadableDate)
        notes << unreadableDateNote(*line.unreadableDate);
    newLedgerRow(pageIndex, words, top, bottom, *inherited, line, notes, run);
    return true;
}

// A line without a money amount: a balance row, a late balance or a dated row
// without an amount.
bool readBalanceOrDatedLine(int pageIndex, const QList<Word> &words, double top, double bottom,
                            const LedgerLine &line, Run &run) {
    const auto closeAt = [&] {
        run.open.reset();
        run.lastBottom = bottom;
        run.lastPage = pageIndex;
    };
    if (startsWithAny(line.normDesc, openingPhrases())) {
        Acct &account = run.account();
        if (!account.firstAnchor)
            account.firstAnchor = line.balance;
        account.items << Item::anchor(line.balance);
        if (line.date)
            run.lastDate = line.date;
        closeAt();
        return true;
    }
    if (startsWithAny(line.normDesc, closingPhrases())) {
        if (line.balance)
            run.account().lastClosingAnchor = line.balance;
        closeAt();
        return true;
    }
    if (run.open && !line.date) {
        RawTx &tx = run.txs[*run.open];
        if (!line.balance || tx.balance || !withinGap(run, pageIndex, top, bottom))
            return false;
        tx.balance = line.balance;
        appendDescription(tx.desc, line.desc);
        grow(tx, pageIndex, words, bottom);
        run.lastBottom = bottom;
        return true;
    }
    if (!line.date || line.normDesc.isEmpty())
        return false;
    newLedgerRow(pageIndex, words, top, bottom, *line.date, line, {}, run);
    return true;
}

std::optional<QString> checkNumber(const QString &text) {
    qsizetype from = 0, to = text.size();
    const auto isMark = [](QChar c) { return c == u'*' || c == u'#' || c == u'^'; };
    while (from < to && isMark(text[from]))
        ++from;
    while (to > from && isMark(text[to - 1]))
        --to;
    const QString number = text.mid(from, to - from);
    if (number.size() < 2 || number.size() > 9 || !Unicode::isAsciiDigits(number))
        return std::nullopt;
    return number;
}

// One cell of a check grid: a check number, a date and an amount.
bool readGridCell(int pageIndex, const QList<Word> &words, const QList<qsizetype> &cell, Run &run) {
    std::optional<PartialDate> date;
    std::optional<QString> unreadable;
    std::optional<Amount> amount;
    std::optional<QString> check;
    for (qsizetype j = 0; j < cell.size(); ++j) {
        const QString &text = words[cell[j]].text;
        if (!date) {
            QStringList texts;
            for (qsizetype k = j; k < std::min(j + 3, cell.size()); ++k)
                texts << words[cell[k]].text;
            const auto found = PartialDate::parse(texts, run.dayFirst);
            if (found && (text.contains(u'/') || text.contains(u'-'))) {
                date = found->date;
                continue;
            }
            if (!unreadable && matchesSlashDate(text)) {
                unreadable = text;
                continue;
            }
        }
        if (!amount) {
            if ((amount = Amount::parse(text)))
                continue;
        }
        if (!check)
            check = checkNumber(text);
    }
    if ((!date && !unreadable) || !amount)
        return false;
    if (date)
        unreadable.reset();
    else if (run.lastDate)
        date = run.lastDate;
    else if (run.period)
        date = firstDayOf(*run.period);
    else
        date = PartialDate{std::nullopt, 1, 1};

    RawTx tx;
    tx.date = *date;
    tx.desc = QStringLiteral("Check ") + check.value_or(QStringLiteral("?"));
    tx.amount = Amount{amount->cents, true, false, false, false};
    tx.section = -1;
    tx.account = run.account().key;
    tx.page = pageIndex;
    if (!check)
        tx.flags << QStringLiteral("check number not found");
    if (unreadable)
        tx.flags << unreadableDateNote(*unreadable);
    const Word &first = words[cell.first()];
    tx.minX = first.minX;
    tx.maxX = first.maxX;
    tx.top = first.top;
    tx.bottom = first.bottom;
    for (qsizetype i : cell) {
        tx.minX = std::min(tx.minX, words[i].minX);
        tx.maxX = std::max(tx.maxX, words[i].maxX);
        tx.top = std::min(tx.top, words[i].top);
        tx.bottom = std::max(tx.bottom, words[i].bottom);
    }
    if (date->year)
        run.allYears << *date->year;
    run.txs << tx;
    run.account().items << Item::row(run.txs.size() - 1);
    return true;
}

} // namespace

bool matchesSlashDate(const QString &text) {
    return SlashDate::scan(text).has_value();
}

QString unreadableDateNote(const QString &text) {
    return QStringLiteral("date ") + text +
           QStringLiteral(" can't be read in this date order (MM/DD or DD/MM)");
}

std::optional<PartialDate::Parsed> leadingDate(const QList<Word> &words, qsizetype index,
                                               bool dayFirst) {
    QStringList texts{words[index].text};
    for (qsizetype j = index + 1; j < words.size() && j <= index + 2; ++j) {
        const Word &before = words[j - 1];
        const Word &w = words[j];
        if (!(0.8 * std::max(before.height(), w.height()) > w.minX - before.maxX))
            break;
        texts << w.text;
    }
    return PartialDate::parse(texts, dayFirst);
}

LedgerWords LedgerWords::of(const QList<Word> &words, bool dayFirst) {
    return {words, normalizedWords(words), StatementParser::leadingDate(words, 0, dayFirst)};
}

bool readLedgerRow(int pageIndex, const LedgerWords &input, const QList<Label> &labels, double top,
                   double bottom, Run &run) {
    const QList<Word> &words = input.words;
    const LedgerLine line = splitLedgerLine(input, labels, run.dayFirst, run.buffers);
    if (!line.date && !line.balance && line.money.isEmpty()) {
        // Continuation text of the open row.
        const double dx = descLabel(labels).minX;
        if (!run.open || !withinGap(run, pageIndex, top, bottom) ||
            words.first().minX < dx - descColumnSlack)
            return false;
        RawTx &tx = run.txs[*run.open];
        appendDescription(tx.desc, line.desc);
        grow(tx, pageIndex, words, bottom);
        run.lastBottom = bottom;
        return true;
    }
    if (isTotalLine(line.normDesc)) {
        run.open.reset();
        return true;
    }
    if (!line.money.isEmpty())
        return readMoneyLine(pageIndex, words, top, bottom, line, run);
    return readBalanceOrDatedLine(pageIndex, words, top, bottom, line, run);
}

bool readGridRow(int pageIndex, const QList<Word> &words, const QList<ColumnRange> &ranges,
                 double bottom, Run &run) {
    bool took = false;
    for (const ColumnRange &range : ranges) {
        QList<qsizetype> cell;
        for (qsizetype i = 0; i < words.size(); ++i)
            if (range.contains(words[i].minX))
                cell << i;
        if (!cell.isEmpty() && readGridCell(pageIndex, words, cell, run))
            took = true;
    }
    if (!took)
        return false;
    run.lastBottom = bottom;
    run.lastPage = pageIndex;
    run.open.reset();
    return true;
}

} // namespace tamberlode::StatementParser
