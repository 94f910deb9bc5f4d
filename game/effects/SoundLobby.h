/*
 * Declares a sound bank with its own path table, reachable as a scene singleton.
 */
#pragma once
#include "engine/core/Singleton.h"
#include "game/effects/SoundBank.h"

#include <span>
#include <string_view>

class SoundLobby : public SoundBank, public eng::SceneSingleton<SoundLobby> {
public:
    static std::span<const std::string_view> Paths();
    SoundLobby();
};
