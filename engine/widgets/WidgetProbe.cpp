/*
 * Drives and reads widgets by path, straight through their components and without pointer events.
 * Each operation starts with Find. The readers also work on inactive objects and return an empty
 * optional when the object or component is missing. Press and SetSlider refuse a widget that is
 * not interactable or is blocked by a modal panel.
 */
#include "engine/widgets/WidgetProbe.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/widgets/Controls.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "engine/widgets/WidgetSystem.h"

namespace eng {

GameObject* WidgetProbe::Find(World& world, std::string_view path) {
    const std::size_t slash = path.find('/');
    // "Canvas/Panel/OK" splits into the root "Canvas" and "Panel/OK" for the search below it; a
    // path without a slash is the root name alone.
    const std::string_view rootName = path.substr(0, slash);
    for (Scene* scene : world.scenes().loadedScenes()) {
        for (GameObject* root : scene->GetRootGameObjects()) {
            if (!root || root->name() != rootName) continue;
            if (slash == std::string_view::npos) return root;
            // When this root lacks the rest of the path, the search goes on, so a later root of
            // the same name, even in another scene, can still match.
            if (Transform* t = root->transform().Find(path.substr(slash + 1))) return &t->gameObject();
        }
    }
    return nullptr;
}

bool WidgetProbe::Press(World& world, std::string_view path) {
    GameObject* go = Find(world, path);
    if (!go || !go->activeInHierarchy()) return false;
    if (world.Service<WidgetSystem>().BlockedByModal(*go)) return false;
    // A button takes precedence over a toggle on the same object, and its own result is returned
    // even when that is false.
    if (auto* b = go->GetComponent<Button>()) return b->Press();
    if (auto* t = go->GetComponent<Toggle>(); t && t->Interactable()) {
        t->SetIsOn(!t->isOn());
        return true;
    }
    return false;
}

bool WidgetProbe::SetSlider(World& world, std::string_view path, float value) {
    GameObject* go = Find(world, path);
    auto* s = go ? go->GetComponent<Slider>() : nullptr;
    // s is non-null only if go is, so *go is valid by the time the last test runs.
    if (!s || !s->Interactable() || world.Service<WidgetSystem>().BlockedByModal(*go)) return false;
    s->SetValue(value);
    return true;
}

std::optional<float> WidgetProbe::SliderValue(World& world, std::string_view path) {
    GameObject* go = Find(world, path);
    auto* s = go ? go->GetComponent<Slider>() : nullptr;
    return s ? std::optional<float>(s->value()) : std::nullopt;
}

std::optional<std::string> WidgetProbe::ReadText(World& world, std::string_view path) {
    GameObject* go = Find(world, path);
    auto* t = go ? go->GetComponent<Text>() : nullptr;
    return t ? std::optional<std::string>(t->text) : std::nullopt;
}

bool WidgetProbe::IsActive(World& world, std::string_view path) {
    GameObject* go = Find(world, path);
    // A missing object and an inactive one both give false; use Find to tell them apart.
    return go && go->activeInHierarchy();
}

std::optional<float> WidgetProbe::ReadFill(World& world, std::string_view path) {
    GameObject* go = Find(world, path);
    auto* i = go ? go->GetComponent<Image>() : nullptr;
    return i ? std::optional<float>(i->fillAmount()) : std::nullopt;
}

std::optional<Color> WidgetProbe::ReadColor(World& world, std::string_view path) {
    GameObject* go = Find(world, path);
    // Asks for the base class, so one reader serves both images and texts.
    auto* g = go ? go->GetComponent<Graphic>() : nullptr;
    return g ? std::optional<Color>(g->color()) : std::nullopt;
}

std::optional<Rect> WidgetProbe::ScreenRect(World& world, std::string_view path) {
    GameObject* go = Find(world, path);
    if (!go) return std::nullopt;
    const WidgetSpace s = ComputeWidgetSpace(*go);
    if (!s.valid) return std::nullopt;
    // Flips y for a top-left origin: on a screen 1080 high, a widget 50 high whose bottom is at
    // 100 gets y = 1080 - 150 = 930.
    return s.guiRect(static_cast<float>(world.Service<Screen>().height()));
}

}  // namespace eng
