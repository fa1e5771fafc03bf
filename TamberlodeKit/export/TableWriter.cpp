/*
 * Writes export rows as CSV text, either in the plain layout with optional columns or in the fixed
 * QuickBooks and Xero layouts. tableFile settles the options, counts the rows and names the file,
 * and tableText picks the layout. Free text passes two layers in a set order: textCell or
 * payeeCell puts it on one line and may prefix an apostrophe, then CsvLine quotes the result, so
 * the apostrophe lies inside the quotes. Amounts take their sign from signedValue before a column
 * is chosen. The OFX writer shares the sign and cheque number functions, so a change to them
 * reaches both outputs.
 */
#include "TamberlodeKit/export/TableWriter.h"

#include "TamberlodeKit/export/ExportNames.h"
#include "TamberlodeKit/text/CentsFormat.h"
#include "TamberlodeKit/text/CheckedMath.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QStringList>

#include <algorithm>
#include <limits>

namespace tamberlode::Exporter {

namespace {

// Builds one line of cells: quoted where a reader would otherwise split or
// trim the cell, joined by commas, ended by CR LF.
class CsvLine {
public:
    explicit CsvLine(QString &out) : out(out) {}
    // The line ends when the object dies: a temporary at its semicolon, a named one at the end of
    // its block. Two alive on the same string would mix their cells.
    ~CsvLine() { out += QLatin1String("\r\n"); }
    // A copy would end the same line a second time.
    CsvLine(const CsvLine &) = delete;
    CsvLine &operator=(const CsvLine &) = delete;

    CsvLine &operator<<(QStringView cell) {
        // An empty cell counts as well, so an empty first cell followed by "x" gives ",x" and the
        // columns stay aligned.
        if (!first)
            out += u',';
        first = false;
        const bool quoted = cell.contains(u',') || cell.contains(u'"') || cell.contains(u'\n') ||
                            cell.startsWith(u' ') || cell.endsWith(u' ');
        if (!quoted) {
            out += cell;
            return *this;
        }
        out += u'"';
        // Quotes inside the cell are doubled: a "b", c is written as "a ""b"", c".
        for (QChar c : cell) {
            if (c == u'"')
                out += u'"';
            out += c;
        }
        out += u'"';
        return *this;
    }

private:
    QString &out;
    bool first = true;
};

// Whether a character of a cell is shown as a space: a control character (line
// breaks and tabs among them) or a line or paragraph separator, each of which
// breaks line-based readers or the cell's layout.
bool isSpacedOut(QChar c) {
    return Unicode::isControl(c.unicode()) || c == u'\u2028' || c == u'\u2029';
}

// The text on one line as a cell shows it: a CR LF pair and every other control
// character or separator become one space; the bidirectional controls, which
// can reverse how the rest of a cell is shown, are dropped; ligatures become
// their letters, so that an importer's search finds the word.
QString onOneLine(const QString &input) {
    // Ligatures are replaced before the check, so that the early return below gives converted text
    // too.
    const QString text = Unicode::withoutLigatures(input);
    if (std::none_of(text.begin(), text.end(),
                     [](QChar c) { return isSpacedOut(c) || Unicode::isBidiControl(c.unicode()); }))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (Unicode::isBidiControl(c.unicode()))
            continue;
        result += isSpacedOut(c) ? QChar(u' ') : c;
        // Skips the LF of a pair whose CR has just given the space: "a\r\nb" becomes "a b", while
        // two separate line feeds give two spaces.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    return result;
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A sign before a plain number, as in "-5.00 refund" or "+44 20", that a
// spreadsheet reads as a number: the number ends the text, or a space follows
// it and nothing after that could make a formula of the cell. The cell holds no
// control character by now.
bool leadsWithPlainNumber(const QString &text) {
    // The first character is taken to be the sign, which the caller has checked; a digit must
    // follow it directly.
    if (text.size() < 2 || !isAsciiDigit(text[1]))
        return false;
    qsizetype i = 2;
    while (i < text.size() && (isAsciiDigit(text[i]) || text[i] == u'.' || text[i] == u','))
        ++i;
    if (i == text.size())
        return true;
    static constexpr QStringView formulaCharacters = u"=+-*/^&|!()@;:%'\"";
    // In "-5.00 refund" the scan stops at the space and the rest is harmless. "-5+A1" fails
    // because the scan stops at "+", and "-5 +3" because a "+" comes later.
    return text[i] == u' ' && std::none_of(text.begin() + i, text.end(),
                                           [](QChar c) { return formulaCharacters.contains(c); });
}

bool hasCategory(const QList<ExportRow> &rows) {
    for (const ExportRow &row : rows)
        if (row.row->category && !row.row->category->isEmpty())
            return true;
    return false;
}

// These titles are fixed and not taken from the labels. Their column order must be kept in step
// with the cells in writeFixedFormat, as nothing else ties the two together.
QString headerTitle(ExportFormat format) {
    switch (format) {
    case ExportFormat::quickBooks3:
        return QStringLiteral("Date,Description,Amount");
    case ExportFormat::quickBooks4:
        return QStringLiteral("Date,Description,Credit,Debit");
    case ExportFormat::xero:
        return QStringLiteral("*Date,*Amount,Payee,Description,Reference,Check Number");
    case ExportFormat::csv:
    case ExportFormat::ofx:
        break;
    }
    return {};
}

void writePlainCsv(QString &out, const QList<ExportRow> &rows, const ExportOptions &options,
                   const ExportLabels &labels) {
    const bool debitCredit = options.amountStyle == AmountStyle::debitCredit;
    // Decided once for the whole file, so the heading and every row agree on the column. Empty
    // categories count as none.
    const bool category = options.includeCategory && hasCategory(rows);
    {
        // The enclosing block ends the header line before the first row is begun.
        CsvLine header(out);
        header << labels.date << labels.description;
        if (debitCredit)
            header << labels.moneyOut << labels.moneyIn;
        else
            header << labels.amount;
        if (options.includeBalance)
            header << labels.balance;
        if (options.includeAccount)
            header << labels.account;
        if (options.includeStatement)
            header << labels.statement;
        if (options.includePage)
            header << labels.page;
        if (category)
            header << labels.category;
    }
    const bool guard = options.guardFormulas;
    for (const ExportRow &input : rows) {
        const ReviewRow &row = *input.row;
        const qint64 value = signedValue(row.cents, options);
        CsvLine line(out);
        line << text(options.dateFormat, row.date) << textCell(row.description, guard);
        // The column follows the sign after any reversal: 500 cents with reversed signs becomes
        // -500 and goes to money out, written without its sign. Zero goes to money in.
        if (!debitCredit)
            line << centsText(value);
        else if (value < 0)
            line << magnitudeText(value) << QString();
        else
            line << QString() << centsText(value);
        // The balance doesn't pass through signedValue, so reversed signs leave it as it is. A
        // missing one still gives an empty cell, which keeps later columns in place.
        if (options.includeBalance)
            line << (row.balance ? centsText(row.balance) : QString());
        if (options.includeAccount)
            line << textCell(input.account->number, guard);
        if (options.includeStatement)
            line << textCell(input.statement->name, guard);
        if (options.includePage)
            line << (row.page >= 1 ? QString::number(row.page) : QString());
        if (category)
            line << textCell(row.category.value_or(QString()), guard);
    }
}

void writeFixedFormat(QString &out, const QList<ExportRow> &rows, const ExportOptions &options) {
    // Appended directly, because CsvLine would take the title's commas for part of one cell and
    // quote it all.
    out += headerTitle(options.format);
    out += QLatin1String("\r\n");
    for (const ExportRow &input : rows) {
        const ReviewRow &row = *input.row;
        const qint64 value = signedValue(row.cents, options);
        const QString date = text(options.dateFormat, row.date);
        switch (options.format) {
        case ExportFormat::quickBooks3:
            // Zero rows are skipped here and in the next case; tableFile counts them by the same
            // test, and the two must agree.
            if (row.cents != 0)
                CsvLine(out) << date << payeeCell(row.description) << centsText(value);
            break;
        case ExportFormat::quickBooks4:
            if (row.cents == 0)
                break;
            // Credit comes before debit here, the reverse of the plain layout's money out and
            // money in.
            if (value > 0)
                CsvLine(out) << date << payeeCell(row.description) << centsText(value) << QString();
            else
                CsvLine(out) << date << payeeCell(row.description) << QString()
                             << magnitudeText(value);
            break;
        case ExportFormat::xero:
            // Zero rows are kept here. The description goes to Payee, while Description and
            // Reference stay empty.
            CsvLine(out) << date << centsText(value) << payeeCell(row.description) << QString()
                         << QString() << chequeNumber(row.description).value_or(QString());
            break;
        case ExportFormat::csv:
        case ExportFormat::ofx:
            break;
        }
    }
}

} // namespace

// The smallest qint64 has no positive counterpart, so its negation gives the largest value, one
// cent short, instead of overflowing.
qint64 negatedCents(qint64 cents) {
    return checkedNegate(cents).value_or(std::numeric_limits<qint64>::max());
}

qint64 signedValue(qint64 cents, const ExportOptions &options) {
    return options.reverseSigns ? negatedCents(cents) : cents;
}

QString magnitudeText(qint64 cents) {
    return centsText(cents < 0 ? negatedCents(cents) : cents);
}

// The first character is judged after onOneLine, since dropping a leading direction control can
// bring a "=" to the front. Any leading sign is guarded here, so "-5.00 refund" gets an
// apostrophe, which payeeCell spares it.
QString textCell(const QString &text, bool guard) {
    QString cell = onOneLine(text);
    if (guard && !cell.isEmpty() &&
        (cell[0] == u'=' || cell[0] == u'+' || cell[0] == u'-' || cell[0] == u'@'))
        cell.prepend(u'\'');
    return cell;
}

// Used by the fixed formats whatever `guardFormulas` says.
QString payeeCell(const QString &description) {
    QString cell = onOneLine(description);
    if (cell.isEmpty())
        return cell;
    const QChar first = cell[0];
    if (first == u'=' || first == u'@' ||
        ((first == u'+' || first == u'-') && !leadsWithPlainNumber(cell)))
        cell.prepend(u'\'');
    return cell;
}

std::optional<QString> chequeNumber(const QString &description) {
    // Exactly two pieces between spaces, found without splitting: the writers
    // ask this of every row.
    QStringView pieces[2];
    qsizetype count = 0;
    for (qsizetype i = 0; i < description.size();) {
        // Runs of spaces and spaces at either end make no pieces, so "Check   1042" still has two.
        if (description[i] == u' ') {
            ++i;
            continue;
        }
        qsizetype end = description.indexOf(u' ', i);
        if (end < 0)
            end = description.size();
        // A third piece rules the text out: "check 12 May" is no cheque number.
        if (count == 2)
            return std::nullopt;
        pieces[count++] = QStringView(description).sliced(i, end - i);
        i = end;
    }
    if (count != 2)
        return std::nullopt;
    const QString word = pieces[0].toString().toLower();
    if (word != u"check" && word != u"chk" && word != u"cheque")
        return std::nullopt;
    // Digits of other scripts and signs such as "½" pass as numbers too; the OFX writer narrows
    // this to ASCII digits itself. "#1042" fails.
    for (char32_t c : Unicode::scalars(pieces[1]))
        if (!QChar::isNumber(c))
            return std::nullopt;
    return pieces[1].toString();
}

QString tableText(const QList<ExportRow> &rows, const ExportOptions &options,
                  const ExportLabels &labels) {
    QString out;
    out.reserve(64 * (rows.size() + 1));
    if (options.format == ExportFormat::csv)
        writePlainCsv(out, rows, options, labels);
    else
        writeFixedFormat(out, rows, options);
    return out;
}

ExportFile tableFile(const QString &title, const QList<ExportRow> &rows,
                     const ExportOptions &options, const ExportLabels &labels,
                     const QString &suffix) {
    // Worked out from this file's own rows, so the files of one export are judged separately.
    const ExportOptions effective = effectiveOptions(rows, options);
    qsizetype zeroRows = 0;
    // Of five QuickBooks rows with two at zero, the file reports three written and two left out.
    if (isQuickBooks(options.format))
        for (const ExportRow &row : rows)
            zeroRows += row.row->cents == 0 ? 1 : 0;
    ExportFile file;
    file.name = fileName(title, options.format, suffix);
    // The UTF-8 byte order mark lets spreadsheets recognise the encoding; it must come before the
    // text, which is appended after it.
    if (options.format == ExportFormat::csv)
        file.data = QByteArrayLiteral("\xEF\xBB\xBF");
    file.data += tableText(rows, effective, labels).toUtf8();
    file.rows = rows.size() - zeroRows;
    file.zeroRowsLeftOut = zeroRows;
    return file;
}

} // namespace tamberlode::Exporter
