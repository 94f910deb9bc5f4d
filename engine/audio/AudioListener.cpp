/*
 * Registers each listener with its world's Audio service; the static volume calls go to the
 * current world's master volume instead.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/Audio.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

namespace eng {

ENG_COMPONENT(AudioListener) {}

void AudioListener::OnCreate() { world().Service<Audio>().Add(this); }

float AudioListener::volume() { return World::current().Service<Audio>().masterVolume(); }

void AudioListener::SetVolume(float v) { World::current().Service<Audio>().SetMasterVolume(v); }

}  // namespace eng
