#pragma once
// The shape shared by the three sound banks: a fixed list of audio templates
// loaded and instantiated under the bank when it is created, played by entry
// number. The banks differ only in their table and whether PlaySound logs.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace eng {
class AudioSource;
class GameObject;
}  // namespace eng

struct SoundBankTable {
    std::span<const std::string_view> paths;
    bool logPlay = false;   // lobby and title banks write "PlaySound = <index>"
};

class SoundBank : public eng::Component {
public:
    explicit SoundBank(SoundBankTable table) : m_table(table) {}

    void OnCreate() override;

    void PlaySound(int index, float fVolume);
    void SetVolume(int index, float fVolume);
    void PauseSound(int index);
    void PauseAllSound();
    void VolumeAllSound(float fVolume);
    void SetAudioEnable(bool bEnable);
    void PlayVoice();
    void OnSwingSound();
    void OnMonsterDieSound();

    // The audio source of an entry, or null (missing template, out of range).
    eng::AudioSource* Source(int index) const;
    int EntryCount() const { return static_cast<int>(mAudioList.size()); }

    std::vector<std::shared_ptr<eng::JsonAsset>> mAudioSrc;
    // One slot per table entry; a template that failed to load leaves its
    // slot empty so the later entries keep their numbers.
    std::vector<eng::Ref<eng::GameObject>> mAudioList;
    bool mAudioEnable = true;
    int mIndexAudio = 0;

private:
    SoundBankTable m_table;
};
