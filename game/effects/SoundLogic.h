/*
 * Declares the bank that sound emitters reach through inst(), which callers test for null.
 */
#pragma once
#include "engine/core/Singleton.h"
#include "game/effects/SoundBank.h"

#include <span>
#include <string_view>

class SoundLogic : public SoundBank, public eng::SceneSingleton<SoundLogic> {
public:
    static std::span<const std::string_view> Paths();
    SoundLogic();
};
