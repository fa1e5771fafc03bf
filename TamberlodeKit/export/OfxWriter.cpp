#include "TamberlodeKit/export/OfxWriter.h"

#include "TamberlodeKit/export/TableWriter.h"
#include "TamberlodeKit/reading/StatementResult.h"
#include "TamberlodeKit/text/Unicode.h"

#include <QCryptographicHash>
#include <QLocale>

namespace tamberlode::Exporter {

namespace {

// What the OFX 1.0.2 elements hold at most.
constexpr qsizetype nameLength = 32;
constexpr qsizetype memoLength = 255;
constexpr qsizetype checkNumberLength = 12;
// Bytes of the SHA-256 digest kept for a transaction id.
constexpr qsizetype fitIDBytes = 12;

QString dateText(const Day &day) {
    return QString::asprintf("%04d%02d%02d", day.y, day.m, day.d);
}

QString escapedChar(QChar c) {
    if (c == u'&')
        return QStringLiteral("&amp;");
    if (c == u'<')
        return QStringLiteral("&lt;");
    if (c == u'>')
        return QStringLiteral("&gt;");
    return QString(c);
}

QString escaped(const QString &text) {
    QString result;
    result.reserve(text.size());
    for (QChar c : text)
        result += escapedChar(c);
    return result;
}

// The escaped text as far as it fits in `limit` characters, never splitting an
// escape; `cut` tells whether anything was left out.
QString escapedPrefix(const QString &text, qsizetype limit, bool &cut) {
    QString result;
    cut = false;
    for (QChar c : text) {
        const QString piece = escapedChar(c);
        if (result.size() + piece.size() > limit) {
            cut = true;
            break;
        }
        result += piece;
    }
    return result;
}

// Accents dropped and full-width and half-width forms made plain, so that a
// name keeps its letters when it is made ASCII.
QString folded(const QString &text) {
    QString plain;
    plain.reserve(text.size());
    for (char32_t c : Unicode::scalars(text)) {
        const QChar::Decomposition tag = QChar::decompositionTag(c);
        if (tag == QChar::Wide || tag == QChar::Narrow)
            plain += QChar::decomposition(c);
        else
            plain += QString::fromUcs4(&c, 1);
    }
    QString result;
    result.reserve(plain.size());
    for (char32_t c : Unicode::scalars(plain.normalized(QString::NormalizationForm_D)))
        if (QChar::category(c) != QChar::Mark_NonSpacing)
            result += QString::fromUcs4(&c, 1);
    return result;
}

// Only a plain number fits CHECKNUM; another cheque text leaves the row typed
// by its sign.
std::optional<QString> ofxCheckNumber(const QString &description) {
    std::optional<QString> number = chequeNumber(description);
    if (number && Unicode::isAsciiDigits(*number) && number->size() <= checkNumberLength)
        return number;
    return std::nullopt;
}

// The description in upper case, every run of characters other than letters,
// marks and digits one space between words.
QString fitIDDescription(const QString &description) {
    QString result;
    result.reserve(description.size());
    bool space = false;
    for (char32_t c : Unicode::scalars(description.toUpper())) {
        if (!Unicode::isAlphanumeric(c)) {
            space = !result.isEmpty();
            continue;
        }
        if (space)
            result += u' ';
        space = false;
        result += QString::fromUcs4(&c, 1);
    }
    return result;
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

QString accountType(AccountKind kind) {
    switch (kind) {
    case AccountKind::savings:
        return QStringLiteral("SAVINGS");
    case AccountKind::moneyMarket:
        return QStringLiteral("MONEYMRKT");
    case AccountKind::checking:
    case AccountKind::card:
        break;
    }
    return QStringLiteral("CHECKING");
}

} // namespace

QString asciiText(const QString &text) {
    QString result;
    result.reserve(text.size());
    for (char32_t c : Unicode::scalars(text))
        result += c >= 32 && c <= 126 ? QChar(char16_t(c)) : QChar(u' ');
    return result;
}

QString ofxTimestamp(const QDateTime &time) {
    return QLocale::c().toString(time.toUTC(), QStringLiteral("yyyyMMddHHmmss"));
}

QString fitID(const ReviewRow &row, const ReviewAccount &account, QHash<QString, int> &counts) {
    const QString base = account.number + u'|' + row.date.isoText() + u'|' +
                         QString::number(row.cents) + u'|' + fitIDDescription(row.description);
    int &seen = counts[base];
    const QString key = base + u'|' + QString::number(seen);
    ++seen;
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.left(fitIDBytes).toHex());
}

QStringList fitIDs(const ReviewAccount &account) {
    QHash<QString, int> counts;
    QStringList ids;
    ids.reserve(account.rows.size());
    for (const ReviewRow &row : account.rows)
        ids.append(fitID(row, account, counts));
    return ids;
}

QString ofxTransaction(qsizetype index, const ReviewRow &row, const ExportOptions &options,
                       const QStringList &fitIDs) {
    const qint64 value = signedValue(row.cents, options);
    const std::optional<QString> checkNumber = ofxCheckNumber(row.description);
    const QString type = checkNumber ? QStringLiteral("CHECK")
                         : value < 0 ? QStringLiteral("DEBIT")
                                     : QStringLiteral("CREDIT");
    const QString name = asciiText(folded(row.description)).trimmed();
    bool nameCut = false;
    const QString nameText = escapedPrefix(name, nameLength, nameCut);

    QString line = QStringLiteral("<STMTTRN><TRNTYPE>") + type + QStringLiteral("<DTPOSTED>") +
                   dateText(row.date) + QStringLiteral("<TRNAMT>") + centsText(value) +
                   QStringLiteral("<FITID>") + fitIDs.value(index);
    if (checkNumber)
        line += QStringLiteral("<CHECKNUM>") + *checkNumber;
    // NAME may be left out, but an empty one is not valid.
    if (!nameText.isEmpty())
        line += QStringLiteral("<NAME>") + nameText;
    if (nameCut) {
        bool memoCut = false;
        line += QStringLiteral("<MEMO>") + escapedPrefix(name, memoLength, memoCut);
    }
    line += QStringLiteral("</STMTTRN>");
    return line;
}

QString ofxDocument(const ReviewStatement &statement, const ReviewAccount &account,
                    const ExportOptions &options, const QDateTime &now) {
    const Period dates = period(statement, account);
    const QString currency = statement.hints.currencyCode();
    const QString accountID =
        escaped(account.number.isEmpty() ? QStringLiteral("0000") : account.number);
    const bool card = account.isCard;

    QStringList lines{
        QStringLiteral("OFXHEADER:100"),
        QStringLiteral("DATA:OFXSGML"),
        QStringLiteral("VERSION:102"),
        QStringLiteral("SECURITY:NONE"),
        QStringLiteral("ENCODING:USASCII"),
        QStringLiteral("CHARSET:1252"),
        QStringLiteral("COMPRESSION:NONE"),
        QStringLiteral("OLDFILEUID:NONE"),
        QStringLiteral("NEWFILEUID:NONE"),
        QString(),
        QStringLiteral("<OFX>"),
        QStringLiteral("<SIGNONMSGSRSV1><SONRS><STATUS><CODE>0<SEVERITY>INFO</STATUS><DTSERVER>") +
            ofxTimestamp(now) + QStringLiteral("<LANGUAGE>ENG</SONRS></SIGNONMSGSRSV1>"),
    };
    if (card) {
        lines << QStringLiteral("<CREDITCARDMSGSRSV1><CCSTMTTRNRS><TRNUID>1<STATUS><CODE>0"
                                "<SEVERITY>INFO</STATUS>")
              << QStringLiteral("<CCSTMTRS><CURDEF>") + currency +
                     QStringLiteral("<CCACCTFROM><ACCTID>") + accountID +
                     QStringLiteral("</CCACCTFROM>");
    } else {
        lines << QStringLiteral("<BANKMSGSRSV1><STMTTRNRS><TRNUID>1<STATUS><CODE>0"
                                "<SEVERITY>INFO</STATUS>")
              << QStringLiteral("<STMTRS><CURDEF>") + currency +
                     QStringLiteral("<BANKACCTFROM><BANKID>000000000<ACCTID>") + accountID +
                     QStringLiteral("<ACCTTYPE>") + accountType(account.kind) +
                     QStringLiteral("</BANKACCTFROM>");
    }
    lines << QStringLiteral("<BANKTRANLIST><DTSTART>") + dateText(dates.start) +
                 QStringLiteral("<DTEND>") + dateText(dates.end);
    const QStringList ids = fitIDs(account);
    for (qsizetype i = 0; i < account.rows.size(); ++i)
        lines << ofxTransaction(i, account.rows[i], options, ids);
    lines << QStringLiteral("</BANKTRANLIST>");
    if (account.closing) {
        const qint64 balance =
            signedValue(card ? negatedCents(*account.closing) : *account.closing, options);
        lines << QStringLiteral("<LEDGERBAL><BALAMT>") + centsText(balance) +
                     QStringLiteral("<DTASOF>") + dateText(dates.end) +
                     QStringLiteral("</LEDGERBAL>");
    } else {
        lines << QString();
    }
    lines << (card ? QStringLiteral("</CCSTMTRS></CCSTMTTRNRS></CREDITCARDMSGSRSV1>")
                   : QStringLiteral("</STMTRS></STMTTRNRS></BANKMSGSRSV1>"))
          << QStringLiteral("</OFX>");

    QString document = lines.join(QLatin1String("\r\n"));
    document += QLatin1String("\r\n");
    return document;
}

} // namespace tamberlode::Exporter
