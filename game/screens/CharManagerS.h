#pragma once
// The lobby's character panel: one character standing in the lobby with its
// name, level, experience gauge and its two slot weapons; arrows page through
// the characters, locked ones show the lock mark, the newest unlocked one
// the loadout entry. The weapon display it dresses the character with is the
// weapons module's, attached and reached through IWeaponManager.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "game/core/GameData.h"

#include <string>
#include <vector>

namespace eng {
class GameObject;
class Image;
class Text;
}

class CharManagerS : public eng::Component, public eng::SceneSingleton<CharManagerS> {
public:
    static std::string CharName(int index);

    void OnStart() override;

    void UpdateCharInfo();
    void OnRight();
    void OnLeft();
    void UpdateCharacter(int index);
    void SetCharVisible(int index, bool bVisible);
    void UpdateName(int index);
    void UpdateUserLevel();
    void UpdateEquip(int slot, const GameData::WeaponNode* pItem);
    void LoadWeaponManager();
    void ResetUserLevel();
    void OnLoadout() {}

    std::vector<eng::Ref<eng::Image>> m_SlotImageList;
    std::vector<eng::Ref<eng::Text>> m_SlotText;
    eng::Ref<eng::Text> m_NameText;
    eng::Ref<eng::Text> m_LevelText;
    eng::Ref<eng::Text> m_LevelIconText;
    eng::Ref<eng::GameObject> m_RTLoadout;
    eng::Ref<eng::GameObject> m_RTLock;
    eng::Ref<eng::Image> m_LevelGauge;
    std::vector<eng::Ref<eng::GameObject>> m_listChar;
    int m_idxChar = 0;

private:
    // The profile's newest character, kept inside the characters that exist.
    int Process() const;
};
