#pragma once

#include "Platform/Update/UpdateItem.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// The update feed: one JSON object describing the newest release.
//
//   {"version": "1.4.2", "displayVersion": "1.4.2", "notes": "<p>…</p>",
//    "notesFormat": "html", "notesURL": "https://…", "fullNotesURL": "https://…",
//    "critical": false, "informationOnly": false,
//    "downloadURL": "https://…/Tamberlode-1.4.2.tar.xz",
//    "sha256": "<64 hex digits>", "length": 12345678}
namespace tamberlode::UpdateFeed {

// Larger answers are refused unread: a feed is a few kilobytes.
inline constexpr qint64 maximumSize = 256 * 1024;
// Larger downloads are refused: no release comes near it.
inline constexpr qint64 maximumDownload = qint64(4) * 1024 * 1024 * 1024;

// Only https addresses are fetched or opened.
bool isHttps(const QUrl &url);

// The release in `json`, or none with the reason in `error`.
std::optional<UpdateItem> parse(const QByteArray &json, QString *error = nullptr);

// Dotted numbers of ASCII digits ("1", "1.4.10").
bool isVersion(QStringView text);
// Negative, zero or positive as `a` is older than, the same as or newer than
// `b`; missing parts count as zero ("1.2" equals "1.2.0"). Text that is not a
// version counts as "0".
int compareVersions(QStringView a, QStringView b);

} // namespace tamberlode::UpdateFeed
