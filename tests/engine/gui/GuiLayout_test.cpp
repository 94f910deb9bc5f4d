/*
 * Checks where GUILayout places controls and that clicks land on the places it chose. Each test
 * draws through the probe, runs a frame, and reads the rectangles back from the recorder by their
 * text. Those rectangles then supply the click positions for the next frame, so the tests do not
 * depend on exact font or style sizes.
 */
#include "GuiFixture.h"

#include <string>

namespace {

using eng::GUI;
using eng::GUILayout;
using eng::Rect;
using eng::Vec2;
using namespace guitest;

TEST_F(GuiTest, LayoutRowsWithFixedWidthsFlexibleSpaceAndSpace) {
    std::string name = "Ann", room = "";
    int created = 0, joined = 0;
    probe->fn = [&] {
        // The area spans x from 340 to 940, the right edge that the checks below measure from.
        GUILayout::BeginArea({340, 200, 600, 360});
        GUILayout::BeginHorizontal();
        GUILayout::Label("Player name:", {GUILayout::Width(150)});
        name = GUILayout::TextField(name);
        GUILayout::EndHorizontal();
        GUILayout::Space(15);
        GUILayout::BeginHorizontal();
        GUILayout::Label("Roomname:", {GUILayout::Width(150)});
        room = GUILayout::TextField(room);
        if (GUILayout::Button("Create Room", {GUILayout::Width(150)})) ++created;
        GUILayout::EndHorizontal();
        GUILayout::BeginHorizontal();
        GUILayout::FlexibleSpace();
        if (GUILayout::Button("Join Room", {GUILayout::Width(150)})) ++joined;
        GUILayout::EndHorizontal();
        GUILayout::EndArea();
    };
    Frame();
    const Rect label = Cmd("Player name:").rect;
    const Rect create = Cmd("Create Room").rect;
    const Rect join = Cmd("Join Room").rect;
    const Rect roomLabel = Cmd("Roomname:").rect;
    // Taken from the default skin, so the expected positions follow its button style.
    const float margin = eng::GuiSkin::Default().button.margin.right;
    EXPECT_FLOAT_EQ(label.x, 340);
    EXPECT_FLOAT_EQ(label.width, 150);
    EXPECT_FLOAT_EQ(create.width, 150);
    // The button ends the row, so its right edge stops one margin short of 940.
    EXPECT_FLOAT_EQ(create.xMax(), 940 - margin);
    EXPECT_FLOAT_EQ(join.width, 150);
    EXPECT_FLOAT_EQ(join.xMax(), 940 - margin);  // pushed right by the flexible space
    EXPECT_GT(join.y, create.yMax() - 1);
    // At least the 15 units of Space lie between the two rows; margins may add more.
    EXPECT_GE(roomLabel.y - label.yMax(), 15);
    EXPECT_GE(label.y, 200);

    // The text field between them takes the rest of the row.
    const eng::DrawCommand* field = nullptr;
    // Both fields share one kind, so position tells them apart: the first sits beside the name
    // label, and the one starting below that label belongs to the second row.
    for (const auto& c : gui->recorder().commands())
        if (c.kind == eng::DrawKind::TextField && c.rect.y > label.yMax()) field = &c;
    ASSERT_NE(field, nullptr);
    EXPECT_GE(field->rect.x, roomLabel.xMax());
    EXPECT_LE(field->rect.xMax(), create.x);
    // Two fixed widths of 150 leave about 300 of the 600 for the field, before margins.
    EXPECT_GT(field->rect.width, 200);

    // Event passes use the layout pass's rectangles.
    const Vec2 c = join.center();
    // Press and release fall in the same frame, and the button has to find both inside the
    // rectangle it was given during layout.
    Frame({Down(c.x, c.y), Up(c.x, c.y)});
    EXPECT_EQ(joined, 1);
    EXPECT_EQ(created, 0);
}

TEST_F(GuiTest, LayoutScrollViewListsRowsClippedAndScrolled) {
    Vec2 scroll(0, 0);
    int joinedRow = -1;
    probe->fn = [&] {
        GUILayout::BeginArea({0, 0, 400, 300});
        GUILayout::Label("30 rooms available:");
        scroll = GUILayout::BeginScrollView(scroll);
        // Thirty rows are far taller than the 300-high area, which forces the view to scroll.
        for (int i = 0; i < 30; ++i) {
            GUILayout::BeginHorizontal();
            GUILayout::Label("room" + std::to_string(i) + " 1/10");
            if (GUILayout::Button("Join", {GUILayout::Width(150)})) joinedRow = i;
            GUILayout::EndHorizontal();
        }
        GUILayout::EndScrollView();
        GUILayout::EndArea();
    };
    Frame();
    const Rect header = Cmd("30 rooms available:").rect;
    const Rect row0 = Cmd("room0 1/10").rect;
    const Rect row29 = Cmd("room29 1/10").rect;
    EXPECT_GT(row0.y, header.y);
    EXPECT_GT(row29.y, 300);  // laid out below the area's bottom...
    // The recorder keeps the full rectangle of a hidden row, while the vertices sent for drawing
    // are cut at the area's edge.
    for (const auto& v : gui->drawList().vertices) EXPECT_LE(v.pos.y, 300.0f);  // ...and cut off
    ASSERT_TRUE(Cmd("room29 1/10").clip.has_value());
    EXPECT_LE(Cmd("room29 1/10").clip->yMax(), 300);

    // Clicking a visible row's button joins that row.
    const auto& cmds = gui->recorder().commands();
    const eng::DrawCommand* firstJoin = nullptr;
    // All the buttons read "Join", so stopping at the first match picks the one in row 0.
    for (const auto& c : cmds) if (c.text == "Join") { firstJoin = &c; break; }
    ASSERT_NE(firstJoin, nullptr);
    Vec2 p = firstJoin->rect.center();
    Frame({Down(p.x, p.y), Up(p.x, p.y)});
    EXPECT_EQ(joinedRow, 0);

    eng::GuiEvent wheel = eng::GuiEvent::Of(eng::EventType::ScrollWheel, {200, 200});
    wheel.delta = {0, 5};
    Frame({wheel});
    // A wheel delta of 5 scrolls by 100, so one unit moves the view by 20.
    EXPECT_EQ(scroll.y, 100);
    // The content moves up by the same amount as the scroll value grows.
    EXPECT_FLOAT_EQ(Cmd("room0 1/10").rect.y, row0.y - 100);
    // A row hidden above the view cannot be clicked.
    Frame({Down(p.x, p.y - 100), Up(p.x, p.y - 100)});
    EXPECT_EQ(joinedRow, 0);
}

TEST_F(GuiTest, LayoutOutsideAnAreaStacksFromTheTopLeft) {
    probe->fn = [] {
        GUILayout::Label("Your Score: 5");
        GUILayout::Label("second");
    };
    Frame();
    const Rect a = Cmd("Your Score: 5").rect;
    const Rect b = Cmd("second").rect;
    // With no area or margin to shift it, the first control starts exactly at the origin.
    EXPECT_FLOAT_EQ(a.x, 0);
    EXPECT_FLOAT_EQ(a.y, 0);
    // The second control is placed below the first without overlapping it.
    EXPECT_GE(b.y, a.yMax());
    EXPECT_GT(a.width, 0);
}

TEST_F(GuiTest, LayoutSurvivesAStructureChangeBetweenPasses) {
    // A click that adds rows in an event pass must not break the repaint.
    int rows = 1;
    probe->fn = [&] {
        GUILayout::BeginArea({0, 0, 300, 300});
        for (int i = 0; i < rows; ++i) GUILayout::Label("line" + std::to_string(i));
        // rows changes after this pass has drawn its labels, so the next pass asks for two
        // controls more than the last layout measured.
        if (GUILayout::Button("more")) rows += 2;
        GUILayout::EndArea();
    };
    Frame();
    const Vec2 p = Cmd("more").rect.center();
    Frame({Down(p.x, p.y), Up(p.x, p.y)});
    // One click adds two rows once: 1 + 2 = 3. Acting in more than one pass would give a larger
    // number.
    EXPECT_EQ(rows, 3);
    // This extra frame starts with a layout pass that already knows three rows, so the positions
    // below are settled ones.
    Frame();
    EXPECT_LT(Cmd("line0").rect.y, Cmd("line2").rect.y);
    EXPECT_GT(Cmd("more").rect.y, Cmd("line2").rect.y);
}

}  // namespace
