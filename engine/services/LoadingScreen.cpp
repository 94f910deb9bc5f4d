/*
 * Drives a scene change as a state machine that advances once per update and then copies its state
 * to optional widgets. LoadLevel selects an entry and BeginLoad resets the counters; after the
 * fade, StartSceneLoad obtains an operation whose activation is held back. Advance watches that
 * operation until it is ready, and the skip kind decides when Activate releases it. Once a load
 * has started, further requests are refused unless the scene load could not be created.
 */
#include "engine/services/LoadingScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/ServiceScript.h"
#include "engine/widgets/Graphic.h"

#include <algorithm>

namespace eng {

template <>
struct FieldCodec<LoadingSceneEntry> {
    static bool Read(const nlohmann::json& j, LoadingSceneEntry& e, LoadContext&) {
        if (!j.is_object()) return false;
        e.sceneName = JsonText(j, "sceneName");
        e.displayName = JsonText(j, "displayName");
        e.description = JsonText(j, "description");
        // A missing kind reads as -1, Inherit. Clamping keeps the cast within the enum: 9 becomes
        // 4, AnyKey.
        e.skipKind = static_cast<LoadingSkipKind>(std::clamp(JsonInt(j, "skipKind", -1), -1, 4));
        e.loadingKind = static_cast<LoadingKind>(std::clamp(JsonInt(j, "loadingKind", 0), 0, 1));
        e.fakeLoadTime = static_cast<float>(JsonNumber(j, "fakeLoadTime", 3.0));
        // Cleared first so that reading into a used entry replaces its pictures rather than adding
        // to them.
        e.backgrounds.clear();
        if (auto b = j.find("backgrounds"); b != j.end() && b->is_array())
            for (const auto& p : *b)
                if (p.is_string()) e.backgrounds.push_back(p.get<std::string>());
        return true;
    }
    static nlohmann::json Write(const LoadingSceneEntry& e, SaveContext&) {
        // Enums are stored as their integer values, the form Read expects, so renumbering them
        // would change the meaning of saved data.
        return {{"sceneName", e.sceneName}, {"displayName", e.displayName}, {"description", e.description},
                {"skipKind", static_cast<int>(e.skipKind)}, {"loadingKind", static_cast<int>(e.loadingKind)},
                {"fakeLoadTime", e.fakeLoadTime}, {"backgrounds", e.backgrounds}};
    }
};

ENG_COMPONENT(LoadingScreen) {
    r.Field("scenes", &LoadingScreen::scenes);
    r.Field("defaultSkipKind", &LoadingScreen::defaultSkipKind);
    r.Field("showDescriptions", &LoadingScreen::showDescriptions);
    r.Field("titleText", &LoadingScreen::titleText);
    r.Field("descriptionText", &LoadingScreen::descriptionText);
    r.Field("progressBar", &LoadingScreen::progressBar);
    r.Field("keyHint", &LoadingScreen::keyHint);
    r.Field("backgroundImage", &LoadingScreen::backgroundImage);
    r.Field("panel", &LoadingScreen::panel);
    r.Field("fadeInTime", &LoadingScreen::fadeInTime);
    r.Method("Continue", &LoadingScreen::Continue);
    r.Method("LoadLevel", ArgKind::String, [](LoadingScreen& l, const MethodArg& a) {
        // An argument that does not hold a string is ignored.
        if (auto* s = std::get_if<std::string>(&a)) l.LoadLevel(*s);
    });
}

// Matches the name exactly, and the first of any duplicates wins. The pointer refers into scenes,
// so changing that list can invalidate it.
const LoadingSceneEntry* LoadingScreen::FindEntry(std::string_view sceneName) const {
    for (const auto& e : scenes)
        if (e.sceneName == sceneName) return &e;
    return nullptr;
}

namespace {
Text* TextOf(GameObject* target) { return target ? target->GetComponent<Text>() : nullptr; }
Image* ImageOf(GameObject* target) { return target ? target->GetComponent<Image>() : nullptr; }
}  // namespace

// An installed writer takes over completely, even for an object without a Text widget.
void LoadingScreen::WriteText(GameObject* target, const std::string& text) {
    if (!target) return;
    if (m_textWriter) m_textWriter(*target, text);
    else if (Text* t = TextOf(target)) t->text = text;
}

void LoadingScreen::SetTitleText(std::string text) {
    // The text is kept even without a widget, so title() reports it either way.
    m_title = std::move(text);
    WriteText(titleText.get(), m_title);
}

void LoadingScreen::SetDescriptionText(std::string text) {
    m_description = std::move(text);
    WriteText(descriptionText.get(), m_description);
}

// Each active flag is compared first, so SetActive is called only on a change. The panel stays
// active through Continuing, until the new scene takes over or the state returns to Idle.
void LoadingScreen::ShowOnWidgets() {
    if (Image* bar = ImageOf(progressBar.get())) bar->SetFillAmount(m_shown);
    if (GameObject* hint = keyHint.get())
        if (hint->activeSelf() != m_keyHint) hint->SetActive(m_keyHint);
    if (GameObject* p = panel.get())
        if (p->activeSelf() != (m_state != State::Idle)) p->SetActive(m_state != State::Idle);
}

void LoadingScreen::SetCurrentEntry(const LoadingSceneEntry& entry) {
    // Works on a copy, so later edits to scenes do not affect the load in progress.
    m_current = entry;
    m_background.clear();
    if (!entry.backgrounds.empty())
        m_background = entry.backgrounds[(world().options().seed + m_loads) % entry.backgrounds.size()];
    // An entry without backgrounds leaves the widget's present sprite in place.
    if (Image* image = ImageOf(backgroundImage.get()); image && !m_background.empty())
        image->sprite = world().resources().Load<Texture2D>(m_background);
    SetTitleText(entry.displayName);
    SetDescriptionText(showDescriptions ? entry.description : std::string());
}

LoadingSkipKind LoadingScreen::effectiveSkipKind() const {
    if (m_current.skipKind != LoadingSkipKind::Inherit) return m_current.skipKind;
    // Inherit has nothing further to inherit from at the default level, so it resolves to None.
    return defaultSkipKind == LoadingSkipKind::Inherit ? LoadingSkipKind::None : defaultSkipKind;
}

bool LoadingScreen::BeginLoad() {
    if (m_loadStarted) return false;
    m_loadStarted = true;
    ++m_loads;
    m_state = State::FadeIn;
    m_fade = 0;
    m_elapsed = 0;
    m_shown = 0;
    m_keyHint = false;
    m_keyWait = 0;
    m_keyWaitDone = false;
    m_completeShown = false;
    // A zero fade must skip the FadeIn state, because Advance divides by fadeInTime there.
    if (fadeInTime <= 0) StartSceneLoad();
    return true;
}

bool LoadingScreen::LoadLevel(std::string_view sceneName) {
    // Tested before SetCurrentEntry, so a refused call cannot replace the texts and entry of the
    // running load.
    if (m_loadStarted) return false;
    const LoadingSceneEntry* entry = FindEntry(sceneName);
    if (!entry) return false;
    SetCurrentEntry(*entry);
    return BeginLoad();
}

void LoadingScreen::StartSceneLoad() {
    // Also covers a load without a fade, where no update would have raised the alpha.
    m_fade = 1;
    m_op = m_loadFn ? m_loadFn(m_current.sceneName)
                    : AsyncOp(world().scenes().LoadSceneAsync(m_current.sceneName));
    if (!m_op) {
        LogWarning("LoadingScreen: cannot load scene " + m_current.sceneName);
        m_state = State::Idle;
        // Clearing the flag lets another load be started after this failure.
        m_loadStarted = false;
        return;
    }
    // Held back at once, so the new scene cannot replace this one before the skip kind allows it.
    m_op->allowSceneActivation = false;
    m_state = State::Loading;
}

bool LoadingScreen::AnyKeyDown() {
    if (m_anyKey) return m_anyKey();
    return world().Service<Input>().anyKeyDown();
}

// The one place that releases the held scene. m_loadStarted stays set, so no second load can begin
// while the switch is under way.
void LoadingScreen::Activate() {
    m_state = State::Continuing;
    m_keyHint = false;
    if (m_op) m_op->allowSceneActivation = true;
}

void LoadingScreen::Continue() {
    // Presses in other states are dropped, not remembered for when the load becomes ready.
    if (m_state == State::Ready) Activate();
}

void LoadingScreen::OnUpdate() {
    // Advancing first means the widgets show this update's state, not the previous one.
    Advance();
    ShowOnWidgets();
}

void LoadingScreen::Advance() {
    // Unscaled: a load must go on whatever the time scale of the scene it leaves.
    const float dt = world().time().unscaledDeltaTime;
    switch (m_state) {
        case State::Idle:
        case State::Continuing:
            return;
        case State::FadeIn:
            // With a 0.5 second fade and a 0.1 second frame, each update adds 0.2. The update that
            // reaches 1 also starts the load.
            m_fade = std::min(1.0f, m_fade + dt / fadeInTime);
            if (m_fade >= 1.0f) StartSceneLoad();
            return;
        case State::Loading: {
            m_elapsed += dt;
            // Activation is held, so a real load stops at 0.9: that shows as full.
            const float real = m_op->isDone ? 1.0f : std::min(1.0f, m_op->progress / 0.9f);
            bool ready = real >= 1.0f;
            m_shown = real;
            if (m_current.loadingKind == LoadingKind::Fake) {
                // The bar follows the timer alone: 1.5 of 3 seconds shows 0.5 even if the real
                // load is done. Readiness needs both, so a slow load waits at a full bar.
                const float fake = m_current.fakeLoadTime > 0 ? std::min(1.0f, m_elapsed / m_current.fakeLoadTime) : 1.0f;
                m_shown = fake;
                ready = ready && fake >= 1.0f;
            }
            if (!ready) return;
            m_state = State::Ready;
            switch (effectiveSkipKind()) {
                // Instant continues within this same update, while InstantComplete stays in Ready
                // until the next one so that ShowOnWidgets can draw the full bar.
                case LoadingSkipKind::Instant: Activate(); break;
                case LoadingSkipKind::InstantComplete: m_shown = 1.0f; break;  // a full bar for one frame
                case LoadingSkipKind::Button: break;
                // None and AnyKey both land here and wait for a key.
                default: m_keyHint = true; break;
            }
            return;
        }
        case State::Ready:
            switch (effectiveSkipKind()) {
                case LoadingSkipKind::InstantComplete: Activate(); return;
                // Only Continue() leaves this state for Button; neither keys nor the timer apply.
                case LoadingSkipKind::Button: return;
                // Normally activated already on leaving Loading; this covers an effective kind
                // that becomes Instant while the load is waiting.
                case LoadingSkipKind::Instant: Activate(); return;
                default: break;
            }
            if (AnyKeyDown()) { Activate(); return; }
            // Without a key, the load continues by itself after kKeyWaitSeconds of unscaled time:
            // at 0.25 seconds per frame, on the fourth update spent waiting.
            m_keyWait += dt;
            if (m_keyWait >= kKeyWaitSeconds && !m_keyWaitDone) {
                m_keyWaitDone = true;
                Activate();
            }
            return;
    }
}

}  // namespace eng
