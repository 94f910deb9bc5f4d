/*
 * Turns a soldier's motion changes into sounds and repeats steps and strokes while a motion lasts.
 * SetMotion plays or queues the sounds of a change and stores the motion; OnUpdate then counts
 * down the queue and times the repeats for the stored motion. Both end in PlaySound, which scales
 * by distance and hands the number to the SoundLogic bank, so these sounds need that bank to
 * exist. The sources in mAudioList are separate: SetUserSound adds them, and PlaySFX, StopSound
 * and the volume and pause calls work on them.
 */
#include "game/effects/SoundNodeCore.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/core/SoldierMotion.h"
#include "game/effects/SoundLogic.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

void SoundNodeCore::OnStart() {
    Clear();
    mAudioEnable = true;
}

// Appends one source to the emitter's own list, leaving it unchanged if the template or its copy
// fails. Own entry 0 is therefore the first copy that succeeded.
void SoundNodeCore::SetUserSound() {
    auto a = world().resources().Load<eng::JsonAsset>("Sound/prefSoundWaterUnder");
    if (!a || !a->json().is_object() || a->json().value("kind", std::string("template")) != "template") return;
    mAudioSrc.push_back(a);
    eng::GameObject* copy = world().Instantiate(a->path(), eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    if (!copy) return;
    copy->transform().SetParent(&transform(), true);
    mAudioList.emplace_back(copy);
}

eng::AudioSource* SoundNodeCore::OwnSource(int index) const {
    if (index < 0 || index >= static_cast<int>(mAudioList.size())) return nullptr;
    eng::GameObject* go = mAudioList[static_cast<std::size_t>(index)].get();
    return go ? go->GetComponent<eng::AudioSource>() : nullptr;
}

// Falls off in a straight line to zero at fMaxRange: with a range of 35, a listener 7 units away
// hears 0.8. The user's own emitter is at full volume and needs no listener.
float SoundNodeCore::Get3DVolume(float fMaxRange) const {
    if (m_bUser) return 1.0f;
    // A remote emitter with nobody to listen (no local soldier yet) is silent.
    eng::Transform* listener = ListeningPosition();
    if (!listener || !(fMaxRange > 0)) return 0.0f;
    const float d = glm::length(transform().position() - listener->position());
    return d < fMaxRange ? 1.0f - d / fMaxRange : 0.0f;
}

void SoundNodeCore::PlaySound(int index, float fVolume, bool bForce, float fMaxRange) {
    if (index < 0) return;
    const float f = Get3DVolume(fMaxRange);
    // A volume of 1 or more leaves the distance factor as it is, so the result stays within 1. A
    // swim stroke of 0.4 heard from half the range gives 0.2.
    const float v = fVolume < 1.0f ? f * fVolume : f;
    if (!(v > 0)) return;
    // A forced index is already a bank entry; otherwise emitter sound 8 becomes entry 23.
    if (SoundLogic* bank = SoundLogic::inst()) bank->PlaySound(bForce ? index : index + kBankOffset, v);
}

void SoundNodeCore::AddFX(int index, float time, float volume) { mListFX.push_back(FXNode{index, time, volume}); }

bool SoundNodeCore::ProcessingFX(int i) {
    if (i < 0 || i >= static_cast<int>(mListFX.size())) return false;
    FXNode& n = mListFX[static_cast<std::size_t>(i)];
    n.time -= eng::Time::deltaTime();
    if (n.time > 0) return false;
    // Copied out first, because n refers into the vector and erase invalidates it.
    const FXNode due{n.index, 0, n.volume};
    mListFX.erase(mListFX.begin() + i);
    PlaySound(due.index, due.volume, false, kRange);
    return true;
}

void SoundNodeCore::OnUpdate() {
    const float dt = eng::Time::deltaTime();
    // For the first second of updates the queue and the repeated steps are held back. SetMotion
    // can still play sounds at once or queue them during that time.
    if (m_bSoundReady) {
        m_fReadyTime += dt;
        if (m_fReadyTime >= 1.0f) {
            m_fReadyTime = 0;
            m_bSoundReady = false;
        }
        return;
    }
    for (int i = 0; i < static_cast<int>(mListFX.size()); ++i) ProcessingFX(i);

    namespace m = SoldierMotion;
    if (m_idxMotion == m::Water_Swim_Fwd) {
        m_fFootSwimTime += 2.0f * dt;
        if (m_fFootSwimTime >= 1.0f) {
            m_fFootSwimTime = 0;
            PlaySound(8, 0.4f, false, kRange);
        }
    } else if (m_idxMotion == m::Rifle_SprintLoop) {
        // The factor is steps per second: 4 gives one about every 0.25 s, against 3 for running
        // and 2 for swim strokes. Resetting to zero drops the overshoot, so long frames stretch
        // the interval.
        m_fFootstepTime += 4.0f * dt;
        if (m_fFootstepTime >= 1.0f) {
            m_fFootstepTime = 0;
            PlaySound(6, 1.0f, false, kRange);
        }
        // The user's sprint adds a second sound on its own 0.9 s timer, chosen by class.
        if (m_bUser) {
            m_fFootRunTime += dt;
            if (m_fFootRunTime >= 0.9f) {
                m_fFootRunTime = 0;
                PlaySound(m_idxClass == ENGINEER ? 14 : 3, 1.0f, false, kRange);
            }
        }
    } else if (m_idxMotion == m::Rifle_RunFwdLoop) {
        m_fFootstepTime += 3.0f * dt;
        if (m_fFootstepTime >= 1.0f) {
            m_fFootstepTime = 0;
            PlaySound(0, 1.0f, false, kRange);
        }
    }
}

void SoundNodeCore::SetMotion(int index) {
    // Repeating the current motion must not reset the step timer or replay its start sound.
    if (index == m_idxMotion) return;
    m_fFootstepTime = 0;
    namespace m = SoldierMotion;
    auto coverWin = [this] { return m_bUser && eng::Rand::Range(0, 10) >= 7; };   // 3 in 10
    if (index == m::CoverHi_Idle2CoverL || index == m::CoverHi_Idle2CoverR) {
        // Queued even with no delay, so it plays from OnUpdate and not inside this call.
        AddFX(1, 0.0f, kCoverVolume);
        if (coverWin()) AddFX(4, 0.1f, kCoverVolume);
    } else if (index == m::CoverLo_Idle2CoverL || index == m::CoverLo_Idle2CoverR) {
        AddFX(1, 0.1f, kCoverVolume);
        if (coverWin()) AddFX(4, 0.2f, kCoverVolume);
    } else if (index == m::Rifle_SprintLoop) {
        m_fFootRunTime = 0;
        if (m_policy.sprintStepAtStart) PlaySound(3, 1.0f, false, kRange);
    } else if (index == m::Rolling) {
        PlaySound(2, 1.0f, false, kRange);
    } else if (index == m::Rifle_Grenade_Throw_Single || index == m::Rifle_Grenade_Throw_Single2 ||
               index == m::Rifle_Grenade_Throw_Single3) {
        if (m_policy.voices) PlaySound(m_idxClass == ENGINEER ? 25 : 6, 1.0f, true, kRange);
    } else if (index == m::KB_HighKO_R) {
        if (m_policy.voices) PlaySound(m_idxClass == ENGINEER ? 28 : 5, 1.0f, true, kRange);
    } else if (index == m::Fall_ToWater_InPlace || index == m::Underwater_ToWater_Fwd) {
        if (m_policy.waterFall && !m_bUser) PlaySound(7, 1.0f, false, kRange);
    } else if (m_idxMotion == m::Rifle_SprintLoop) {
        PlaySound(0, 1.0f, false, kRange);
    }
    // Stored last, since the branch above compares against the old value.
    m_idxMotion = index;
}

// The index counts the emitter's own sources, not bank entries, and distance plays no part.
void SoundNodeCore::PlaySFX(int index) {
    if (auto* src = OwnSource(index)) src->PlayOneShot(src->clip, 1.0f);
}

void SoundNodeCore::StopSound(int index) {
    if (!mAudioEnable) return;
    if (auto* src = OwnSource(index); src && src->isPlaying()) src->Stop();
}

void SoundNodeCore::SetVolume(int index, float fVolume) {
    if (!mAudioEnable) return;
    if (auto* src = OwnSource(index)) src->volume = fVolume;
}

void SoundNodeCore::PauseSound(int index) {
    if (!mAudioEnable) return;
    if (auto* src = OwnSource(index); src && src->isPlaying()) src->Pause();
}

void SoundNodeCore::PauseAllSound() {
    for (int i = 0; i < static_cast<int>(mAudioList.size()); ++i)
        if (auto* src = OwnSource(i)) src->Pause();
}

void SoundNodeCore::VolumeAllSound(float fVolume) {
    for (int i = 0; i < static_cast<int>(mAudioList.size()); ++i)
        if (auto* src = OwnSource(i)) src->volume = fVolume;
}

void SoundNodeCore::SetAudioEnable(bool bEnable) {
    mAudioEnable = bEnable;
    if (bEnable)
        PlaySound(0, 1.0f, false, kRange);
    else
        PauseAllSound();
}
