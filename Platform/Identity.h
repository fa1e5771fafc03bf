#pragma once

#include <QLatin1StringView>

// Who we are on the desktop and on the web, in one place.
namespace tamberlode::Identity {

// The application's id: the desktop entry and the AppStream metainfo are named
// after it, and it stands wherever a bundle identifier is asked for.
inline constexpr QLatin1StringView applicationId{"example.kestrelwyn.Tamberlode"};

// The maker's web host. The help page, the update feed and the more-apps feeds
// derive from it; a reserved name, so nothing real is contacted until a real
// host is set here.
inline constexpr QLatin1StringView makerHost{"kestrelwyn.example"};

} // namespace tamberlode::Identity
