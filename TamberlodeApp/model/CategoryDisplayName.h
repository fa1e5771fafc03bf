#pragma once

#include <QString>

namespace tamberlode {

// The text shown for a category: a built-in category name gives its localized
// display name; any other text comes back unchanged.
QString categoryDisplayName(const QString &name);

} // namespace tamberlode
