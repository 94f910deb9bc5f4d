/*
 * Drives buttons, sliders and toggles through injected pointer input and through WidgetProbe, and
 * checks which handlers run. The scene tests build a canvas as JSON, instantiate it and read what
 * the bound calls left in a StageSelect component. Other tests build their widgets in code and
 * count calls in lambdas. Injected pointer states need steps of the world before their effect can
 * be read, whereas a WidgetProbe press shows its effect at once.
 */
#include "WidgetFixture.h"

#include "engine/text/TextSystem.h"

#include <nlohmann/json.hpp>

namespace {

using eng::Vec2;
using eng::WidgetProbe;
using namespace widgettest;

enum class StageMode { Easy = 0, Normal = 1, Hard = 2 };

// Receives the calls bound in the JSON and keeps what they passed. The starting values differ from
// the arguments the tests send, so a changed field shows that its method ran.
struct StageSelect : eng::Component {
    int stage = -1;
    float ratio = -1;
    bool flag = false;
    StageMode mode = StageMode::Easy;
    eng::Transform* mount = nullptr;
    std::string label;
    int resets = 0;
    std::vector<float> volumes;
    void SelectStage(int s) { stage = s; }
    void SetRatio(float r) { ratio = r; }
    void SetFlag(bool f) { flag = f; }
    void SetMode(StageMode m) { mode = m; }
    void SetMount(eng::Transform* t) { mount = t; }
    void SetLabel(std::string s) { label = std::move(s); }
    void Reset() { ++resets; }
    void SetVolume(float v) { volumes.push_back(v); }
};

ENG_COMPONENT(StageSelect) {
    r.Method("SelectStage", &StageSelect::SelectStage);
    r.Method("SetRatio", &StageSelect::SetRatio);
    r.Method("SetFlag", &StageSelect::SetFlag);
    r.Method("SetMode", &StageSelect::SetMode);
    r.Method("SetMount", &StageSelect::SetMount);
    r.Method("SetLabel", &StageSelect::SetLabel);
    r.Method("Reset", &StageSelect::Reset);
    r.Method("SetVolume", &StageSelect::SetVolume);
}

// Builds a button node of 200 x 40 hanging from the top-left corner. y counts downwards from the
// top edge, so it is negated for the upward axis of anchoredPosition. call becomes the only entry
// of onClick.
nlohmann::json ButtonNode(const std::string& name, const nlohmann::json& call, float y) {
    return {{"name", name},
            {"components",
             {{{"type", "RectTransform"}, {"anchorMin", {0, 1}}, {"anchorMax", {0, 1}}, {"pivot", {0, 1}},
               {"anchoredPosition", {10, -y}}, {"sizeDelta", {200, 40}}},
              {{"type", "Image"}, {"color", {0.2, 0.2, 0.2, 1}}},
              {{"type", "Button"}, {"onClick", nlohmann::json::array({call})}}}}};
}

class SceneWidgetTest : public WidgetTest {
protected:
    // The buttons are 50 apart and 40 tall, so none overlap and a pointer click can meet only one.
    // Paths inside the data, such as Scripts or Volume/Fill, leave out the canvas, while the
    // WidgetProbe paths in the tests begin with it.
    eng::GameObject* LoadLobby() {
        auto call = [](const char* method, nlohmann::json arg) {
            nlohmann::json c = {{"target", "Scripts"}, {"type", "StageSelect"}, {"method", method}};
            // A null arg leaves the key out: Reset takes no argument, and SetVolume then receives
            // the slider's own new value.
            if (!arg.is_null()) c["arg"] = arg;
            return c;
        };
        nlohmann::json children = nlohmann::json::array();
        children.push_back({{"name", "Scripts"}, {"components", {{{"type", "StageSelect"}}}}});
        children.push_back({{"name", "Mount"}});
        children.push_back(ButtonNode("Stage3", call("SelectStage", 3), 0));
        children.push_back(ButtonNode("Ratio", call("SetRatio", 0.25), 50));
        children.push_back(ButtonNode("Flag", call("SetFlag", true), 100));
        children.push_back(ButtonNode("Hard", call("SetMode", 2), 150));
        children.push_back(ButtonNode("SetMount", call("SetMount", "Mount"), 200));
        children.push_back(ButtonNode("Label", call("SetLabel", "Chapter 2"), 250));
        children.push_back(ButtonNode("Reset", call("Reset", nullptr), 300));
        // Two bindings that cannot work: a word for an int parameter, and a method that was never
        // registered. The good bindings beside them must still work.
        children.push_back(ButtonNode("BadArg", call("SelectStage", "three"), 350));
        children.push_back(ButtonNode("BadMethod", call("Explode", 1), 400));
        children.push_back(
            {{"name", "Volume"},
             {"components",
              {{{"type", "RectTransform"}, {"anchorMin", {0, 0}}, {"anchorMax", {0, 0}}, {"pivot", {0, 0}},
                {"anchoredPosition", {100, 100}}, {"sizeDelta", {200, 20}}},
               {{"type", "Image"}},
               {{"type", "Slider"}, {"value", 0.5}, {"fillRect", "Volume/Fill"},
                {"onValueChanged", {call("SetVolume", nullptr)}}}}},
             {"children", {{{"name", "Fill"}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}}}}});
        nlohmann::json root = {{"name", "Canvas"},
                               {"components", {{{"type", "Canvas"}, {"referenceResolution", {1280, 720}}}}},
                               {"children", children}};
        auto asset = std::make_shared<eng::JsonAsset>();
        asset->json() = root;
        world.resources().Add("Test/LobbyCanvas", asset);
        return world.Instantiate("Test/LobbyCanvas");
    }
};

TEST_F(SceneWidgetTest, SceneBoundClicksCallRegisteredOperationsWithTheirArguments) {
    eng::GameObject* canvas = LoadLobby();
    ASSERT_NE(canvas, nullptr);
    world.Step(0.02f);
    auto* s = WidgetProbe::Find(world, "Canvas/Scripts")->GetComponent<StageSelect>();
    ASSERT_NE(s, nullptr);

    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Stage3"));
    EXPECT_EQ(s->stage, 3);
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Ratio"));
    EXPECT_FLOAT_EQ(s->ratio, 0.25f);
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Flag"));
    EXPECT_TRUE(s->flag);
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Hard"));
    EXPECT_EQ(s->mode, StageMode::Hard);
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/SetMount"));
    EXPECT_EQ(s->mount, &WidgetProbe::Find(world, "Canvas/Mount")->transform());
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Label"));
    EXPECT_EQ(s->label, "Chapter 2");
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Reset"));
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Reset"));
    EXPECT_EQ(s->resets, 2);

    // Data that does not fit is reported when loaded and calls nothing wrong.
    EXPECT_TRUE(world.log().Contains("does not fit"));
    // Neither faulty button has been pressed yet, so these messages come from loading. They are
    // readable because the fixture turns log capture on before each test.
    EXPECT_TRUE(world.log().Contains("'StageSelect.Explode' is not a registered operation"));
    // stage still holds 3 from the first press, and the check below would fail on that leftover.
    s->stage = -1;
    WidgetProbe::Press(world, "Canvas/BadArg");
    EXPECT_NE(s->stage, 3);

    // The same click through the pointer: Stage3 sits at (10, 0) from the top-left.
    s->stage = -1;
    // Click counts y from the bottom: 720 - 20 is 20 below the top edge, and x 110 is 10 + 200 /
    // 2, so this is the button's centre.
    Click({110, 720 - 20});
    EXPECT_EQ(s->stage, 3);
}

TEST_F(SceneWidgetTest, CopiesOfAButtonKeepTheirBoundHandlers) {
    LoadLobby();
    world.Step(0.02f);
    auto* s = WidgetProbe::Find(world, "Canvas/Scripts")->GetComponent<StageSelect>();
    eng::GameObject* original = WidgetProbe::Find(world, "Canvas/Stage3");
    eng::GameObject* copy = world.Instantiate(*original, &original->transform().parent()->transform());
    ASSERT_NE(copy, nullptr);
    // The new name gives the copy a path of its own. stage is still -1 here, so the 3 below can
    // come only from the copy's handler.
    copy->SetName("Stage3Copy");
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Stage3Copy"));
    EXPECT_EQ(s->stage, 3);
}

TEST_F(SceneWidgetTest, SliderSetWithoutNotifyRunsNoHandler) {
    LoadLobby();
    world.Step(0.02f);
    auto* s = WidgetProbe::Find(world, "Canvas/Scripts")->GetComponent<StageSelect>();
    auto* slider = WidgetProbe::Find(world, "Canvas/Volume")->GetComponent<eng::Slider>();
    auto* fill = WidgetProbe::Find(world, "Canvas/Volume/Fill")->GetComponent<eng::RectTransform>();
    EXPECT_FLOAT_EQ(slider->value(), 0.5f);
    // The slider shows its value by moving the fill's right anchor: 0.5 covers half the bar, 0.3
    // covers 30 percent.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.5f);
    EXPECT_TRUE(s->volumes.empty());  // loading the value is no change

    slider->SetValueWithoutNotify(0.3f);
    EXPECT_TRUE(s->volumes.empty());
    EXPECT_FLOAT_EQ(*WidgetProbe::SliderValue(world, "Canvas/Volume"), 0.3f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.3f);

    EXPECT_TRUE(WidgetProbe::SetSlider(world, "Canvas/Volume", 0.555f));
    ASSERT_EQ(s->volumes.size(), 1u);
    EXPECT_FLOAT_EQ(s->volumes[0], 0.555f);
    WidgetProbe::SetSlider(world, "Canvas/Volume", 0.555f);  // unchanged: no call
    EXPECT_EQ(s->volumes.size(), 1u);
    WidgetProbe::SetSlider(world, "Canvas/Volume", 3.0f);    // clamped
    EXPECT_FLOAT_EQ(s->volumes.back(), 1.0f);

    // Pressing and dragging along the bar sets the value from the pointer.
    widgets->InjectPointer({150, 110}, true);
    // The bar starts at x 100 and is 200 wide: 150 gives 50 / 200 = 0.25 and 250 gives 150 / 200 =
    // 0.75.
    widgets->InjectPointer({250, 110}, true);
    widgets->InjectPointer({250, 110}, false);
    for (int i = 0; i < 3; ++i) world.Step(0.02f);
    ASSERT_GE(s->volumes.size(), 3u);
    // volumes now ends in 0.25, 0.75. The release at the same point must add nothing, or the last
    // but one would be 0.75 too.
    EXPECT_FLOAT_EQ(s->volumes[s->volumes.size() - 2], 0.25f);
    EXPECT_FLOAT_EQ(s->volumes.back(), 0.75f);
}

TEST_F(WidgetTest, ButtonsInCodeInteractableAndTopMostHit) {
    eng::GameObject* canvas = MakeCanvas();
    // Under covers 100 to 300 by 100 to 200 and Over 150 to 350 by 150 to 250, so (200, 180) lies
    // in both and (120, 120) in Under alone.
    eng::Button* under = MakeButton(canvas, "Under", {100, 100}, {200, 100});
    eng::Button* over = MakeButton(canvas, "Over", {150, 150}, {200, 100});
    int u = 0, o = 0;
    under->onClick.AddListener([&](const eng::MethodArg&) { ++u; });
    const int id = over->onClick.AddListener([&](const eng::MethodArg&) { ++o; });
    world.Step(0.02f);

    Click({200, 180});  // both overlap here: the later one is on top
    EXPECT_EQ(o, 1);
    EXPECT_EQ(u, 0);
    Click({120, 120});
    EXPECT_EQ(u, 1);
    // Released elsewhere: no click.
    widgets->InjectPointer({120, 120}, true);
    widgets->InjectPointer({900, 600}, false);
    world.Step(0.02f);
    world.Step(0.02f);
    EXPECT_EQ(u, 1);

    over->interactable = false;
    Click({200, 180});
    EXPECT_EQ(o, 1);
    EXPECT_EQ(u, 1);  // a disabled button still covers what is under it
    EXPECT_FALSE(WidgetProbe::Press(world, "Canvas/Over"));
    over->interactable = true;
    over->onClick.RemoveListener(id);
    // Press answers true because the button took the press; no listener is left, so o stays at 1.
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Over"));
    EXPECT_EQ(o, 1);

    over->gameObject().SetActive(false);
    EXPECT_FALSE(WidgetProbe::Press(world, "Canvas/Over"));
    EXPECT_FALSE(WidgetProbe::IsActive(world, "Canvas/Over"));
    // Unlike a disabled button, an inactive one covers nothing, so the click reaches Under.
    Click({200, 180});
    EXPECT_EQ(u, 2);
}

TEST_F(WidgetTest, ModalPanelBlocksWhatIsUnderIt) {
    eng::GameObject* canvas = MakeCanvas();
    eng::Button* back = MakeButton(canvas, "Back", {0, 0}, {400, 400});
    int backClicks = 0, okClicks = 0, topClicks = 0;
    back->onClick.AddListener([&](const eng::MethodArg&) { ++backClicks; });
    // Anchors (0, 0) to (1, 1) with zero size stretch the popup over the whole canvas. It has no
    // graphic; ModalPanel alone does the blocking, and its own child OK stays reachable.
    eng::GameObject* popup = Widget(canvas, "Popup", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    popup->AddComponent<eng::ModalPanel>();
    eng::Button* ok = MakeButton(popup, "OK", {500, 300}, {100, 50});
    ok->onClick.AddListener([&](const eng::MethodArg&) { ++okClicks; });
    // A second canvas drawn above the popup stays reachable.
    eng::GameObject* top = MakeCanvas("Top");
    top->GetComponent<eng::Canvas>()->sortingOrder = 5;
    MakeButton(top, "Corner", {1200, 650}, {60, 60})->onClick.AddListener([&](const eng::MethodArg&) { ++topClicks; });
    world.Step(0.02f);

    Click({100, 100});
    EXPECT_EQ(backClicks, 0);
    // Press respects the panel as the pointer does: it returns false and calls no handler.
    EXPECT_FALSE(WidgetProbe::Press(world, "Canvas/Back"));
    EXPECT_EQ(backClicks, 0);
    Click({550, 320});
    EXPECT_EQ(okClicks, 1);
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Popup/OK"));
    Click({1230, 680});
    EXPECT_EQ(topClicks, 1);

    popup->SetActive(false);
    Click({100, 100});
    EXPECT_EQ(backClicks, 1);
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Back"));
}

TEST_F(WidgetTest, ToggleClickAndSetWithoutNotify) {
    eng::GameObject* canvas = MakeCanvas();
    eng::GameObject* go = Widget(canvas, "Sound", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {0, 0});
    go->AddComponent<eng::Image>();
    auto* toggle = go->AddComponent<eng::Toggle>();
    eng::GameObject* check = Widget(go, "Check", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    toggle->graphic = check->AddComponent<eng::Image>();
    std::vector<bool> seen;
    // std::get<bool> throws when the argument holds another type, so this also requires the toggle
    // to pass a bool.
    toggle->onValueChanged.AddListener([&](const eng::MethodArg& a) { seen.push_back(std::get<bool>(a)); });
    toggle->SetIsOnWithoutNotify(false);
    world.Step(0.02f);
    EXPECT_FALSE(WidgetProbe::IsActive(world, "Canvas/Sound/Check"));
    Click({25, 25});
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(WidgetProbe::IsActive(world, "Canvas/Sound/Check"));
    // Silent: the state goes back to off but seen does not grow. The press that follows therefore
    // turns the toggle on again and adds a second true, not a false.
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_TRUE(WidgetProbe::Press(world, "Canvas/Sound"));
    // The extra parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(seen, (std::vector<bool>{true, true}));
}

TEST_F(WidgetTest, TextReadsBackAndDraws) {
    eng::GameObject* canvas = MakeCanvas();
    eng::GameObject* label = Widget(canvas, "Title", {0, 1}, {0, 1}, {0, 0}, {400, 40}, {0, 1});
    auto* text = label->AddComponent<eng::Text>();
    text->text = "Lv. 3";
    text->fontSize = 24;
    text->SetColor({1, 1, 1, 0.5f});
    EXPECT_EQ(*WidgetProbe::ReadText(world, "Canvas/Title"), "Lv. 3");
    EXPECT_EQ(WidgetProbe::ReadColor(world, "Canvas/Title")->a, 0.5f);
    EXPECT_FALSE(WidgetProbe::ReadText(world, "Canvas/Nothing").has_value());
    widgets->Paint();
    // The geometry is checked only when a font is there to supply glyphs. The label hangs from the
    // top edge and is 40 tall, and draw-list y counts downwards, so no vertex may lie below 40.
    if (world.Service<eng::TextSystem>().font()) {
        ASSERT_FALSE(widgets->drawList().vertices.empty());
        for (const auto& v : widgets->drawList().vertices) EXPECT_LE(v.pos.y, 40.0f);
    }
}

}  // namespace

namespace {

struct GuiCounter : eng::Component {
    int calls = 0;
    void OnGui() override { ++calls; }
};

using widgettest::WidgetTest;
TEST_F(WidgetTest, WidgetsLeaveOnGuiDispatchToTheCore) {
    auto* c = world.CreateObject("Counter")->AddComponent<GuiCounter>();
    MakeCanvas();
    world.Step(0.02f);
    world.Step(0.02f);
    // Two steps must give exactly two calls; if the widget system dispatched OnGui as well as the
    // core, the count would be higher.
    EXPECT_EQ(c->calls, 2);
}

}  // namespace
