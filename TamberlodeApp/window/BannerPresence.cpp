/*
 * Decides from a statement and its current account which banners show, and gathers the notes that
 * the notes banner lists.
 */
#include "TamberlodeApp/window/BannerPresence.h"

namespace tamberlode {

BannerPresence BannerPresence::of(const ReviewStatement &statement, const ReviewAccount *account) {
    // No balance banner without an account, or when all pages were scanned.
    return {.balance = account && !statement.allPagesScanned(),
            .scanned = !statement.scannedPages.isEmpty(),
            .year = statement.yearUnknownCount() >= 1,
            .dateOrder = statement.dateOrderInDoubt(),
            .notes = !bannerNotes(statement, account).isEmpty()};
}

QStringList bannerNotes(const ReviewStatement &statement, const ReviewAccount *account) {
    QStringList notes = statement.warnings;
    if (account)
        notes += account->notes;
    return notes;
}

} // namespace tamberlode
