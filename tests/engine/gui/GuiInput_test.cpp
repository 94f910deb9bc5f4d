/*
 * Tests the path from the Input service to GUI events, with polling switched back on. Injected
 * moves, buttons, keys and text are turned into events on the next Step, and the probe records or
 * reacts to them. The tests pin how moves are merged, their order relative to button changes, and
 * the flip from bottom-left to top-left coordinates.
 */
#include "GuiFixture.h"

#include "engine/input/Input.h"

namespace {

using eng::EventType;
using eng::GUI;
using eng::Vec2;
using namespace guitest;

// Input positions are bottom-left; the GUI's are top-left on a 720-high screen.
class GuiInputTest : public GuiTest {
protected:
    void SetUp() override {
        // Has to run first: it creates gui and switches polling off, which the next line reverses.
        GuiTest::SetUp();
        gui->SetPollInput(true);
        input = &world.Service<eng::Input>();
    }
    eng::Input* input = nullptr;
};

TEST_F(GuiInputTest, MovesAndDragsAreCoalescedToOneEventWithTheSummedDelta) {
    std::vector<eng::GuiEvent> seen;
    probe->fn = [&] {
        const auto& e = GUI::event();
        // Layout and Repaint passes run whether or not there is input, so they are left out of the
        // record.
        if (e.type != EventType::Layout && e.type != EventType::Repaint) seen.push_back(e);
    };
    // Gives the pointer a known starting place; the event it causes is then cleared. In GUI
    // coordinates it is at y = 720 - 620 = 100.
    input->InjectMouseMove({100, 620});
    world.Step(0.02f);
    seen.clear();
    input->InjectMouseButton(0, true);
    world.Step(0.02f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, EventType::MouseDown);
    EXPECT_EQ(seen[0].mousePosition, Vec2(100, 100));

    seen.clear();
    input->InjectMouseMove({110, 610});
    input->InjectMouseMove({130, 600});
    input->InjectMouseMove({160, 590});
    world.Step(0.02f);
    // Three moves in one frame arrive as a single drag, because the button is still held from the
    // step before.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, EventType::MouseDrag);
    // From (100, 620) to (160, 590) is 60 across and 30 down; the flip makes the downward step
    // positive.
    EXPECT_EQ(seen[0].delta, Vec2(60, 30));  // y down
    EXPECT_EQ(seen[0].mousePosition, Vec2(160, 130));

    seen.clear();
    input->InjectMouseMove({170, 590});
    input->InjectMouseButton(0, false);
    world.Step(0.02f);
    ASSERT_EQ(seen.size(), 2u);
    // Order is kept across kinds: merging must not carry a move past the release that followed it,
    // or the drag would turn into a plain move.
    EXPECT_EQ(seen[0].type, EventType::MouseDrag);  // the move happened while held
    EXPECT_EQ(seen[1].type, EventType::MouseUp);

    seen.clear();
    input->InjectMouseMove({200, 500});
    input->InjectMouseMove({210, 500});
    world.Step(0.02f);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].type, EventType::MouseMove);
    // Measured from the last position (170, 590) to (210, 500): 40 across and 90 down.
    EXPECT_EQ(seen[0].delta, Vec2(40, 90));
}

TEST_F(GuiInputTest, ClickThroughTheInputAndTypedText) {
    int clicks = 0;
    std::string name = "";
    probe->fn = [&] {
        clicks += GUI::Button({100, 100, 100, 40}, "Go") ? 1 : 0;
        name = GUI::TextField({100, 200, 200, 30}, name);
    };
    // y = 720 - 600 = 120, inside the button's span from 100 to 140.
    input->InjectMouseMove({150, 600});
    input->InjectMouseButton(0, true);
    world.Step(0.02f);
    // The press alone is not a click; the button returns true on the release.
    EXPECT_EQ(clicks, 0);
    input->InjectMouseButton(0, false);
    world.Step(0.02f);
    EXPECT_EQ(clicks, 1);
    world.Step(0.02f);
    EXPECT_EQ(clicks, 1);

    // y = 720 - 505 = 215, inside the text field that spans 200 to 230.
    input->InjectMouseMove({150, 505});
    input->InjectMouseButton(0, true);
    input->InjectMouseButton(0, false);
    // Press, release and text share one frame, so the click has to give the field focus before the
    // characters are delivered.
    input->InjectText("Ann");
    world.Step(0.02f);
    EXPECT_EQ(name, "Ann");
    input->InjectKey("backspace", true);
    world.Step(0.02f);
    EXPECT_EQ(name, "An");
}

// Any key reaches the GUI as one key event per press and release, while the
// input's own key-down reads true in every pass of that frame.
TEST_F(GuiInputTest, EveryKeyArrivesOnceAsAKeyEvent) {
    std::vector<std::pair<EventType, std::string>> keys;
    int passesSeeingDown = 0;
    probe->fn = [&] {
        const auto& e = GUI::event();
        // Typed characters are key events too; dropping them leaves the named presses and
        // releases.
        if (e.isKey() && e.character == 0) keys.emplace_back(e.type, e.key);
        passesSeeingDown += input->GetKeyDown("g") ? 1 : 0;
    };
    input->InjectKey("1", true);
    input->InjectKey("g", true);
    input->InjectKey("left shift", true);
    world.Step(0.02f);
    EXPECT_EQ(keys, (std::vector<std::pair<EventType, std::string>>{
                        {EventType::KeyDown, "1"}, {EventType::KeyDown, "g"}, {EventType::KeyDown, "left shift"}}));
    // OnGui runs several times in a frame, and GetKeyDown is not used up by the first pass that
    // reads it.
    EXPECT_GT(passesSeeingDown, 1);
    keys.clear();
    world.Step(0.02f);
    EXPECT_TRUE(keys.empty()) << "held keys send nothing more";
    input->InjectKey("1", false);
    input->InjectKey("space", true);
    input->InjectText(" ");
    world.Step(0.02f);
    // The injected " " text arrives as a character event and is filtered out, so the space key is
    // listed once.
    EXPECT_EQ(keys, (std::vector<std::pair<EventType, std::string>>{{EventType::KeyUp, "1"}, {EventType::KeyDown, "space"}}));
}

}  // namespace
