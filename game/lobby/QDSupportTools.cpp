/*
 * Offers small helpers over the device services for language, sharing, support pages and a lasting
 * identifier. Services and settings are looked up in the current world at each call, so a world
 * must be running. The page helpers test their address first and only log a warning when it is
 * empty.
 */
#include "game/lobby/QDSupportTools.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/DeviceServices.h"
#include "game/lobby/QDUUID.h"
#include "game/lobby/SupportSettings.h"

ENG_COMPONENT(QD::SupportTools) {}

namespace QD {

namespace {

eng::DeviceServices& Device() { return eng::World::current().Service<eng::DeviceServices>(); }
const SupportSettings& Settings() { return eng::World::current().Service<SupportSettings>(); }

// An empty package leaves the intent open to any app that can show the address.
eng::Intent View(std::string_view address, std::string_view package = {}) {
    eng::Intent i;
    i.action = "android.intent.action.VIEW";
    i.data = address;
    i.package = package;
    return i;
}

}  // namespace

std::string SupportTools::getNationalCode() { return Device().NetworkCountryIso(); }

// The fallback means callers never get an empty code.
std::string SupportTools::getLanguageCode() {
    std::string code = Device().LanguageCode();
    if (code.empty()) code = "en";
    eng::Log("language code : " + code);
    return code;
}

// Only the first two letters count, so "ko" and "ko-KR" both match.
bool SupportTools::isKorLan() { return getLanguageCode().compare(0, 2, "ko") == 0; }

void SupportTools::share(std::string_view title, std::string_view packageName) {
    const std::string& page = Settings().storePage;
    if (page.empty()) {
        eng::LogWarning("SupportTools::share: no store page is set");
        return;
    }
    // The query is appended as it stands, so the store page setting must not carry one already.
    Device().Share(title, page + "?id=" + std::string(packageName), "Share via");
}

void SupportTools::zendesk() {
    const std::string& centre = Settings().helpCentre;
    if (centre.empty()) {
        eng::LogWarning("SupportTools::zendesk: no help centre is set");
        return;
    }
    // The path brings its own slash, so the setting should end without one.
    Device().OpenURL(centre + (isKorLan() ? "/hc/ko" : "/hc/en-us"));
}

void SupportTools::openFacebookPage() {
    const std::string& page = Settings().socialPage;
    if (page.empty()) {
        eng::LogWarning("SupportTools::openFacebookPage: no social page is set");
        return;
    }
    Device().OpenURL(page);
}

void SupportTools::openYoutubePage() {
    const SupportSettings& s = Settings();
    if (s.videoChannel.empty()) {
        eng::LogWarning("SupportTools::openYoutubePage: no video channel is set");
        return;
    }
    auto& device = Device();
    // In the video app when it is there, else wherever the address opens.
    if (!s.videoPackage.empty() && device.GetLaunchIntentForPackage(s.videoPackage)) {
        // If the app is installed but fails to start, control falls through to the plain view
        // below.
        if (device.StartActivity(View(s.videoChannel, s.videoPackage))) return;
    }
    device.StartActivity(View(s.videoChannel));
}

// The identifier is created on first use and read back from the preferences afterwards, so later
// calls return the same one.
std::string SupportTools::UUID_LONG() {
    auto& prefs = eng::World::current().Service<eng::PlayerPrefs>();
    std::string id = prefs.GetString(kUUIDKey);
    if (!id.empty()) return id;
    id = UUID::M_Create_UUID();
    prefs.SetString(kUUIDKey, id);
    // Saved at once, since an identifier lost before the next save would be replaced by a
    // different one.
    prefs.Save();
    return id;
}

// Keeps the last twelve characters, so "0123456789abcdef" gives "456789abcdef"; an identifier of
// twelve or fewer is returned whole.
std::string SupportTools::UUID_SHORT() {
    const std::string id = UUID_LONG();
    return id.size() <= 12 ? id : id.substr(id.size() - 12);
}

}  // namespace QD
