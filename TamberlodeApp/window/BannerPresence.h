#pragma once

#include "TamberlodeKit/review/ReviewStatement.h"

#include <QStringList>

#include <optional>

namespace tamberlode {

// Which banners the statement pane shows above the grid, top to bottom.
struct BannerPresence {
    bool balance = false;
    bool scanned = false;
    bool year = false;
    bool dateOrder = false;
    bool notes = false;

    friend bool operator==(const BannerPresence &, const BannerPresence &) = default;

    static BannerPresence of(const ReviewStatement &statement, const ReviewAccount *account);
};

// The notes banner's notes: the statement's warnings, then the account's notes.
QStringList bannerNotes(const ReviewStatement &statement, const ReviewAccount *account);

} // namespace tamberlode
