/*
 * Turns the feed's JSON into an UpdateItem, or gives the reason for refusing it, and holds the
 * rules for addresses and version numbers. parse() limits the size, reads the plain members,
 * checks the version and display text, and last reads the download members unless the item is for
 * information only. The helpers store a reason and return false, so the calls chain with || and
 * the first fault is the one reported. `error` may be null throughout. Nothing is kept between
 * calls but constants.
 */
#include "Platform/Update/UpdateFeed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <cmath>

namespace tamberlode::UpdateFeed {

namespace {

constexpr qsizetype maximumVersionLength = 64;

bool fail(QString *error, const QString &reason) {
    if (error)
        *error = reason;
    return false;
}

// A text or true/false member; an absent one leaves `out` as it is, another
// type is an error.
template <typename T>
bool readMember(const QJsonObject &object, const char *key, T *out, QString *error) {
    const QJsonValue value = object.value(QLatin1String(key));
    // A JSON null counts as absent. Required members are not caught here: they stay empty and fail
    // their own check later, as `version` does in isVersion().
    if (value.isUndefined() || value.isNull())
        return true;
    constexpr bool isBool = std::is_same_v<T, bool>;
    if (isBool ? !value.isBool() : !value.isString())
        return fail(error, QStringLiteral("%1 is not %2")
                               .arg(QLatin1String(key), isBool ? "true or false" : "a text"));
    if constexpr (isBool)
        *out = value.toBool();
    else
        *out = value.toString();
    return true;
}

// A notes address that is not https is left out rather than failing the feed:
// the release itself is still good news.
QUrl httpsOrNothing(const QString &text) {
    // Strict mode makes a malformed address invalid instead of repairing it, so it is left out
    // too.
    const QUrl url(text, QUrl::StrictMode);
    return isHttps(url) ? url : QUrl();
}

// Shown on one line beside other text: a control or format character (the
// bidirectional overrides, isolates and marks are format characters) or a
// line break would break that line or reorder what stands around it.
bool fitsOneLine(QStringView text) {
    // Whole code points are tested, not UTF-16 units, because some format characters lie beyond
    // the first 65536 and would show up only as two surrogates.
    for (const char32_t c : text.toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
    }
    return true;
}

bool readDownload(const QJsonObject &object, UpdateItem *item, QString *error) {
    QString address, digest;
    if (!readMember(object, "downloadURL", &address, error) ||
        !readMember(object, "sha256", &digest, error))
        return false;
    item->downloadUrl = QUrl(address, QUrl::StrictMode);
    if (!isHttps(item->downloadUrl))
        return fail(error, QStringLiteral("downloadURL is not an https address"));
    // "\z" matches only at the very end, whereas "$" would also accept a line break after the
    // digits.
    static const QRegularExpression hex(QStringLiteral("\\A[0-9A-Fa-f]{64}\\z"));
    if (!hex.match(digest).hasMatch())
        return fail(error, QStringLiteral("sha256 is not 64 hexadecimal digits"));
    // The 64 digits become 32 raw bytes, the form in which QCryptographicHash gives its result.
    // fromHex() skips characters it cannot read, so the pattern has to be tested first.
    item->sha256 = QByteArray::fromHex(digest.toLatin1());
    const QJsonValue length = object.value(QStringLiteral("length"));
    // JSON numbers arrive as doubles, so 0, 1.5 and anything above maximumDownload have to be
    // refused by hand. The default of -1 puts other types out of range as well.
    const double bytes = length.toDouble(-1);
    // In range before it is converted: a double beyond qint64 has no integer.
    if (!length.isDouble() || !(bytes >= 1 && bytes <= double(maximumDownload)) ||
        bytes != std::trunc(bytes))
        return fail(error, QStringLiteral("length is not a whole number of bytes in range"));
    item->length = qint64(bytes);
    return true;
}

} // namespace

bool isHttps(const QUrl &url) {
    return url.isValid() && url.scheme() == u"https" && !url.host().isEmpty();
}

bool isVersion(QStringView text) {
    if (text.isEmpty() || text.size() > maximumVersionLength)
        return false;
    // True while the current part has at least one digit. A dot needs it and so does the end of
    // the text, which refuses ".1", "1..2" and "1.".
    bool digitBefore = false;
    for (const QChar c : text) {
        if (c == u'.') {
            if (!digitBefore)
                return false;
            digitBefore = false;
        } else if (c >= u'0' && c <= u'9') {
            digitBefore = true;
        } else {
            return false;
        }
    }
    return digitBefore;
}

int compareVersions(QStringView a, QStringView b) {
    const QStringView zero = u"0";
    // Text that is not a version counts as "0", so it ranks below every version with a part above
    // zero.
    const auto as = (isVersion(a) ? a : zero).split(u'.');
    const auto bs = (isVersion(b) ? b : zero).split(u'.');
    for (qsizetype i = 0; i < std::max(as.size(), bs.size()); ++i) {
        // Compared as digit strings so that no part can overflow a number.
        auto strip = [](QStringView part) {
            while (part.size() > 1 && part.front() == u'0')
                part = part.sliced(1);
            return part;
        };
        // A missing part counts as zero, so "1.2" equals "1.2.0", and leading zeros are dropped,
        // so "1.02" equals "1.2".
        const QStringView x = strip(i < as.size() ? as[i] : zero);
        const QStringView y = strip(i < bs.size() ? bs[i] : zero);
        // Without leading zeros the longer part is the larger number: in "1.10" against "1.9" the
        // second parts have two digits and one, so 1.10 is newer. Parts of equal length compare
        // correctly as text.
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        if (const int c = x.compare(y); c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

std::optional<UpdateItem> parse(const QByteArray &json, QString *error) {
    // Tested before parsing, so the work and memory spent on a feed stay bounded whoever calls
    // this.
    if (json.size() > maximumSize) {
        fail(error, QStringLiteral("the feed is larger than %1 bytes").arg(maximumSize));
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        fail(error, parseError.error != QJsonParseError::NoError
                        ? parseError.errorString()
                        : QStringLiteral("the feed is not a JSON object"));
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    UpdateItem item;
    QString notesUrl, fullNotesUrl;
    if (!readMember(object, "version", &item.version, error) ||
        !readMember(object, "displayVersion", &item.displayVersion, error) ||
        !readMember(object, "notes", &item.notes, error) ||
        !readMember(object, "notesFormat", &item.notesFormat, error) ||
        !readMember(object, "notesURL", &notesUrl, error) ||
        !readMember(object, "fullNotesURL", &fullNotesUrl, error) ||
        !readMember(object, "critical", &item.critical, error) ||
        !readMember(object, "informationOnly", &item.informationOnly, error))
        return std::nullopt;
    if (!isVersion(item.version)) {
        fail(error, QStringLiteral("version is not dotted numbers"));
        return std::nullopt;
    }
    // Trimmed before the test, so a line break at the end is forgiven while one in the middle
    // fails the feed.
    item.displayVersion = item.displayVersion.trimmed();
    if (!fitsOneLine(item.displayVersion)) {
        fail(error, QStringLiteral("displayVersion holds control or bidirectional characters"));
        return std::nullopt;
    }
    // A display text that is missing or longer than 64 UTF-16 units is no error; the plain version
    // stands in for it.
    if (item.displayVersion.isEmpty() || item.displayVersion.size() > maximumVersionLength)
        item.displayVersion = item.version;
    item.notesUrl = httpsOrNothing(notesUrl);
    item.fullNotesUrl = httpsOrNothing(fullNotesUrl);
    // informationOnly has to be read before this point, as it decides whether the address, digest
    // and length are required or not looked at.
    if (!item.informationOnly && !readDownload(object, &item, error))
        return std::nullopt;
    return item;
}

} // namespace tamberlode::UpdateFeed
