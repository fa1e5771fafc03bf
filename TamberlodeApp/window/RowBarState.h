#pragma once

#include <QtGlobal>

#include <optional>

namespace tamberlode {

// Which buttons of the bar under the grid are shown and enabled, and the count
// of rows to check it shows.
struct RowBarState {
    bool selectionActions = false; // Delete, Reverse Sign, Mark as Checked
    bool acceptShown = false;
    bool acceptEnabled = false;
    std::optional<qsizetype> toCheck; // none without a current account

    friend bool operator==(const RowBarState &, const RowBarState &) = default;

    static RowBarState of(bool rowsSelected, bool suggestionsOn, qsizetype pendingSuggestions,
                          std::optional<qsizetype> likelyRows) {
        return {rowsSelected, suggestionsOn, suggestionsOn && pendingSuggestions > 0, likelyRows};
    }
};

} // namespace tamberlode
