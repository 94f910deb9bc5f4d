#pragma once
// What the campaign profile (UserDataS) and the online profile (UserData)
// share. Each twin keeps its own records (the campaign ones carry stage,
// missions and upgrade levels), so the shared rules are templates over the
// twin's tables: keyed lookups answer null or a default when a key is
// missing, list indexes are checked against the list, and the list-building,
// experience, training and melee rules are written once. Where the shared
// operations part ways is ProfilePolicy data.
#include "engine/core/World.h"
#include "game/core/GameData.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <string_view>
#include <utility>

struct ProfilePolicy {
    bool buildListsOnCreate;  // the constructor runs initialize()
    bool newWeaponNeedsTime;  // a new weapon given state 1 and no time left starts at state 0
};

inline constexpr ProfilePolicy kCampaignProfile{.buildListsOnCreate = true, .newWeaponNeedsTime = false};
inline constexpr ProfilePolicy kOnlineProfile{.buildListsOnCreate = false, .newWeaponNeedsTime = true};

namespace profile {

// The character states in enumeration order, each starting at this value.
inline constexpr std::array<std::string_view, 8> kStateNames{"ATTSPD",  "DAMAGE",  "ACCURAC", "DETECT",
                                                              "TRPM",    "MOVESPD", "DEFENCE", "TURNSPD"};
inline constexpr int kStateStart = 100;
// Melee power when the character has no such training entry or the tables no row.
inline constexpr int kMeleePowerDefault = 30;

template <class Map>
auto* Find(Map& map, int key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// Find in a map that may be missing (null when the owning record is).
template <class Map>
auto* FindIn(Map* map, int key) {
    return map ? Find(*map, key) : nullptr;
}

template <class List>
auto* At(List& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(i)] : nullptr;
}

template <class Container>
int CountOf(const Container* c) {
    return c ? static_cast<int>(c->size()) : 0;
}

template <class Node>
int StateOf(const Node* node) {
    return node ? node->state : 0;
}

// A new entry given state 1 with no time left is not active.
constexpr int StartState(bool added, int state, int time) { return (added && state == 1 && time <= 0) ? 0 : state; }

// Experience after a grant: capped at maxExp, no lower bound. Summed in 64
// bits so that a huge grant cannot wrap below the cap.
constexpr int CappedExp(int exp, int add, int maxExp) {
    const long long sum = static_cast<long long>(exp) + add;
    return sum > maxExp ? maxExp : static_cast<int>(std::max<long long>(sum, std::numeric_limits<int>::min()));
}

// initialize(): the four properties at 0 with no name, then the states.
template <class P>
void BuildLists(P& p) {
    static_assert(kStateNames.size() == static_cast<std::size_t>(P::CHARSTATE::MAX));
    for (auto type : {P::GOLD, P::GEM, P::PROCESS, P::COUNTRY}) p.AddProperty(type, 0, "");
    for (int i = 0; i < static_cast<int>(P::CHARSTATE::MAX); ++i)
        p.AddCharState(static_cast<typename P::CHARSTATE>(i), kStateStart, std::string(kStateNames[i]));
}

template <class P>
float StateRatio(const P& p, int index) {
    const auto* s = At(p.mListState, index);
    return s ? static_cast<float>(s->state) / 100.0f : 1.0f;
}

// Finds or makes character `index` and sets the fields both twins keep; a new
// record also gets the three slots, each holding weapon 0. Returns the record
// and whether it is new, for the twin's own fields.
template <class P>
std::pair<typename P::CharNode&, bool> AddCharRecord(P& p, int index, int exp, int win, int lose, int draw,
                                                     int kill, int death, int head, int survive) {
    auto [it, added] = p.mListChar.try_emplace(index);
    auto& c = it->second;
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
        for (auto slot : {P::PRIMARY, P::SECONDARY, P::GRENADE}) c.mListSlot[slot] = typename P::ItemSlotNode{slot, 0};
    return {c, added};
}

template <class P>
void AddExp(P& p, eng::World& world, int index, int exp) {
    if (auto* c = Find(p.mListChar, index)) c->exp = CappedExp(c->exp, exp, world.Service<GameData>().GetMaxExp());
}

template <class P>
auto* WeaponList(P& p, int index) {
    auto* c = Find(p.mListChar, index);
    return c ? &c->mListWeapon : nullptr;
}

template <class P>
auto* SlotList(P& p, int index) {
    auto* c = Find(p.mListChar, index);
    return c ? &c->mListSlot : nullptr;
}

template <class P>
auto* TrainingList(P& p, int index) {
    auto* c = Find(p.mListChar, index);
    return c ? &c->mListTraining : nullptr;
}

// Finds or makes weapon `type` of character `c` and sets the fields both
// twins keep; the record's id is the weapon id it is filed under.
template <class CharNode>
auto& PutWeapon(CharNode& c, const ProfilePolicy& policy, int type, int state, int slot, int time) {
    auto [it, added] = c.mListWeapon.try_emplace(type);
    auto& w = it->second;
    w.index = type;
    w.state = policy.newWeaponNeedsTime ? StartState(added, state, time) : state;
    w.slot = slot;
    w.remaintime = static_cast<double>(time);
    return w;
}

template <class P>
void AddItemInfo(P& p, eng::World& world, int index) {
    if (!world.Service<GameData>().GetItemByIndex(index) || p.mListItem.count(index)) return;
    typename P::ItemNode item;
    item.index = index;
    p.mListItem[index] = std::move(item);
}

template <class P>
void AddTraining(P& p, int index, int type, int state, int skilllevel, int time) {
    auto* c = Find(p.mListChar, index);
    if (!c) return;
    auto [it, added] = c->mListTraining.try_emplace(type);
    auto& s = it->second;
    s.index = index;
    s.state = StartState(added, state, time);
    s.skilllevel = skilllevel;
    s.remaintime = static_cast<float>(time);
}

// 1 + the highest training type among the character's entries, at least 1.
template <class P>
int MeleeCount(const P& p, int index) {
    const auto* list = TrainingList(p, index);
    if (!list || list->empty()) return 1;
    return std::max(1, 1 + list->rbegin()->first);
}

template <class P>
int MeleePower(const P& p, eng::World& world, int index, int type) {
    const auto* s = FindIn(TrainingList(p, index), type);
    // The training row is looked up by the character index, as the tables key it.
    const auto* row = s ? world.Service<GameData>().GetTrainingByIndex(index) : nullptr;
    return row ? row->damage + 2 * s->skilllevel : kMeleePowerDefault;
}

}  // namespace profile
