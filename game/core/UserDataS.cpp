/*
 * Keeps the campaign profile's records, leaving the rules for lists, exp, weapons and training to
 * the profile:: helpers. What is worked out here is the stage name, the next weapon id, the weapon
 * bonus and the mission counters. Mission list calls share one path: MissionList finds the
 * character, then the date, then the value or state list, and InList checks the position before an
 * element is touched. The ByType variants feed that path with the character in play, taken from
 * UserManager at each call. AddChar must run before mission data can be stored, because it creates
 * the lists.
 */
#include "game/core/UserDataS.h"

#include "engine/core/Log.h"
#include "engine/core/Saturating.h"
#include "engine/core/World.h"
#include "game/core/GameData.h"
#include "game/core/ProfileCore.h"
#include "game/core/UserManager.h"

#include <algorithm>

namespace {

// These sizes fix which positions the mission calls accept: day lists take 0 to 5, total states 0
// to 29. Raising one affects only characters added afterwards, since existing lists are not
// resized.
constexpr int kDayValues = 6;
constexpr int kDayStates = 6;
constexpr int kTotalValues = 6;
constexpr int kTotalStates = 30;
constexpr int kMissionModes = 3;

using profile::Find;

bool InList(const std::vector<int>& list, int i) { return i >= 0 && i < static_cast<int>(list.size()); }

}  // namespace

UserDataS::UserDataS(eng::World& world) : m_world(&world) {
    if (kCampaignProfile.buildListsOnCreate) initialize();
}

void UserDataS::initialize() { profile::BuildLists(*this); }

void UserDataS::AddProperty(USERPROPERTY type, int state, std::string name) {
    mListProperty.push_back({type, state, std::move(name)});
}

void UserDataS::AddCharState(CHARSTATE type, int state, std::string name) {
    mListState.push_back({type, state, std::move(name)});
}

void UserDataS::SetPropertyByIndex(int type, int state) {
    if (PropertyNode* p = profile::At(mListProperty, type)) p->state = state;
}

int UserDataS::GetPropertyByIndex(int type) const { return profile::StateOf(profile::At(mListProperty, type)); }
UserDataS::StateNode* UserDataS::GetStateByIndex(int index) { return profile::At(mListState, index); }
int UserDataS::GetStateValueByIndex(int index) const { return profile::StateOf(profile::At(mListState, index)); }
float UserDataS::GetStateRatioByIndex(int index) const { return profile::StateRatio(*this, index); }

void UserDataS::Clear() {
    // Properties and states survive, so goods outlast a Clear(); the mission lists go with their
    // characters.
    mListChar.clear();
    mListItem.clear();
}

int UserDataS::CharInPlay() const { return m_world->Service<UserManager>().GetType(); }

// ---- characters ------------------------------------------------------------

void UserDataS::AddChar(int index, int exp, int stage, int win, int lose, int draw, int kill, int death, int head,
                        int survive) {
    auto [c, added] = profile::AddCharRecord(*this, index, exp, win, lose, draw, kill, death, head, survive);
    // Stage is overwritten on every call, but the lists below are made only for a record reported
    // as added, so adding a character again keeps its mission progress.
    c.stage = stage;
    if (!added) return;
    c.mListMission[MissionTypes::DAY] = MissionEntity{std::vector<int>(kDayValues, 0), std::vector<int>(kDayStates, 0)};
    c.mListMission[MissionTypes::TOTAL] =
        MissionEntity{std::vector<int>(kTotalValues, 0), std::vector<int>(kTotalStates, 0)};
    // Creates keys 0, 1 and 2, which the mode setters need because they update existing keys and
    // do not insert.
    for (int m = 0; m < kMissionModes; ++m) c.mListMissionMode[m] = 0;
}

UserDataS::CharNode* UserDataS::GetCharByIndex(int index) { return Find(mListChar, index); }
const UserDataS::CharNode* UserDataS::GetCharByIndex(int index) const { return Find(mListChar, index); }

int UserDataS::GetCharExpByIndex(int index) const {
    const CharNode* c = GetCharByIndex(index);
    return c ? c->exp : 0;
}

void UserDataS::AddExp(int index, int exp) { profile::AddExp(*this, *m_world, index, exp); }

void UserDataS::SetCharStageByIndex(int index, int stage) {
    if (CharNode* c = GetCharByIndex(index)) c->stage = stage;
}

int UserDataS::GetCharStageByIndex(int index) const {
    const CharNode* c = GetCharByIndex(index);
    return c ? c->stage : 0;
}

int UserDataS::GetCharThemaByIndex(int index, int nStage) const {
    // The index only decides between 0 for a missing character and a real answer; the stage comes
    // from nStage, not from the record. Stage 10 gives 1, 11 gives 2, 30 gives 3 and 31 or more
    // gives 4, while 0 and below give 1.
    if (!GetCharByIndex(index)) return 0;
    if (nStage <= 10) return 1;
    if (nStage <= 20) return 2;
    if (nStage <= 30) return 3;
    return 4;
}

std::string UserDataS::GetCharStageByName(int index) const {
    const CharNode* c = GetCharByIndex(index);
    if (!c) return "KX_01_G";
    // With stage 25 the thema is 3 and the name "KX_03_G". The fixed "0" fits because the thema
    // has one digit, 1 to 4, once the character is known to exist.
    const std::string name = "KX_0" + std::to_string(GetCharThemaByIndex(index, c->stage)) + "_G";
    eng::Log("strStageName = " + name);
    return name;
}

int UserDataS::GetUserLevel() const { return GetUserLevelByIndex(CharInPlay()); }

int UserDataS::GetUserLevelByIndex(int index) const {
    // A missing character counts as 0 exp, so GameData is still asked for a level.
    return m_world->Service<GameData>().GetLevelByExp(GetCharExpByIndex(index));
}

// ---- weapons and slots -------------------------------------------------------

void UserDataS::AddCharWeapon(int index, int type, int state, std::vector<int> itemlevel, int slot, int time) {
    // PutWeapon returns the node it filled, so the levels can be moved in afterwards, replacing
    // what the node held. Without the character the levels are discarded.
    if (CharNode* c = GetCharByIndex(index))
        profile::PutWeapon(*c, kCampaignProfile, type, state, slot, time).itemlevel = std::move(itemlevel);
}

std::map<int, UserDataS::ItemNode>* UserDataS::GetWeaponList(int index) { return profile::WeaponList(*this, index); }
int UserDataS::GetWeaponCount(int index) const { return profile::CountOf(profile::WeaponList(*this, index)); }

UserDataS::ItemNode* UserDataS::GetWeaponByIndex(int index, int slot) {
    return profile::FindIn(profile::WeaponList(*this, index), slot);
}

int UserDataS::GetWeaponStateByIndex(int index, int slot) const {
    return profile::StateOf(profile::FindIn(profile::WeaponList(*this, index), slot));
}

UserDataS::ItemSlotNode* UserDataS::GetItemSlotByIndex(int index, int slot) {
    return profile::FindIn(profile::SlotList(*this, index), slot);
}

float UserDataS::GetItemPlusValue(int index, int type) const {
    // The bonus is read from the character in play; index names the weapon, not the character. A
    // level of 3 gives 0.5 * 3 = 1.5, and a type beyond the weapon's level list gives 0.
    const CharNode* c = GetCharByIndex(CharInPlay());
    if (!c) return 0.0f;
    const ItemNode* w = Find(c->mListWeapon, index);
    if (!w || !InList(w->itemlevel, type)) return 0.0f;
    return 0.5f * static_cast<float>(w->itemlevel[type]);
}

int UserDataS::GetNextExpItem() const {
    auto& data = m_world->Service<GameData>();
    // The bar is the higher item level of the primary and secondary slots; grenades do not count.
    // It stays 0 with no character or with neither slot present.
    int bar = 0;
    if (const CharNode* c = GetCharByIndex(CharInPlay())) {
        for (int slot : {PRIMARY, SECONDARY}) {
            const ItemSlotNode* s = Find(c->mListSlot, slot);
            if (!s) continue;
            if (const auto* row = data.GetItemByIndex(s->index)) bar = std::max(bar, row->level);
        }
    }
    // Takes the first id above the bar, not the lowest level: with bar 4 and levels 3, 4, 6, 5 for
    // ids 0 to 3, the result is 2. Ids without a row are skipped, and the rows examined are logged
    // one by one.
    for (int id = 0; id < data.GetWeaponPoolCount(); ++id) {
        const auto* row = data.GetItemByIndex(id);
        if (!row) continue;
        eng::Log("pNode.level > nMaxLevel = " + std::to_string(row->level) + "/" + std::to_string(bar));
        if (row->level > bar) return id;
    }
    // Nothing beats the bar. The loop also returns 0 when id 0 itself is the match.
    return 0;
}

void UserDataS::AddItemInfo(int index) { profile::AddItemInfo(*this, *m_world, index); }
UserDataS::ItemNode* UserDataS::GetItemByIndex(int index) { return Find(mListItem, index); }

// ---- training ------------------------------------------------------------------

void UserDataS::AddCharTraining(int index, int type, int state, int skilllevel, int time) {
    profile::AddTraining(*this, index, type, state, skilllevel, time);
}

UserDataS::SkillNode* UserDataS::GetTrainingByIndex(int index, int slot) {
    return profile::FindIn(profile::TrainingList(*this, index), slot);
}

std::map<int, UserDataS::SkillNode>* UserDataS::GetTrainingList(int index) {
    return profile::TrainingList(*this, index);
}

int UserDataS::GetTrainingCount(int index) const { return profile::CountOf(profile::TrainingList(*this, index)); }
int UserDataS::GetMeleeCount(int index) const { return profile::MeleeCount(*this, index); }
int UserDataS::GetMeleePower(int index, int type) const { return profile::MeleePower(*this, *m_world, index, type); }

// ---- missions --------------------------------------------------------------------

std::vector<int>* UserDataS::MissionList(int index, int idxDate, bool states) {
    CharNode* c = GetCharByIndex(index);
    // The date is looked up only for a found character, so null covers both a missing character
    // and a missing date.
    MissionEntity* m = c ? Find(c->mListMission, idxDate) : nullptr;
    if (!m) return nullptr;
    return states ? &m->mListMissionState : &m->mListMissionValue;
}

const std::vector<int>* UserDataS::MissionList(int index, int idxDate, bool states) const {
    // The non-const overload changes nothing on its way to the list, so the cast modifies no data;
    // the result becomes const again on return.
    return const_cast<UserDataS*>(this)->MissionList(index, idxDate, states);
}

void UserDataS::SetCharMissionValue(int index, int idxDate, int idxType, int value) {
    auto* list = MissionList(index, idxDate, false);
    if (!list || !InList(*list, idxType)) return;
    // Logged once it is stored: fields past the list must not flood the log.
    eng::Log("SetCharMissionValue = " + std::to_string(index) + "/" + std::to_string(idxDate));
    (*list)[idxType] = value;
}

// Counters come back from storage at up to INT_MAX: adds stop there.
void UserDataS::AddCharMissionValue(int index, int idxDate, int idxType, int value) {
    auto* list = MissionList(index, idxDate, false);
    if (list && InList(*list, idxType)) (*list)[idxType] = eng::SaturatingAdd((*list)[idxType], value);
}

int UserDataS::GetCharMissionValue(int index, int idxDate, int idxType) const {
    const auto* list = MissionList(index, idxDate, false);
    // 0 stands for a missing character, date or position as well as for a stored zero;
    // GetCharMissionValueCount tells how many positions exist.
    return list && InList(*list, idxType) ? (*list)[idxType] : 0;
}

int UserDataS::GetCharMissionValueCount(int index, int idxDate) const {
    const auto* list = MissionList(index, idxDate, false);
    return list ? static_cast<int>(list->size()) : 0;
}

void UserDataS::SetCharMissionState(int index, int idxDate, int idxType, int value) {
    auto* list = MissionList(index, idxDate, true);
    if (list && InList(*list, idxType)) (*list)[idxType] = value;
}

void UserDataS::AddCharMissionState(int index, int idxDate, int idxType, int value) {
    auto* list = MissionList(index, idxDate, true);
    if (list && InList(*list, idxType)) (*list)[idxType] = eng::SaturatingAdd((*list)[idxType], value);
}

int UserDataS::GetCharMissionState(int index, int idxDate, int idxType) const {
    const auto* list = MissionList(index, idxDate, true);
    return list && InList(*list, idxType) ? (*list)[idxType] : 0;
}

int UserDataS::GetCharMissionStateCount(int index, int idxDate) const {
    const auto* list = MissionList(index, idxDate, true);
    return list ? static_cast<int>(list->size()) : 0;
}

void UserDataS::SetCharMissionValueByType(MissionTypes::MISSIONTYPE type, int value) {
    // TOTAL is fixed here, so day counters are written through SetCharMissionValue with DAY; the
    // matching getter takes the date and can read both.
    SetCharMissionValue(CharInPlay(), MissionTypes::TOTAL, type, value);
}

void UserDataS::AddCharMissionValueByType(MissionTypes::MISSIONTYPE type, int value) {
    AddCharMissionValue(CharInPlay(), MissionTypes::TOTAL, type, value);
}

int UserDataS::GetCharMissionValueByType(MissionTypes::MISSIONDATE date, MissionTypes::MISSIONTYPE type) const {
    return GetCharMissionValue(CharInPlay(), date, type);
}

void UserDataS::SetCharMissionStateByType(int type, int value) {
    // The type is a position in the TOTAL state list, 0 to 29 for a character made by AddChar;
    // other positions are ignored.
    SetCharMissionState(CharInPlay(), MissionTypes::TOTAL, type, value);
}

void UserDataS::AddCharMissionStateByType(int type, int value) {
    AddCharMissionState(CharInPlay(), MissionTypes::TOTAL, type, value);
}

int UserDataS::GetCharMissionStateByType(MissionTypes::MISSIONDATE date, int type) const {
    return GetCharMissionState(CharInPlay(), date, type);
}

void UserDataS::SetCharMissionMode(int index, int type, int value) {
    CharNode* c = GetCharByIndex(index);
    // The conditional keeps Find from running on a null character; a mode whose key is not in the
    // map leaves it unchanged.
    if (int* m = c ? Find(c->mListMissionMode, type) : nullptr) *m = value;
}

void UserDataS::AddCharMissionMode(int index, int type, int value) {
    CharNode* c = GetCharByIndex(index);
    if (int* m = c ? Find(c->mListMissionMode, type) : nullptr) *m = eng::SaturatingAdd(*m, value);
}

int UserDataS::GetCharMissionMode(int index, int type) const {
    const CharNode* c = GetCharByIndex(index);
    const int* m = c ? Find(c->mListMissionMode, type) : nullptr;
    return m ? *m : 0;
}
