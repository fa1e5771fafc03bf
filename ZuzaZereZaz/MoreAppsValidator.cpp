/*
 * Decides whether a more-apps document may be used, cheapest checks first: byte size, JSON,
 * schema, number of apps, then each entry in order with its translations last. The entry checks
 * return a message naming the field and the app's id, which validate() wraps in an error, and the
 * first message ends the work. The ids already seen live for one validate() call only. The public
 * text, link and token checks hold no state and can be used alone, as the row linking to all apps
 * does with isValidToken().
 */
#include "ZuzaZereZaz/MoreAppsValidator.h"

#include "TamberlodeKit/text/Unicode.h"
#include "ZuzaZereZaz/MoreAppsHosts.h"

#include <algorithm>

namespace tamberlode::MoreAppsValidator {

namespace {

constexpr qsizetype maxTokenLength = 60;

// Every unit is an ASCII character accepted by `allowed`, and there are 1 to
// `maxLength` of them.
template <typename Allowed>
bool isAsciiWord(const QString &text, qsizetype maxLength, Allowed allowed) {
    // The range test comes before the narrowing to char, which would otherwise turn U+0161 into
    // "a". Emptiness is tested apart because all_of accepts an empty range.
    return !text.isEmpty() && text.size() <= maxLength &&
           std::all_of(text.begin(), text.end(),
                       [&](QChar c) { return c.unicode() < 0x80 && allowed(char(c.unicode())); });
}

bool isLowerOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool isBundleIdCharacter(char c) {
    return isLowerOrDigit(c) || (c >= 'A' && c <= 'Z') || c == '.' || c == '-';
}

bool isSymbolCharacter(char c) {
    return isLowerOrDigit(c) || c == '.';
}

// Takes a whole scalar, so characters beyond the basic plane are judged by their own category. The
// format category covers direction overrides such as U+202E and also the zero-width joiner, so
// joined emoji are rejected.
bool isDisallowedScalar(char32_t c) {
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

bool isLanguageKey(const QString &key) {
    // "en" passes; "EN", "e" and "eng" do not.
    return Unicode::graphemeCount(key) == 2 &&
           std::all_of(key.begin(), key.end(), [](QChar c) { return c >= u'a' && c <= u'z'; });
}

// The caller must make sure `localized` is present, since it is dereferenced unchecked. A name or
// detail left out of a translation is accepted; one that is given obeys the same limits as the
// untranslated text.
std::optional<QString> languagesError(const MoreAppsEntry &entry) {
    for (auto it = entry.localized->begin(); it != entry.localized->end(); ++it) {
        if (!isLanguageKey(it.key()))
            return QStringLiteral("language of ") + entry.id;
        if (it->name && !isValidText(*it->name, 40))
            return it.key() + QStringLiteral(" name of ") + entry.id;
        if (it->detail && !isValidText(*it->detail, 120))
            return it.key() + QStringLiteral(" detail of ") + entry.id;
    }
    return std::nullopt;
}

// The id is checked first because the later messages quote it. `seen` gains the id even if a later
// field then fails.
std::optional<QString> entryError(const MoreAppsEntry &entry, QSet<QString> &seen) {
    // A rejected id can be of any length, so the message keeps only its first 60 characters.
    if (!isValidToken(entry.id))
        return QStringLiteral("id ") + Unicode::graphemePrefix(entry.id, maxTokenLength);
    if (seen.contains(entry.id))
        return QStringLiteral("duplicate id ") + entry.id;
    seen.insert(entry.id);
    // An absent bundleId passes, but an empty one fails.
    if (entry.bundleId && !isAsciiWord(*entry.bundleId, 100, isBundleIdCharacter))
        return QStringLiteral("bundleId of ") + entry.id;
    if (!isValidText(entry.name, 40))
        return QStringLiteral("name of ") + entry.id;
    if (!isValidText(entry.detail, 120))
        return QStringLiteral("detail of ") + entry.id;
    if (!isAsciiWord(entry.symbol, 60, isSymbolCharacter))
        return QStringLiteral("symbol of ") + entry.id;
    if (!allowedTints().contains(entry.tint))
        return QStringLiteral("tint of ") + entry.id;
    if (!isAllowedURL(entry.url))
        return QStringLiteral("url of ") + entry.id;
    if (entry.localized)
        return languagesError(entry);
    return std::nullopt;
}

} // namespace

const QSet<QString> &allowedTints() {
    static const QSet<QString> tints{"red",  "orange", "yellow", "green", "mint",  "teal", "cyan",
                                     "blue", "indigo", "purple", "pink",  "brown", "gray"};
    return tints;
}

std::variant<MoreAppsFeed, MoreAppsError> decode(const QByteArray &data, qsizetype maxApps) {
    // Checked before parsing, so an oversized document costs no JSON work; exactly 262144 bytes
    // still pass.
    if (data.size() > maxFeedBytes)
        return MoreAppsError::tooLarge();
    std::optional<MoreAppsFeed> feed = MoreAppsFeed::fromJson(data);
    if (!feed)
        return MoreAppsError::notJSON();
    if (std::optional<MoreAppsError> error = validate(*feed, maxApps))
        return *error;
    return *std::move(feed);
}

std::optional<MoreAppsError> validate(const MoreAppsFeed &feed, qsizetype maxApps) {
    if (feed.schema != supportedSchema)
        return MoreAppsError::schema(feed.schema);
    // The limit is never below one: with `maxApps` at 0 or negative, a single app is still
    // accepted.
    if (feed.apps.isEmpty() || feed.apps.size() > std::max<qsizetype>(maxApps, 1))
        return MoreAppsError::count(feed.apps.size());
    QSet<QString> seen;
    for (const MoreAppsEntry &entry : feed.apps) {
        if (std::optional<QString> message = entryError(entry, seen))
            return MoreAppsError::invalid(*message);
    }
    return std::nullopt;
}

bool isAllowedURL(const QString &link) {
    if (Unicode::graphemeCount(link) > 200 || link.contains(u'?') || link.contains(u'#'))
        return false;
    // White space and controls all lie in the basic plane.
    if (std::any_of(link.begin(), link.end(), [](QChar c) { return c.isSpace() || c < u' '; }))
        return false;
    // Strict mode makes a malformed link invalid, where the tolerant mode would try to repair it.
    const QUrl url(link, QUrl::StrictMode);
    // QUrl lower-cases the scheme, so the exact one is read from the text.
    if (!url.isValid() || !link.startsWith(u"https:"))
        return false;
    if (url.host().isEmpty() || !url.userInfo().isEmpty() || url.port() != -1)
        return false;
    if (url.hasQuery() || url.hasFragment())
        return false;
    const QString host = url.host().toLower();
    return MoreAppsHosts::isMaker(host) || host == MoreAppsHosts::appStore() ||
           MoreAppsHosts::isStore(host);
}

bool isValidText(const QString &text, qsizetype maxLength) {
    // Length is counted in graphemes, so "e" with a combining accent counts as one although it
    // takes two units.
    if (Unicode::graphemeCount(text) > maxLength || Unicode::trimmedWhitespace(text).isEmpty())
        return false;
    // A lone surrogate has the surrogate category, which the scalars would
    // hide behind the replacement character.
    if (!QStringView(text).isValidUtf16())
        return false;
    const QList<char32_t> scalars = Unicode::scalars(text);
    return std::none_of(scalars.begin(), scalars.end(), isDisallowedScalar);
}

bool hasInvalidTokenCharacter(const QString &text) {
    // Empty text gives false here, which is why isValidToken() tests for emptiness itself.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x80 || !(isLowerOrDigit(char(c.unicode())) || c == u'-');
    });
}

bool isValidToken(const QString &text) {
    return !text.isEmpty() && !text.startsWith(u'-') && text.size() <= maxTokenLength &&
           !hasInvalidTokenCharacter(text);
}

} // namespace tamberlode::MoreAppsValidator
