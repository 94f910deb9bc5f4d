/*
 * Gives SoundBank a table of two templates, entries 0 and 1, with play logging on.
 */
#include "game/effects/SoundLobby.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(SoundLobby) {}

namespace {
constexpr std::string_view kPaths[] = {"Sound/prefSoundPlayshot03", "Sound/prefSoundCoin"};
}

std::span<const std::string_view> SoundLobby::Paths() { return kPaths; }
SoundLobby::SoundLobby() : SoundBank({kPaths, true}) {}
