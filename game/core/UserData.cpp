/*
 * Implements the online profile as thin calls into the profile:: helpers, passing either *this or
 * one of its lists. Character data is reached in two steps: the index finds a CharNode, then a
 * slot finds a weapon, item slot or training entry belonging to that character. Readers such as
 * GetWeaponStateByIndex turn the lookup result into a number, while the pointer getters hand it to
 * the caller unchanged. GetUserLevel also needs the GameData and UserManager services of the
 * stored world.
 */
#include "game/core/UserData.h"

#include "engine/core/World.h"
#include "game/core/GameData.h"
#include "game/core/ProfileCore.h"
#include "game/core/UserManager.h"

UserData::UserData(eng::World& world) : m_world(&world) {
    // kOnlineProfile decides whether the lists are built here; m_world is already set at this
    // point, since the initializer list runs first.
    if (kOnlineProfile.buildListsOnCreate) initialize();
}

void UserData::initialize() { profile::BuildLists(*this); }

void UserData::AddProperty(USERPROPERTY type, int state, std::string name) {
    // Appends without looking for the same type, so a repeated call leaves two nodes.
    mListProperty.push_back({type, state, std::move(name)});
}

void UserData::AddCharState(CHARSTATE type, int state, std::string name) {
    mListState.push_back({type, state, std::move(name)});
}

void UserData::SetPropertyByIndex(int type, int state) {
    if (PropertyNode* p = profile::At(mListProperty, type)) p->state = state;
}

int UserData::GetPropertyByIndex(int type) const { return profile::StateOf(profile::At(mListProperty, type)); }
UserData::StateNode* UserData::GetStateByIndex(int index) { return profile::At(mListState, index); }
int UserData::GetStateValueByIndex(int index) const { return profile::StateOf(profile::At(mListState, index)); }
float UserData::GetStateRatioByIndex(int index) const { return profile::StateRatio(*this, index); }

void UserData::Clear() {
    // Only characters and items go; properties and states keep their values. Pointers handed out
    // earlier to the erased records become dangling.
    mListChar.clear();
    mListItem.clear();
}

void UserData::AddChar(int index, int exp, int win, int lose, int draw, int kill, int death, int head, int survive) {
    profile::AddCharRecord(*this, index, exp, win, lose, draw, kill, death, head, survive);
}

UserData::CharNode* UserData::GetCharByIndex(int index) { return profile::Find(mListChar, index); }
const UserData::CharNode* UserData::GetCharByIndex(int index) const { return profile::Find(mListChar, index); }

int UserData::GetCharExpByIndex(int index) const {
    const CharNode* c = GetCharByIndex(index);
    // A missing character reads as 0 exp, the same answer as one that has earned none.
    return c ? c->exp : 0;
}

void UserData::AddExp(int index, int exp) { profile::AddExp(*this, *m_world, index, exp); }

int UserData::GetUserLevel() const {
    // The type from UserManager serves as the key into mListChar; with no such record the level is
    // the one GameData gives for 0 exp.
    return m_world->Service<GameData>().GetLevelByExp(GetCharExpByIndex(m_world->Service<UserManager>().GetType()));
}

void UserData::AddCharWeapon(int index, int type, int state, int slot, int time) {
    // The weapon is dropped when the character has not been added yet, so AddChar has to come
    // first.
    if (CharNode* c = GetCharByIndex(index)) profile::PutWeapon(*c, kOnlineProfile, type, state, slot, time);
}

std::map<int, UserData::ItemNode>* UserData::GetWeaponList(int index) { return profile::WeaponList(*this, index); }
int UserData::GetWeaponCount(int index) const { return profile::CountOf(profile::WeaponList(*this, index)); }

UserData::ItemNode* UserData::GetWeaponByIndex(int index, int slot) {
    return profile::FindIn(profile::WeaponList(*this, index), slot);
}

int UserData::GetWeaponStateByIndex(int index, int slot) const {
    return profile::StateOf(profile::FindIn(profile::WeaponList(*this, index), slot));
}

UserData::ItemSlotNode* UserData::GetItemSlotByIndex(int index, int slot) {
    return profile::FindIn(profile::SlotList(*this, index), slot);
}

void UserData::AddItemInfo(int index) { profile::AddItemInfo(*this, *m_world, index); }
UserData::ItemNode* UserData::GetItemByIndex(int index) { return profile::Find(mListItem, index); }

void UserData::AddCharTraining(int index, int type, int state, int skilllevel, int time) {
    profile::AddTraining(*this, index, type, state, skilllevel, time);
}

UserData::SkillNode* UserData::GetTrainingByIndex(int index, int slot) {
    return profile::FindIn(profile::TrainingList(*this, index), slot);
}

std::map<int, UserData::SkillNode>* UserData::GetTrainingList(int index) {
    return profile::TrainingList(*this, index);
}

int UserData::GetTrainingCount(int index) const { return profile::CountOf(profile::TrainingList(*this, index)); }
int UserData::GetMeleeCount(int index) const { return profile::MeleeCount(*this, index); }
int UserData::GetMeleePower(int index, int type) const { return profile::MeleePower(*this, *m_world, index, type); }
