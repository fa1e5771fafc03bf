#include "TamberlodeKit/export/OfxWriter.h"

#include "TamberlodeKit/export/OfxWriterInternal.h"
#include "TamberlodeKit/export/TableWriter.h"
#include "TamberlodeKit/reading/StatementResult.h"
#include "TamberlodeKit/text/CentsFormat.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QCryptographicHash>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace tamberlode::Exporter {

namespace {

// What the OFX 1.0.2 elements hold at most.
constexpr qsizetype nameLength = 32;
constexpr qsizetype memoLength = 255;
constexpr qsizetype checkNumberLength = 12;
// Bytes of the SHA-256 digest kept for a transaction id.
constexpr qsizetype fitIDBytes = 12;

// The escape of an SGML special character; empty for any other character.
QLatin1String escape(QChar c) {
    switch (c.unicode()) {
    case u'&':
        return QLatin1String("&amp;");
    case u'<':
        return QLatin1String("&lt;");
    case u'>':
        return QLatin1String("&gt;");
    default:
        return {};
    }
}

// The escaped text as far as it fits in `limit` characters, never splitting an
// escape; `cut` tells whether anything was left out. Runs without special
// characters are appended whole.
void appendEscaped(QString &out, QStringView text, qsizetype limit, bool *cut = nullptr) {
    qsizetype length = 0;
    qsizetype run = 0; // start of the run not yet appended
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QLatin1String escaped = escape(text[i]);
        length += escaped.isEmpty() ? 1 : escaped.size();
        if (length > limit) {
            out += text.sliced(run, i - run);
            if (cut)
                *cut = true;
            return;
        }
        if (!escaped.isEmpty()) {
            out += text.sliced(run, i - run);
            out += escaped;
            run = i + 1;
        }
    }
    out += text.sliced(run);
}

bool isAscii(QStringView text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Accents dropped, ligatures and full-width and half-width forms made plain,
// so that a name keeps its letters when it is made ASCII.
QString folded(const QString &input) {
    if (isAscii(input))
        return input;
    const QString text = Unicode::withoutLigatures(input);
    QString plain;
    plain.reserve(text.size());
    for (char32_t c : Unicode::scalars(text)) {
        const QChar::Decomposition tag = QChar::decompositionTag(c);
        if (tag == QChar::Wide || tag == QChar::Narrow)
            plain += QChar::decomposition(c);
        else
            plain += QChar::fromUcs4(c);
    }
    QString result;
    result.reserve(plain.size());
    for (char32_t c : Unicode::scalars(plain.normalized(QString::NormalizationForm_D)))
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            result += QChar::fromUcs4(c);
    // Composed again, so that a letter without accents (a Hangul syllable)
    // stays one character and becomes one space, not one per part.
    return Unicode::nfc(result);
}

// Only a plain number fits CHECKNUM; another cheque text leaves the row typed
// by its sign.
std::optional<QString> ofxCheckNumber(const QString &description) {
    std::optional<QString> number = chequeNumber(description);
    if (number && Unicode::isAsciiDigits(*number) && number->size() <= checkNumberLength)
        return number;
    return std::nullopt;
}

bool isAsciiAlphanumeric(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Appends the description in upper case, every run of characters other than
// letters, marks and digits one space between words. Written straight onto the
// end of `out`, which grows by at most the text's length: every row asks for it.
void appendFitIDDescription(QString &out, const QString &description) {
    // ASCII letters are upper-cased below; other scripts need the full mapping.
    const QString upper = isAscii(description) ? description : description.toUpper();
    qsizetype size = out.size();
    const qsizetype start = size;
    out.resize(size + upper.size());
    QChar *data = out.data();
    bool space = false;
    for (qsizetype i = 0; i < upper.size(); ++i) {
        char32_t c = upper[i].unicode();
        const bool pair =
            QChar::isHighSurrogate(c) && i + 1 < upper.size() && upper[i + 1].isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(upper[i].unicode(), upper[i + 1].unicode());
        if (c < 0x80 ? !isAsciiAlphanumeric(char16_t(c)) : !Unicode::isAlphanumeric(c)) {
            space = size > start;
            i += pair ? 1 : 0;
            continue;
        }
        if (space)
            data[size++] = u' ';
        space = false;
        data[size++] = c >= u'a' && c <= u'z' ? QChar(char16_t(c - (u'a' - u'A'))) : upper[i];
        if (pair)
            data[size++] = upper[++i];
    }
    out.truncate(size);
}

// The decimal digits of a number, with "-" when it is negative.
QLatin1String decimal(qint64 value, std::array<char, 24> &buffer) {
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return QLatin1String(buffer.data(), end);
}

// A row's id, with one hash object for all the rows of an account.
QString fitIDWith(QCryptographicHash &hash, const ReviewRow &row, const ReviewAccount &account,
                  QHash<QString, int> &counts) {
    std::array<char, 24> digits;
    QString base;
    base.reserve(48 + account.number.size() + row.description.size());
    base += account.number;
    base += u'|';
    appendText(base, ExportDateFormat::iso, row.date);
    base += u'|';
    base += decimal(row.cents, digits);
    base += u'|';
    appendFitIDDescription(base, row.description);
    const int seen = counts[base]++;
    hash.reset();
    hash.addData(base.toUtf8());
    hash.addData("|");
    const QLatin1String occurrence = decimal(seen, digits);
    hash.addData(QByteArrayView(occurrence.data(), occurrence.size()));
    const QByteArrayView digest = hash.resultView();
    static constexpr char16_t hexDigits[] = u"0123456789abcdef";
    QString id(2 * fitIDBytes, Qt::Uninitialized);
    QChar *out = id.data();
    for (qsizetype i = 0; i < fitIDBytes; ++i) {
        const auto byte = quint8(digest[i]);
        out[2 * i] = QChar(hexDigits[byte >> 4]);
        out[2 * i + 1] = QChar(hexDigits[byte & 0xF]);
    }
    return id;
}

struct Period {
    Day start;
    Day end;
};

Period period(const ReviewStatement &statement, const ReviewAccount &account) {
    QList<Day> days;
    days.reserve(account.rows.size());
    for (const ReviewRow &row : account.rows)
        days.append(row.date);
    const Day start = statement.periodStart.value_or(Day::earliest(days).value_or(Day{2000, 1, 1}));
    const Day end = statement.periodEnd.value_or(Day::latest(days).value_or(start));
    return {start, end};
}

QStringView accountType(AccountKind kind) {
    switch (kind) {
    case AccountKind::savings:
        return u"SAVINGS";
    case AccountKind::moneyMarket:
        return u"MONEYMRKT";
    case AccountKind::checking:
    case AccountKind::card:
        break;
    }
    return u"CHECKING";
}

// The STMTTRN line of a row with its FITID, written onto the end of `out`.
void appendTransaction(QString &out, const ReviewRow &row, const ExportOptions &options,
                       const QString &fitID) {
    const qint64 value = signedValue(row.cents, options);
    const std::optional<QString> checkNumber = ofxCheckNumber(row.description);
    const QLatin1String type = checkNumber ? QLatin1String("CHECK")
                               : value < 0 ? QLatin1String("DEBIT")
                                           : QLatin1String("CREDIT");
    const QString name = asciiText(folded(row.description)).trimmed();

    out += QLatin1String("<STMTTRN><TRNTYPE>");
    out += type;
    out += QLatin1String("<DTPOSTED>");
    appendCompactText(out, row.date);
    out += QLatin1String("<TRNAMT>");
    out += centsText(value);
    out += QLatin1String("<FITID>");
    out += fitID;
    if (checkNumber) {
        out += QLatin1String("<CHECKNUM>");
        out += *checkNumber;
    }
    // NAME may be left out, but an empty one is not valid.
    bool cut = false;
    if (!name.isEmpty()) {
        out += QLatin1String("<NAME>");
        appendEscaped(out, name, nameLength, &cut);
    }
    if (cut) {
        out += QLatin1String("<MEMO>");
        appendEscaped(out, name, memoLength);
    }
    out += QLatin1String("</STMTTRN>");
}

} // namespace

QString asciiText(const QString &text) {
    const auto printable = [](QChar c) { return c.unicode() >= 32 && c.unicode() <= 126; };
    if (std::all_of(text.begin(), text.end(), printable))
        return text;
    QString result;
    result.reserve(text.size());
    for (char32_t c : Unicode::scalars(text))
        result += c <= 0xFFFF && printable(QChar(char16_t(c))) ? QChar(char16_t(c)) : QChar(u' ');
    return result;
}

QString ofxTimestamp(const QDateTime &time) {
    return QLocale::c().toString(time.toUTC(), QStringLiteral("yyyyMMddHHmmss"));
}

QStringList fitIDs(const ReviewAccount &account) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QHash<QString, int> counts;
    counts.reserve(account.rows.size());
    QStringList ids;
    ids.reserve(account.rows.size());
    for (const ReviewRow &row : account.rows)
        ids.append(fitIDWith(hash, row, account, counts));
    return ids;
}

QString ofxTransaction(qsizetype index, const ReviewRow &row, const ExportOptions &options,
                       const QStringList &fitIDs) {
    QString line;
    appendTransaction(line, row, options, fitIDs.value(index));
    return line;
}

QString ofxDocument(const ReviewStatement &statement, const ReviewAccount &account,
                    const ExportOptions &options, const QDateTime &now) {
    const Period dates = period(statement, account);
    const bool card = account.isCard;
    QString accountID;
    appendEscaped(accountID, account.number.isEmpty() ? QStringLiteral("0000") : account.number,
                  std::numeric_limits<qsizetype>::max());

    QString document;
    document.reserve(1024 + 200 * account.rows.size());
    const auto line = [&document](std::initializer_list<QStringView> pieces) {
        for (QStringView piece : pieces)
            document += piece;
        document += QLatin1String("\r\n");
    };
    line({u"OFXHEADER:100"});
    line({u"DATA:OFXSGML"});
    line({u"VERSION:102"});
    line({u"SECURITY:NONE"});
    line({u"ENCODING:USASCII"});
    line({u"CHARSET:1252"});
    line({u"COMPRESSION:NONE"});
    line({u"OLDFILEUID:NONE"});
    line({u"NEWFILEUID:NONE"});
    line({});
    line({u"<OFX>"});
    line({u"<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>",
          ofxTimestamp(now), u"<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>"});
    const QString currency = statement.hints.currencyCode();
    if (card) {
        line({u"<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>"});
        line({u"<CCSTMTRS><CURDEF>", currency, u"<CCACCTFROM><ACCTID>", accountID,
              u"</CCACCTFROM>"});
    } else {
        line({u"<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0<SEVERITY>INFO</STATUS>"});
        line({u"<STMTRS><CURDEF>", currency, u"<BANKACCTFROM><BANKID>000000000<ACCTID>", accountID,
              u"<ACCTTYPE>", accountType(account.kind), u"</BANKACCTFROM>"});
    }
    line(
        {u"<BANKTRANLIST><DTSTART>", compactText(dates.start), u"<DTEND>", compactText(dates.end)});
    const QStringList ids = fitIDs(account);
    for (qsizetype i = 0; i < account.rows.size(); ++i) {
        appendTransaction(document, account.rows[i], options, ids[i]);
        document += QLatin1String("\r\n");
    }
    line({u"</BANKTRANLIST>"});
    // OFX requires a ledger balance: without a printed closing, the one the rows
    // give from the opening stands in.
    if (const std::optional<qint64> closing =
            account.closing ? account.closing : account.computedClosing()) {
        const qint64 balance = signedValue(card ? negatedCents(*closing) : *closing, options);
        line({u"<LEDGERBAL><BALAMT>", centsText(balance), u"<DTASOF>", compactText(dates.end),
              u"</LEDGERBAL>"});
    } else {
        line({});
    }
    line({card ? u"</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>"
               : u"</STMTRS></STMTTRNRS></BANKMSGSRSV1>"});
    line({u"</OFX>"});
    return document;
}

} // namespace tamberlode::Exporter
