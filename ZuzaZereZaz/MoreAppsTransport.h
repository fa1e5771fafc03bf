#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace tamberlode {

// What came back for one request.
struct MoreAppsResponse {
    QUrl url;       // the final address, after redirects
    int status = 0; // the HTTP status
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    friend bool operator==(const MoreAppsResponse &, const MoreAppsResponse &) = default;
};

// Performs one request and blocks until it ends; absent when no HTTP answer
// came (network error, time-out, refused redirect, body over the limit).
using MoreAppsTransport = std::function<std::optional<MoreAppsResponse>(const QNetworkRequest &)>;

namespace MoreAppsNetwork {

struct Limits {
    std::chrono::milliseconds request{5000}; // with no byte moving
    std::chrono::milliseconds total{10000};  // for the whole transfer
    qsizetype maxBytes = 262144;             // of the body; the transfer stops past it
};

// Whether the list may go online at all: not while the maker's host is a
// name reserved for examples and tests, which no server answers.
bool allowed();
// Such a name: "example", "test", "invalid" and "localhost", and every name
// under them.
bool isReservedHost(const QString &host);

// The same host and port, over https: where a feed may be redirected.
bool isSameOrigin(const QUrl &from, const QUrl &to);

// The network transport: GET over https only, no cookies, no caches, redirects
// only to the same host and port over https. It runs a local event loop, so
// it may be called from any thread, and gives up when the application quits.
MoreAppsTransport transport(Limits limits = {});

} // namespace MoreAppsNetwork

} // namespace tamberlode
