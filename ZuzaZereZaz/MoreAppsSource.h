#pragma once

namespace tamberlode {

// Where a shown list came from.
enum class MoreAppsSource { Network, Cache, Bundled, None };

} // namespace tamberlode
