#pragma once
// The system's fixed identifiers: a component class without behaviour. Only
// the first-open key and the title scene's name are used.
#include "engine/core/Component.h"

#include <array>
#include <string>
#include <string_view>

namespace eng {
class World;
}

class ConstantData : public eng::Component {
public:
    static constexpr std::string_view PACKAGE_NAME = "com.velqora.qe";
    static constexpr std::string_view SCENE_AGREE = "AgreeScene";
    static constexpr std::string_view SCENE_GDPR = "GdprScene";
    static constexpr std::string_view SCENE_MORE = "MoreScene";
    static constexpr std::string_view SCENE_GAME = "Title";
    // The in-app products; the purchase front-end keeps its own list.
    static constexpr std::array<std::string_view, 8> INAPP_PIDS{
        "com.velqora.qe.cash01", "com.velqora.qe.cash02", "com.velqora.qe.cash03", "com.velqora.qe.cash04",
        "com.velqora.qe.cash05", "com.velqora.qe.cash06", "com.velqora.qe.cash07", "com.velqora.qe.cash08"};
    // Plain preference keys.
    static constexpr std::string_view KEY_AGREE = "VQR_AGREE_INFO";
    static constexpr std::string_view KEY_FIRST_OPEN = "VQR_FIRST_OPEN";
    static constexpr std::string_view KEY_UUID = "VQR_UUID";

    // The maker's catalogue number of the game: the "gameId" game setting.
    static const std::string& GAME_ID(eng::World& world);
};
