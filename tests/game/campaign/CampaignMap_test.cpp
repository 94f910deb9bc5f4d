// The lobby's campaign map widgets: the stage choice, the stage and chapter
// buttons and the sliding diorama.
#include "engine/core/Core.h"
#include "engine/prefs/Prefs.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "game/campaign/ChapterNode.h"
#include "game/campaign/DioramaNode.h"
#include "game/campaign/StageManager.h"
#include "game/campaign/StageNode.h"
#include "game/core/GameModeS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Drives the stage, chapter and map widgets in a bare world: each test builds its objects by hand,
// calls a setter and reads the public fields back. SetState, SetClear and SetEnable show their
// effect at once, while a running fill, the play markers and the map's slide are read only after
// Step has run frames of 0.02 s. SetUp puts preferences in memory and turns log capture on before
// a test body runs, and the stage choice test relies on that captured log.
class CampaignMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::UseMemoryPrefs(world);
        world.log().SetCapture(true);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(0.02f);
    }
    // A stage button: its picture (filled), its clear mark and the widget.
    StageNode* MakeStageNode(bool active = false) {
        eng::GameObject* go = world.CreateObject("Stage");
        go->AddComponent<eng::RectTransform>();
        auto* node = go->AddComponent<StageNode>();
        eng::GameObject* picture = world.CreateObject("Picture");
        picture->transform().SetParent(&go->transform());
        picture->AddComponent<eng::RectTransform>();
        node->m_imgStage = picture->AddComponent<eng::Image>();
        node->m_imgStage->type = eng::ImageType::Filled;
        // Empty and disabled is the starting point of the state tests: a fill amount of 1 or an
        // enabled picture can then only come from SetState.
        node->m_imgStage->SetFillAmount(0);
        node->m_imgStage->SetEnabled(false);
        // The clear mark is not parented to the stage, so SetClear has to reach it through
        // m_imgClear.
        node->m_imgClear = world.CreateObject("Clear")->AddComponent<eng::Image>();
        node->m_bActive = active;
        return node;
    }
    int PlayMarkers(StageNode* node) const {
        int n = 0;
        // Only direct children of the picture count; a marker placed elsewhere would be missed.
        for (eng::Transform* c : node->m_imgStage->transform().children())
            if (c->gameObject().name() == "prefPlayNode") ++n;
        return n;
    }

    eng::World world;
};

TEST_F(CampaignMapTest, SelectStageTakesTheReachedStageInTheShootingAndMinigunModes) {
    // The 23 in this row is the stage that SHOT and BONUS are expected to store instead of the one
    // asked for.
    UserDataS::inst().AddChar(0, 0, 23, 0, 0, 0, 0, 0, 0, 0);
    UserManager::inst().SetType(0);
    auto* stages = world.CreateObject("Stages")->AddComponent<StageManager>();
    struct Case {
        GameModeS::GAMEMODE mode;
        int stored;
    };
    for (const Case c : {Case{GameModeS::STAGE, 5}, Case{GameModeS::SHOT, 23}, Case{GameModeS::SNIPE, 5}, Case{GameModeS::BONUS, 23}}) {
        SCOPED_TRACE(GameModeS::GameModeName(c.mode));
        GameModeS::inst().SetGameMode(c.mode);
        // Each case asks for 5, yet the expected values alternate 5, 23, 5, 23. UserManager keeps
        // the last value between cases, so a call that stored nothing would fail in the next case.
        stages->SelectStage(5);
        EXPECT_EQ(UserManager::inst().GetStage(), c.stored);
    }
    // The log names the stage that was stored, 23, and not the 5 passed in.
    EXPECT_TRUE(world.log().Contains("SelectStage = 23 / BONUS"));
}

TEST_F(CampaignMapTest, StageNodeStates) {
    StageNode* node = MakeStageNode();
    Step();
    // HIGHLIGHT fills at once and shows the picture; again changes nothing.
    node->SetState(StageNode::HIGHLIGHT);
    EXPECT_FLOAT_EQ(node->m_imgStage->fillAmount(), 1.0f);
    EXPECT_TRUE(node->m_imgStage->enabled());
    // 0.3 acts as a probe: entering HIGHLIGHT a second time would put the amount back to 1.
    node->m_imgStage->SetFillAmount(0.3f);
    node->SetState(StageNode::HIGHLIGHT);
    EXPECT_FLOAT_EQ(node->m_imgStage->fillAmount(), 0.3f);
    // NONE hides the picture.
    node->SetState(StageNode::NONE);
    EXPECT_FALSE(node->m_imgStage->enabled());
    EXPECT_EQ(node->GetState(), StageNode::NONE);
    // From FILL, HIGHLIGHT completes the fill.
    node->m_fFillTime = 0.2f;
    node->SetState(StageNode::FILL);
    node->SetState(StageNode::HIGHLIGHT);
    EXPECT_FLOAT_EQ(node->m_fFillTime, 1.0f);
    EXPECT_FLOAT_EQ(node->m_imgStage->fillAmount(), 1.0f);
    EXPECT_EQ(PlayMarkers(node), 0);
    // An active widget leaves its picture as it is.
    StageNode* active = MakeStageNode(true);
    // This picture began disabled, so PLAY would show itself by enabling it.
    active->SetState(StageNode::PLAY);
    EXPECT_FALSE(active->m_imgStage->enabled());
    node->SetClear(true);
    EXPECT_TRUE(node->m_imgClear->enabled());
    node->SetClear(false);
    EXPECT_FALSE(node->m_imgClear->enabled());
}

TEST_F(CampaignMapTest, AFillTakesASecondAndLeavesOnePlayMarker) {
    StageNode* node = MakeStageNode();
    Step();
    node->SetState(StageNode::FILL);
    Step(25);  // 0.5 s
    EXPECT_NEAR(node->m_imgStage->fillAmount(), 0.5f, 1e-4);
    EXPECT_EQ(node->GetState(), StageNode::FILL);
    // A second of 0.02 s frames sums to just under 1: the fill completes on
    // the next frame and becomes PLAY.
    int frames = 25;
    // The cap of 60 ends the loop if the fill never completes. The count starts at 25 for the
    // frames already run, so the limit of 51 is the 50 nominal frames plus one for rounding.
    while (node->GetState() == StageNode::FILL && frames < 60) {
        Step();
        ++frames;
    }
    EXPECT_LE(frames, 51);
    EXPECT_EQ(node->GetState(), StageNode::PLAY);
    EXPECT_FLOAT_EQ(node->m_imgStage->fillAmount(), 1.0f);
    // Entering PLAY adds nothing by itself: the marker comes with the next frame, which also moves
    // the state on to HIGHLIGHT.
    EXPECT_EQ(PlayMarkers(node), 0);
    Step();
    EXPECT_EQ(node->GetState(), StageNode::HIGHLIGHT);
    ASSERT_EQ(PlayMarkers(node), 1);
    Step(10);
    EXPECT_EQ(PlayMarkers(node), 1);
    // Each entry into PLAY adds one more.
    node->SetState(StageNode::PLAY);
    Step();
    // The first marker is not removed or reused, hence two.
    EXPECT_EQ(PlayMarkers(node), 2);
    for (eng::Transform* c : node->m_imgStage->transform().children())
        EXPECT_EQ(c->gameObject().GetComponent<eng::RectTransform>()->anchoredPosition, eng::Vec2(0));
}

TEST_F(CampaignMapTest, ChapterNodeDimsEveryElementPresentAndKeepsTheirColour) {
    auto* chapter = world.CreateObject("Chapter")->AddComponent<ChapterNode>();
    chapter->m_imgChapter = world.CreateObject("Emblem")->AddComponent<eng::Image>();
    // Three different channel values reveal a change that overwrites the whole colour instead of
    // its alpha.
    chapter->m_imgChapter->SetColor({0.2f, 0.4f, 0.6f, 1});
    chapter->m_ChapterText = world.CreateObject("Name")->AddComponent<eng::Text>();  // no point image
    chapter->SetEnable(false);
    EXPECT_EQ(chapter->m_imgChapter->color(), eng::Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_FLOAT_EQ(chapter->m_ChapterText->color().a, 0.5f);
    chapter->SetEnable(true);
    EXPECT_FLOAT_EQ(chapter->m_imgChapter->color().a, 1.0f);
    EXPECT_FLOAT_EQ(chapter->m_ChapterText->color().a, 1.0f);
}

TEST_F(CampaignMapTest, DioramaSlidesWithTheDragAndStopsAtItsEnds) {
    eng::GameObject* go = world.CreateObject("Map");
    // The 5 in x must be replaced by the slide, while 1 and 2 must survive in y and z.
    go->transform().SetLocalPosition({5, 1, 2});
    auto* diorama = go->AddComponent<DioramaNode>();
    Step();
    EXPECT_NEAR(go->transform().localPosition().x, 0.0f, 1e-5);  // centred at 180
    // One call moves the angle by 6 degrees at most: 180 + 1000 ends at 186, and x becomes (186 -
    // 180) / 360 * 6.4, about 0.107.
    diorama->SetAngle(1000);
    Step();
    EXPECT_FLOAT_EQ(diorama->m_fAngle, 186.0f);
    EXPECT_NEAR(go->transform().localPosition().x, 6.0f / 360 * 6.4f, 1e-5);
    EXPECT_EQ(go->transform().localPosition().y, 1.0f);
    EXPECT_EQ(go->transform().localPosition().z, 2.0f);
    // The limit holds per call, not per frame, so 100 calls without a Step add up. 186 + 600 would
    // pass the end and stops at 360, where x is 180 / 360 * 6.4 = 3.2.
    for (int i = 0; i < 100; ++i) diorama->SetAngle(1000);
    Step();
    EXPECT_FLOAT_EQ(diorama->m_fAngle, 360.0f);
    EXPECT_NEAR(go->transform().localPosition().x, 3.2f, 1e-5);
    for (int i = 0; i < 100; ++i) diorama->SetAngle(-1000);
    Step();
    EXPECT_FLOAT_EQ(diorama->m_fAngle, 0.0f);
    EXPECT_NEAR(go->transform().localPosition().x, -3.2f, 1e-5);
}

}  // namespace
