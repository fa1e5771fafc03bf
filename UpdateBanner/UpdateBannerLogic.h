#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace tamberlode {

// How far the offered update has come.
enum class UpdateBannerStage { notDownloaded, downloaded, installing };

// One button of the bar, in the order the bar shows them.
enum class UpdateBannerAction { whatsNew, skip, later, install };

// Who shows a found update: the bar, or the updater's own dialogs.
enum class UpdateBannerRoute { banner, standard };

// Where the bar goes: in the window's slot under its title bar, or over the
// top edge of its content.
enum class UpdateBannerPlacement { titlebarAccessory, overlay };

// What the bar's rules need to know about one application window.
struct UpdateWindowCandidate {
    qintptr id = 0;
    bool isVisible = false;
    bool isMiniaturized = false;
    bool isKey = false;
    bool isMain = false;
    bool canBecomeMain = false;
    bool isNormalLevel = false;
    bool isSheet = false;
    bool isPanel = false;
    bool isUpdaterWindow = false;
    bool hasTitleBar = false;
    double width = 0;
    double height = 0;

    bool operator==(const UpdateWindowCandidate &) const = default;
};

// The update bar's rules, on plain values.
namespace UpdateBannerLogic {

inline constexpr double minimumWindowWidth = 360.0;
inline constexpr double minimumWindowHeight = 160.0;

QList<UpdateBannerAction> actions(UpdateBannerStage stage, bool hasNotes);
bool isEligible(const UpdateWindowCandidate &window);
// The id of the window for the bar among `windows`, front to back.
std::optional<qintptr> pickWindow(const QList<UpdateWindowCandidate> &windows);
UpdateBannerRoute route(bool userInitiated, bool critical, bool informationOnly, bool isEnabled,
                        bool hasWindow);
UpdateBannerPlacement placement(bool hasTitleBar);
// The badge to show, or none when someone else's badge is up.
std::optional<QString> badgeLabel(const std::optional<QString> &current, const QString &ours);
bool shouldClearBadge(const std::optional<QString> &current, const QString &ours, bool isOurs);
// Release notes as plain text. Control characters other than tab and line
// feed are dropped, whatever the format.
QString cleanNotes(const std::optional<QString> &description, const std::optional<QString> &format);
QString decodeEntities(const QString &text);

} // namespace UpdateBannerLogic

} // namespace tamberlode
