/*
 * Declares a container of per-character records plus separate lists for items, properties and
 * states. A CharNode owns its weapon, slot and training maps, so erasing the character erases them
 * too. Getters that return pointers expose the stored nodes themselves, and edits through them
 * change the profile directly. A character must be added before the weapon calls have something to
 * act on.
 */
#pragma once
// The online profile, twin of the campaign profile without stages, missions
// or upgrades. Nothing fills it, so every reader gets the empty answers; its
// property and state lists stay empty because nothing runs initialize().
// The rules it shares with the campaign profile live in ProfileCore.h.
#include "engine/core/Singleton.h"

#include <map>
#include <string>
#include <vector>

class UserData : public eng::LazySingleton<UserData> {
public:
    enum USERPROPERTY : int { GOLD = 0, GEM = 1, PROCESS = 2, COUNTRY = 3, MAX = 4 };
    // Scoped, because an unscoped MAX here would collide with USERPROPERTY's MAX in the class
    // scope; ITEMSLOT_MAX avoids the same clash by its spelling.
    enum class CHARSTATE { ATTACKSPEED = 0, DAMAGE = 1, ACCURACY = 2, DETECTRANGE = 3, TURRETRPM = 4,
                           MOVESPEED = 5, DEFENCE = 6, TURNSPEED = 7, MAX = 8 };
    enum ITEMSLOT : int { PRIMARY = 0, SECONDARY = 1, GRENADE = 2, ITEMSLOT_MAX = 3 };

    struct PropertyNode {
        USERPROPERTY type = GOLD;
        int state = 0;
        std::string name;
    };
    struct StateNode {
        CHARSTATE type = CHARSTATE::ATTACKSPEED;
        int state = 0;
        std::string name;
    };
    struct ItemNode {
        int index = 0;
        int state = 0;
        int slot = 0;
        double remaintime = 0;
    };
    struct ItemSlotNode {
        ITEMSLOT type = PRIMARY;
        int index = 0;
    };
    struct SkillNode {
        int index = 0;
        int state = 0;
        int skilllevel = 0;
        float remaintime = 0;
    };
    struct CharNode {
        int index = 0;
        int exp = 0;
        int win = 0, lose = 0, draw = 0, kill = 0, death = 0, head = 0, survive = 0;
        std::map<int, ItemNode> mListWeapon;
        std::map<int, ItemSlotNode> mListSlot;
        std::map<int, SkillNode> mListTraining;
    };

    explicit UserData(eng::World& world);

    // The list-building step; nothing in the game runs it.
    void initialize();
    void AddProperty(USERPROPERTY type, int state, std::string name);
    void AddCharState(CHARSTATE type, int state, std::string name);
    void SetPropertyByIndex(int type, int state);
    int GetPropertyByIndex(int type) const;
    // Points into the mListState vector, so a later AddCharState may reallocate it and leave the
    // pointer dangling.
    StateNode* GetStateByIndex(int index);
    int GetStateValueByIndex(int index) const;
    float GetStateRatioByIndex(int index) const;
    void Clear();

    void AddChar(int index, int exp, int win, int lose, int draw, int kill, int death, int head, int survive);
    // Null when the character is missing. The pointer stays valid while other characters are
    // added, since std::map nodes do not move, but not past Clear().
    CharNode* GetCharByIndex(int index);
    const CharNode* GetCharByIndex(int index) const;
    int GetCharCount() const { return static_cast<int>(mListChar.size()); }
    int GetCharExpByIndex(int index) const;
    void AddExp(int index, int exp);
    int GetUserLevel() const;

    void AddCharWeapon(int index, int type, int state, int slot, int time);
    std::map<int, ItemNode>* GetWeaponList(int index);
    int GetWeaponCount(int index) const;
    ItemNode* GetWeaponByIndex(int index, int slot);
    int GetWeaponStateByIndex(int index, int slot) const;
    ItemSlotNode* GetItemSlotByIndex(int index, int slot);
    void AddItemInfo(int index);
    int GetItemCount() const { return static_cast<int>(mListItem.size()); }
    ItemNode* GetItemByIndex(int index);

    void AddCharTraining(int index, int type, int state, int skilllevel, int time);
    SkillNode* GetTrainingByIndex(int index, int slot);
    std::map<int, SkillNode>* GetTrainingList(int index);
    int GetTrainingCount(int index) const;
    int GetMeleeCount(int index) const;
    int GetMeleePower(int index, int type) const;

    // Public, so code outside the class can change the lists without going through the methods.
    // The key is the character index here and the item index in mListItem.
    std::map<int, CharNode> mListChar;
    std::map<int, ItemNode> mListItem;
    std::vector<PropertyNode> mListProperty;
    std::vector<StateNode> mListState;

private:
    // Not owned: the constructor stores the address of its argument, so the world must outlive the
    // profile.
    eng::World* m_world;
};
