/*
 * Builds the mission board and the mode buttons when the lobby starts, from two fixed tables and
 * the user profile. Every mission row is a clone filled by AddMission and kept in mListMissionInfo
 * under its date and index, which lets RefreshMission and UpdateMissionByLanguage reach it later.
 * Counts come from ProgressOf both when building and when refreshing. ShowMission switches between
 * the daily and the total list, and SetGameMode forwards the chosen mode to GameModeS.
 */
#include "game/lobby/MissionManagerS.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/widgets/Controls.h"
#include "engine/widgets/Graphic.h"
#include "game/core/GameModeS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/lobby/MissionNode.h"
#include "game/lobby/ModeNode.h"

#include <algorithm>

ENG_COMPONENT(MissionManagerS) {
    r.Field("m_transMission", &MissionManagerS::m_transMission);
    r.Field("m_transMissionLink", &MissionManagerS::m_transMissionLink);
    r.Field("m_RTModeLock", &MissionManagerS::m_RTModeLock);
    r.Field("m_ButtonMode", &MissionManagerS::m_ButtonMode);
    r.Field("m_ModeLevel", &MissionManagerS::m_ModeLevel);
    r.Field("m_ModeText", &MissionManagerS::m_ModeText);
    r.Method("ShowMission", &MissionManagerS::ShowMission);
    r.Method("UpdateMission", &MissionManagerS::UpdateMission);
    r.Method("SetGameMode", &MissionManagerS::SetGameMode);
}

namespace {

using MT = MissionTypes;

void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}

// Returns null for an index outside the list as well as for an unset entry, so scenes with shorter
// lists need no extra checks.
template <class T>
T* At(const std::vector<eng::Ref<T>>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get() : nullptr;
}

}  // namespace

const std::vector<MissionManagerS::MissionRow>& MissionManagerS::MissionTable() {
    // Built once on first use and then shared, so the rows must stay constant.
    static const std::vector<MissionRow> kRows = [] {
        std::vector<MissionRow> rows = {
            {0, MT::DAY, MT::KILL, "Kill Zombie x200", 200, 2000, MT::GOLD},
            {1, MT::DAY, MT::HEADSHOT, "Headshot Zombie x100", 100, 2000, MT::GOLD},
            {2, MT::DAY, MT::CLEAR, "Mission Clear x5", 5, 2000, MT::GOLD},
            {3, MT::DAY, MT::UPGRADE, "Weapon Upgrade x2", 2, 2000, MT::GOLD},
        };
        // The thirty total missions: five steps of each kind, 100 to 500 gems.
        struct Kind {
            MT::MISSIONTYPE type;
            std::string_view names[5];
            // Entry n here belongs to entry n of names; the text does not derive from the number,
            // so change both together.
            int targets[5];
        };
        static constexpr Kind kKinds[] = {
            {MT::LEVEL, {"Level 10", "Level 20", "Level 30", "Level 40", "Level 50"}, {10, 20, 30, 40, 50}},
            {MT::STAGE,
             {"Stage 1-20 Clear", "Stage 2-20 Clear", "Stage 3-20 Clear", "Stage 4-20 Clear", "Stage 5-20 Clear"},
             {20, 40, 60, 80, 100}},
            {MT::KILL,
             {"Kill Zombie x1000", "Kill Zombie x2000", "Kill Zombie x3000", "Kill Zombie x4000", "Kill Zombie x5000"},
             {1000, 2000, 3000, 4000, 5000}},
            {MT::HEADSHOT,
             {"Headshot Zombie x500", "Headshot Zombie x1000", "Headshot Zombie x1500", "Headshot Zombie x2000",
              "Headshot Zombie x2500"},
             {500, 1000, 1500, 2000, 2500}},
            {MT::CLEAR,
             {"Mission Clear x50", "Mission Clear x100", "Mission Clear x200", "Mission Clear x400",
              "Mission Clear x600"},
             {50, 100, 200, 400, 600}},
            {MT::UPGRADE,
             {"Weapon Upgrade x50", "Weapon Upgrade x100", "Weapon Upgrade x200", "Weapon Upgrade x400",
              "Weapon Upgrade x600"},
             {50, 100, 200, 400, 600}},
        };
        // Numbering starts again at 0 for the total missions, so an index is unique only together
        // with its date. The index also looks up the stored mission state, so reordering the kinds
        // or steps would attach saved states to other missions.
        int index = 0;
        for (const Kind& k : kKinds)
            for (int step = 0; step < 5; ++step)
                rows.push_back({index++, MT::TOTAL, k.type, k.names[step], k.targets[step], 100 * (step + 1), MT::GEM});
        // A row's index is five times its kind's position plus the step. "Headshot Zombie x1000"
        // is step 1 of kind 3, so it gets index 16 and a reward of 200 gems.
        return rows;
    }();
    return kRows;
}

const std::vector<MissionManagerS::ModeRow>& MissionManagerS::ModeTable() {
    static const std::vector<ModeRow> kModes = {
        {SHOT, MISSIONMODETYPE::CLEAR, 10, 5, "Stage Clear "},
        {SNIPE, MISSIONMODETYPE::SHOT, 20, 2, "Shot Clear "},
        {BONUS, MISSIONMODETYPE::SNIPE, 30, 1, "Sniper Clear "},
    };
    return kModes;
}

// Returns a scale for the rows, not the ratio itself: 2048x1536 is about 1.33 and gives 0.8. A
// height of zero counts as ratio 1 and also gives 0.8.
float MissionManagerS::GetAspectRatio(float width, float height) {
    const float ratio = height > 0 ? width / height : 1.0f;
    if (ratio < 1.4f) return 0.8f;
    if (ratio < 1.51f) return 0.9f;
    return 1.0f;
}

void MissionManagerS::OnStart() {
    const auto& screen = world().Service<eng::Screen>();
    // Needed before the rows are added, since AddMission scales each clone by it.
    m_fAspectRatio = GetAspectRatio(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    mListMissionInfo.clear();
    // AddMission uses the date as an index into this list, so the two entries must stand in the
    // order of the date values and exist before the first row is added.
    mListMissionInfo.push_back({MT::DAY, {}});
    mListMissionInfo.push_back({MT::TOTAL, {}});
    // One copy of the row template, outside both lists; every row is cloned from it.
    m_prefMission = world().Instantiate(kMissionNode);
    for (const MissionRow& row : MissionTable())
        AddMission(row.index, row.date, row.type, std::string(row.name), row.target, row.reward, row.rewardType);
    ShowMission(MT::DAY);
    mListMissionMode.clear();
    for (const ModeRow& mode : ModeTable())
        AddMissionMode(mode.mode, mode.type, mode.level, std::string(mode.prefix), mode.maxcount);
    SetGameMode(0);
}

// Gives the count a mission shows, never below zero for stages and counters. LEVEL and STAGE are
// read from the current state of the profile and ignore the date.
int MissionManagerS::ProgressOf(MT::MISSIONDATE date, MT::MISSIONTYPE type) {
    auto& user = UserDataS::inst();
    switch (type) {
        case MT::LEVEL:
            // The stored level counts from zero, while the mission targets count from one.
            return user.GetUserLevel() + 1;
        case MT::STAGE:
            // Stage progress is the stage to play next: one more than the cleared ones.
            return std::max(user.GetCharStageByIndex(UserManager::inst().GetType()) - 1, 0);
        default: {
            int count = user.GetCharMissionValueByType(MT::TOTAL, type);
            // The DAY value acts as a starting mark taken from the running total. With a total of
            // 1250 and a day value of 1100, the daily count is 150.
            if (date == MT::DAY) count -= user.GetCharMissionValueByType(MT::DAY, type);
            return std::max(count, 0);
        }
    }
}

void MissionManagerS::AddMission(int index, MT::MISSIONDATE date, MT::MISSIONTYPE type, const std::string& name,
                                 int nMaxCount, int nCost, MT::REWARDTYPE reward) {
    // A date without a list, or a missing template, adds no row and leaves the rest of the board
    // to be built.
    if (date < 0 || date >= static_cast<int>(mListMissionInfo.size())) return;
    eng::GameObject* source = m_prefMission.get();
    if (!source) return;
    eng::GameObject* row = world().Instantiate(*source, eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    row->transform().SetLocalScale({m_fAspectRatio, m_fAspectRatio, 1.0f});
    MissionNode* node = row->GetComponent<MissionNode>();
    if (!node) {
        // A clone without a MissionNode cannot be filled or tracked, so it is removed instead of
        // staying in the world.
        world().Destroy(row);
        return;
    }
    node->m_idxMission = index;
    node->m_MissionDate = date;
    node->m_MissionType = type;
    node->SetName(name);
    node->m_nMaxCount = nMaxCount;
    node->SetCurrentCount(ProgressOf(date, type));
    node->SetCost(reward, nCost);
    // A stored state above 0 marks the mission as already completed, so the row is put into that
    // look as soon as it is filled.
    if (UserDataS::inst().GetCharMissionState(UserManager::inst().GetType(), date, index) > 0) node->OnComplete();
    if (eng::Transform* parent = At(m_transMissionLink, date)) row->transform().SetParent(parent, false);
    // Registered even when no parent was found, so refreshes still reach the row. A second row
    // with the same date and index would replace this entry.
    mListMissionInfo[static_cast<std::size_t>(date)].mListMission[index] = node;
}

// Updates the existing rows in place and creates none; rows that are gone are skipped. It can
// complete a row but does not take a completion back.
void MissionManagerS::RefreshMission() {
    const int character = UserManager::inst().GetType();
    for (const MissionInfo& info : mListMissionInfo) {
        for (const auto& [index, ref] : info.mListMission) {
            MissionNode* node = ref.get();
            if (!node) continue;
            // Stage rows count cleared stages here too, as when the board is
            // built: the stage progress itself would offer a reward one stage early.
            node->SetCurrentCount(ProgressOf(info.date, node->m_MissionType));
            if (UserDataS::inst().GetCharMissionState(character, info.date, index) > 0) node->OnComplete();
        }
    }
}

void MissionManagerS::UpdateMissionByLanguage() {
    for (const MissionInfo& info : mListMissionInfo)
        for (const auto& [index, ref] : info.mListMission)
            if (MissionNode* node = ref.get()) node->UpdateName();
}

void MissionManagerS::ShowMission(MT::MISSIONDATE date) {
    if (date == MT::TOTAL) {
        // Slot 0 holds the daily list and slot 1 the total list. A missing slot is replaced by an
        // empty Ref, which SetActive ignores, so the other list still switches.
        SetActive(m_transMission.size() > 1 ? m_transMission[1] : eng::Ref<eng::GameObject>(), true);
        SetActive(m_transMission.size() > 0 ? m_transMission[0] : eng::Ref<eng::GameObject>(), false);
    } else if (date == MT::DAY) {
        SetActive(m_transMission.size() > 0 ? m_transMission[0] : eng::Ref<eng::GameObject>(), true);
        SetActive(m_transMission.size() > 1 ? m_transMission[1] : eng::Ref<eng::GameObject>(), false);
    }
}

// Sets up one mode button from two conditions, the user level L and the count K. With level 20 and
// maxcount 2, L 25 and K 1 hide the lock, show "1/2", disable the button and give OPEN with 50
// percent. K 2 gives PLAY instead. At L 15 a locked mode stays NONE and its button is disabled.
void MissionManagerS::AddMissionMode(MISSIONMODE mode, MISSIONMODETYPE type, int level, const std::string& name,
                                     int maxcount) {
    mListMissionMode.push_back({mode, type, name, level, maxcount});
    const int m = static_cast<int>(mode);
    const int L = UserDataS::inst().GetUserLevel() + 1;
    const int K = UserDataS::inst().GetCharMissionMode(UserManager::inst().GetType(), m);
    eng::Button* button = At(m_ButtonMode, m);

    ModeNode::STATE state = ModeNode::NONE;
    eng::GameObject* lock = At(m_RTModeLock, m);
    // A mode without a lock object is not held back by its level when the button is disabled
    // below.
    const bool levelReached = !lock || L >= level;
    if (lock && L >= level) {
        lock->SetActive(false);
        state = ModeNode::OPEN;
    }
    if (eng::Text* t = At(m_ModeLevel, m)) t->text = "LEVEL " + std::to_string(level);

    float ratio = 0;
    if (eng::Text* t = At(m_ModeText, m)) {
        // Capped so that the text never shows more than the maximum, such as 7/5.
        const int shown = std::min(K, maxcount);
        t->text = name + std::to_string(shown) + "/" + std::to_string(maxcount);
        // A maxcount of zero counts as full, which also avoids dividing by zero.
        ratio = maxcount > 0 ? std::min(static_cast<float>(K) / maxcount, 1.0f) : 1.0f;
        if (shown < maxcount) {
            // The button is only ever switched off in this method; where both conditions are met
            // it keeps the value it already had.
            if (button) button->interactable = false;
        } else if (L >= level) {
            state = ModeNode::PLAY;
        }
    }
    if (!levelReached && button) button->interactable = false;

    ModeNode* node = button ? button->GetComponent<ModeNode>() : nullptr;
    // Lock, texts and button are already set here, so a button without a ModeNode loses only the
    // state display.
    if (!node) return;
    node->SetState(state);
    if (state == ModeNode::PLAY) {
        node->AddPlayNode(&button->transform());
    } else if (state == ModeNode::OPEN) {
        node->UpdateFillGauge(ratio);
        node->UpdateFillText(static_cast<int>(ratio * 100));
    }
}

void MissionManagerS::SetGameMode(int index) {
    // Any index outside SHOT to BONUS falls back to STAGE, so the cast sees only values within
    // that range.
    const bool mission = index >= GameModeS::SHOT && index <= GameModeS::BONUS;
    GameModeS::inst().SetGameMode(mission ? static_cast<GameModeS::GAMEMODE>(index) : GameModeS::STAGE);
}
