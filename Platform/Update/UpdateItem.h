#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace tamberlode {

// How far a found update has come.
enum class UpdateStage { notDownloaded, downloaded, installing };

// One release described by the update feed.
struct UpdateItem {
    QString version;        // dotted numbers, compared with the running version
    QString displayVersion; // what people read; the version when the feed gives none
    QString notes;          // release notes, in `notesFormat`
    QString notesFormat;    // "html", "plain" or empty (html)
    QUrl notesUrl;          // https only
    QUrl fullNotesUrl;      // https only
    bool critical = false;
    bool informationOnly = false; // nothing to download: the notes are the news
    QUrl downloadUrl;             // https only; empty when information-only
    QByteArray sha256;            // 32 bytes
    qint64 length = 0;            // bytes of the download

    bool operator==(const UpdateItem &) const = default;
};

// What the updater knows about the current session.
struct UpdateState {
    bool userInitiated = false;
    UpdateStage stage = UpdateStage::notDownloaded;

    bool operator==(const UpdateState &) const = default;
};

} // namespace tamberlode
