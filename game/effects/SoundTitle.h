/*
 * Declares a one-entry sound bank, reachable as a scene singleton.
 */
#pragma once
#include "engine/core/Singleton.h"
#include "game/effects/SoundBank.h"

#include <span>
#include <string_view>

class SoundTitle : public SoundBank, public eng::SceneSingleton<SoundTitle> {
public:
    static std::span<const std::string_view> Paths();
    SoundTitle();
};
