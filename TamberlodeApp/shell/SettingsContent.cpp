/*
 * Turns the availability of the on-device model into plain values and sentences for the settings,
 * without touching a widget. SettingsContent::of makes the one decision about the suggestion
 * section, and privacyTexts asks it again, so both follow the same rule. refreshedStatus only
 * compares two readings and stores nothing itself: acting on the result is left to the caller.
 */
#include "TamberlodeApp/shell/SettingsContent.h"

#include "TamberlodeApp/model/AppName.h"
#include "TamberlodeApp/window/MessageTexts.h"
#include "TamberlodeApp/window/UiText.h"

namespace tamberlode {

// Three outcomes: no reason gives the section with its toggle on; a reason that can change keeps
// the section, with the toggle off and a sentence; any other reason leaves the fields at their
// defaults.
SettingsContent SettingsContent::of(const AIAvailability &status) {
    SettingsContent content;
    const std::optional<AIUnavailableReason> reason = status.reason();
    // The order matters: without a reason, `||` stops before the empty optional is dereferenced.
    content.suggestionSection = !reason || AIUnavailableReasons::canChange(*reason);
    content.toggleEnabled = !reason;
    if (reason && content.suggestionSection)
        content.reason = unavailableMessage(*reason);
    return content;
}

QStringList privacyTexts(const AIAvailability &status) {
    QStringList texts{
        uiText("Your statements stay on this computer. %@ reads the PDFs you open or drop and "
               "writes only the files you export, where you choose. It never changes or moves "
               "the originals, and it doesn’t keep copies. Nothing about your statements is "
               "collected.",
               {appName()}),
        uiText("%@ goes online only to look for updates and to download the list of our other "
               "Mac apps when you open it (at most once a day; the same file for everyone).",
               {appName()})};
    if (SettingsContent::of(status).suggestionSection)
        texts.append(uiText("Category suggestions use Apple Intelligence on this computer "
                            "(Apple’s on-device model): each row’s description and whether money "
                            "came in or went out are read there and never sent anywhere."));
    texts.append(uiText("%@ converts what your statement says. It isn’t financial, tax or "
                        "accounting advice.",
                        {appName()}));
    return texts;
}

std::optional<AIAvailability> refreshedStatus(const AIAvailability &stored,
                                              const AIAvailability &read) {
    if (read == stored)
        return std::nullopt;
    return read;
}

} // namespace tamberlode
