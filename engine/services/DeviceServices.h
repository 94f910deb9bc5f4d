#pragma once
// Device services of a phone, as the game reaches them: network country,
// locale language, intents (share, app launch, start activity), opening an
// address, the device's unique id and platform queries. Every intent and
// address is recorded; the desktop opener runs only when the settings enable it.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace eng {

class World;
class ServiceScript;

struct Intent {
    std::string action;                         // "android.intent.action.SEND", ".VIEW", ".MAIN"
    std::string type;                           // MIME type, "text/plain"
    std::string data;                           // address
    std::string package;                        // restricts the intent to one app
    std::map<std::string, std::string> extras;  // "android.intent.extra.SUBJECT", "...TEXT"
    std::string chooserTitle;                   // non-empty: offered through a chooser
};

struct LocaleParts {
    std::string language;  // "ko"; empty when unknown
    std::string country;   // "kr" (lower case); empty when unknown
};
// Reads "ko_KR.UTF-8"-style locale names; "C" and "POSIX" give nothing.
LocaleParts ParseLocaleName(std::string_view name);

class DeviceServices {
public:
    explicit DeviceServices(World& world);
    ~DeviceServices();

    // Lower-case network country code; "" when it cannot be read.
    std::string NetworkCountryIso() const;
    // Language code of the default locale; "en" when it cannot be read.
    std::string LanguageCode() const;

    std::optional<Intent> GetLaunchIntentForPackage(std::string_view package) const;
    void SetInstalled(std::string_view package, bool installed);
    // False when the activity cannot be started (scriptable: "device" / "startActivity").
    bool StartActivity(const Intent& intent);
    // A plain-text send intent offered in a chooser.
    bool Share(std::string_view subject, std::string_view text, std::string_view chooserTitle);
    // Records the address; hands http(s) addresses to the desktop opener when enabled.
    bool OpenURL(std::string_view url);

    std::string DeviceUniqueIdentifier() const;
    std::string operatingSystem() const;
    std::string deviceModel() const;

private:
    ServiceScript& m_script;
    std::set<std::string, std::less<>> m_installed;
};

}  // namespace eng
