/*
 * Declares nested records: a CharNode owns maps for weapons, slots, training, mission lists and
 * mission modes, while goods and states sit in vectors beside the characters. The ByType calls,
 * GetUserLevel, GetItemPlusValue and GetNextExpItem use the character in play, so their result can
 * change when UserManager's type does. Changes made through a returned pointer go straight into
 * the profile. Number getters such as GetCharStageByIndex answer 0 for a missing record, so a
 * caller that must tell missing from zero has to ask GetCharByIndex.
 */
#pragma once
// The campaign profile in memory: goods, newest character, language index and
// per-character records. It never touches storage (the save store does).
// Lookups hand out live records (null when missing); setters ignore missing
// keys and indexes outside their lists. The rules it shares with the online
// profile live in ProfileCore.h.
#include "engine/core/Singleton.h"
#include "game/core/MissionTypes.h"

#include <map>
#include <string>
#include <vector>

class UserDataS : public eng::LazySingleton<UserDataS> {
public:
    enum USERPROPERTY : int { GOLD = 0, GEM = 1, PROCESS = 2, COUNTRY = 3, MAX = 4 };
    // Scoped: its ACCURACY and MAX would clash with the upgrade kinds' names.
    enum class CHARSTATE { ATTACKSPEED = 0, DAMAGE = 1, ACCURACY = 2, DETECTRANGE = 3, TURRETRPM = 4,
                           MOVESPEED = 5, DEFENCE = 6, TURNSPEED = 7, MAX = 8 };
    // The enumerations share the class scope, so their ends are spelled apart.
    enum ITEMSLOT : int { PRIMARY = 0, SECONDARY = 1, GRENADE = 2, ITEMSLOT_MAX = 3 };
    // These values are positions in ItemNode::itemlevel, and GetItemPlusValue takes one as its
    // type argument.
    enum ITEMTYPE : int { POWER = 0, ACCURACY = 1, REFIRE = 2, CRITICAL = 3, ITEMTYPE_MAX = 4 };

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
        std::vector<int> itemlevel;  // one per ITEMTYPE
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
    struct MissionEntity {
        // Values and states are separate lists with their own lengths: for TOTAL, AddChar makes 6
        // values and 30 states, so a position valid in one may be outside the other.
        std::vector<int> mListMissionValue;
        std::vector<int> mListMissionState;
    };
    struct CharNode {
        int index = 0;
        int exp = 0;
        // The stage decides the thema, which steps up after stages 10, 20 and 30.
        int stage = 0;
        int win = 0, lose = 0, draw = 0, kill = 0, death = 0, head = 0, survive = 0;
        std::map<int, ItemNode> mListWeapon;
        std::map<int, ItemSlotNode> mListSlot;
        std::map<int, SkillNode> mListTraining;
        // Keyed by MissionTypes::DAY and MissionTypes::TOTAL; AddChar creates both entries, and
        // the mission setters do not add others.
        std::map<int, MissionEntity> mListMission;
        std::map<int, int> mListMissionMode;
    };

    explicit UserDataS(eng::World& world);

    // The constructor runs it when kCampaignProfile.buildListsOnCreate is set; a further call runs
    // the list building again.
    void initialize();
    void AddProperty(USERPROPERTY type, int state, std::string name);
    void AddCharState(CHARSTATE type, int state, std::string name);
    void SetPropertyByIndex(int type, int state);
    int GetPropertyByIndex(int type) const;
    // Points into a vector: an AddCharState call afterwards may reallocate it and leave the
    // pointer dangling.
    StateNode* GetStateByIndex(int index);
    int GetStateValueByIndex(int index) const;
    float GetStateRatioByIndex(int index) const;
    void Clear();

    // Characters.
    void AddChar(int index, int exp, int stage, int win, int lose, int draw, int kill, int death, int head,
                 int survive);
    // Null when missing. Adding other characters does not move the record, since it sits in a
    // std::map, but Clear() destroys it.
    CharNode* GetCharByIndex(int index);
    const CharNode* GetCharByIndex(int index) const;
    int GetCharCount() const { return static_cast<int>(mListChar.size()); }
    int GetCharExpByIndex(int index) const;
    void AddExp(int index, int exp);
    void SetCharStageByIndex(int index, int stage);
    int GetCharStageByIndex(int index) const;
    int GetCharThemaByIndex(int index, int nStage) const;
    // Falls by 0.2 per thema: 1 gives 1.0 and 4 gives 0.4. GetCharThemaByIndex returns 0 for a
    // missing character, which gives 1.2 here.
    static float GetThemaRatio(int nThema) { return 1.0f - 0.2f * static_cast<float>(nThema - 1); }
    std::string GetCharStageByName(int index) const;
    int GetUserLevel() const;
    int GetUserLevelByIndex(int index) const;

    // Weapons and slots.
    void AddCharWeapon(int index, int type, int state, std::vector<int> itemlevel, int slot, int time);
    std::map<int, ItemNode>* GetWeaponList(int index);
    int GetWeaponCount(int index) const;
    ItemNode* GetWeaponByIndex(int index, int slot);
    int GetWeaponStateByIndex(int index, int slot) const;
    ItemSlotNode* GetItemSlotByIndex(int index, int slot);
    // The argument is ignored. GetItemPlusValue has its own 0.5f factor, so a change here does not
    // reach it.
    static float GetItemPlusRatio(int) { return 0.5f; }
    float GetItemPlusValue(int index, int type) const;
    int GetNextExpItem() const;
    void AddItemInfo(int index);
    int GetItemCount() const { return static_cast<int>(mListItem.size()); }
    ItemNode* GetItemByIndex(int index);

    // Training (nothing fills it).
    void AddCharTraining(int index, int type, int state, int skilllevel, int time);
    SkillNode* GetTrainingByIndex(int index, int slot);
    std::map<int, SkillNode>* GetTrainingList(int index);
    int GetTrainingCount(int index) const;
    int GetMeleeCount(int index) const;
    int GetMeleePower(int index, int type) const;

    // Missions: idxDate is DAY 0 or TOTAL 1.
    void SetCharMissionValue(int index, int idxDate, int idxType, int value);
    void AddCharMissionValue(int index, int idxDate, int idxType, int value);
    int GetCharMissionValue(int index, int idxDate, int idxType) const;
    int GetCharMissionValueCount(int index, int idxDate) const;
    void SetCharMissionState(int index, int idxDate, int idxType, int value);
    void AddCharMissionState(int index, int idxDate, int idxType, int value);
    int GetCharMissionState(int index, int idxDate, int idxType) const;
    int GetCharMissionStateCount(int index, int idxDate) const;
    // The character in play; setters act on the TOTAL lists.
    void SetCharMissionValueByType(MissionTypes::MISSIONTYPE type, int value);
    void AddCharMissionValueByType(MissionTypes::MISSIONTYPE type, int value);
    int GetCharMissionValueByType(MissionTypes::MISSIONDATE date, MissionTypes::MISSIONTYPE type) const;
    void SetCharMissionStateByType(int type, int value);
    void AddCharMissionStateByType(int type, int value);
    int GetCharMissionStateByType(MissionTypes::MISSIONDATE date, int type) const;
    void SetCharMissionMode(int index, int type, int value);
    void AddCharMissionMode(int index, int type, int value);
    int GetCharMissionMode(int index, int type) const;

    // Public, so outside code can change the lists without the checks in the setters.
    std::map<int, CharNode> mListChar;
    std::map<int, ItemNode> mListItem;
    std::vector<PropertyNode> mListProperty;
    std::vector<StateNode> mListState;

private:
    int CharInPlay() const;
    // The states flag picks the state list over the value list; null means the character or the
    // date is missing.
    std::vector<int>* MissionList(int index, int idxDate, bool states);
    const std::vector<int>* MissionList(int index, int idxDate, bool states) const;

    // Not owned; the world passed to the constructor must outlive the profile, because services
    // are fetched through it on demand.
    eng::World* m_world;
};
