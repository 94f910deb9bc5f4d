#include "game/core/UserData.h"

#include "engine/core/World.h"
#include "game/core/GameData.h"
#include "game/core/UserManager.h"

#include <algorithm>
#include <limits>

namespace {
template <class Map>
auto* Find(Map& map, int key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

void UserData::initialize() {
    for (auto type : {GOLD, GEM, PROCESS, COUNTRY}) AddProperty(type, 0, "");
    const char* names[] = {"ATTSPD", "DAMAGE", "ACCURAC", "DETECT", "TRPM", "MOVESPD", "DEFENCE", "TURNSPD"};
    for (int i = 0; i < static_cast<int>(CHARSTATE::MAX); ++i) AddCharState(static_cast<CHARSTATE>(i), 100, names[i]);
}

void UserData::AddProperty(USERPROPERTY type, int state, std::string name) {
    mListProperty.push_back({type, state, std::move(name)});
}

void UserData::AddCharState(CHARSTATE type, int state, std::string name) {
    mListState.push_back({type, state, std::move(name)});
}

void UserData::SetPropertyByIndex(int type, int state) {
    if (type >= 0 && type < static_cast<int>(mListProperty.size())) mListProperty[type].state = state;
}

int UserData::GetPropertyByIndex(int type) const {
    return type >= 0 && type < static_cast<int>(mListProperty.size()) ? mListProperty[type].state : 0;
}

UserData::StateNode* UserData::GetStateByIndex(int index) {
    return index >= 0 && index < static_cast<int>(mListState.size()) ? &mListState[index] : nullptr;
}

int UserData::GetStateValueByIndex(int index) const {
    return index >= 0 && index < static_cast<int>(mListState.size()) ? mListState[index].state : 0;
}

float UserData::GetStateRatioByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(mListState.size())) return 1.0f;
    return static_cast<float>(mListState[index].state) / 100.0f;
}

void UserData::Clear() {
    mListChar.clear();
    mListItem.clear();
}

void UserData::AddChar(int index, int exp, int win, int lose, int draw, int kill, int death, int head, int survive) {
    auto [it, added] = mListChar.try_emplace(index);
    CharNode& c = it->second;
    c.index = index;
    c.exp = exp;
    c.win = win;
    c.lose = lose;
    c.draw = draw;
    c.kill = kill;
    c.death = death;
    c.head = head;
    c.survive = survive;
    if (added)
        for (auto slot : {PRIMARY, SECONDARY, GRENADE}) c.mListSlot[slot] = ItemSlotNode{slot, 0};
}

UserData::CharNode* UserData::GetCharByIndex(int index) { return Find(mListChar, index); }
const UserData::CharNode* UserData::GetCharByIndex(int index) const { return Find(mListChar, index); }

int UserData::GetCharExpByIndex(int index) const {
    const CharNode* c = GetCharByIndex(index);
    return c ? c->exp : 0;
}

void UserData::AddExp(int index, int exp) {
    CharNode* c = GetCharByIndex(index);
    if (!c) return;
    const int maxExp = m_world->Service<GameData>().GetMaxExp();
    const long long sum = static_cast<long long>(c->exp) + exp;
    c->exp = sum > maxExp ? maxExp : static_cast<int>(std::max<long long>(sum, std::numeric_limits<int>::min()));
}

int UserData::GetUserLevel() const {
    return m_world->Service<GameData>().GetLevelByExp(GetCharExpByIndex(m_world->Service<UserManager>().GetType()));
}

void UserData::AddCharWeapon(int index, int type, int state, int slot, int time) {
    CharNode* c = GetCharByIndex(index);
    if (!c) return;
    auto [it, added] = c->mListWeapon.try_emplace(type);
    ItemNode& w = it->second;
    w.index = type;
    w.state = (added && state == 1 && time <= 0) ? 0 : state;
    w.slot = slot;
    w.remaintime = static_cast<double>(time);
}

std::map<int, UserData::ItemNode>* UserData::GetWeaponList(int index) {
    CharNode* c = GetCharByIndex(index);
    return c ? &c->mListWeapon : nullptr;
}

int UserData::GetWeaponCount(int index) const {
    const CharNode* c = GetCharByIndex(index);
    return c ? static_cast<int>(c->mListWeapon.size()) : 0;
}

UserData::ItemNode* UserData::GetWeaponByIndex(int index, int slot) {
    CharNode* c = GetCharByIndex(index);
    return c ? Find(c->mListWeapon, slot) : nullptr;
}

int UserData::GetWeaponStateByIndex(int index, int slot) const {
    const CharNode* c = GetCharByIndex(index);
    const ItemNode* w = c ? Find(c->mListWeapon, slot) : nullptr;
    return w ? w->state : 0;
}

UserData::ItemSlotNode* UserData::GetItemSlotByIndex(int index, int slot) {
    CharNode* c = GetCharByIndex(index);
    return c ? Find(c->mListSlot, slot) : nullptr;
}

void UserData::AddItemInfo(int index) {
    if (!m_world->Service<GameData>().GetItemByIndex(index) || mListItem.count(index)) return;
    mListItem[index] = ItemNode{index, 0, 0, 0};
}

UserData::ItemNode* UserData::GetItemByIndex(int index) { return Find(mListItem, index); }

void UserData::AddCharTraining(int index, int type, int state, int skilllevel, int time) {
    CharNode* c = GetCharByIndex(index);
    if (!c) return;
    auto [it, added] = c->mListTraining.try_emplace(type);
    SkillNode& s = it->second;
    s.index = index;
    s.state = (added && state == 1 && time <= 0) ? 0 : state;
    s.skilllevel = skilllevel;
    s.remaintime = static_cast<float>(time);
}

UserData::SkillNode* UserData::GetTrainingByIndex(int index, int slot) {
    CharNode* c = GetCharByIndex(index);
    return c ? Find(c->mListTraining, slot) : nullptr;
}

std::map<int, UserData::SkillNode>* UserData::GetTrainingList(int index) {
    CharNode* c = GetCharByIndex(index);
    return c ? &c->mListTraining : nullptr;
}

int UserData::GetTrainingCount(int index) const {
    const CharNode* c = GetCharByIndex(index);
    return c ? static_cast<int>(c->mListTraining.size()) : 0;
}

int UserData::GetMeleeCount(int index) const {
    const CharNode* c = GetCharByIndex(index);
    if (!c || c->mListTraining.empty()) return 1;
    return std::max(1, 1 + c->mListTraining.rbegin()->first);
}

int UserData::GetMeleePower(int index, int type) const {
    const CharNode* c = GetCharByIndex(index);
    const SkillNode* s = c ? Find(c->mListTraining, type) : nullptr;
    const auto* row = s ? m_world->Service<GameData>().GetTrainingByIndex(index) : nullptr;
    return row ? row->damage + 2 * s->skilllevel : 30;
}
