/*
 * Drives the immediate-mode GUI passes of a world and implements the controls drawn in them. A
 * frame hook gathers events and hands each to RunPass, which resets the shared pass state, lets
 * components run and closes the pass. The static GUI functions work on the context of the current
 * world: they read its event, claim it by marking it used, and remember a pressed or focused
 * control by id between passes. On repaint, drawing is both recorded as commands and turned into
 * triangles, which go to the sink when the pass ends.
 */
#include "engine/gui/GuiContext.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/GuiLayoutState.h"
#include "engine/input/Input.h"
#include "engine/text/TextSystem.h"
#include "engine/text/Utf8.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace eng {
namespace {

// An empty optional means no limit, so the other rectangle wins. Rectangles that don't meet give a
// zero size instead of an empty optional, so "nothing visible" is never mistaken for "no
// clipping": x ranges 0 to 10 and 20 to 30 give x 20, width 0.
std::optional<Rect> Intersect(std::optional<Rect> a, std::optional<Rect> b) {
    if (!a) return b;
    if (!b) return a;
    const float x0 = std::max(a->x, b->x), y0 = std::max(a->y, b->y);
    const float x1 = std::min(a->xMax(), b->xMax()), y1 = std::min(a->yMax(), b->yMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The fourth component is 1 so that translation counts. There is no perspective divide, so the
// matrix is expected to be affine.
Vec2 Apply(const Mat4& m, Vec2 p) {
    const Vec4 r = m * Vec4(p.x, p.y, 0.0f, 1.0f);
    return {r.x, r.y};
}

}  // namespace

GuiContext::GuiContext(World& world) : m_world(world), m_layout(std::make_unique<LayoutState>()) {
    m_hook = world.AddHook(FrameStep::Gui, [this] {
        std::vector<GuiEvent> events;
        if (m_pollInput) events = CollectInputEvents();
        events.insert(events.end(), m_queued.begin(), m_queued.end());
        // Cleared before the passes run, so events queued by component code during them wait for
        // the next frame.
        m_queued.clear();
        RunFrame(std::move(events));
    }, 100);
    m_sink = [this](const GuiDrawList& list) { m_world.Service<Canvas2D>().Draw(list); };
}

// The hook captures this, so it must not outlive the context.
GuiContext::~GuiContext() { m_world.RemoveHook(m_hook); }

Vec2 GuiContext::screenSize() const {
    if (m_screenOverride) return *m_screenOverride;
    const Screen& s = m_world.Service<Screen>();
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

std::vector<GuiEvent> GuiContext::CollectInputEvents() {
    std::vector<GuiEvent> out;
    Input& in = m_world.Service<Input>();
    const float h = screenSize().y;
    const Vec2 raw = in.mousePosition();
    // Input measures y from the bottom and the GUI from the top. With a height of 600, a raw y of
    // 100 becomes 500; the movement's y is negated below for the same reason.
    const Vec2 pos(raw.x, h - raw.y);
    const Vec2 d = in.mouseDelta();
    // One move or drag per frame carrying the whole frame's movement, at the
    // final position, before this frame's presses and releases.
    if (d.x != 0 || d.y != 0) {
        GuiEvent e = GuiEvent::Of(EventType::MouseMove, pos);
        e.delta = Vec2(d.x, -d.y);
        for (int b = 0; b < 3; ++b) {
            // A button released this frame still counts, because it was held while the mouse
            // moved. A button that only went down this frame doesn't, since its press is sent
            // after the move. The lowest matching button names the drag.
            const bool heldBefore = (in.GetMouseButton(b) && !in.GetMouseButtonDown(b)) || in.GetMouseButtonUp(b);
            if (heldBefore) { e.type = EventType::MouseDrag; e.button = b; break; }
        }
        out.push_back(e);
    }
    // Presses go out before releases, so a click that starts and ends within one frame still
    // reaches the controls in the right order.
    for (int b = 0; b < 3; ++b)
        if (in.GetMouseButtonDown(b)) { GuiEvent e = GuiEvent::Of(EventType::MouseDown, pos); e.button = b; out.push_back(e); }
    for (int b = 0; b < 3; ++b)
        if (in.GetMouseButtonUp(b)) { GuiEvent e = GuiEvent::Of(EventType::MouseUp, pos); e.button = b; out.push_back(e); }
    const Vec2 scroll = in.mouseScrollDelta();
    if (scroll.x != 0 || scroll.y != 0) {
        GuiEvent e = GuiEvent::Of(EventType::ScrollWheel, pos);
        // The sign flip makes a positive input y lower the scroll offset in BeginScrollView.
        e.delta = Vec2(scroll.x, -scroll.y);
        out.push_back(e);
    }
    // Every press and release once, so code reading keys in the GUI sees
    // one event per press; typed text follows as separate character events.
    for (const KeyChange& k : in.keyChanges()) {
        GuiEvent e = GuiEvent::Of(k.down ? EventType::KeyDown : EventType::KeyUp, pos);
        e.key = k.key;
        out.push_back(e);
    }
    for (char32_t c : DecodeUtf8(in.inputString())) {
        GuiEvent e = GuiEvent::Of(EventType::KeyDown, pos);
        e.character = c;
        out.push_back(e);
    }
    return out;
}

void GuiContext::RunFrame(std::vector<GuiEvent> events) {
    // With no events, the layout pass reuses the mouse position left by the previous frame.
    // Otherwise it takes the first event's, and the repaint gets the last one's.
    RunPass(GuiEvent::Of(EventType::Layout, events.empty() ? event.mousePosition : events.front().mousePosition));
    Vec2 last = event.mousePosition;
    for (GuiEvent& e : events) {
        last = e.mousePosition;
        RunPass(std::move(e));
    }
    RunPass(GuiEvent::Of(EventType::Repaint, last));
}

void GuiContext::RunPass(GuiEvent e) {
    // Kept apart because event.type can turn to Used during the pass, while the checks after the
    // dispatch need the kind the pass began with.
    const EventType type = e.type;
    event = std::move(e);
    BeginPass();
    const bool repaint = type == EventType::Repaint;
    if (repaint) {
        m_draw.Clear();
        m_recorder.BeginRepaint();
    }
    // Each component starts from the default tint, matrix, skin and enabled
    // state, whatever the one before it left behind.
    m_world.DispatchGui([this] { ResetDrawState(); });
    // A release nobody claimed ends any press in progress.
    if (type == EventType::MouseUp && event.type != EventType::Used) hotControl = 0;
    EndPass();
    if (repaint) {
        m_recorder.EndRepaint();
        if (m_sink) m_sink(m_draw);
    }
}

void GuiContext::ResetDrawState() {
    skin.reset();
    color = Color::White();
    enabled = true;
    matrix = Mat4(1.0f);
}

void GuiContext::BeginPass() {
    m_inPass = true;
    // Ids restart in each pass, so a control is recognised in hotControl or keyboardControl only
    // if the same controls ask for ids in the same order in every pass. Skipping a control in some
    // passes shifts the ids after it.
    m_nextId = 0;
    ResetDrawState();
    changed = false;
    m_groups.clear();
    m_layout->BeginPass(event.type == EventType::Layout, screenSize());
}

void GuiContext::EndPass() {
    m_layout->EndPass();
    if (!m_groups.empty()) {
        LogWarning("GUI: a group was begun but not ended in this pass");
        m_groups.clear();
    }
    m_inPass = false;
    ++m_passes;
}

// ---- groups -------------------------------------------------------------------

void GuiContext::PushGroup(Rect r, Vec2 scroll) {
    const Vec2 base = groupOffset();
    const Rect inClip(r.x + base.x, r.y + base.y, r.width, r.height);
    Group g;
    // The offset turns group coordinates into clip space. A top-level group at (100, 50) scrolled
    // by (0, 30) gets offset (100, 20), so its local point (0, 30) lands on the group's top edge
    // at y 50.
    g.offset = inClip.position() - scroll;
    // Cutting against the parent's clip keeps a nested group inside it. Scroll moves the content
    // but not the clip.
    g.clip = Intersect(clip(), inClip);
    m_groups.push_back(g);
}

void GuiContext::PopGroup() {
    if (m_groups.empty()) {
        LogWarning("GUI: EndGroup without a BeginGroup");
        return;
    }
    m_groups.pop_back();
}

Vec2 GuiContext::groupOffset() const { return m_groups.empty() ? Vec2(0) : m_groups.back().offset; }
std::optional<Rect> GuiContext::clip() const { return m_groups.empty() ? std::nullopt : m_groups.back().clip; }

Rect GuiContext::ToClipSpace(Rect local) const {
    const Vec2 o = groupOffset();
    return {local.x + o.x, local.y + o.y, local.width, local.height};
}

// Drawing adds group offsets first and applies the matrix last, so the inverse matrix takes the
// mouse back to the space in which clips and offset rectangles are compared. This needs an
// invertible matrix.
Vec2 GuiContext::MouseInClipSpace() const { return Apply(glm::inverse(matrix), event.mousePosition); }

bool GuiContext::MouseOver(Rect local) const {
    const Vec2 p = MouseInClipSpace();
    // Parts of a control that are cut off by its group don't react to the mouse.
    if (auto c = clip(); c && !c->Contains(p)) return false;
    return ToClipSpace(local).Contains(p);
}

// ---- drawing ------------------------------------------------------------------

const Texture2D* GuiContext::LoadTexture(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = m_textures.find(path);
    // The load result is stored whatever it is, so a null one is also reused without asking for
    // the path again.
    if (it == m_textures.end()) it = m_textures.emplace(path, m_world.resources().Load<Texture2D>(path)).first;
    return it->second.get();
}

// Takes r in clip space. The clip cuts the rectangle before the matrix is applied, so a rotated
// group clips along its own rotated edges. The shifts move the top and bottom edges sideways,
// which slants the quad.
void GuiContext::DrawQuad(const Texture2D* tex, Rect r, Rect uv, Color c, float topShift, float bottomShift) {
    if (r.width <= 0 || r.height <= 0 || c.a <= 0) return;
    if (auto cl = clip()) {
        auto cut = Intersect(*cl, r);
        if (cut->width <= 0 || cut->height <= 0) return;
        if (*cut != r) {
            // The texture part shrinks in step with the rectangle, so the picture is cut and not
            // squeezed. A quad from x 0 to 100 cut to start at 25, with uv 0 to 1, starts at u
            // 0.25 and keeps a width of 0.75.
            const float u0 = uv.x + (cut->x - r.x) / r.width * uv.width;
            const float v0 = uv.y + (cut->y - r.y) / r.height * uv.height;
            const Rect nuv(u0, v0, cut->width / r.width * uv.width, cut->height / r.height * uv.height);
            // Shifts scale with the part of the height kept.
            const float t = topShift + (bottomShift - topShift) * (cut->y - r.y) / r.height;
            const float b = topShift + (bottomShift - topShift) * (cut->yMax() - r.y) / r.height;
            r = *cut;
            uv = nuv;
            topShift = t;
            bottomShift = b;
        }
    }
    const Vec2 p0 = Apply(matrix, {r.x + topShift, r.y});
    const Vec2 p1 = Apply(matrix, {r.xMax() + topShift, r.y});
    const Vec2 p2 = Apply(matrix, {r.xMax() + bottomShift, r.yMax()});
    const Vec2 p3 = Apply(matrix, {r.x + bottomShift, r.yMax()});
    // Two triangles that share the diagonal from p0 to p2.
    const Vertex2D v[6] = {
        {p0, {uv.x, uv.y}, c}, {p1, {uv.xMax(), uv.y}, c}, {p2, {uv.xMax(), uv.yMax()}, c},
        {p0, {uv.x, uv.y}, c}, {p2, {uv.xMax(), uv.yMax()}, c}, {p3, {uv.x, uv.yMax()}, c},
    };
    m_draw.AddTriangles(tex, v, 6);
}

namespace {
// Takes the box around all four transformed corners, because under rotation any of them can be the
// outermost.
Rect Bounds(const Mat4& m, Rect r) {
    const Vec2 pts[4] = {Apply(m, {r.x, r.y}), Apply(m, {r.xMax(), r.y}), Apply(m, {r.xMax(), r.yMax()}),
                         Apply(m, {r.x, r.yMax()})};
    Vec2 lo = pts[0], hi = pts[0];
    for (const Vec2& p : pts) { lo = glm::min(lo, p); hi = glm::max(hi, p); }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

void GuiContext::DrawStyle(Rect local, std::string_view text, const GuiStyle& style, DrawKind kind, bool hover,
                           bool active, bool focused, int controlId) {
    const Rect r = ToClipSpace(local);
    DrawCommand cmd;
    cmd.kind = kind;
    cmd.rect = r;
    cmd.screenBounds = Bounds(matrix, r);
    cmd.clip = clip();
    cmd.text = std::string(text);
    cmd.style = style.name;
    cmd.color = color;
    cmd.hover = hover;
    cmd.active = active;
    cmd.matrix = matrix;
    (void)controlId;
    // Recorded ahead of the early returns below, so a control without text, or drawn with no font,
    // still appears in the recording.
    m_recorder.Add(std::move(cmd));

    // Focus wins over pressed, and pressed over hover, when several apply.
    const GuiStyleState& st = focused ? style.focused : active ? style.active : hover ? style.hover : style.normal;
    if (st.background.a > 0) DrawQuad(LoadTexture(st.backgroundPath), r, {0, 0, 1, 1}, st.background * color);
    if (text.empty()) return;
    TextSystem& ts = m_world.Service<TextSystem>();
    FontAtlas* font = ts.font();
    if (!font) return;
    const Rect content = style.padding.Remove(r);
    TextLayoutResult laid = ts.Layout(text, style.textStyle(), content);
    const Texture2D* atlas = font->texture().get();
    const Color tc = st.textColor * color;
    // Narrows the clip to the padded content while glyphs are drawn. The group is pushed directly
    // because content is already in clip space; PushGroup would add the group offset a second
    // time. The pop after the loop must keep the same condition.
    if (style.clipping == TextClipping::Clip) {
        Group g{groupOffset(), Intersect(clip(), content)};
        m_groups.push_back(g);
    }
    for (const GlyphQuad& q : laid.quads) DrawQuad(atlas, q.rect, q.uv, tc, q.topShift, q.bottomShift);
    if (style.clipping == TextClipping::Clip) m_groups.pop_back();
}

void GuiContext::DrawTexture(Rect local, const Texture2D* tex, ScaleMode mode, bool alphaBlend, float aspect) {
    const Rect r = ToClipSpace(local);
    DrawCommand cmd;
    cmd.kind = DrawKind::Texture;
    cmd.rect = r;
    cmd.screenBounds = Bounds(matrix, r);
    cmd.clip = clip();
    cmd.color = color;
    cmd.texture = tex;
    cmd.texturePath = tex ? tex->path() : std::string();
    cmd.scaleMode = mode;
    cmd.matrix = matrix;
    Rect drawn = r;
    Rect uv(0, 0, 1, 1);
    // Empty textures or rectangles skip the aspect sums, which would divide by zero, and keep the
    // stretched defaults.
    if (tex && tex->width > 0 && tex->height > 0 && r.width > 0 && r.height > 0) {
        const float img = aspect > 0 ? aspect : static_cast<float>(tex->width) / static_cast<float>(tex->height);
        const float box = r.width / r.height;
        if (mode == ScaleMode::ScaleToFit) {
            // A wider picture fills the width and is centred vertically: aspect 2 in a 100 by 100
            // box gives height 50, placed 25 down.
            if (img > box) {
                const float h = r.width / img;
                drawn = Rect(r.x, r.y + (r.height - h) * 0.5f, r.width, h);
            } else {
                const float w = r.height * img;
                drawn = Rect(r.x + (r.width - w) * 0.5f, r.y, w, r.height);
            }
        } else if (mode == ScaleMode::ScaleAndCrop) {
            // Here the box stays full and the texture is trimmed instead: aspect 2 in a square box
            // shows the middle half, u from 0.25 to 0.75.
            if (img > box) {
                const float u = box / img;
                uv = Rect((1 - u) * 0.5f, 0, u, 1);
            } else {
                const float v = img / box;
                uv = Rect(0, (1 - v) * 0.5f, 1, v);
            }
        }
    }
    cmd.uv = uv;
    cmd.drawn = drawn;
    (void)alphaBlend;  // the 2D canvas always blends; opaque pictures look the same
    m_recorder.Add(std::move(cmd));
    // A null texture is recorded but draws nothing.
    if (tex) DrawQuad(tex, drawn, uv, color);
}

// ---- facade -------------------------------------------------------------------

const GuiStyle& StyleArg::Resolve() const {
    // A style given directly wins. A name is looked up in the skin set at the time of the call,
    // and since StyleArg holds only a pointer or a view, its source must still be alive here.
    if (m_style) return *m_style;
    return GUI::skin().GetStyle(m_name);
}

GuiContext& GUI::Install(World& world) { return world.Service<GuiContext>(); }
GuiContext& GUI::context() { return World::current().Service<GuiContext>(); }
GuiEvent& GUI::event() { return context().event; }
const GuiSkin& GUI::skin() { return context().currentSkin(); }
void GUI::SetSkin(std::shared_ptr<const GuiSkin> skin) { context().skin = std::move(skin); }
Color GUI::color() { return context().color; }
void GUI::SetColor(Color c) { context().color = c; }
bool GUI::enabled() { return context().enabled; }
void GUI::SetEnabled(bool on) { context().enabled = on; }
bool GUI::changed() { return context().changed; }
void GUI::SetChanged(bool on) { context().changed = on; }
Mat4 GUI::matrix() { return context().matrix; }
void GUI::SetMatrix(const Mat4& m) { context().matrix = m; }
int GUI::GetControlID() { return context().NextControlId(); }
int GUI::hotControl() { return context().hotControl; }
int GUI::keyboardControl() { return context().keyboardControl; }
bool GUI::MouseOver(Rect r) { return context().MouseOver(r); }

void GUI::RotateAroundPivot(float degrees, Vec2 pivot) {
    GuiContext& c = context();
    // The pivot is given in group coordinates, while the matrix works on clip space, so the group
    // offset is added first.
    const Vec2 p = pivot + c.groupOffset();
    Mat4 t = glm::translate(Mat4(1.0f), Vec3(p, 0.0f));
    t = glm::rotate(t, glm::radians(degrees), Vec3(0, 0, 1));
    t = glm::translate(t, Vec3(-p, 0.0f));
    // The steps in t act from last to first: move the pivot to the origin, rotate, move back.
    // Placing t on the left applies it after the matrix already set, so the pivot refers to the
    // already transformed result.
    c.matrix = t * c.matrix;
}

void GUI::ScaleAroundPivot(Vec2 scale, Vec2 pivot) {
    GuiContext& c = context();
    const Vec2 p = pivot + c.groupOffset();
    Mat4 t = glm::translate(Mat4(1.0f), Vec3(p, 0.0f));
    t = glm::scale(t, Vec3(scale, 1.0f));
    t = glm::translate(t, Vec3(-p, 0.0f));
    // Combined in the same order as in RotateAroundPivot, so successive calls add up.
    c.matrix = t * c.matrix;
}

void GUI::Box(Rect r, std::string_view text, StyleArg style) {
    GuiContext& c = context();
    // Takes no control id, so adding or removing a box leaves the ids of other controls alone.
    if (c.event.type == EventType::Repaint) c.DrawStyle(r, text, style.Resolve(), DrawKind::Box, false, false, false, 0);
}

void GUI::Label(Rect r, std::string_view text, StyleArg style) {
    GuiContext& c = context();
    if (c.event.type == EventType::Repaint) c.DrawStyle(r, text, style.Resolve(), DrawKind::Label, false, false, false, 0);
}

bool GUI::Button(Rect r, std::string_view text, StyleArg style) {
    GuiContext& c = context();
    // Taken in every pass, even when disabled, to keep later ids steady.
    const int id = c.NextControlId();
    GuiEvent& e = c.event;
    switch (e.type) {
    case EventType::MouseDown:
        if (c.enabled && e.button == 0 && c.MouseOver(r)) {
            c.hotControl = id;
            e.Use();
        }
        break;
    case EventType::MouseDrag:
        if (c.hotControl == id) e.Use();
        break;
    case EventType::MouseUp:
        // The control that took the press gets the release wherever the mouse is. Letting go
        // outside r uses the event but returns false, so dragging off cancels the click.
        if (c.hotControl == id) {
            c.hotControl = 0;
            e.Use();
            if (c.MouseOver(r)) {
                c.changed = true;
                return true;
            }
        }
        break;
    case EventType::Repaint: {
        // While another control is held, this one shows no hover.
        const bool over = c.enabled && c.MouseOver(r) && (c.hotControl == 0 || c.hotControl == id);
        c.DrawStyle(r, text, style.Resolve(), DrawKind::Button, over, c.hotControl == id, false, id);
        break;
    }
    default:
        break;
    }
    return false;
}

// Keeps no text of its own: the edited string is returned, and the caller must pass it back in the
// next pass or the typing is lost.
std::string GUI::TextField(Rect r, std::string_view text, int maxLength, StyleArg style) {
    GuiContext& c = context();
    const int id = c.NextControlId();
    GuiEvent& e = c.event;
    std::string value(text);
    switch (e.type) {
    case EventType::MouseDown:
        if (c.enabled && c.MouseOver(r)) {
            // hotControl lasts until the release, while keyboardControl keeps the typing focus
            // after it.
            c.hotControl = id;
            c.keyboardControl = id;
            e.Use();
        } else if (c.keyboardControl == id) {
            // A press elsewhere drops the focus without using the event, so a later control can
            // still claim it.
            c.keyboardControl = 0;
        }
        break;
    case EventType::MouseUp:
        if (c.hotControl == id) { c.hotControl = 0; e.Use(); }
        break;
    case EventType::KeyDown:
        if (c.keyboardControl != id || !c.enabled) break;
        // Control characters are left out here; backspace and return are handled through their key
        // names below.
        if (e.character >= 0x20 && e.character != 0x7F) {
            // The limit counts code points and not bytes, and a negative limit means none. At the
            // limit the character is dropped, but the event is still used.
            if (maxLength < 0 || CountCodepoints(value) < static_cast<std::size_t>(maxLength)) {
                AppendUtf8(value, e.character);
                c.changed = true;
            }
            e.Use();
        } else if (e.key == "backspace") {
            if (!value.empty()) { PopLastCodepoint(value); c.changed = true; }
            e.Use();
        } else if (e.key == "return" || e.key == "escape") {
            c.keyboardControl = 0;
            e.Use();
        }
        break;
    case EventType::Repaint: {
        const bool focused = c.keyboardControl == id;
        // The bar marking the caret is added only to the drawn text, never to the returned value.
        c.DrawStyle(r, focused ? value + "|" : value, style.Resolve(), DrawKind::TextField, c.MouseOver(r), false,
                    focused, id);
        break;
    }
    default:
        break;
    }
    return value;
}

void GUI::DrawTexture(Rect r, const Texture2D* texture, ScaleMode mode, bool alphaBlend, float imageAspect) {
    GuiContext& c = context();
    if (c.event.type == EventType::Repaint) c.DrawTexture(r, texture, mode, alphaBlend, imageAspect);
}

void GUI::BeginGroup(Rect r) { context().PushGroup(r); }
void GUI::EndGroup() { context().PopGroup(); }

Vec2 GUI::BeginScrollView(Rect position, Vec2 scroll, Rect view) {
    GuiContext& c = context();
    // The furthest scroll is the content size beyond the window: a view 300 high in a window of
    // 100 can scroll 200, and a smaller view 0.
    const Vec2 maxScroll(std::max(0.0f, view.width - position.width), std::max(0.0f, view.height - position.height));
    GuiEvent& e = c.event;
    if (e.type == EventType::ScrollWheel && c.MouseOver(position)) {
        scroll += e.delta * 20.0f;
        e.Use();
    }
    // Done in every pass, so an offset stored by the caller is pulled back when the content
    // shrinks.
    scroll = glm::clamp(scroll, Vec2(0), maxScroll);
    if (e.type == EventType::Repaint && maxScroll.y > 0) {
        // A thin bar on the right edge shows the visible part.
        const float frac = position.height / view.height;
        // For a window of 100 and a view of 300 the bar is about 33 high; at the full scroll of
        // 200 it starts about 67 down, so its end meets the window's bottom edge.
        const float barH = std::max(8.0f, position.height * frac);
        const float barY = position.y + (position.height - barH) * (scroll.y / maxScroll.y);
        const Rect bar = c.ToClipSpace(Rect(position.xMax() - 4, barY, 4, barH));
        c.DrawQuad(nullptr, bar, {0, 0, 1, 1}, Color(1, 1, 1, 0.4f) * c.color);
    }
    // Pushed after the bar is drawn, so the bar doesn't move with the content.
    c.PushGroup(position, scroll);
    return scroll;
}

// Scroll views share the stack with plain groups, so the two must be closed in the reverse of the
// order they were opened.
void GUI::EndScrollView() { context().PopGroup(); }

Vec2 GUI::CalcSize(std::string_view text, StyleArg style) { return style.Resolve().CalcSize(text); }

}  // namespace eng
