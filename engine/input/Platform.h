#pragma once
// The platform kind the game branches on. The desktop build reports a
// desktop kind unless overridden (--platform android) to exercise the phone
// paths; only on a phone kind does the mouse also act as a single touch.
#include <string>
#include <string_view>

namespace eng {

class World;

enum class PlatformKind { Desktop, Android, IPhone };

class Platform {
public:
    explicit Platform(World& world);
    Platform() = default;

    PlatformKind kind() const { return m_kind; }
    const std::string& name() const { return m_name; }
    bool isPhone() const { return m_kind != PlatformKind::Desktop; }
    bool isDesktop() const { return m_kind == PlatformKind::Desktop; }
    bool isAndroid() const { return m_kind == PlatformKind::Android; }
    bool isIPhone() const { return m_kind == PlatformKind::IPhone; }
    void Set(PlatformKind kind);

    // "android", "ios"/"iphone", "desktop"/"linux"/"windows"/"osx"; false for others.
    static bool Parse(std::string_view text, PlatformKind& out);
    static const char* Name(PlatformKind kind);

private:
    PlatformKind m_kind = PlatformKind::Desktop;
    std::string m_name = "desktop";
};

}  // namespace eng
