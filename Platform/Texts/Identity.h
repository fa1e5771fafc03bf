#pragma once

#include <QString>
#include <QUrl>

// Who the application is: its id on the desktop and the maker's web host.
namespace tamberlode::Identity {

// Names the .desktop entry, the AppStream metainfo and anything else that
// needs the application's reverse-domain id.
inline QString applicationId() {
    return QStringLiteral("example.kestrelwyn.Tamberlode");
}

// The maker's web host. A reserved name: nothing real is contacted until a
// real host is configured here.
inline QString makerHost() {
    return QStringLiteral("kestrelwyn.example");
}

// An https address on the maker's host; `path` starts with "/".
inline QUrl makerUrl(const QString &path) {
    return QUrl(QStringLiteral("https://") + makerHost() + path);
}

} // namespace tamberlode::Identity
