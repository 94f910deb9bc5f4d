// The mission board: rows built from the profile (daily progress since the
// day began, cleared stages, player level), refreshed after an upgrade,
// collected once and saved with their reward in one transaction; names by
// language; the row scale; the three mode buttons by level and clears.
#include "MetaFixture.h"

#include "engine/core/Clock.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/widgets/Controls.h"
#include "game/core/GameData.h"
#include "game/core/GameModeS.h"
#include "game/lobby/MissionManagerS.h"
#include "game/lobby/MissionNode.h"
#include "game/lobby/ModeNode.h"
#include "game/lobby/PlayNode.h"

#include <algorithm>

namespace {

using MT = MissionTypes;

// Adds a mission board built in code to the fixture. Records go in through Missions before Open or
// Rebuild, because the board takes its rows from the profile on its first frame. Values changed
// later show up after RefreshMission.
class MissionsTest : public MetaTest {
protected:
    // The stored profile of character c: "TOTAL/DAY" counters of six, collected
    // states, mode progress; the day of the snapshot is today unless told.
    void Missions(int c, const std::string& total, const std::string& day, const std::string& stateTotal = "",
                  const std::string& stateDay = "", const std::string& modes = "0/0/0", bool today = true) {
        const std::string u = "USER" + std::to_string(c);
        // Any date other than today's makes the board begin a new day.
        secure().SetString("USERMISSIONDATE", today ? world.Service<eng::DateClock>().Format("yyyyMMdd") : "20000101");
        secure().SetString(u + "MISSIONTOTAL", total);
        secure().SetString(u + "MISSIONDAY", day);
        // An empty argument writes nothing, so the key stays absent or keeps what an earlier call
        // stored.
        if (!stateTotal.empty()) secure().SetString(u + "MISSIONSTATETOTAL", stateTotal);
        if (!stateDay.empty()) secure().SetString(u + "MISSIONSTATEDAY", stateDay);
        secure().SetString(u + "MISSIONMODE", modes);
    }
    // A mode button with its marks, level and progress texts and lock.
    eng::Button* ModeButton(int i) {
        // Cover and circle hang under the button and start hidden. Neither has a PlayNode, so a
        // test can count the badges the board adds by looking for that component among the
        // button's children.
        eng::GameObject* go = Widget("Mode" + std::to_string(i));
        auto* b = go->AddComponent<eng::Button>();
        auto* n = go->AddComponent<ModeNode>();
        n->m_RTCover = Widget("Cover", go, false);
        n->m_RTCircle = Widget("Circle", go, false);
        n->m_imgGauge = ImageWidget("ModeGauge" + std::to_string(i));
        n->m_RatioText = TextWidget("ModeRatio" + std::to_string(i));
        return b;
    }
    MissionManagerS* Board() {
        auto* m = world.CreateObject("Missions")->AddComponent<MissionManagerS>();
        m->m_transMission = {Widget("DayList"), Widget("TotalList")};
        // Must follow the line above, whose objects it points into. The link is the list's own
        // transform, so rows become its direct children; index 0 is the daily list and 1 the total
        // list.
        m->m_transMissionLink = {&m->m_transMission[0]->transform(), &m->m_transMission[1]->transform()};
        for (int i = 0; i < 3; ++i) {
            // Buttons and locks are added in step, so both share the index that MISSIONMODE gives
            // a mode.
            m->m_ButtonMode.emplace_back(ModeButton(i));
            m->m_RTModeLock.emplace_back(Widget("Lock" + std::to_string(i)));
        }
        m->m_ModeLevel = Texts(3, "ModeLevel");
        m->m_ModeText = Texts(3, "ModeText");
        board = m;
        return m;
    }
    // Profile read, lobby texts and popups, then the board's first frame.
    void Open(const std::string& goods = "0/0/0", const std::string& char0 = "0/0/1") {
        // The order matters: the records come first, then the popup and the shell with a frame in
        // which the shell's start reads them, and last the board, which builds its rows from data
        // that is already loaded.
        Profile(goods, char0);
        AddPopup();
        AddLobby();
        Step();
        Board();
        Step();
    }
    // The next lobby start: the profile read again and a new board built.
    void Rebuild(const std::string& char0) {
        secure().SetString("USERCHAR0", char0);
        // The old board goes at once, so the new one is the only board in the world when it
        // starts. Its lists and buttons were created as separate root objects with the same names,
        // so tests must reach widgets through the board pointer and not by name.
        for (auto* m : world.FindObjectsOfType<MissionManagerS>()) world.DestroyNow(&m->gameObject());
        // Drops the values already read, so the new board sees the strings stored now.
        UserSaveDataS::inst().Clear();
        Board();
        Step();
    }
    // The pointer belongs to the current board, so fetch it again after Rebuild. An index past the
    // end throws.
    MissionNode* Row(MT::MISSIONDATE date, int index) {
        return board->mListMissionInfo[static_cast<std::size_t>(date)].mListMission.at(index).get();
    }
    // Looks at the object's own flag. The total list is hidden while the daily one is open, so
    // activeInHierarchy would report false for all its rows.
    static bool Receivable(MissionNode* n) { return n->m_RTReceive[0]->activeSelf(); }
    static bool Collected(MissionNode* n) { return n->m_RTComplete[0]->activeSelf(); }
    static std::string State(MissionNode* n) { return n->m_TextState->text; }
    static std::string Name(MissionNode* n) { return n->m_TextName->text; }

    MissionManagerS* board = nullptr;
};

TEST_F(MissionsTest, RowsShowTheirProgressFromTheProfile) {
    // 1450 kills in total, 1300 when the day began; 20 stages cleared (progress 21).
    Missions(0, "1450/520/37/12/0/0", "1300/480/32/10/0/0");
    Open("0/0/0", "0/29000/21");
    ASSERT_EQ(board->mListMissionInfo[MT::DAY].mListMission.size(), 4u);
    ASSERT_EQ(board->mListMissionInfo[MT::TOTAL].mListMission.size(), 30u);
    struct Case {
        MT::MISSIONDATE date;
        int index;
        const char* name;
        const char* state;
        bool receivable;
    };
    // A daily row shows the total minus the count at the start of the day: 1450 - 1300 = 150
    // kills, 37 - 32 = 5 clears, 12 - 10 = 2 upgrades. A total row shows the counter itself and
    // does not cap it, hence 1450/1000. Stage rows count cleared stages from the first one on, so
    // 2-20 needs 40.
    const Case cases[] = {
        {MT::DAY, 0, "Kill Zombie x200", "150/200", false},
        {MT::DAY, 2, "Mission Clear x5", "5/5", true},
        {MT::DAY, 3, "Weapon Upgrade x2", "2/2", true},
        {MT::TOTAL, 10, "Kill Zombie x1000", "1450/1000", true},
        {MT::TOTAL, 11, "Kill Zombie x2000", "1450/2000", false},
        {MT::TOTAL, 0, "Level 10", "11/10", true},  // level 10 (0-based) + 1
        {MT::TOTAL, 5, "Stage 1-20 Clear", "20/20", true},
        {MT::TOTAL, 6, "Stage 2-20 Clear", "20/40", false},
        {MT::TOTAL, 29, "Weapon Upgrade x600", "12/600", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MissionNode* n = Row(c.date, c.index);
        EXPECT_EQ(Name(n), c.name);
        EXPECT_EQ(State(n), c.state);
        EXPECT_EQ(Receivable(n), c.receivable);
        EXPECT_FALSE(Collected(n));
    }
    // Daily rows pay gold (the template's gold mark), total rows gems.
    EXPECT_TRUE(Row(MT::DAY, 0)->m_RTReward[0]->activeSelf());
    EXPECT_FALSE(Row(MT::DAY, 0)->m_RTReward[1]->activeSelf());
    EXPECT_FALSE(Row(MT::TOTAL, 0)->m_RTReward[0]->activeSelf());
    EXPECT_TRUE(Row(MT::TOTAL, 0)->m_RTReward[1]->activeSelf());
    EXPECT_EQ(Row(MT::TOTAL, 14)->m_TextCost->text, "500");
    // 150 of 200 kills.
    EXPECT_FLOAT_EQ(Row(MT::DAY, 0)->m_Gauge->fillAmount(), 0.75f);
    // Rows hang under their lists; the template's copy under neither.
    EXPECT_EQ(Row(MT::TOTAL, 3)->transform().parent(), board->m_transMissionLink[1].get());
    EXPECT_EQ(board->m_prefMission->transform().parent(), nullptr);
    // The board starts on the daily list and in the stage mode.
    EXPECT_TRUE(board->m_transMission[0]->activeSelf());
    EXPECT_FALSE(board->m_transMission[1]->activeSelf());
    EXPECT_EQ(GameModeS::inst().GetGameMode(), GameModeS::STAGE);
    board->UpdateMission(MT::TOTAL);
    EXPECT_TRUE(board->m_transMission[1]->activeSelf());
    EXPECT_FALSE(board->m_transMission[0]->activeSelf());
}

// The stored date is an old one, so the board takes the totals as the new snapshot, which makes
// the day's kills 1450 - 1450 = 0. The collected flags are stored as 1 beforehand, so their return
// to 0 can be seen.
TEST_F(MissionsTest, ANewDayStartsTheDailyRowsAtZero) {
    Missions(0, "1450/520/37/12/0/0", "1300/480/32/10/0/0", "", "1/1/1/1/0/0", "0/0/0", /*today=*/false);
    Open();
    EXPECT_EQ(State(Row(MT::DAY, 0)), "0/200");
    EXPECT_FALSE(Collected(Row(MT::DAY, 0)));
    EXPECT_EQ(Stored("USER0MISSIONDAY"), "1450/520/37/12/0/0");
    EXPECT_EQ(Stored("USER0MISSIONSTATEDAY"), "0/0/0/0/0/0");
}

TEST_F(MissionsTest, RefreshCountsClearedStagesAndKeepsCollectedRowsCollected) {
    // The eleventh flag is set, which is row 10, "Kill Zombie x1000".
    Missions(0, "1450/0/0/1/0/0", "1450/0/0/0/0/0", "0/0/0/0/0/0/0/0/0/0/1");
    Open();
    // The stored progress is the stage to play next, one more than the number cleared: 1 gives
    // 0/20 and 21 gives 20/20.
    for (const int progress : {1, 21}) {
        SCOPED_TRACE(progress);
        // Stored again in each round, because the upgrade added below would otherwise carry over
        // and the daily row would go past 2/2.
        Missions(0, "1450/0/0/1/0/0", "1450/0/0/0/0/0", "0/0/0/0/0/0/0/0/0/0/1");
        Rebuild("0/0/" + std::to_string(progress));
        const std::string cleared = std::to_string(progress - 1) + "/20";
        EXPECT_EQ(State(Row(MT::TOTAL, 5)), cleared);
        // An upgrade elsewhere: the counters change, the board refreshes.
        UserDataS::inst().AddCharMissionValueByType(MT::UPGRADE, 1);
        // The refresh must recount the stages the same way the first build did, and must leave
        // collected rows alone.
        board->RefreshMission();
        EXPECT_EQ(State(Row(MT::TOTAL, 5)), cleared);  // not the stage progress itself
        EXPECT_EQ(Receivable(Row(MT::TOTAL, 5)), progress == 21);
        EXPECT_EQ(State(Row(MT::DAY, 3)), "2/2");
        EXPECT_TRUE(Receivable(Row(MT::DAY, 3)));
        // Kill x1000, collected earlier, offers nothing again.
        EXPECT_TRUE(Collected(Row(MT::TOTAL, 10)));
        EXPECT_FALSE(Receivable(Row(MT::TOTAL, 10)));
    }
}

TEST_F(MissionsTest, CollectingPaysOnceAndStoresRewardAndStateTogether) {
    // Character 1 in play, 50 gems; "Stage 3-20 Clear" pays 300 gems.
    secure().SetString("USERCHAR1", "1/0/61");
    Missions(1, "0/0/0/0/0/0", "0/0/0/0/0/0");
    Open("0/50/1", "0/0/1");
    ASSERT_EQ(UserManager::inst().GetType(), 1);
    MissionNode* n = Row(MT::TOTAL, 7);
    ASSERT_TRUE(Receivable(n));
    // Taken after the board is built, so writes made while opening are not counted.
    const std::size_t mark = mem->writes().size();
    n->OnAccept();
    EXPECT_EQ(Gems(), 350);
    EXPECT_EQ(GemText(), "350");
    EXPECT_FALSE(Receivable(n));
    EXPECT_TRUE(Collected(n));
    EXPECT_FALSE(n->m_RTCost->activeSelf());
    bool one = false;
    auto keys = WritesSince(mark, &one);
    // The order of the keys inside the commit does not matter, so they are sorted before
    // comparing.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"USER1MISSIONSTATETOTAL", "USERGOODS"}));
    // With one commit the reward and the flag are stored together or not at all. Stored apart, an
    // interruption between them could lose the reward or let it be collected twice.
    EXPECT_TRUE(one);
    // The flag at index 7 is the collected row, and the list is written out with all 30 entries.
    EXPECT_EQ(Stored("USER1MISSIONSTATETOTAL"), "0/0/0/0/0/0/0/1/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0");
    EXPECT_EQ(Stored("USER0MISSIONSTATETOTAL"), "<none>");  // the other character's states stay as they were

    // A daily reward in gold.
    UserDataS::inst().AddCharMissionValueByType(MT::UPGRADE, 2);
    board->RefreshMission();
    // Its button, cloned with the row, collects this row (not the template's copy).
    ASSERT_TRUE(Row(MT::DAY, 3)->m_RTReceive[0]->GetComponent<eng::Button>()->Press());
    EXPECT_TRUE(Collected(Row(MT::DAY, 3)));
    // The gold started at 0, so this is the daily reward alone; the gems paid before do not touch
    // it.
    EXPECT_EQ(Gold(), 2000);
    EXPECT_EQ(Stored("USER1MISSIONSTATEDAY"), "0/0/0/1/0/0");

    // The next lobby start shows both collected.
    Rebuild("0/0/1");
    // Rebuild rewrites the record of character 0, but the stored goods still name character 1, so
    // the rows show the flags saved for that one.
    EXPECT_TRUE(Collected(Row(MT::TOTAL, 7)));
    EXPECT_FALSE(Receivable(Row(MT::TOTAL, 7)));
    EXPECT_TRUE(Collected(Row(MT::DAY, 3)));
}

TEST_F(MissionsTest, NamesFollowTheLanguageAndRowsTheScreen) {
    Missions(0, "0/0/0/0/0/0", "0/0/0/0/0/0");
    Open();
    struct Case {
        int language;
        MT::MISSIONDATE date;
        int index;
        const char* name;
    };
    // The cases run in order on one board. Language 9 expects the name that language 3 left
    // behind, so these two must stay next to each other. The German name holds a no-break space,
    // which a plain space would not match.
    const Case cases[] = {
        {1, MT::DAY, 0, "좀비 킬 x200"},
        {1, MT::TOTAL, 6, "스테이지 2-20 클리어"},
        {5, MT::DAY, 3, "Verbessere 2\u00a0Mal eine Waffe"},
        {7, MT::TOTAL, 15, "Haz 500 disparos a la cabeza "},
        {3, MT::TOTAL, 4, "N级 50"},
        {9, MT::TOTAL, 4, "N级 50"},  // outside 0..7: the names stay as they are
        {0, MT::TOTAL, 9, "Stage 5-20 Clear"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The language is set first, as the update reads it from the user data.
        UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, c.language);
        board->UpdateMissionByLanguage();
        EXPECT_EQ(Name(Row(c.date, c.index)), c.name);
    }
    struct Screen {
        float w, h, scale;
    };
    // The scale follows the shape of the screen: 4:3 gives 0.8, 3:2 gives 0.9 and 16:9 gives 1.
    for (const Screen s : {Screen{1024, 768, 0.8f}, Screen{960, 640, 0.9f}, Screen{1920, 1080, 1.0f}})
        EXPECT_FLOAT_EQ(MissionManagerS::GetAspectRatio(s.w, s.h), s.scale) << s.w;
    EXPECT_FLOAT_EQ(Row(MT::DAY, 0)->transform().localScale().x, 1.0f);  // 1280 x 720
}

TEST_F(MissionsTest, ModeButtonsByLevelAndClears) {
    struct Case {
        const char* name;
        int level;  // 0-based player level
        const char* modes;
        MissionManagerS::MISSIONMODE mode;
        const char* text;
        bool lock, interactable, cover, circle;
        const char* ratio;
        int badges;
    };
    // A mode is in one of three states. Below its level it is locked, however many clears there
    // are. With the level reached but clears missing it shows the circle with the share done, 3 of
    // 5 as 60%. With both met it can be pressed and gets its cover and one badge. Clears beyond
    // the goal are capped in the text, so 7 reads 5/5.
    const Case cases[] = {
        {"shooting, level reached, 3 of 5", 9, "3/0/0", MissionManagerS::SHOT, "Stage Clear 3/5", false, false, false,
         true, "60%", 0},
        {"shooting, level reached, 7 clears", 9, "7/0/0", MissionManagerS::SHOT, "Stage Clear 5/5", false, true, true,
         false, "", 1},
        {"shooting below its level", 8, "7/0/0", MissionManagerS::SHOT, "Stage Clear 5/5", true, false, false, false,
         "", 0},
        {"sniping at level 20, 1 of 2", 19, "7/1/0", MissionManagerS::SNIPE, "Shot Clear 1/2", false, false, false,
         true, "50%", 0},
        {"minigun open", 29, "7/2/3", MissionManagerS::BONUS, "Sniper Clear 1/1", false, true, true, false, "", 1},
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Missions(0, "0/0/0/0/0/0", "0/0/0/0/0/0", "", "", c.modes);
        // Finds the experience for the level through the game's own table, in steps of 50, so the
        // cases need no experience values of their own. The level must exist in the table, or the
        // loop would not end.
        int exp = 0;
        while (GameData::inst().GetLevelByExp(exp) < c.level) exp += 50;
        Rebuild("0/" + std::to_string(exp) + "/1");
        const auto m = static_cast<std::size_t>(c.mode);
        // Rebuild made new buttons, so they are taken from the new board for each case.
        eng::Button* button = board->m_ButtonMode[m].get();
        auto* node = button->GetComponent<ModeNode>();
        EXPECT_EQ(board->m_ModeText[m]->text, c.text);
        EXPECT_EQ(board->m_ModeLevel[m]->text, "LEVEL " + std::to_string(MissionManagerS::ModeTable()[m].level));
        EXPECT_EQ(board->m_RTModeLock[m]->activeSelf(), c.lock);
        EXPECT_EQ(button->interactable, c.interactable);
        EXPECT_EQ(node->m_RTCover->activeSelf(), c.cover);
        EXPECT_EQ(node->m_RTCircle->activeSelf(), c.circle);
        // The percentage matters just while the circle is shown; the empty ratio in the other
        // cases is not compared.
        if (c.circle) {
            EXPECT_EQ(node->m_RatioText->text, c.ratio);
        }
        // Counts direct children with a PlayNode. Cover and circle are children as well but do not
        // count.
        int badges = 0;
        for (eng::Transform* t : button->transform().children())
            if (t->gameObject().GetComponent<PlayNode>()) ++badges;
        EXPECT_EQ(badges, c.badges);
    }
}

TEST_F(MissionsTest, TheBadgeBlinksAndTheModeButtonsSetTheCampaignMode) {
    // The alpha rises from 0 to 1 in the first second and falls back in the next, then repeats
    // every two seconds: 1.5 is halfway down, and 2.25 is a quarter of the way up again.
    for (const auto& [t, alpha] : {std::pair{0.0f, 0.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}, {1.5f, 0.5f}, {2.25f, 0.25f}})
        EXPECT_NEAR(PlayNode::BlinkAlpha(t), alpha, 1e-5f) << t;
    Open();
    // Arguments 1 to 3 choose the special modes, and values outside that range fall back to the
    // stage mode. 0 comes right after 3, so it also shows that the mode really changes back from
    // BONUS.
    for (const auto& [arg, mode] : {std::pair{1, GameModeS::SHOT}, {2, GameModeS::SNIPE}, {3, GameModeS::BONUS},
                                   {0, GameModeS::STAGE}, {7, GameModeS::STAGE}, {-1, GameModeS::STAGE}}) {
        board->SetGameMode(arg);
        EXPECT_EQ(GameModeS::inst().GetGameMode(), mode) << arg;
    }
}

}  // namespace
