// The stage end: the reward rule, the saves (with the last stage's unlock),
// the advert bonus paid once, the bonus popup and the result words.
#include "CampaignFixture.h"

#include "engine/services/Analytics.h"
#include "engine/services/Reachability.h"
#include "engine/services/ServiceScript.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/WidgetProbe.h"
#include "game/core/GameData.h"
#include "game/core/MissionTypes.h"
#include "game/screens/PopupManagerS.h"

namespace {

// Battle builds the scene and End plays the stage out, so a test only sets progress and
// experience, then reads widgets, saves and analytics. Tests that need no battle screen, or a
// fresh world for each case, build their own director instead.
class ResultTest : public CampaignTest {
protected:
    // The battle screen with its director, a bare soldier and a profile
    // whose character 0 has reached stage `progress`, playing stage `stage`.
    NPCManager* Battle(int stage, int progress, int markers = 2) {
        // The saved progress, the selected character, the stage number and the enemy markers are
        // all in place before the screen is created, since its director takes its stage and enemy
        // count from them. The two default markers give the "/2" in the kill and head shot counts.
        UserDataS& user = UserDataS::inst();
        user.SetCharStageByIndex(0, progress);
        UserManager::inst().SetType(0);
        UserManager::inst().SetStage(stage);
        for (int k = 0; k < markers; ++k) Marker(0);
        ui = world.Instantiate("UI/Canvas/prefBattleUI", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        NPCManager* d = ui->GetComponent<NPCManager>();
        d->SetUserNode(Soldier());
        Step(2);
        // Added after the first steps, so anything reported while the scene starts is not
        // recorded. Each entry joins the event name and its index, as in "STAGE/20".
        world.Service<eng::Analytics>().observers.Add(
            [this](const eng::AnalyticsEvent& e) { events.push_back(e.name + "/" + e.params["index"].dump()); });
        return d;
    }
    // Ends the stage and runs its reward.
    void End(NPCManager* d, bool clear, float exp) {
        // Replaces whatever experience the director has gathered, so the reward is worked out from
        // exactly this number, whatever UpdateMission added before.
        d->m_fExp = exp;
        d->OnFinish(clear, false);
        // The reward comes some time after OnFinish, so nothing about gold, saves or the reward
        // panel holds until time has run. 3.7 s is past the reward but still short of the advert
        // button that follows it.
        StepSeconds(3.7f);
    }
    std::string Read(const std::string& path) {
        return eng::WidgetProbe::ReadText(world, "prefBattleUI/" + path).value_or("<none>");
    }
    bool Active(const std::string& path) { return eng::WidgetProbe::IsActive(world, "prefBattleUI/" + path); }
    // The profile as the store holds it.
    void Reread() { UserSaveDataS::inst().Clear(); }
    int Gold() { return UserDataS::inst().GetPropertyByIndex(UserDataS::GOLD); }
    // Reads the character currently selected in UserManager. A test whose stage end moves the
    // selection on must switch back before asking for the old character's counters.
    int Total(MissionTypes::MISSIONTYPE t) {
        return UserDataS::inst().GetCharMissionValueByType(MissionTypes::TOTAL, t);
    }

    // Owned by the world and set only by Battle, so it stays null in tests that make their own
    // director.
    eng::GameObject* ui = nullptr;
    std::vector<std::string> events;
};

TEST_F(ResultTest, TheRewardFollowsStageProgressAndTheme) {
    // s is the stage played and p the stage reached; both rewards shrink with s/p.
    struct Case { int s, p; float ratio, exp; bool clear; int wantExp, wantGold; };
    // From 20/20 to 5/20 gold falls to a quarter, 600 to 150. Experience follows the ratio as
    // well: 480 at full progress, times 0.8 gives 384, while 480 times 5/20 gives 120. Gold
    // ignores the ratio. A failure pays two thirds of a clear: 256 of 384 and 400 of 600.
    const Case cases[] = {
        {20, 20, 0.8f, 3000, true, 384, 600},
        {20, 20, 0.8f, 3000, false, 256, 400},
        {5, 20, 1.0f, 3000, true, 120, 150},
        {5, 0, 1.0f, 3000, true, 0, 0},  // no progress: nothing to divide by
        {1, 1, 1.0f, 0, true, 0, 0},
    };
    for (const Case& c : cases) {
        const auto r = NPCManager::CalcReward(c.s, c.p, c.ratio, c.exp, c.clear);
        EXPECT_EQ(r.exp, c.wantExp) << c.s << "/" << c.p;
        EXPECT_EQ(r.gold, c.wantGold) << c.s << "/" << c.p;
    }
}

TEST_F(ResultTest, AClearSavesGoldExperienceProgressAndMissionCounters) {
    NPCManager* d = Battle(20, 20);
    const int gold = Gold();
    const int exp = UserDataS::inst().GetCharExpByIndex(0);
    d->UpdateMission(0, true, true);  // one kill, one head shot
    End(d, true, 3000);
    EXPECT_EQ(d->m_nExp, 384);
    EXPECT_EQ(d->m_nGold, 600);
    EXPECT_TRUE(Active("Canvas/Result/Reward"));
    // One kill out of the two markers that Battle placed.
    EXPECT_EQ(Read("Canvas/Result/Reward/Panel/Kills/Value"), "1/2");
    EXPECT_EQ(Read("Canvas/Result/Reward/Panel/Heads/Value"), "1/2");
    EXPECT_EQ(Read("Canvas/Result/Reward/Panel/Gold/Value"), "600");
    EXPECT_TRUE(UserManager::inst().GetNewStage());
    EXPECT_NE(std::find(events.begin(), events.end(), "STAGE/20"), events.end());

    // Drops the profile held in memory, so the checks below pass only if the stage end really
    // wrote to the store.
    Reread();
    EXPECT_EQ(Gold(), gold + 600);
    EXPECT_EQ(UserDataS::inst().GetCharExpByIndex(0), exp + 384);
    // Stage 20 was also the reached stage, so clearing it moves progress on by one.
    EXPECT_EQ(UserDataS::inst().GetCharStageByIndex(0), 21);
    EXPECT_EQ(Total(MissionTypes::CLEAR), 1);
    EXPECT_EQ(Total(MissionTypes::KILL), 1);
    EXPECT_EQ(Total(MissionTypes::HEADSHOT), 1);
    EXPECT_EQ(UserDataS::inst().GetCharMissionMode(0, 0), 1);  // the shooting mode moves on
    // The watch-advert button comes 3 s after the reward.
    EXPECT_FALSE(Active("Canvas/Result/Reward/Panel/WatchAD"));
    StepSeconds(3.1f);
    EXPECT_TRUE(Active("Canvas/Result/Reward/Panel/WatchAD"));
}

TEST_F(ResultTest, ReplayingAnOldStageOrFailingKeepsProgressAndCounters) {
    struct Case { int stage, progress; bool clear; int wantProgress, wantClear; };
    // Clearing stage 5 with 20 reached still counts as a clear but leaves progress at 20. Failing
    // stage 20 itself changes neither.
    const Case cases[] = {{5, 20, true, 20, 1}, {20, 20, false, 20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        // Each case gets its own world with preferences in memory, so the first case's clear and
        // kill cannot show up in the second one's totals.
        eng::World w(Options());
        eng::World::Scope scope(w);
        eng::UseMemoryPrefs(w);
        w.log().SetCapture(true);
        UserSaveDataS::inst();
        GameModeS::inst().SetGameMode(GameModeS::STAGE);
        UserDataS::inst().SetCharStageByIndex(0, c.progress);
        UserManager::inst().SetStage(c.stage);
        for (int k = 0; k < 2; ++k) {
            eng::GameObject* marker = w.CreateObject("Respawn");
            marker->SetTag("Respawn");
            marker->AddComponent<NPCAgent>();
        }
        NPCManager* d = w.CreateObject("Director")->AddComponent<NPCManager>();
        // This director has neither a screen nor a soldier; the stage end has to save without
        // them.
        d->SetUserNode(nullptr);
        w.Step(0.02f);
        // A kill without a head shot, so only the kill counter may move.
        d->UpdateMission(0, false, true);
        d->m_fExp = 3000;
        d->OnFinish(c.clear, false);
        // 190 steps of 0.02 s make 3.8 s, enough for the delayed reward and its save.
        for (int k = 0; k < 190; ++k) w.Step(0.02f);
        UserSaveDataS::inst().Clear();
        EXPECT_EQ(UserDataS::inst().GetCharStageByIndex(0), c.wantProgress);
        EXPECT_EQ(UserDataS::inst().GetCharMissionValueByType(MissionTypes::TOTAL, MissionTypes::CLEAR), c.wantClear);
        // Kills reach the store only with a clear in the stage mode.
        EXPECT_EQ(UserDataS::inst().GetCharMissionValueByType(MissionTypes::TOTAL, MissionTypes::KILL), c.clear ? 1 : 0);
        // Neither case moves progress, so no new stage may be announced.
        EXPECT_FALSE(UserManager::inst().GetNewStage());
    }
}

TEST_F(ResultTest, TheFirstEndIsFinal) {
    NPCManager* d = Battle(3, 3);
    d->OnFinish(true, false);
    d->OnFinish(false, false);  // the soldier dies after the last enemy
    EXPECT_TRUE(d->m_bClear);
    // A single event text shows that the second call stopped before doing any work, not merely
    // that the clear flag survived it.
    EXPECT_EQ(CountLogged("AddEventText = "), 1);
    EXPECT_FALSE(Active("Canvas/Result/Reward/Failed"));
}

TEST_F(ResultTest, ClearingTheLastStageKeepsItsRewardAndUnlocksTheNextCharacter) {
    NPCManager* d = Battle(80, 80);
    // The director counts stages from zero, so stage 80 is index 79. The test means nothing unless
    // this really is the last stage.
    ASSERT_EQ(d->m_idxStage, 79);
    const int exp = UserDataS::inst().GetCharExpByIndex(0);
    d->UpdateMission(0, false, true);
    End(d, true, 3000);
    // The stage end itself selects the next character, so from here on UserManager no longer
    // points at the one that fought.
    EXPECT_EQ(UserManager::inst().GetType(), 1);
    EXPECT_EQ(UserDataS::inst().GetPropertyByIndex(UserDataS::PROCESS), 1);
    EXPECT_TRUE(UserManager::inst().GetNewChar());
    EXPECT_TRUE(UserManager::inst().GetNewStage());

    Reread();
    // The clearing character kept its experience, its clear and its kill.
    EXPECT_EQ(UserDataS::inst().GetCharExpByIndex(0), exp + d->m_nExp);
    // Progress stays at 80 because there is no stage 81 to move to.
    EXPECT_EQ(UserDataS::inst().GetCharStageByIndex(0), 80);
    // Total follows the selected character, so go back to the one that cleared the stage.
    UserManager::inst().SetType(0);
    EXPECT_EQ(Total(MissionTypes::CLEAR), 1);
    EXPECT_EQ(Total(MissionTypes::KILL), 1);
    // The unlocked character must exist in the reread profile before its fields are read; it
    // starts at stage 1 with no experience.
    ASSERT_NE(UserDataS::inst().GetCharByIndex(1), nullptr);
    EXPECT_EQ(UserDataS::inst().GetCharStageByIndex(1), 1);
    EXPECT_EQ(UserDataS::inst().GetCharExpByIndex(1), 0);
}

TEST_F(ResultTest, TheLastCharacterClearingTheLastStageIsLeftAsItIs) {
    UserDataS& user = UserDataS::inst();
    user.AddChar(2, 5000, 33, 0, 0, 0, 0, 0, 0, 0);
    user.SetPropertyByIndex(UserDataS::PROCESS, 2);
    UserManager::inst().SetType(2);
    // Adding the same character again replaces its stage 33 with 80, the value the final check
    // expects to find unchanged.
    user.AddChar(2, 5000, 80, 0, 0, 0, 0, 0, 0, 0);
    UserManager::inst().SetStage(80);
    Marker(0);
    NPCManager* d = Director();
    d->SetUserNode(Soldier());
    Step(2);
    // With no experience to earn, the stored 5000 must come out exactly as it went in.
    End(d, true, 0);
    // Character 2 has no successor, so neither the selection nor the unlock progress may move past
    // 2.
    EXPECT_EQ(UserManager::inst().GetType(), 2);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::PROCESS), 2);
    EXPECT_EQ(user.GetCharStageByIndex(2), 80);
    EXPECT_EQ(user.GetCharExpByIndex(2), 5000);
}

TEST_F(ResultTest, AnAdvertPaysItsBonusOnce) {
    NPCManager* d = Battle(2, 2);
    End(d, true, 1000);
    const int g = d->m_nGold;
    ASSERT_GT(g, 0);
    // Taken after the stage end, so it already contains the stage's own gold g.
    const int saved = Gold();
    // A press without a network opens the notice and must not use up the one payment: the next
    // press, with the network back, still pays.
    world.Service<eng::Reachability>().SetReachable(false);
    d->OnWatchADS();
    EXPECT_TRUE(Active("Canvas/Network"));
    world.Service<eng::Reachability>().SetReachable(true);
    d->OnWatchADS();
    EXPECT_TRUE(Active("Canvas/Loading"));
    EXPECT_NE(std::find(events.begin(), events.end(), "REWARD_GEM/0"), events.end());
    Step(10);  // the stand-in loads, shows and rewards the advert
    // The advert adds twice the stage's gold on top of what was saved. A stage that paid 200 would
    // gain 400 more, and the popup below would read 600, which is 3 * g.
    EXPECT_EQ(Gold(), saved + 2 * g);
    EXPECT_FALSE(Active("Canvas/Result/Reward/Panel/Continue"));
    EXPECT_FALSE(Active("Canvas/Result/Reward/Panel/WatchAD"));
    // More reports, or more presses, pay nothing more.
    d->OnADSWatchACK(true);
    d->OnWatchADS();
    Step(10);
    d->OnADSWatchACK(true);
    EXPECT_EQ(Gold(), saved + 2 * g);
    // One bonus popup, showing what the advert added to what the stage paid.
    std::vector<PopupManagerS*> open;
    for (PopupManagerS* p : world.FindObjectsOfType<PopupManagerS>())
        if (p->IsPopupWindow()) open.push_back(p);
    // Stops here unless exactly one popup is open, since the checks below index the first entry.
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open[0]->m_PopupState, PopupManagerS::SCENELOAD);
    EXPECT_EQ(open[0]->m_PopupSubText->text, "Get " + std::to_string(3 * g) + " Gold!");
    EXPECT_EQ(open[0]->m_PopupMainText->text, "B O N U S   R E W A R D");
}

TEST_F(ResultTest, AFailedAdvertOpensTheFailurePopupAndPaysNothing) {
    NPCManager* d = Battle(2, 2);
    End(d, true, 1000);
    const int saved = Gold();
    // Scripts only the showing of the advert to fail, so the press still goes through the usual
    // path and the loading cover has to be taken down again.
    world.Service<eng::ServiceScript>().Set("adverts", "show", nlohmann::json("failed"));
    d->OnWatchADS();
    Step(10);
    EXPECT_EQ(Gold(), saved);
    EXPECT_EQ(Read("Canvas/Popup/Title"), "Failed to watch Ad");
    EXPECT_FALSE(Active("Canvas/Loading"));
}

TEST_F(ResultTest, AMissionModeEndsWithTheBonusPopupEvenAfterAFailure) {
    // The mode is set before the screen is created, because it decides where the director takes
    // its stage from: the reached stage 4, index 3, and not the selected stage 1.
    GameModeS::inst().SetGameMode(GameModeS::SNIPE);
    NPCManager* d = Battle(1, 4);
    EXPECT_EQ(d->m_idxStage, 3);  // from the reached stage
    const int saved = Gold();
    End(d, false, 0);
    EXPECT_FALSE(Active("Canvas/Result/Reward/Panel/Continue"));
    StepSeconds(1.0f);  // gauge 3 takes 0.5 s
    StepSeconds(2.4f);  // then the popup
    // g = 0 from the saves, the mode bonus 3000 twice from the popup.
    EXPECT_EQ(Gold(), saved + 2 * 3000);
    // The popup that belongs to the battle screen is left out of the search, so only a separately
    // opened bonus popup can satisfy it.
    PopupManagerS* popup = ui->GetComponentInChildren<PopupManagerS>();
    bool found = false;
    for (PopupManagerS* p : world.FindObjectsOfType<PopupManagerS>())
        if (p != popup && p->IsPopupWindow()) found = p->m_PopupState == PopupManagerS::SCENELOAD;
    EXPECT_TRUE(found);
    // A mission mode shows neither the clear nor the failed word; the label exists but stays
    // empty.
    EXPECT_EQ(Read("Canvas/Result/Reward/Word"), "");
}

TEST_F(ResultTest, ResultWordsFollowTheLanguage) {
    struct Case { int language; const char* clear; const char* failed; const char* event; };
    // Language 9 expects the same English words as language 0.
    const Case cases[] = {{0, "CLEAR", "FAILED", "MISSION CLEAR"},        {1, "클리어", "실패", "미션 클리어"},
                          {4, "通關", "失敗", "任務成功"},                 {6, "Successi", "Fallimenti", "Missione compiuta!"},
                          {7, "Completado", "Fallado", "¡Misión completada!"}, {9, "CLEAR", "FAILED", "MISSION CLEAR"}};
    for (const Case& c : cases) {
        // The first end of a stage is final, so clear and failure cannot share one director; each
        // gets a new world.
        for (bool clear : {true, false}) {
            eng::World w(Options());
            eng::World::Scope scope(w);
            eng::UseMemoryPrefs(w);
            w.log().SetCapture(true);
            UserSaveDataS::inst();
            // Stored before the screen is created, so the language is already there when the
            // director starts.
            UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, c.language);
            eng::GameObject* go = w.Instantiate("UI/Canvas/prefBattleUI", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
            NPCManager* d = go->GetComponent<NPCManager>();
            w.Step(0.02f);
            d->OnFinish(clear, false);
            EXPECT_EQ(d->m_ResultText->text, clear ? c.clear : c.failed) << c.language;
            // Only the clear event is translated; a failure logs "MISSION FAILED" in every
            // language tested, even where the result word differs.
            EXPECT_TRUE(w.log().Contains(std::string("AddEventText = ") + (clear ? c.event : "MISSION FAILED")));
        }
    }
}

TEST_F(ResultTest, TimeStringsShowMinutesAndSeconds) {
    EXPECT_EQ(NPCManager::CalcTimeString(0), "00:00");
    EXPECT_EQ(NPCManager::CalcTimeString(59), "00:59");
    EXPECT_EQ(NPCManager::CalcTimeString(61), "01:01");
    // 3725 s is 62 minutes and 5 seconds. Whole hours are dropped, so 62 minutes show as 02.
    EXPECT_EQ(NPCManager::CalcTimeString(3725), "02:05");
}

}  // namespace
