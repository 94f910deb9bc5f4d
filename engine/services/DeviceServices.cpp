/*
 * Answers device queries from the script settings first and from the Linux host second, and turns
 * outgoing actions into script records. StartActivity is the common exit for intents: Share builds
 * one and passes it on, while OpenURL records separately and can spawn a real process. Locale
 * queries read the environment through ProcessLocaleName and split the result with
 * ParseLocaleName. The set of installed packages, filled on construction and changed by
 * SetInstalled, decides both launch intents and package-restricted activities.
 */
#include "engine/services/DeviceServices.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/ServiceScript.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

extern char** environ;

namespace eng {

namespace {
constexpr std::string_view kService = "device";

std::string ProcessLocaleName() {
    // The first variable that is set and not empty wins, so LC_ALL overrides the other two, as
    // POSIX orders them.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return {};
}

std::string Lower(std::string s) {
    // The cast to unsigned char is required: tolower is undefined for negative values, which plain
    // char gives for non-ASCII bytes.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A setting that is a string wins; null or absent falls back to the process locale.
std::optional<std::string> StringSetting(const nlohmann::json& s, const char* key) {
    auto it = s.find(key);
    if (it != s.end() && it->is_string()) return it->get<std::string>();
    return std::nullopt;
}

// The prefix test is case-sensitive and also ensures that the opener's argument cannot begin with
// a dash and be read as an option.
bool SafeWebAddress(std::string_view url) {
    if (!(url.starts_with("https://") || url.starts_with("http://"))) return false;
    // Unsigned bytes matter here: as signed chars, UTF-8 bytes would be negative and fail the
    // control-character test.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    return true;
}

// Xors each byte in, then multiplies, with unsigned wrap-around. The start value h lets one hash
// continue from another. Changing either constant changes every identifier built from it.
std::uint64_t Fnv1a(std::string_view s, std::uint64_t h = 1469598103934665603ull) {
    for (unsigned char c : s) { h ^= c; h *= 1099511628211ull; }
    return h;
}
}  // namespace

LocaleParts ParseLocaleName(std::string_view name) {
    LocaleParts out;
    // Cuts the encoding and modifier first: "ko_KR.UTF-8" becomes "ko_KR", which then splits into
    // "ko" and "kr". A part of unexpected length stays empty, without affecting the other.
    if (auto dot = name.find_first_of(".@"); dot != std::string_view::npos) name = name.substr(0, dot);
    if (name.empty() || name == "C" || name == "POSIX") return out;
    const auto sep = name.find_first_of("_-");
    std::string lang(name.substr(0, sep));
    if (lang.size() >= 2 && lang.size() <= 3) out.language = Lower(lang);
    if (sep != std::string_view::npos) {
        std::string country(name.substr(sep + 1));
        if (country.size() == 2) out.country = Lower(country);
    }
    return out;
}

DeviceServices::DeviceServices(World& world) : m_script(world.Service<ServiceScript>()) {
    const nlohmann::json& s = m_script.Settings(kService);
    // Entries that are not strings are skipped. The list is copied only here; later changes go
    // through SetInstalled.
    if (auto it = s.find("installedPackages"); it != s.end() && it->is_array())
        for (const auto& p : *it)
            if (p.is_string()) m_installed.insert(p.get<std::string>());
}

DeviceServices::~DeviceServices() = default;

std::string DeviceServices::NetworkCountryIso() const {
    if (auto v = StringSetting(m_script.Settings(kService), "networkCountry")) return Lower(*v);
    return ParseLocaleName(ProcessLocaleName()).country;
}

std::string DeviceServices::LanguageCode() const {
    std::string code;
    // A configured language is returned as written, without lower-casing or the Chinese script
    // mapping below; an empty one still ends as "en".
    if (auto v = StringSetting(m_script.Settings(kService), "language")) code = *v;
    else {
        const LocaleParts p = ParseLocaleName(ProcessLocaleName());
        code = p.language;
        // The regions that write Chinese in traditional characters say so,
        // as a phone's language setting would.
        if (code == "zh") code = (p.country == "tw" || p.country == "hk" || p.country == "mo") ? "zh-Hant" : "zh-Hans";
    }
    return code.empty() ? "en" : code;
}

std::optional<Intent> DeviceServices::GetLaunchIntentForPackage(std::string_view package) const {
    if (!m_installed.count(package)) return std::nullopt;
    Intent i;
    i.action = "android.intent.action.MAIN";
    i.package = package;
    return i;
}

void DeviceServices::SetInstalled(std::string_view package, bool installed) {
    if (installed) m_installed.insert(std::string(package));
    else m_installed.erase(std::string(package));
}

bool DeviceServices::StartActivity(const Intent& intent) {
    nlohmann::json extras = nlohmann::json::object();
    for (const auto& [k, v] : intent.extras) extras[k] = v;
    // Recorded before the checks below, so refused activities appear in the record too.
    m_script.Record(kService, "startActivity",
                    {{"action", intent.action}, {"type", intent.type}, {"data", intent.data},
                     {"package", intent.package}, {"extras", extras}, {"chooserTitle", intent.chooserTitle}});
    // A view intent restricted to a package needs that package installed.
    if (!intent.package.empty() && !m_installed.count(intent.package)) return false;
    // Only the scripted answer "fail" refuses the start; another answer counts as started.
    return !m_script.Next(kService, "startActivity", "ok").is("fail");
}

bool DeviceServices::Share(std::string_view subject, std::string_view text, std::string_view chooserTitle) {
    Intent i;
    i.action = "android.intent.action.SEND";
    i.type = "text/plain";
    i.extras["android.intent.extra.SUBJECT"] = subject;
    i.extras["android.intent.extra.TEXT"] = text;
    i.chooserTitle = chooserTitle;
    return StartActivity(i);
}

bool DeviceServices::OpenURL(std::string_view url) {
    m_script.Record(kService, "openURL", {{"url", url}});
    const nlohmann::json& s = m_script.Settings(kService);
    // With the desktop opener off, the call reports success after recording, and the address is
    // not checked.
    if (!JsonBool(s, "openUrlWithDesktop", false)) return true;
    if (!SafeWebAddress(url)) {
        LogWarning("DeviceServices: only http and https addresses are opened on the desktop");
        return false;
    }
    // The address is one argument of the opener, never passed through a shell.
    const std::string opener = JsonText(s, "desktopOpener", "xdg-open");
    // posix_spawnp wants writable, null-terminated strings, and a string_view promises neither,
    // hence the copy.
    std::string arg(url);
    char* argv[] = {const_cast<char*>(opener.c_str()), arg.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, opener.c_str(), nullptr, nullptr, argv, environ) != 0) {
        LogWarning("DeviceServices: cannot start the desktop opener " + opener);
        return false;
    }
    // Waiting for the child keeps it from staying a zombie, and the detached thread keeps that
    // wait off the caller. The pid is captured by value because this frame ends first.
    std::thread([pid] { int status = 0; waitpid(pid, &status, 0); }).detach();
    return true;
}

std::string DeviceServices::DeviceUniqueIdentifier() const {
    if (auto v = StringSetting(m_script.Settings(kService), "deviceUniqueId"); v && !v->empty()) return *v;
    // The machine id itself stays private: only an app-specific hash of it leaves.
    std::string machine;
    std::ifstream in("/etc/machine-id");
    std::getline(in, machine);
    if (machine.empty()) machine = "unknown-machine";
    const std::uint64_t a = Fnv1a("murkvale-device:" + machine);
    // The second hash starts from the first, giving two 64-bit halves. Each prints as 16 hex
    // digits, so the buffer needs 32 characters and a terminator. Altering the salt strings
    // changes the identifier of every machine without a configured one.
    const std::uint64_t b = Fnv1a(machine + ":murkvale-device", a);
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    return buf;
}

std::string DeviceServices::operatingSystem() const {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return std::string(u.sysname) + " " + u.release;
}

std::string DeviceServices::deviceModel() const {
    utsname u{};
    if (uname(&u) != 0) return "PC";
    return std::string("PC ") + u.machine;
}

}  // namespace eng
