#pragma once

#include "ZuzaZereZaz/MoreAppsError.h"
#include "ZuzaZereZaz/MoreAppsFeed.h"

#include <QSet>

#include <variant>

// Every more-apps document passes here before any of it is used. A document
// is accepted whole or rejected whole; the first broken rule decides.
namespace tamberlode::MoreAppsValidator {

inline constexpr qint64 supportedSchema = 1;
inline constexpr qsizetype legacyMaxApps = 60;
inline constexpr qsizetype maxApps = 200;
inline constexpr qsizetype maxFeedBytes = 262144;
const QSet<QString> &allowedTints();

std::variant<MoreAppsFeed, MoreAppsError> decode(const QByteArray &data, qsizetype maxApps);
std::optional<MoreAppsError> validate(const MoreAppsFeed &feed, qsizetype maxApps);

bool isAllowedURL(const QString &link);
// At most `maxLength` characters, something left once spaces and tabs are
// trimmed, and no control, format, private-use, unassigned or line-breaking
// character anywhere.
bool isValidText(const QString &text, qsizetype maxLength);
// True when the text holds anything but a-z, 0-9 and "-".
bool hasInvalidTokenCharacter(const QString &text);
// 1 to 60 characters of a-z, 0-9 and "-", not starting with "-": app ids and
// the source token of outgoing links.
bool isValidToken(const QString &text);

} // namespace tamberlode::MoreAppsValidator
