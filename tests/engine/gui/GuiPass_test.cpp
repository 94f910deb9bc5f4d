/*
 * Drives immediate-mode GUI code through whole frames: a test puts its GUI calls in the probe's
 * callback, then Frame feeds the events and runs the callback once per pass. Since the callback
 * runs several times a frame, the tests gather results in captured variables with +=, |= or
 * push_back. What was drawn is read afterwards from the recorded commands, found by text or
 * texture path, and from the vertices of the draw list. Both describe the latest Frame, so they
 * have to be read before the next one.
 */
#include "GuiFixture.h"

#include "engine/core/Resources.h"

#include <algorithm>
#include <string>

namespace {

using eng::EventType;
using eng::GUI;
using eng::Rect;
using eng::Vec2;
using namespace guitest;

// A frame has one Layout pass, one pass for each queued event in the order given, and one Repaint
// pass. Two events therefore make four passes, and a frame without events still makes two.
TEST_F(GuiTest, PassesRunLayoutThenEventsThenRepaint) {
    std::vector<EventType> seen;
    probe->fn = [&] { seen.push_back(GUI::event().type); };
    Frame({Down(1, 1), Up(1, 1)});
    EXPECT_EQ(seen, (std::vector<EventType>{EventType::Layout, EventType::MouseDown, EventType::MouseUp, EventType::Repaint}));
    // The callback keeps appending to the same vector, so the first frame's passes must go before
    // the second is compared.
    seen.clear();
    Frame();
    EXPECT_EQ(seen, (std::vector<EventType>{EventType::Layout, EventType::Repaint}));
}

// A click needs a press and a release of button 0 that both land inside the rectangle. Where the
// pointer went in between does not matter, and neither does whether the two events share a frame.
TEST_F(GuiTest, ButtonIsTrueOncePerClick) {
    struct Case {
        const char* name;
        // The outer list holds frames, the inner one the events of a single frame.
        std::vector<std::vector<eng::GuiEvent>> frames;
        int clicks;
    };
    // Covers x 100 to 180 and y 100 to 130, so (120, 110) and (125, 115) are inside and (300, 300)
    // is outside.
    const Rect button(100, 100, 80, 30);
    const Case cases[] = {
        {"press and release over two frames", {{Down(120, 110)}, {Up(125, 115)}}, 1},
        {"press and release in one frame", {{Down(120, 110), Up(120, 110)}}, 1},
        {"released outside", {{Down(120, 110)}, {Up(300, 300)}}, 0},
        {"pressed outside, released inside", {{Down(300, 300)}, {Up(120, 110)}}, 0},
        {"right button", {{Mouse(EventType::MouseDown, 120, 110, 1)}, {Mouse(EventType::MouseUp, 120, 110, 1)}}, 0},
        {"two clicks", {{Down(120, 110), Up(120, 110)}, {Down(120, 110)}, {Up(120, 110)}}, 2},
        {"drag away and back", {{Down(120, 110)}, {Mouse(EventType::MouseDrag, 400, 400)}, {Up(130, 120)}}, 1},
    };
    for (const Case& c : cases) {
        int clicks = 0;
        // Button is called in each pass but may answer true in just one of them; counting all the
        // answers exposes a click that is reported twice.
        probe->fn = [&] { clicks += GUI::Button(button, "OK") ? 1 : 0; };
        for (const auto& f : c.frames) Frame(f);
        // An extra frame without events: a click that came late or was repeated would be counted
        // here.
        Frame();
        EXPECT_EQ(clicks, c.clicks) << c.name;
        // The hot control must be given up however the gesture ended, including a release outside
        // the button; otherwise it would keep hold of the mouse for the next case.
        EXPECT_EQ(GUI::hotControl(), 0) << c.name;
    }
}

// The point (75, 75) lies in both rectangles, A covering 0 to 100 and B 50 to 150. Call order
// decides: A is asked first and uses up the press, so B gets neither the press nor the click.
TEST_F(GuiTest, OverlappingButtonsTheFirstTakesThePress) {
    int a = 0, b = 0;
    probe->fn = [&] {
        a += GUI::Button({0, 0, 100, 100}, "A") ? 1 : 0;
        b += GUI::Button({50, 50, 100, 100}, "B") ? 1 : 0;
    };
    Frame({Down(75, 75), Up(75, 75)});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
}

TEST_F(GuiTest, DisabledGuiIgnoresClicks) {
    int clicks = 0;
    probe->fn = [&] {
        // Set inside the callback because the enabled state goes back to its default before a
        // component's next run.
        GUI::SetEnabled(false);
        clicks += GUI::Button({0, 0, 100, 100}, "A") ? 1 : 0;
    };
    Frame({Down(10, 10), Up(10, 10)});
    EXPECT_EQ(clicks, 0);
}

// Inside a group, coordinates count from the group's corner, and both hits and drawing are cut to
// its rectangle. The button's local 0 to 200 becomes 100 to 300 on screen, of which the group
// leaves 100 to 150.
TEST_F(GuiTest, ClippingGroupsOffsetAndCutHitsAndDrawing) {
    int clicks = 0;
    probe->fn = [&] {
        GUI::BeginGroup({100, 100, 50, 50});
        clicks += GUI::Button({0, 0, 200, 200}, "Big") ? 1 : 0;
        GUI::EndGroup();
    };
    // The screen point (120, 120) is (20, 20) inside the group, so it hits.
    Frame({Down(120, 120), Up(120, 120)});
    EXPECT_EQ(clicks, 1);
    Frame({Down(170, 170), Up(170, 170)});  // inside the button, outside the group
    EXPECT_EQ(clicks, 1);
    Frame({Down(50, 50), Up(50, 50)});      // where the button would be without the group offset
    EXPECT_EQ(clicks, 1);

    const auto& cmd = Cmd("Big");
    // The command keeps the full rectangle, moved by the group but not cut; the cut is recorded
    // beside it in clip.
    EXPECT_EQ(cmd.rect, Rect(100, 100, 200, 200));
    ASSERT_TRUE(cmd.clip.has_value());
    EXPECT_EQ(*cmd.clip, Rect(100, 100, 50, 50));
    const auto& verts = gui->drawList().vertices;
    ASSERT_FALSE(verts.empty());
    // The triangles themselves are trimmed to the group, so no vertex of the 200 wide button
    // passes 150.
    for (const auto& v : verts) {
        EXPECT_GE(v.pos.x, 100.0f);
        EXPECT_LE(v.pos.x, 150.0f);
        EXPECT_GE(v.pos.y, 100.0f);
        EXPECT_LE(v.pos.y, 150.0f);
    }
}

// Hit tests must follow the GUI matrix as drawing does. Each case has a point that is hit only
// with the matrix applied and a point outside the transformed shape. Turned by 90 degrees, the bar
// from (150, 190) to (250, 210) covers x 190 to 210 and y 150 to 250, so (200, 160) hits and (160,
// 200) misses. Scaled by 2, the button at 10 to 30 covers 20 to 60, so 45 hits and 15 misses.
TEST_F(GuiTest, RotatedAndScaledMatrixHitTests) {
    struct Case {
        const char* name;
        std::function<void()> setMatrix;
        Rect button;
        Vec2 inside, outside;
    };
    const Case cases[] = {
        // A horizontal bar turned a quarter about its centre stands upright.
        {"rotate 90 about centre", [] { GUI::RotateAroundPivot(90, {200, 200}); }, {150, 190, 100, 20}, {200, 160}, {160, 200}},
        {"rotate 45 about centre", [] { GUI::RotateAroundPivot(45, {200, 200}); }, {150, 190, 100, 20}, {225, 225}, {240, 200}},
        {"scale 2 about origin", [] { GUI::ScaleAroundPivot({2, 2}, {0, 0}); }, {10, 10, 20, 20}, {45, 45}, {15, 15}},
        {"scale 0.5 about a corner", [] { GUI::ScaleAroundPivot({0.5f, 0.5f}, {100, 100}); }, {100, 100, 100, 100}, {140, 140}, {170, 170}},
    };
    for (const Case& c : cases) {
        int clicks = 0;
        probe->fn = [&] {
            // The matrix has to be set again in each pass and before the button, since it affects
            // only the calls after it.
            c.setMatrix();
            clicks += GUI::Button(c.button, "R") ? 1 : 0;
        };
        Frame({Down(c.inside.x, c.inside.y), Up(c.inside.x, c.inside.y)});
        EXPECT_EQ(clicks, 1) << c.name;
        Frame({Down(c.outside.x, c.outside.y), Up(c.outside.x, c.outside.y)});
        // The count carries over from the inside click, so staying at 1 means the outside click
        // added nothing.
        EXPECT_EQ(clicks, 1) << c.name;
    }
    // The drawn button's corners follow the matrix.
    probe->fn = [] {
        GUI::RotateAroundPivot(90, {200, 200});
        GUI::Box({150, 190, 100, 20});
    };
    Frame();
    const auto& verts = gui->drawList().vertices;
    // The box has no text, so its background is all there is: one quad, drawn as two triangles of
    // three vertices.
    ASSERT_EQ(verts.size(), 6u);
    float minY = 1e9f, maxY = -1e9f, minX = 1e9f, maxX = -1e9f;
    for (const auto& v : verts) {
        minX = std::min(minX, v.pos.x); maxX = std::max(maxX, v.pos.x);
        minY = std::min(minY, v.pos.y); maxY = std::max(maxY, v.pos.y);
    }
    // Compared with a tolerance because the sine and cosine of a quarter turn are not exact in
    // floating point.
    EXPECT_NEAR(minX, 190, 1e-3);
    EXPECT_NEAR(maxX, 210, 1e-3);
    EXPECT_NEAR(minY, 150, 1e-3);
    EXPECT_NEAR(maxY, 250, 1e-3);
}

// SetColor changes the tint for later calls in the same pass only. The frame has three passes
// (Layout, MouseDown, Repaint), and each must start with white although the one before it ended
// with red.
TEST_F(GuiTest, TintAppliesToWhatFollowsAndResetsEachPass) {
    std::vector<eng::Color> atStart;
    probe->fn = [&] {
        atStart.push_back(GUI::color());
        GUI::Box({0, 0, 10, 10}, "before");
        GUI::SetColor({1, 0, 0, 0.5f});
        GUI::Box({0, 0, 10, 10}, "after");
    };
    Frame({Down(500, 500)});
    for (const auto& c : atStart) EXPECT_EQ(c, eng::Color::White());
    EXPECT_EQ(Cmd("before").color, eng::Color::White());
    EXPECT_EQ(Cmd("after").color, eng::Color(1, 0, 0, 0.5f));
    // The tint multiplies the style's own colours in the vertices.
    const auto& verts = gui->drawList().vertices;
    ASSERT_FALSE(verts.empty());
    const eng::Color bg = eng::GuiSkin::Default().box.normal.background;
    // The last vertices belong to the "after" box. The tint's green is 0, so the product is 0
    // whatever colour the style has.
    EXPECT_FLOAT_EQ(verts.back().color.g, 0.0f);
    bool found = false;
    // Looks for a background vertex of the tinted box: its alpha is halved by the tint's 0.5,
    // while its red stays as it was because the tint's red is 1.
    for (const auto& v : verts) found |= std::abs(v.color.a - bg.a * 0.5f) < 1e-5f && v.color.r == bg.r;
    EXPECT_TRUE(found);
}

// A component that leaves tint, matrix, skin and enabled state changed does
// not pass them on to the next component in the same pass.
TEST_F(GuiTest, DrawStateResetsBeforeEachComponent) {
    auto skin = std::make_shared<eng::GuiSkin>();
    // The default skin has no style of this name, so finding it tells the second component which
    // skin is in force.
    eng::GuiStyle big = eng::GuiStyle::Named("Text64");
    skin->AddStyle(big);
    probe->fn = [&] {
        GUI::SetColor({1, 0, 0, 0.5f});
        GUI::RotateAroundPivot(90, {50, 50});
        GUI::SetSkin(skin);
        GUI::SetEnabled(false);
        GUI::Box({0, 0, 10, 10}, "first");
    };
    auto* second = world.CreateObject("second")->AddComponent<Probe>();
    world.Step(0.02f);  // starts it
    int clicks = 0;
    // Starts as true so that the test also fails if the second callback never runs.
    bool customSkin = true;
    second->fn = [&] {
        customSkin = GUI::skin().FindStyle("Text64") != nullptr;
        clicks += GUI::Button({200, 200, 100, 40}, "next") ? 1 : 0;
    };
    // The middle of the second button, which covers (200, 200) to (300, 240). With the first
    // component's quarter turn about (50, 50) still in force the button would lie elsewhere and
    // the click would miss.
    Frame({Down(250, 220), Up(250, 220)});
    EXPECT_EQ(Cmd("first").color, eng::Color(1, 0, 0, 0.5f));
    EXPECT_EQ(Cmd("next").color, eng::Color::White());
    EXPECT_EQ(Cmd("next").matrix, eng::Mat4(1.0f));
    EXPECT_FALSE(customSkin);
    EXPECT_EQ(clicks, 1) << "enabled again, hit-tested without the rotation";
}

// A picture twice as wide as it is high goes into a 100 by 100 square. ScaleToFit keeps all of it:
// 100 wide, so 50 high, centred at y 25. ScaleAndCrop fills the square and shows just the middle
// half of the width, u from 0.25 to 0.75. StretchToFill gives up the proportions instead.
TEST_F(GuiTest, DrawTextureScaleModes) {
    auto tex = std::make_shared<eng::Texture2D>();
    tex->width = 200;
    tex->height = 100;
    // Four bytes for each pixel, all opaque white.
    tex->rgba.assign(200 * 100 * 4, 255);
    // The path is the key by which Cmd finds the draw command below.
    tex->SetPath("Test/wide");
    struct Case { eng::ScaleMode mode; Rect drawn; Rect uv; };
    const Case cases[] = {
        {eng::ScaleMode::StretchToFill, {0, 0, 100, 100}, {0, 0, 1, 1}},
        {eng::ScaleMode::ScaleToFit, {0, 25, 100, 50}, {0, 0, 1, 1}},
        {eng::ScaleMode::ScaleAndCrop, {0, 0, 100, 100}, {0.25f, 0, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        probe->fn = [&] { GUI::DrawTexture({0, 0, 100, 100}, tex.get(), c.mode); };
        Frame();
        const auto& cmd = Cmd("Test/wide");
        EXPECT_EQ(cmd.drawn, c.drawn) << static_cast<int>(c.mode);
        EXPECT_EQ(cmd.uv, c.uv) << static_cast<int>(c.mode);
        // An assertion that stops the test, since the next line indexes the first batch.
        ASSERT_EQ(gui->drawList().batches.size(), 1u);
        EXPECT_EQ(gui->drawList().batches[0].texture, tex.get());
    }
}

// The label is called in all four passes, Layout, MouseDown, MouseUp and Repaint, yet leaves a
// single command.
TEST_F(GuiTest, OnlyTheRepaintPassDraws) {
    int passes = 0;
    probe->fn = [&] {
        ++passes;
        GUI::Label({0, 0, 100, 20}, "hello");
    };
    Frame({Down(500, 500), Up(500, 500)});
    EXPECT_EQ(passes, 4);
    ASSERT_EQ(gui->recorder().commands().size(), 1u);
    EXPECT_EQ(gui->recorder().commands()[0].kind, eng::DrawKind::Label);
}

// The field holds no text for the caller: it takes the current value and returns the new one,
// which must be passed back in the next pass. Characters reach it only after a click has given it
// the focus.
TEST_F(GuiTest, TextFieldTakesFocusTypingAndBackspace) {
    std::string value = "ab";
    bool changedSeen = false;
    probe->fn = [&] {
        value = GUI::TextField({10, 10, 200, 24}, value, 5);
        // Gathered over the passes, because changed() is asked again in each one and a later pass
        // without an edit would hide an earlier change.
        changedSeen |= GUI::changed();
    };
    Frame({Char(U'x')});  // not focused yet
    EXPECT_EQ(value, "ab");
    EXPECT_FALSE(changedSeen);
    // Events are handled in order, so the click gives the focus before the two characters of the
    // same frame arrive.
    Frame({Down(20, 20), Up(20, 20), Char(U'c'), Char(U'한')});
    EXPECT_EQ(value, "abc한");
    EXPECT_TRUE(changedSeen);
    Frame({Char(U'd'), Char(U'e')});  // at most five code points
    // The limit of 5 counts code points, not bytes: the Hangul letter is one of them but takes
    // three bytes in UTF-8. The d is the fifth and the e is refused.
    EXPECT_EQ(value, "abc한d");
    Frame({Key("backspace"), Key("backspace")});
    // Each backspace removes a whole code point, first the d, then all three bytes of the Hangul
    // letter.
    EXPECT_EQ(value, "abc");
    Frame({Key("return"), Char(U'z')});  // return ends the editing
    EXPECT_EQ(value, "abc");
}

// The caller owns the scroll position and stores what BeginScrollView returns. Content of 1000 in
// a view of 100 leaves a range of 0 to 900.
TEST_F(GuiTest, ScrollViewClipsRowsAndScrollsWithTheWheel) {
    Vec2 scroll(0, 0);
    probe->fn = [&] {
        scroll = GUI::BeginScrollView({0, 0, 200, 100}, scroll, {0, 0, 200, 1000});
        // All 50 rows are submitted whatever the scroll position; the view's clipping removes
        // those outside.
        for (int i = 0; i < 50; ++i) GUI::Box({0, static_cast<float>(i * 20), 200, 20}, "row" + std::to_string(i));
        GUI::EndScrollView();
    };
    Frame();
    // Rows outside the view draw no triangles.
    for (const auto& v : gui->drawList().vertices) EXPECT_LE(v.pos.y, 100.0f);
    EXPECT_EQ(Cmd("row0").rect.y, 0.0f);
    eng::GuiEvent wheel = eng::GuiEvent::Of(EventType::ScrollWheel, {50, 50});
    wheel.delta = {0, 3};
    Frame({wheel});
    // One wheel unit moves 20 pixels, so 3 units give 60. Row 3 starts at 3 * 20 = 60 in the
    // content and is now at the top, already in the Repaint of the same frame.
    EXPECT_EQ(scroll.y, 60.0f);
    EXPECT_EQ(Cmd("row3").rect.y, 0.0f);
    // Clamped at the end.
    wheel.delta = {0, 1000};
    Frame({wheel});
    EXPECT_EQ(scroll.y, 900.0f);
    // The wheel outside the view does nothing.
    wheel.mousePosition = {500, 500};
    wheel.delta = {0, -10};
    // Inside the view this would scroll back by 200 to 700, so an unchanged 900 shows that the
    // pointer's place was checked.
    Frame({wheel});
    EXPECT_EQ(scroll.y, 900.0f);
}

// The measured size grows with the font size and includes the padding. The text mixes Latin and
// Hangul, so both count in the width.
TEST_F(GuiTest, CalcSizeFollowsTheStyle) {
    eng::GuiStyle small = eng::GuiStyle::Named("small");
    small.fontSize = 12;
    eng::GuiStyle big = small;
    big.fontSize = 36;
    big.padding = {5, 5, 2, 2};
    const Vec2 a = GUI::CalcSize("Murkvale 전투", small);
    const Vec2 b = GUI::CalcSize("Murkvale 전투", big);
    EXPECT_GT(a.x, 0);
    // 36 is three times 12, so the text should be about three times as wide once the horizontal
    // padding of 5 + 5 is taken off. The 15 percent leaves room for glyph widths that do not scale
    // exactly.
    EXPECT_NEAR(b.x - 10, 3 * a.x, 0.15f * 3 * a.x);
    EXPECT_GT(b.y, 2.5f * a.y);
}

}  // namespace
