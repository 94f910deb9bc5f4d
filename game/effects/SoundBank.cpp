/*
 * Loads a bank's sound templates, puts a playable copy of each under the bank and plays them by
 * entry number. OnCreate has to run first, because it fills mAudioList, which the other calls
 * reach through Source; an empty slot or a number outside the list makes no sound. mAudioEnable
 * gates the calls that take an entry number, while PauseAllSound and VolumeAllSound work
 * regardless of it.
 */
#include "game/effects/SoundBank.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/effects/SoundLogic.h"

#include <nlohmann/json.hpp>

#include <string>

void SoundBank::OnCreate() {
    mAudioSrc.clear();
    for (std::string_view p : m_table.paths) {
        auto a = world().resources().Load<eng::JsonAsset>(p);
        // An object without a "kind" counts as a template; any other kind gets an empty slot.
        if (a && a->json().is_object() && a->json().value("kind", std::string("template")) == "template")
            mAudioSrc.push_back(std::move(a));
        else
            mAudioSrc.push_back(nullptr);
    }
    mAudioList.clear();
    for (std::size_t slot = 0; slot < mAudioSrc.size(); ++slot) {
        eng::GameObject* copy = nullptr;
        if (mAudioSrc[slot])
            copy = world().Instantiate(mAudioSrc[slot]->path(), eng::Vec3(2.0f * static_cast<float>(slot), 0, 0),
                                       eng::Quat(1, 0, 0, 0));
        if (copy) copy->transform().SetParent(&transform(), true);
        mAudioList.emplace_back(copy);
    }
    mAudioEnable = true;
}

eng::AudioSource* SoundBank::Source(int index) const {
    if (index < 0 || index >= static_cast<int>(mAudioList.size())) return nullptr;
    eng::GameObject* go = mAudioList[static_cast<std::size_t>(index)].get();
    return go ? go->GetComponent<eng::AudioSource>() : nullptr;
}

void SoundBank::PlaySound(int index, float fVolume) {
    if (m_table.logPlay) eng::Log("PlaySound = " + std::to_string(index));
    if (!mAudioEnable) return;
    eng::AudioSource* src = Source(index);
    if (!src) return;
    if (index == 0) {
        // The ambience: started once with its own volume, never restarted while it plays.
        if (!src->isPlaying()) src->Play();
        return;
    }
    src->volume = fVolume;
    src->PlayOneShot(src->clip, 1.0f);   // overlaps earlier plays of the entry
}

// Also reaches entry 0, whose level PlaySound leaves alone.
void SoundBank::SetVolume(int index, float fVolume) {
    if (!mAudioEnable) return;
    if (auto* src = Source(index)) src->volume = fVolume;
}

void SoundBank::PauseSound(int index) {
    if (!mAudioEnable) return;
    if (auto* src = Source(index); src && src->isPlaying()) src->Pause();
}

void SoundBank::PauseAllSound() {
    for (int i = 0; i < EntryCount(); ++i)
        if (auto* src = Source(i)) src->Pause();
}

void SoundBank::VolumeAllSound(float fVolume) {
    for (int i = 0; i < EntryCount(); ++i)
        if (auto* src = Source(i)) src->volume = fVolume;
}

void SoundBank::SetAudioEnable(bool bEnable) {
    // Set before the calls below because PlaySound checks it. Switching on starts entry 0 alone;
    // other paused entries are not resumed here.
    mAudioEnable = bEnable;
    if (bEnable)
        PlaySound(0, 1.0f);
    else
        PauseAllSound();
}

// Range leaves out its upper bound, so this picks entries 7 to 11; a bank with two entries stays
// silent.
void SoundBank::PlayVoice() { PlaySound(eng::Rand::Range(7, 12), 1.0f); }

void SoundBank::OnSwingSound() {
    static constexpr int kEntries[4] = {15, 16, 1, 14};
    PlaySound(kEntries[eng::Rand::Range(0, 4)], 1.0f);
}

// Plays on the SoundLogic bank whichever bank was called, and does nothing while there is none.
void SoundBank::OnMonsterDieSound() {
    if (SoundLogic* game = SoundLogic::inst()) game->PlaySound(eng::Rand::Range(0, 2) == 0 ? 17 : 18, 1.0f);
}
