/*
 * Gives SoundBank the thirty templates of the game scene, with play logging off. Their order is a
 * contract: SoundBank and SoundNodeCore play them by fixed numbers, so a path inserted in the
 * middle shifts every later sound.
 */
#include "game/effects/SoundLogic.h"

#include "engine/core/Registry.h"

ENG_COMPONENT(SoundLogic) {}

namespace {
// The game-scene bank. Emitter sound n is entry n + 15.
constexpr std::string_view kPaths[] = {
    "Sound/prefSoundAmbience01", "Sound/prefSoundCannon", "Sound/prefSoundExplosion", "Sound/prefSoundHit",
    "Sound/prefSoundAutoLader", "Sound/prefSoundTankSignal", "Sound/prefSoundVoiceGrenadeOut", "Sound/prefSoundVoiceGo",
    "Sound/prefSoundVoiceGrenadeIn", "Sound/prefSoundVoiceTakeCover", "Sound/prefSoundVoiceWeGo",
    "Sound/prefSoundVoiceDisplace", "Sound/prefSoundSniper", "Sound/prefSoundShotgun", "Sound/prefSoundWhips",
    "Sound/prefSoundFootStep", "Sound/prefSoundCovering", "Sound/prefSoundRolling", "Sound/prefSoundFootRun",
    "Sound/prefSoundWoo", "Sound/prefSoundWoo02", "Sound/prefSoundFootRunChain", "Sound/prefSoundWaterImpact",
    "Sound/prefSoundWaterSwim", "Sound/prefSoundSMG", "Sound/prefSoundVoiceGrenadeOutFemale", "Sound/prefSoundResult",
    "Sound/prefSoundPlayshot03", "Sound/prefSoundVoiceDeathFemale", "Sound/prefSoundFootRunFemale"};
}  // namespace

std::span<const std::string_view> SoundLogic::Paths() { return kPaths; }
// The bank keeps a span, not a copy, which works because kPaths has static storage and outlives
// it.
SoundLogic::SoundLogic() : SoundBank({kPaths, false}) {}
