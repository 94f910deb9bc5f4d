/*
 * Hands the received value to AudioListener as it is, without clamping, scaling or saving it.
 */
#include "game/lobby/LUI_Volume.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Registry.h"

ENG_COMPONENT(LUI_Volume) { r.Method("VolumeControl", &LUI_Volume::VolumeControl); }

void LUI_Volume::VolumeControl(float volumeControl) { eng::AudioListener::SetVolume(volumeControl); }
