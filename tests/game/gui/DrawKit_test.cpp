/*
 * Draws popups, boxes and buttons inside a real GUI pass and compares the recorded draw commands
 * with expected pixel rectangles. A test gives the probe a function, steps the world so that OnGui
 * runs it, and then looks the commands up by text, texture or colour. The recorder holds the
 * latest frame only, so checks have to come before the next Step. The popup belongs to the fixture
 * and is changed by the kit, which writes its box and may close it.
 */
#include "engine/core/Core.h"
#include "engine/core/Screen.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "game/gui/GameHolder.h"
#include "game/gui/UX_DrawKit.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using eng::Rect;

// Lets a test run its own drawing code at the one time GUI calls are valid, during OnGui.
struct Probe : eng::Component {
    std::function<void()> fn;
    void OnGui() override {
        // Frames also run with no function set, as in SetUp, and calling an empty std::function
        // throws.
        if (fn) fn();
    }
};

void ExpectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

class DrawKitTest : public ::testing::Test {
protected:
    // The size has to be set first, because UpdateScreen reads it to choose the flags and the
    // skin.
    void Screen(int w, int h) {
        world.Service<eng::Screen>().SetSize(w, h);
        GameHolder::inst().UpdateScreen();
    }
    void SetUp() override {
        gui = &eng::GUI::Install(world);
        // The tests supply their mouse events through QueueEvent, so the GUI does not poll the
        // input for more.
        gui->SetPollInput(false);
        gui->recorder().SetEnabled(true);
        probe = world.CreateObject("gui")->AddComponent<Probe>();
        Screen(1280, 720);
        world.Step(0.02f);
    }
    // One frame drawing the popup through the kit; returns the press.
    UX_DrawKit::Press Render(const UX_DrawKitVariant& variant, std::vector<eng::GuiEvent> events = {}) {
        UX_DrawKit kit(variant, world);
        UX_DrawKit::Press press = UX_DrawKit::Press::None;
        // OnGui can run more than once in a frame, for the queued events and for the drawing. Only
        // a real press is stored, so a later pass that returns None does not wipe it out.
        probe->fn = [&] {
            const auto p = kit.RenderPopup(popup);
            if (p != UX_DrawKit::Press::None) press = p;
        };
        for (auto& e : events) gui->QueueEvent(e);
        world.Step(0.02f);
        // The function refers to locals of Render, so it must be dropped before they go out of
        // scope; the next Step would otherwise call into a dead kit.
        probe->fn = nullptr;
        return press;
    }
    const eng::DrawCommand& Cmd(std::string_view text) {
        const eng::DrawCommand* c = gui->recorder().Find(text);
        if (!c) {
            // The return type is a reference, so a miss needs an object that outlives the call.
            // The failure is recorded and the test carries on with an empty command.
            static eng::DrawCommand none;
            ADD_FAILURE() << "nothing drawn with " << text;
            return none;
        }
        return *c;
    }
    // The first white-dot box drawn with this colour.
    std::optional<Rect> BoxOf(eng::Color c) {
        // Plain boxes share one texture, so only the colour tells them apart. The match is exact,
        // and it has to be the colour passed to the kit.
        for (const auto& cmd : gui->recorder().commands())
            if (cmd.texturePath == "UI/Control/ui_dot_white" && cmd.color == c) return cmd.rect;
        return std::nullopt;
    }
    static eng::GuiEvent Mouse(eng::EventType t, eng::Vec2 p) { return eng::GuiEvent::Of(t, p); }

    eng::World world;
    eng::GuiContext* gui = nullptr;
    Probe* probe = nullptr;
    UX_Popup popup;
};

TEST_F(DrawKitTest, PopupRectanglesFollowTheScreen) {
    popup.Open(UX_Popup::YESNO, 1, "Title", "Sub");
    popup.picture = world.resources().Load<eng::Texture2D>("UI/Common/ui_common_sign");
    ASSERT_TRUE(popup.picture);
    struct Case {
        int w, h;
        Rect box, strip, picture, sub, ok, cancel;
    };
    // The box is 0.45 of the width and half the height: at 1280 x 720 that is 576 x 360, starting
    // at 640 - 288 = 352. The two buttons leave 5.4 on either side of the centre line, so OK
    // starts at 645.4 and CANCEL at 640 - 5.4 - 162 = 472.6. For width 1281 the half is 640, not
    // 640.5, which gives 640 - 288.225 = 351.775.
    const Case cases[] = {
        {1280, 720, {352, 180, 576, 360}, {352, 180, 576, 43.2f}, {553.6f, 234, 172.8f, 180},
         {352, 396, 576, 43.2f}, {645.4f, 459, 162, 48.6f}, {472.6f, 459, 162, 48.6f}},
        // A wide phone: 2400 x 1080 (height / width 0.45).
        {2400, 1080, {660, 270, 1080, 540}, {660, 270, 1080, 64.8f}, {1038, 351, 324, 270}, {660, 594, 1080, 64.8f},
         {1208.1f, 688.5f, 243, 72.9f}, {948.9f, 688.5f, 243, 72.9f}},
        // Odd width: the left edge starts from the integer half.
        {1281, 720, {351.775f, 180, 576.45f, 360}, {351.775f, 180, 576.45f, 43.2f},
         {553.5325f, 234, 172.935f, 180}, {351.775f, 396, 576.45f, 43.2f}, {645.4f, 459, 162, 48.6f},
         {472.6f, 459, 162, 48.6f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The same open popup is drawn at each size, so its box must be worked out again from the
        // screen and not kept from the last frame.
        Screen(c.w, c.h);
        Render(kRoomKit);
        ExpectRect(popup.box, c.box);
        ExpectRect(*BoxOf({0, 0, 0, 1}), c.box);
        ExpectRect(Cmd("Title").rect, c.strip);
        ExpectRect(Cmd("UI/Common/ui_common_sign").rect, c.picture);
        ExpectRect(Cmd("Sub").rect, c.sub);
        ExpectRect(Cmd("OK").rect, c.ok);
        ExpectRect(Cmd("CANCEL").rect, c.cancel);
        EXPECT_EQ(Cmd("OK").style, "Text16");
    }
}

TEST_F(DrawKitTest, OkPopupHasOneCentredButtonAndNothingDrawsWhileClosed) {
    popup.Open(UX_Popup::OK, 2, "Title", "Sub");
    Render(kRoomKit);
    // The single button is centred: 640 - 162 / 2 = 559.
    ExpectRect(Cmd("OK").rect, {559, 459, 162, 48.6f});
    EXPECT_EQ(gui->recorder().Find("CANCEL"), nullptr);

    popup.Close();
    Render(kRoomKit);
    EXPECT_TRUE(gui->recorder().commands().empty());
}

TEST_F(DrawKitTest, CancelClosesThePopupAndOkLeavesTheActionToTheScreen) {
    popup.Open(UX_Popup::YESNO, 1, "Title", "Sub");
    // About the middle of the CANCEL button, which is 162 wide and 48.6 high.
    const eng::Vec2 cancel{472.6f + 81, 459 + 24};
    // Down and up are queued for the same frame and at the same point, which makes one complete
    // click. The kit closes the popup itself on Cancel, so type, state and text are already reset
    // when Render returns.
    EXPECT_EQ(Render(kRoomKit, {Mouse(eng::EventType::MouseDown, cancel), Mouse(eng::EventType::MouseUp, cancel)}),
              UX_DrawKit::Press::Cancel);
    EXPECT_EQ(popup.type, UX_Popup::NONE);
    EXPECT_EQ(popup.state, 0);
    EXPECT_TRUE(popup.text.empty());

    popup.Open(UX_Popup::YESNO, 1, "Title", "Sub");
    const eng::Vec2 ok{645.4f + 81, 459 + 24};
    // OK only reports the press. The popup keeps its type and state so that the caller can still
    // see what was confirmed, and CloseAfterOK then resets them.
    EXPECT_EQ(Render(kRoomKit, {Mouse(eng::EventType::MouseDown, ok), Mouse(eng::EventType::MouseUp, ok)}),
              UX_DrawKit::Press::OK);
    EXPECT_EQ(popup.type, UX_Popup::YESNO);  // the screen acts first, then closes
    UX_DrawKit::CloseAfterOK(popup);
    EXPECT_EQ(popup.type, UX_Popup::NONE);
    EXPECT_EQ(popup.state, 0);
}

TEST_F(DrawKitTest, VariantsMoveThePictureAndTintTheSubText) {
    popup.Open(UX_Popup::OK, 1, "Title", "Sub");
    popup.picture = world.resources().Load<eng::Texture2D>("UI/Common/ui_common_sign");
    Render(kHudKit);
    ExpectRect(*BoxOf({0, 0, 0, 0.5f}), {0, 0, 1280, 720});  // dimmed screen first
    // This variant draws the picture as a square of 172.8 and a little higher, where the room kit
    // has 172.8 x 180 starting at 234.
    ExpectRect(Cmd("UI/Common/ui_common_sign").rect, {553.6f, 230.4f, 172.8f, 172.8f});
    EXPECT_EQ(Cmd("Sub").color, eng::Color(1, 0, 0, 0.8f));

    Render(kResultKit);  // state 1: the doubled title strip in the large style
    // Twice the usual strip: 2 x 43.2 = 86.4.
    EXPECT_NEAR(Cmd("Title").rect.height, 86.4f, 1e-3f);
    EXPECT_EQ(Cmd("Title").style, "Text32");

    Render(kPermissionKit);
    // The permission box is larger, 0.57 of the width and 0.65 of the height, and still centred
    // sideways: 640 - 729.6 / 2 = 275.2.
    ExpectRect(popup.box, {275.2f, 129.6f, 729.6f, 468});
    EXPECT_NEAR(Cmd("Sub").rect.y, 129.6f + 0.25f * 468, 1e-3f);
    EXPECT_EQ(Cmd("Sub").style, "Text18Italic");

    // Only the type is changed, without a new Open, so the texts and the picture stay and the
    // missing button can only come from the type.
    popup.type = UX_Popup::YESNO;
    Render(kPermissionKit);  // only its OK type draws a button
    EXPECT_EQ(gui->recorder().Find("OK"), nullptr);
}

TEST_F(DrawKitTest, BoxesRestoreTheTintAndButtonsLeaveTheTextColour) {
    UX_DrawKit kit(kRoomKit, world);
    const eng::Color text{0.2f, 0.9f, 0.3f, 1};
    eng::Color afterBox, afterButton;
    bool clicked = false;
    probe->fn = [&] {
        // The tint is not white, so a kit that simply reset the colour to white would fail the
        // check after the box.
        eng::GUI::SetColor({0.5f, 0.5f, 1, 1});
        kit.DrawBox({10, 10, 50, 50}, {1, 0, 0, 1});
        afterBox = eng::GUI::color();
        // Disabled: a grey line, and the click still reports.
        if (kit.GameButton({100, 100, 200, 50}, "Go", text, false)) clicked = true;
        // The button leaves its text colour set as the GUI colour, so whatever is drawn next in
        // the same pass takes it on unless it sets its own.
        afterButton = eng::GUI::color();
    };
    // The point lies inside the button, which spans 100 to 300 across and 100 to 150 down.
    gui->QueueEvent(Mouse(eng::EventType::MouseDown, {150, 120}));
    gui->QueueEvent(Mouse(eng::EventType::MouseUp, {150, 120}));
    world.Step(0.02f);
    EXPECT_EQ(afterBox, eng::Color(0.5f, 0.5f, 1, 1));
    EXPECT_EQ(afterButton, text);
    EXPECT_TRUE(clicked);
    // The grey line is 2 pixels high along the top edge, and the half-transparent black box covers
    // the whole button.
    ExpectRect(*BoxOf({0.5f, 0.5f, 0.5f, 0.8f}), {100, 100, 200, 2});
    ExpectRect(*BoxOf({0, 0, 0, 0.5f}), {100, 100, 200, 50});
}

TEST_F(DrawKitTest, OutlinesAndFramedBoxes) {
    UX_DrawKit kit(kRoomKit, world);
    probe->fn = [&] { kit.DrawBoxLine({10, 20, 100, 50}, {1, 1, 0, 1}); };
    world.Step(0.02f);
    std::vector<Rect> lines;
    for (const auto& c : gui->recorder().commands()) lines.push_back(c.rect);
    ASSERT_EQ(lines.size(), 4u);
    // The order is top, bottom, left, right. The lines are one pixel thick and lie inside the
    // rectangle, so the bottom one is at 20 + 50 - 1 = 69 and the right one at 10 + 100 - 1 = 109.
    ExpectRect(lines[0], {10, 20, 100, 1});
    ExpectRect(lines[1], {10, 69, 100, 1});
    ExpectRect(lines[2], {10, 20, 1, 50});
    ExpectRect(lines[3], {109, 20, 1, 50});

    probe->fn = [&] { kit.DrawBoxEx({10, 20, 100, 50}, {1, 1, 1, 1}, false, false); };
    world.Step(0.02f);
    ASSERT_EQ(gui->recorder().commands().size(), 1u);
    EXPECT_EQ(gui->recorder().commands()[0].texturePath, "UI/Lobby/ui_lobby_focus");

    probe->fn = [&] { kit.DrawBoxEx({10, 20, 100, 50}, {1, 1, 1, 1}, true, true); };
    world.Step(0.02f);
    ASSERT_EQ(gui->recorder().commands().size(), 9u);  // 4 edges, the box, 4 corners
    // The last corner mark ends exactly at the box's lower right corner, (10 + 100, 20 + 50) =
    // (110, 70).
    ExpectRect(gui->recorder().commands()[8].rect, {110 - 2.16f, 70 - 2.16f, 2.16f, 2.16f});
}

}  // namespace
