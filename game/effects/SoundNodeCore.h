#pragma once
// The per-soldier sound emitter shared by the online twin (SoundNode) and the
// campaign twin (SoundNodeS): footsteps, swim strokes, rolls, cover sounds and
// voices from the soldier's motion hash, played through the game-scene bank
// and scaled by the distance to the listening soldier. Differences: SoundPolicy.
// The motions are the soldier's own values (game/core/SoldierMotion.h).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Types.h"

#include <memory>
#include <vector>

namespace eng {
class AudioSource;
class GameObject;
class Transform;
}  // namespace eng

struct SoundPolicy {
    bool sprintStepAtStart;   // a step sound the moment the sprint starts
    bool voices;              // grenade-throw and death voices
    bool waterFall;           // remote soldiers splash into water
};
inline constexpr SoundPolicy kOnlineSound{.sprintStepAtStart = false, .voices = true, .waterFall = true};
inline constexpr SoundPolicy kCampaignSound{.sprintStepAtStart = true, .voices = false, .waterFall = false};

class SoundNodeCore : public eng::Component {
public:
    enum SOUNDFX { IDLE = 0, START = 1, STOP = 2, MAX = 3 };
    // Soldier classes (the soldiers' CLASSTYPE values).
    enum CLASSTYPE { ASSAULT = 0, RECON = 1, ENGINEER = 2, CLASSTYPE_MAX = 3 };
    struct FXNode {
        int index = 0;
        float time = 0;
        float volume = 0;
    };
    // Bank entry of emitter sound 0.
    static constexpr int kBankOffset = 15;
    // Range of the emitter's own sounds.
    static constexpr float kRange = 35.0f;
    // Volume of the queued cover sounds (audible; see docs/effects.md).
    static constexpr float kCoverVolume = 1.0f;

    explicit SoundNodeCore(const SoundPolicy& policy) : m_policy(policy) {}
    const SoundPolicy& policy() const { return m_policy; }

    void OnStart() override;
    void OnUpdate() override;

    void SetUserSound();
    void SetMotion(int index);
    void PlaySound(int index, float fVolume, bool bForce, float fMaxRange);
    float Get3DVolume(float fMaxRange) const;
    void AddFX(int index, float time, float volume);
    // Advances queue entry i; true when it played and was removed.
    bool ProcessingFX(int i);
    void PlaySFX(int index);
    void StopSound(int index);
    void SetVolume(int index, float fVolume);
    void PauseSound(int index);
    void PauseAllSound();
    void VolumeAllSound(float fVolume);
    void SetAudioEnable(bool bEnable);
    void Clear() { mListFX.clear(); }

    std::vector<std::shared_ptr<eng::JsonAsset>> mAudioSrc;
    std::vector<eng::Ref<eng::GameObject>> mAudioList;
    bool mAudioEnable = true;
    int mIndexAudio = 0;
    SOUNDFX m_SoundFX = IDLE;
    bool m_bSoundReady = true;
    float m_fReadyTime = 0;
    bool m_bVelocity = false;
    float m_fVelocityTime = 0;
    int m_idxMotion = 0;
    float m_fFootstepTime = 0;
    float m_fFootRunTime = 0;
    float m_fFootSwimTime = 0;
    bool m_bUser = false;
    CLASSTYPE m_idxClass = ASSAULT;
    std::vector<FXNode> mListFX;

protected:
    // Where the emitter is heard from; null when there is no listener.
    virtual eng::Transform* ListeningPosition() const = 0;

private:
    eng::AudioSource* OwnSource(int index) const;
    const SoundPolicy& m_policy;
};
