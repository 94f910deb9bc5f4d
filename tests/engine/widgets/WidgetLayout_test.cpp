/*
 * Checks where widgets land on the screen and what they draw, by comparing WidgetProbe::ScreenRect
 * and the draw list with rectangles worked out by hand. Two vertical directions meet here:
 * anchors, anchored positions and pointer points count y upwards from the bottom, while screen
 * rectangles and draw-list vertices count it downwards from the top. The tests go from canvas
 * scaling and anchoring through fills and scrolling to a canvas placed in the 3D world and seen by
 * the main camera.
 */
#include "WidgetFixture.h"

#include "engine/render/Camera.h"
#include "engine/widgets/WidgetPainter.h"

#include <cmath>

namespace {

using eng::Rect;
using eng::Vec2;
using eng::WidgetProbe;
using namespace widgettest;

// A missing rectangle ends only this helper, since ASSERT returns from the function it is in; the
// test goes on with its next case. what names the case, as many share these lines.
void ExpectRect(const std::optional<Rect>& got, Rect want, const std::string& what) {
    ASSERT_TRUE(got.has_value()) << what;
    EXPECT_NEAR(got->x, want.x, 1e-3) << what;
    EXPECT_NEAR(got->y, want.y, 1e-3) << what;
    EXPECT_NEAR(got->width, want.width, 1e-3) << what;
    EXPECT_NEAR(got->height, want.height, 1e-3) << what;
}

TEST_F(WidgetTest, CanvasScalesFromTheReferenceResolution) {
    struct Case { int w, h; float match; float factor; };
    // With match 0.5 the two ratios combine as a geometric mean, not an average: 1920 / 1280 = 1.5
    // and 720 / 720 = 1 give sqrt(1.5), about 1.22, rather than 1.25.
    const Case cases[] = {
        {1280, 720, 0.5f, 1.0f},
        {1920, 1080, 0.5f, 1.5f},
        {1920, 1080, 0.0f, 1.5f},
        {1920, 720, 0.0f, 1.5f},      // follows the width
        {1920, 720, 1.0f, 1.0f},      // follows the height
        {1920, 720, 0.5f, std::sqrt(1.5f)},
        {640, 360, 0.5f, 0.5f},
    };
    eng::GameObject* canvas = MakeCanvas();
    // A 200 x 100 box, its centre 100 right of and 50 above the canvas centre.
    Widget(canvas, "Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {200, 100});
    for (const Case& c : cases) {
        world.Service<eng::Screen>().SetSize(c.w, c.h);
        canvas->GetComponent<eng::Canvas>()->matchWidthOrHeight = c.match;
        const float f = c.factor;
        // The second 100 is half the width and the second 50 half the height, which lead from the
        // box's centre to its top-left corner. At 1920 x 1080 with f = 1.5 this gives (960, 390,
        // 300, 150).
        const Rect want(c.w / 2.0f + (100 - 100) * f, c.h / 2.0f - (50 + 50) * f, 200 * f, 100 * f);
        ExpectRect(WidgetProbe::ScreenRect(world, "Canvas/Box"), want,
                   std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match));
    }
}

TEST_F(WidgetTest, RectTransformAnchorsPivotOffsetsAndScale) {
    eng::GameObject* canvas = MakeCanvas();
    struct Case { const char* name; Vec2 aMin, aMax, pos, size, pivot; Vec2 scale; Rect gui; };
    // Stretched anchors make size a difference: 1280 - 40 = 1240 wide, centred, so x = 20. Scaling
    // keeps the pivot in place: 100 doubled about x 640 starts at 540. Each name also serves as an
    // object name in a path, so it must be unique and hold no slash.
    const Case cases[] = {
        {"top-left corner", {0, 1}, {0, 1}, {10, -20}, {100, 50}, {0, 1}, {1, 1}, {10, 20, 100, 50}},
        {"bottom-right, pivot at its corner", {1, 0}, {1, 0}, {-10, 10}, {100, 50}, {1, 0}, {1, 1}, {1170, 660, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0, 0}, {-40, -20}, {0.5f, 0.5f}, {1, 1}, {20, 10, 1240, 700}},
        {"lower half", {0, 0}, {1, 0.5f}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {1, 1}, {0, 360, 1280, 360}},
        {"scaled about the centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}, {0.5f, 0.5f}, {2, 2}, {540, 260, 200, 200}},
        {"scaled about the bottom-left", {0, 0}, {0, 0}, {0, 0}, {100, 100}, {0, 0}, {0.5f, 0.5f}, {0, 670, 50, 50}},
    };
    for (const Case& c : cases) {
        eng::GameObject* w = Widget(canvas, c.name, c.aMin, c.aMax, c.pos, c.size, c.pivot);
        w->transform().SetLocalScale({c.scale.x, c.scale.y, 1});
        ExpectRect(WidgetProbe::ScreenRect(world, std::string("Canvas/") + c.name), c.gui, c.name);
    }
    // Offsets are the edges from the anchor corners and round-trip.
    auto* rt = WidgetProbe::Find(world, "Canvas/stretched with margins")->GetComponent<eng::RectTransform>();
    EXPECT_EQ(rt->offsetMin(), Vec2(20, 10));
    EXPECT_EQ(rt->offsetMax(), Vec2(-20, -10));
    rt->SetOffsetMin({0, 0});
    // Offsets of 0 put the left, right and bottom edges on the canvas edges, and -360 lowers the
    // top edge by half the height.
    rt->SetOffsetMax({0, -360});
    ExpectRect(WidgetProbe::ScreenRect(world, "Canvas/stretched with margins"), {0, 360, 1280, 360}, "offsets set");
    // A child of a scaled parent scales with it.
    eng::GameObject* scaled = WidgetProbe::Find(world, "Canvas/scaled about the centre");
    // The child sits in the parent's lower-left corner, at (540, 460) on screen. Its 10 units
    // double to 20, so its top is at 460 - 20 = 440.
    Widget(scaled, "Child", {0, 0}, {0, 0}, {0, 0}, {10, 10}, {0, 0});
    ExpectRect(WidgetProbe::ScreenRect(world, "Canvas/scaled about the centre/Child"), {540, 440, 20, 20}, "child");
}

TEST_F(WidgetTest, ImageColourAndFillAreClampedAndFillsDrawTheirShare) {
    eng::GameObject* canvas = MakeCanvas();
    eng::GameObject* w = Widget(canvas, "Gauge", {0, 1}, {0, 1}, {0, 0}, {200, 100}, {0, 1});
    auto* img = w->AddComponent<eng::Image>();
    img->SetColor({1.5f, -1, 0.5f, 2});
    EXPECT_EQ(*WidgetProbe::ReadColor(world, "Canvas/Gauge"), eng::Color(1, 0, 0.5f, 1));
    img->SetAlpha(-0.5f);
    EXPECT_EQ(WidgetProbe::ReadColor(world, "Canvas/Gauge")->a, 0.0f);
    img->SetAlpha(1);
    img->type = eng::ImageType::Filled;
    img->SetFillAmount(7);
    EXPECT_EQ(*WidgetProbe::ReadFill(world, "Canvas/Gauge"), 1.0f);
    img->SetFillAmount(-1);
    EXPECT_EQ(*WidgetProbe::ReadFill(world, "Canvas/Gauge"), 0.0f);

    // Repaints and returns the bounding box of the drawn vertices. The gauge is the only graphic
    // and sits at the screen's top-left corner, so the box reads as its own coordinates. With no
    // vertices the starting extremes give a huge negative size, which fails the comparisons.
    auto extent = [&] {
        widgets->Paint();
        Rect r(1e9f, 1e9f, 0, 0);
        float x1 = -1e9f, y1 = -1e9f;
        for (const auto& v : widgets->drawList().vertices) {
            r.x = std::min(r.x, v.pos.x); r.y = std::min(r.y, v.pos.y);
            x1 = std::max(x1, v.pos.x); y1 = std::max(y1, v.pos.y);
        }
        r.width = x1 - r.x;
        r.height = y1 - r.y;
        return r;
    };
    struct Case { eng::FillMethod method; int origin; float amount; Rect covered; };
    // The gauge is 200 x 100. Horizontal origin 1 fills from the right: 0.25 * 200 = 50, starting
    // at 150. Vertical origin 0 fills from the bottom: 0.3 * 100 = 30, starting at 70.
    const Case cases[] = {
        {eng::FillMethod::Horizontal, 0, 0.25f, {0, 0, 50, 100}},
        {eng::FillMethod::Horizontal, 1, 0.25f, {150, 0, 50, 100}},
        {eng::FillMethod::Vertical, 0, 0.3f, {0, 70, 200, 30}},
        {eng::FillMethod::Vertical, 1, 0.3f, {0, 0, 200, 30}},
        {eng::FillMethod::Radial360, 2, 0.25f, {100, 0, 100, 50}},  // from the top, clockwise: the upper-right quarter
        {eng::FillMethod::Radial360, 2, 0.5f, {100, 0, 100, 100}},
    };
    for (const Case& c : cases) {
        img->fillMethod = c.method;
        img->fillOrigin = c.origin;
        img->SetFillAmount(c.amount);
        const Rect got = extent();
        const std::string what = "method " + std::to_string(static_cast<int>(c.method)) + " origin " + std::to_string(c.origin);
        EXPECT_NEAR(got.x, c.covered.x, 0.5f) << what;
        EXPECT_NEAR(got.y, c.covered.y, 0.5f) << what;
        EXPECT_NEAR(got.width, c.covered.width, 0.5f) << what;
        EXPECT_NEAR(got.height, c.covered.height, 0.5f) << what;
    }
    // An empty gauge must add no geometry at all, not just a shape of zero size.
    img->SetFillAmount(0);
    widgets->Paint();
    EXPECT_TRUE(widgets->drawList().vertices.empty());
}

TEST_F(WidgetTest, ScrollListClipsToItsMaskAndScrolls) {
    eng::GameObject* canvas = MakeCanvas();
    // A 300 x 200 viewport at the top-left, content anchored at its top.
    eng::GameObject* view = Widget(canvas, "List", {0, 1}, {0, 1}, {0, 0}, {300, 200}, {0, 1});
    view->AddComponent<eng::Image>();
    view->AddComponent<eng::Mask>()->showMaskGraphic = false;
    auto* scroll = view->AddComponent<eng::ScrollRect>();
    // Stretched to the viewport's width and held at its top by pivot y 1, so the height that
    // fitHeight sets grows downwards.
    eng::GameObject* content = Widget(view, "Content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
    auto* vlg = content->AddComponent<eng::VerticalLayoutGroup>();
    vlg->spacing = 10;
    vlg->fitHeight = true;
    scroll->content = content->GetComponent<eng::RectTransform>();
    int clicked = -1;
    for (int i = 0; i < 20; ++i) {
        // The width of 0 does not show: the layout group makes the rows 300 wide.
        eng::Button* b = MakeButton(content, "Row" + std::to_string(i), {0, 0}, {0, 50});
        b->onClick.AddListener([&clicked, i](const eng::MethodArg&) { clicked = i; });
    }
    widgets->Paint();
    // 20 rows of 50 with 10 between: 1190 tall, so 990 to scroll.
    ExpectRect(WidgetProbe::ScreenRect(world, "Canvas/List/Content/Row1"), {0, 60, 300, 50}, "second row");
    EXPECT_FLOAT_EQ(scroll->scrollRange(), 990);
    // The rows reach down to 1190, yet no vertex passes the viewport's edges: the mask cuts the
    // geometry itself.
    for (const auto& v : widgets->drawList().vertices) {
        EXPECT_LE(v.pos.y, 200.0f);
        EXPECT_LE(v.pos.x, 300.0f);
    }
    EXPECT_FALSE(widgets->drawList().vertices.empty());

    // Row 5 lies at 300..350 from the top: masked, so a click there hits nothing.
    const float H = 720;
    EXPECT_EQ(widgets->Raycast({150, H - 325}), nullptr);
    Click({150, H - 25});
    EXPECT_EQ(clicked, 0);

    // The wheel scrolls by its sensitivity; then row 5 can be clicked.
    widgets->InjectPointer({150, H - 100}, false, {0, -15});
    world.Step(0.02f);
    // Fifteen wheel units at 20 each move the content up by 300, which brings row 5 to the top of
    // the viewport for the click below.
    EXPECT_FLOAT_EQ(content->GetComponent<eng::RectTransform>()->anchoredPosition.y, 300);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1 - 300.0f / 990, 1e-5);
    Click({150, H - 25});
    EXPECT_EQ(clicked, 5);

    // A press that moves drags the list and is no click.
    clicked = -1;
    widgets->InjectPointer({150, H - 150}, true);
    widgets->InjectPointer({150, H - 100}, true);
    widgets->InjectPointer({150, H - 60}, true);
    widgets->InjectPointer({150, H - 60}, false);
    for (int i = 0; i < 4; ++i) world.Step(0.02f);
    EXPECT_EQ(clicked, -1);
    // The pointer rose from 150 to 60 below the top edge, so the content moves up by 90: 300 + 90
    // = 390.
    EXPECT_FLOAT_EQ(content->GetComponent<eng::RectTransform>()->anchoredPosition.y, 390);
    // Dragging never goes past either end.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->GetComponent<eng::RectTransform>()->anchoredPosition.y, 990);
    widgets->InjectPointer({150, H - 150}, false, {0, 1000});
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(content->GetComponent<eng::RectTransform>()->anchoredPosition.y, 0);
}

}  // namespace

namespace {

// A world canvas 3 m ahead of the main camera, sized to fill its view.
TEST_F(WidgetTest, WorldCanvasIsDrawnAndHitWhereTheMainCameraSeesIt) {
    eng::GameObject* camObject = world.CreateObject("Camera");
    camObject->SetTag("MainCamera");
    auto* cam = camObject->AddComponent<eng::Camera>();
    cam->fieldOfView = 60;
    eng::GameObject* board = MakeCanvas("Board");
    board->GetComponent<eng::Canvas>()->renderMode = eng::CanvasRenderMode::WorldSpace;
    board->AddComponent<eng::RectTransform>()->sizeDelta = {1280, 720};
    // At distance 3 a vertical field of 60 degrees shows 2 * 3 * tan(30), about 3.46 units of
    // height. Divided by 720 it makes one canvas unit cover one pixel, so the expected numbers
    // match those of a flat canvas.
    const float scale = 2 * 3 * std::tan(glm::radians(30.0f)) / 720;
    board->transform().SetPosition({0, 0, 3});
    board->transform().SetLocalScale(eng::Vec3(scale));
    eng::Button* button = MakeButton(board, "Button", {100, 100}, {200, 100});
    int clicks = 0;
    button->onClick.AddListener([&](const eng::MethodArg&) { ++clicks; });
    world.Step(0.02f);

    auto r = WidgetProbe::ScreenRect(world, "Board/Button");
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->x, 100, 0.5);
    EXPECT_NEAR(r->y, 720 - 200, 0.5);
    EXPECT_NEAR(r->width, 200, 0.5);
    EXPECT_NEAR(r->height, 100, 0.5);
    Click({200, 150});
    EXPECT_EQ(clicks, 1);
    // Half as far, twice as big.
    board->transform().SetPosition({0, 0, 1.5f});
    r = WidgetProbe::ScreenRect(world, "Board/Button");
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->width, 400, 1);
    // Behind the camera it is neither drawn nor hit.
    board->transform().SetPosition({0, 0, -3});
    EXPECT_FALSE(WidgetProbe::ScreenRect(world, "Board/Button"));
    Click({200, 150});
    Click({640, 360});
    EXPECT_EQ(clicks, 1);
    // Starts at a value other than 0, so the 0 below shows that the sink was called.
    std::size_t drawn = 99;
    widgets->SetDrawSink([&](const eng::WidgetDrawList& list) { drawn = list.vertices.size(); });
    world.Step(0.02f);
    EXPECT_EQ(drawn, 0u);
    // Without a main camera neither.
    board->transform().SetPosition({0, 0, 3});
    // The board is back in front of the camera, so only the camera's absence can explain the empty
    // result.
    camObject->SetActive(false);
    EXPECT_FALSE(WidgetProbe::ScreenRect(world, "Board/Button"));
}

// Uses a world of its own: the fixture's SetUp asks for the widget system, which would then exist
// before the first check.
TEST(WidgetService, ACanvasStartsTheWidgetService) {
    eng::World world;
    EXPECT_EQ(world.FindService<eng::WidgetSystem>(), nullptr);
    world.CreateObject("Canvas")->AddComponent<eng::Canvas>();
    EXPECT_NE(world.FindService<eng::WidgetSystem>(), nullptr);
}

}  // namespace
