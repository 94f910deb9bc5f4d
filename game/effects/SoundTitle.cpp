/*
 * Gives SoundBank a table with a single template, entry 0, with logging on.
 */
#include "game/effects/SoundTitle.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(SoundTitle) {}

namespace {
constexpr std::string_view kPaths[] = {"Sound/prefSoundPlayshot"};
}

std::span<const std::string_view> SoundTitle::Paths() { return kPaths; }
SoundTitle::SoundTitle() : SoundBank({kPaths, true}) {}
