/*
 * Chooses the platform kind from the world's options and keeps the kind and its name in step
 * through Set. An empty or unknown option leaves the desktop defaults.
 */
#include "engine/input/Platform.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cctype>

namespace eng {

Platform::Platform(World& world) {
    const std::string& wanted = world.options().platform;
    if (wanted.empty()) return;
    PlatformKind k;
    if (Parse(wanted, k)) Set(k);
    else LogWarning("Unknown platform '" + wanted + "', using desktop");
}

void Platform::Set(PlatformKind kind) {
    m_kind = kind;
    // The stored name is the canonical one, not the alias given: "ios" parses to IPhone and reads
    // back as "iphone".
    m_name = Name(kind);
}

bool Platform::Parse(std::string_view text, PlatformKind& out) {
    std::string t(text);
    // Taking unsigned char matters, because std::tolower is undefined for negative char values.
    std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (t == "android") out = PlatformKind::Android;
    else if (t == "ios" || t == "iphone") out = PlatformKind::IPhone;
    else if (t == "desktop" || t == "linux" || t == "windows" || t == "osx" || t == "macos") out = PlatformKind::Desktop;
    else return false;
    return true;
}

const char* Platform::Name(PlatformKind kind) {
    switch (kind) {
        case PlatformKind::Android: return "android";
        case PlatformKind::IPhone: return "iphone";
        default: return "desktop";
    }
}

}  // namespace eng
