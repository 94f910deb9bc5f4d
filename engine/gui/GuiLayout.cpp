/*
 * Turns a run of GUILayout calls into rectangles and hands them to the matching GUI controls. In
 * the layout pass each call appends a node to the tree of the open group; the end of an area, or
 * of the pass for the screen, computes that tree's rectangles. The frame's other passes walk the
 * finished trees, each call taking the next stored rectangle, so the calls must repeat in the same
 * order. An entry or group with no match sets mismatch and gets a makeshift rectangle. All of this
 * lives in the current context's LayoutState, whose stack tracks the open groups.
 */
#include "engine/core/Log.h"
#include "engine/gui/GuiContext.h"
#include "engine/gui/GuiLayoutState.h"

#include <algorithm>

namespace eng {
namespace {

constexpr float kScrollMinHeight = 100.0f;

// Flexible space stretches on both axes. For other kinds a fixed size above 0 beats the flag, so a
// node with fixedW 80 stays 80 wide even when stretchW is set.
bool StretchesW(const LayoutNode& n) { return n.kind == LayoutNode::Flexible ? true : (n.stretchW && n.fixedW <= 0); }
bool StretchesH(const LayoutNode& n) { return n.kind == LayoutNode::Flexible ? true : (n.stretchH && n.fixedH <= 0); }
float Lead(const LayoutNode& n, bool horizontal) { return horizontal ? n.margin.left : n.margin.top; }
float Trail(const LayoutNode& n, bool horizontal) { return horizontal ? n.margin.right : n.margin.bottom; }

// Space taken by margins between and around children along the axis.
float MarginsAlong(const std::vector<LayoutNode>& nodes, const LayoutNode& g, bool horizontal) {
    // Margins of neighbours overlap instead of adding up: only the larger one counts. Three
    // children with margins of 4 take 4 + 4 + 4 + 4 = 16, not 24. A group without children takes
    // 0.
    float m = 0;
    for (std::size_t i = 0; i < g.children.size(); ++i) {
        const LayoutNode& c = nodes[g.children[i]];
        if (i == 0) m += Lead(c, horizontal);
        else m += std::max(Trail(nodes[g.children[i - 1]], horizontal), Lead(c, horizontal));
        if (i + 1 == g.children.size()) m += Trail(c, horizontal);
    }
    return m;
}

// Works from the leaves up, because a group's minimum width is built from its children's. A row
// adds widths and margins; a column or scroll view takes its widest child with that child's own
// margins. The result is the width the parent must reserve, where fixedW replaces the minimum.
float CalcW(std::vector<LayoutNode>& nodes, int i) {
    LayoutNode& n = nodes[i];
    if (n.kind == LayoutNode::Group || n.kind == LayoutNode::Scroll) {
        const bool horiz = n.kind == LayoutNode::Group && n.horizontal;
        float w = 0;
        for (int c : n.children) {
            const float cw = CalcW(nodes, c);
            const LayoutNode& ch = nodes[c];
            w = horiz ? w + cw : std::max(w, cw + ch.margin.horizontal());
        }
        LayoutNode& g = nodes[i];
        if (horiz) w += MarginsAlong(nodes, g, true);
        g.contentSize.x = w + g.padding.horizontal();
        // Content never raises a scroll view's minimum width, so wide content scrolls instead of
        // pushing the parent wider. The max keeps a larger minimum already set by an option.
        g.minSize.x = std::max(g.minSize.x, g.kind == LayoutNode::Scroll ? 0.0f : g.contentSize.x);
    }
    LayoutNode& m = nodes[i];
    return m.fixedW > 0 ? m.fixedW : m.minSize.x;
}

// Works from the root down and needs the minimum widths from CalcW: a node accepts the width it is
// given, then divides it among its children.
void SetW(std::vector<LayoutNode>& nodes, int i, float x, float w) {
    nodes[i].rect.x = x;
    nodes[i].rect.width = w;
    LayoutNode& n = nodes[i];
    if (n.kind != LayoutNode::Group && n.kind != LayoutNode::Scroll) return;
    const bool scroll = n.kind == LayoutNode::Scroll;
    const bool horiz = !scroll && n.horizontal;
    // A scroll view's children live in its content space, which starts at 0.
    const float x0 = (scroll ? 0.0f : x) + n.padding.left;
    // The content space is at least as wide as the view, so stretching children fill it, and at
    // least as wide as the content, so nothing is squeezed. A view of 200 over content of 350 lays
    // its children out in 350 less the padding.
    const float inner = std::max(scroll ? std::max(w, n.contentSize.x) : w, 0.0f) - n.padding.horizontal();
    const std::vector<int> kids = n.children;
    if (horiz) {
        float minTotal = MarginsAlong(nodes, n, true);
        int stretchers = 0;
        for (int c : kids) {
            const LayoutNode& ch = nodes[c];
            minTotal += ch.fixedW > 0 ? ch.fixedW : ch.minSize.x;
            stretchers += StretchesW(ch) ? 1 : 0;
        }
        // Two children of 50 with margins of 4 need 50 + 50 + 12 = 112. In a row of 300 that
        // leaves 188, so a single stretching child becomes 238 wide. When room is short the spare
        // is 0 and children keep their minimum, running past the edge.
        const float extra = std::max(0.0f, inner - minTotal);
        const float each = stretchers ? extra / static_cast<float>(stretchers) : 0.0f;
        float cx = x0;
        for (std::size_t k = 0; k < kids.size(); ++k) {
            const LayoutNode& ch = nodes[kids[k]];
            // The gap must follow the same rule as MarginsAlong; otherwise the children would not
            // add up to the inner width.
            cx += k == 0 ? ch.margin.left : std::max(nodes[kids[k - 1]].margin.right, ch.margin.left);
            const float cw = (ch.fixedW > 0 ? ch.fixedW : ch.minSize.x) + (StretchesW(ch) ? each : 0.0f);
            SetW(nodes, kids[k], cx, cw);
            cx += cw;
        }
    } else {
        for (int c : kids) {
            const LayoutNode& ch = nodes[c];
            // Across the axis nothing is shared: each stretching child gets the full inner width
            // less its own margins, but never less than its own width.
            const float avail = inner - ch.margin.horizontal();
            const float own = ch.fixedW > 0 ? ch.fixedW : ch.minSize.x;
            SetW(nodes, c, x0 + ch.margin.left, StretchesW(ch) ? std::max(avail, own) : own);
        }
    }
}

// Same upward walk as CalcW, but it must run after SetW because a wrapped leaf reads its final
// rect.width.
float CalcH(std::vector<LayoutNode>& nodes, int i) {
    LayoutNode& n = nodes[i];
    switch (n.kind) {
    case LayoutNode::Leaf:
        if (n.fixedH > 0) return n.fixedH;
        // The minimum starts as the unwrapped height, so wrapping can only raise it.
        if (n.wrap && n.wrapStyle) n.minSize.y = std::max(n.minSize.y, n.wrapStyle->CalcHeight(n.wrapText, n.rect.width));
        return n.minSize.y;
    case LayoutNode::Space:
    case LayoutNode::Flexible:
        return n.fixedH > 0 ? n.fixedH : n.minSize.y;
    case LayoutNode::Group:
    case LayoutNode::Scroll: {
        const bool horiz = n.kind == LayoutNode::Group && n.horizontal;
        const std::vector<int> kids = n.children;
        float h = 0;
        for (int c : kids) {
            const float chh = CalcH(nodes, c);
            h = horiz ? std::max(h, chh + nodes[c].margin.vertical()) : h + chh;
        }
        LayoutNode& g = nodes[i];
        if (!horiz) h += MarginsAlong(nodes, g, false);
        g.contentSize.y = h + g.padding.vertical();
        // A scroll view asks for its content's height only up to kScrollMinHeight: content of 40
        // asks for 40, content of 900 asks for 100. More height comes from stretching or from
        // options.
        if (g.kind == LayoutNode::Scroll) g.minSize.y = std::max(g.minSize.y, std::min(g.contentSize.y, kScrollMinHeight));
        else g.minSize.y = std::max(g.minSize.y, g.contentSize.y);
        return g.fixedH > 0 ? g.fixedH : g.minSize.y;
    }
    }
    return 0;
}

// Vertical counterpart of SetW: a column shares its spare height among stretching children, while
// a row offers each child its full height. In a column of 600 whose entries need 200, a single
// FlexibleSpace grows to 400.
void SetH(std::vector<LayoutNode>& nodes, int i, float y, float h) {
    nodes[i].rect.y = y;
    nodes[i].rect.height = h;
    LayoutNode& n = nodes[i];
    if (n.kind != LayoutNode::Group && n.kind != LayoutNode::Scroll) return;
    const bool scroll = n.kind == LayoutNode::Scroll;
    const bool horiz = !scroll && n.horizontal;
    const float y0 = (scroll ? 0.0f : y) + n.padding.top;
    // Children are spread over the whole content height, even where the view shows just a part of
    // it.
    const float inner = (scroll ? std::max(h, n.contentSize.y) : h) - n.padding.vertical();
    const std::vector<int> kids = n.children;
    auto own = [&](const LayoutNode& ch) {
        if (ch.fixedH > 0) return ch.fixedH;
        if (ch.kind == LayoutNode::Group || ch.kind == LayoutNode::Scroll) return ch.minSize.y;
        return ch.minSize.y;
    };
    if (!horiz) {
        float minTotal = MarginsAlong(nodes, n, false);
        int stretchers = 0;
        for (int c : kids) {
            minTotal += own(nodes[c]);
            stretchers += StretchesH(nodes[c]) ? 1 : 0;
        }
        const float extra = std::max(0.0f, inner - minTotal);
        const float each = stretchers ? extra / static_cast<float>(stretchers) : 0.0f;
        float cy = y0;
        for (std::size_t k = 0; k < kids.size(); ++k) {
            const LayoutNode& ch = nodes[kids[k]];
            cy += k == 0 ? ch.margin.top : std::max(nodes[kids[k - 1]].margin.bottom, ch.margin.top);
            const float chh = own(ch) + (StretchesH(ch) ? each : 0.0f);
            SetH(nodes, kids[k], cy, chh);
            cy += chh;
        }
    } else {
        for (int c : kids) {
            const LayoutNode& ch = nodes[c];
            const float avail = inner - ch.margin.vertical();
            SetH(nodes, c, y0 + ch.margin.top, StretchesH(ch) ? std::max(avail, own(ch)) : own(ch));
        }
    }
}

// Options apply in the order given, so a later one overrides an earlier one on the same field. The
// minimum options only ever raise minSize. A Width of 0 fixes nothing, since 0 means unset, but
// still turns stretching off.
void ApplyOptions(LayoutNode& n, LayoutOptions options) {
    for (const LayoutOption& o : options) {
        switch (o.kind) {
        case LayoutOption::Width: n.fixedW = o.value; n.stretchW = false; break;
        case LayoutOption::Height: n.fixedH = o.value; n.stretchH = false; break;
        case LayoutOption::MinWidth: n.minSize.x = std::max(n.minSize.x, o.value); break;
        case LayoutOption::MinHeight: n.minSize.y = std::max(n.minSize.y, o.value); break;
        case LayoutOption::ExpandWidth: n.stretchW = o.value != 0; break;
        case LayoutOption::ExpandHeight: n.stretchH = o.value != 0; break;
        }
    }
}

// The style supplies the defaults and the options come last, so the caller's choice wins over the
// style.
LayoutNode LeafFor(const GuiStyle& st, Vec2 size, LayoutOptions options) {
    LayoutNode n;
    n.kind = LayoutNode::Leaf;
    n.minSize = size;
    n.stretchW = st.stretchWidth && st.fixedWidth <= 0;
    n.stretchH = st.stretchHeight && st.fixedHeight <= 0;
    n.fixedW = st.fixedWidth;
    n.fixedH = st.fixedHeight;
    n.margin = st.margin;
    ApplyOptions(n, options);
    return n;
}

LayoutNode TextLeaf(const GuiStyle& st, std::string_view text, LayoutOptions options) {
    LayoutNode n = LeafFor(st, st.CalcSize(text), options);
    if (st.wordWrap) {
        // Wrapped text may shrink to a few letters; its height follows the width.
        n.wrap = true;
        // Style and text are copied because CalcH needs them when the root is computed, after the
        // calling control has returned and its string view may be gone.
        n.wrapStyle = st;
        n.wrapText = std::string(text);
        if (n.fixedW <= 0) n.minSize.x = std::min(n.minSize.x, 50.0f);
    }
    return n;
}

// Groups stretch in width by default but in height only through an option. Without a style,
// padding and margin keep their default values.
LayoutNode GroupNode(bool horizontal, const GuiStyle* st, LayoutOptions options) {
    LayoutNode n;
    n.kind = LayoutNode::Group;
    n.horizontal = horizontal;
    n.stretchW = true;
    if (st) {
        n.padding = st->padding;
        n.margin = st->margin;
    }
    ApplyOptions(n, options);
    return n;
}

LayoutState& Layout() { return GUI::context().layout(); }
bool IsRepaint() { return GUI::event().type == EventType::Repaint; }

}  // namespace

// ---- the cache ------------------------------------------------------------------

void LayoutState::BeginPass(bool isLayout, Vec2 screen) {
    // Must run before the pass's first layout call. It resets the walk, while the trees themselves
    // survive from the layout pass to the passes after it.
    layoutPass = isLayout;
    stack.clear();
    nextRoot = 1;
    mismatch = false;
    lastRect = Rect();
    if (isLayout) {
        roots.clear();
        LayoutRoot screenRoot;
        screenRoot.area = Rect(0, 0, screen.x, screen.y);
        LayoutNode g;
        g.kind = LayoutNode::Group;
        g.stretchW = true;
        screenRoot.nodes.push_back(g);
        roots.push_back(std::move(screenRoot));
    }
    // The screen's frame stays at the bottom of the stack for the whole pass. If no layout pass
    // has built any roots, the stack stays empty and entries return an empty rectangle.
    if (!roots.empty()) stack.push_back({0, 0, 0});
}

void LayoutState::EndPass() {
    // Areas were computed when they ended; the screen root has no end call of its own, so its turn
    // comes here.
    if (layoutPass && !roots.empty()) Compute(roots[0]);
    if (stack.size() > 1) LogWarning("GUILayout: a group or area was begun but not ended in this pass");
    stack.clear();
}

Rect LayoutState::Entry(LayoutNode node) {
    if (stack.empty()) return Rect();
    Frame& f = stack.back();
    // A negative root marks a group or area that had no match. Its entries are stacked under the
    // last rectangle at minimum size: after one at y 20 with height 22, the next starts at y 42.
    if (f.root < 0) return lastRect = Rect(lastRect.x, lastRect.yMax(), node.minSize.x, node.minSize.y);
    LayoutRoot& root = roots[f.root];
    if (layoutPass) {
        LayoutNode& parent = root.nodes[f.node];
        const bool horiz = parent.kind == LayoutNode::Group && parent.horizontal;
        if (node.kind == LayoutNode::Space) {
            // GUILayout::Space sets both axes to the same length, since only the parent knows the
            // direction. In a row, 10 pixels become a fixed width of 10 and height 0; in a column
            // the reverse.
            const float px = node.minSize.x;
            node.minSize = horiz ? Vec2(px, 0) : Vec2(0, px);
            node.fixedW = horiz ? px : 0;
            node.fixedH = horiz ? 0 : px;
        }
        root.nodes.push_back(std::move(node));
        const int idx = static_cast<int>(root.nodes.size()) - 1;
        // The push above may reallocate the nodes and leave the parent reference dangling, so the
        // parent is looked up again by index.
        root.nodes[f.node].children.push_back(idx);
        // Nothing is computed yet, so controls get a placeholder rectangle in the layout pass.
        return Rect(0, 0, 1, 1);
    }
    const LayoutNode& parent = root.nodes[f.node];
    // More entries than the layout pass recorded: the surplus is stacked below the last rectangle
    // instead of reading past the children.
    if (f.next >= parent.children.size()) {
        mismatch = true;
        return lastRect = Rect(lastRect.x, lastRect.yMax(), node.minSize.x, node.minSize.y);
    }
    return lastRect = root.nodes[parent.children[f.next++]].rect;
}

Rect LayoutState::BeginGroup(LayoutNode node) {
    if (stack.empty()) return Rect();
    Frame& f = stack.back();
    if (layoutPass && f.root >= 0) {
        Entry(std::move(node));
        // Entry has just appended the group, so it is the last node; the new frame collects the
        // children that follow under it.
        const int idx = static_cast<int>(roots[f.root].nodes.size()) - 1;
        stack.push_back({f.root, idx, 0});
        return Rect(0, 0, 1, 1);
    }
    if (f.root >= 0) {
        const LayoutNode& parent = roots[f.root].nodes[f.node];
        if (f.next < parent.children.size()) {
            const int idx = parent.children[f.next];
            // Only a group of the same kind counts as a match. Otherwise next does not advance,
            // and the recorded child remains available to the parent's following calls.
            if (roots[f.root].nodes[idx].kind == node.kind) {
                ++f.next;
                // The root index is copied because pushing a frame may reallocate the stack and
                // invalidate f.
                const int root = f.root;
                stack.push_back({root, idx, 0});
                return lastRect = roots[root].nodes[idx].rect;
            }
        }
    }
    mismatch = true;
    // A frame is pushed even without a match, so the End call that follows pops this one and not
    // the parent.
    stack.push_back({-1, 0, 0});
    return lastRect;
}

void LayoutState::EndGroup() {
    // The bottom frame belongs to the screen and must remain, or later entries in the pass would
    // have nowhere to go.
    if (stack.size() <= 1) {
        LogWarning("GUILayout: End without a matching Begin");
        return;
    }
    stack.pop_back();
}

// An area gets a tree of its own and takes no room in the group around it.
Rect LayoutState::BeginRoot(Rect area) {
    if (layoutPass) {
        LayoutRoot r;
        r.area = area;
        LayoutNode g;
        g.kind = LayoutNode::Group;
        g.stretchW = true;
        r.nodes.push_back(g);
        roots.push_back(std::move(r));
        stack.push_back({static_cast<int>(roots.size()) - 1, 0, 0});
        return area;
    }
    // Areas have no key; they are matched by the order in which they begin, counting from 1
    // because root 0 is the screen.
    const int idx = nextRoot++;
    if (idx < static_cast<int>(roots.size())) {
        stack.push_back({idx, 0, 0});
        lastRect = Rect(0, 0, 0, 0);
    } else {
        mismatch = true;
        stack.push_back({-1, 0, 0});
    }
    return area;
}

void LayoutState::EndRoot() {
    if (stack.size() <= 1) {
        LogWarning("GUILayout: EndArea without a BeginArea");
        return;
    }
    const Frame f = stack.back();
    stack.pop_back();
    if (layoutPass && f.root >= 0) Compute(roots[f.root]);
}

// Null when nothing is open or the open group had no match. The pointer is valid only until
// another node or root is added.
const LayoutNode* LayoutState::CurrentGroupNode() const {
    if (stack.empty() || stack.back().root < 0) return nullptr;
    return &roots[stack.back().root].nodes[stack.back().node];
}

// The order of the four steps matters: minimum widths, final widths, then heights that may depend
// on those widths, then final heights. The root takes exactly the size of its area, whatever its
// content needs.
void LayoutState::Compute(LayoutRoot& root) {
    auto& nodes = root.nodes;
    if (nodes.empty()) return;
    CalcW(nodes, 0);
    SetW(nodes, 0, root.area.x, root.area.width);
    CalcH(nodes, 0);
    SetH(nodes, 0, root.area.y, root.area.height);
}

// ---- GUILayout ------------------------------------------------------------------

void GUILayout::BeginArea(Rect r) {
    // The GUI group moves the origin to the area's corner, which is why the layout root starts at
    // 0, 0.
    GUI::BeginGroup(r);
    Layout().BeginRoot(Rect(0, 0, r.width, r.height));
}

void GUILayout::EndArea() {
    Layout().EndRoot();
    GUI::EndGroup();
}

void GUILayout::BeginHorizontal(LayoutOptions options) { Layout().BeginGroup(GroupNode(true, nullptr, options)); }
void GUILayout::BeginHorizontal(StyleArg style, LayoutOptions options) {
    const GuiStyle& st = style.Resolve();
    const Rect r = Layout().BeginGroup(GroupNode(true, &st, options));
    // Only the repaint pass has something to draw here, and by then the group's rectangle is
    // known.
    if (IsRepaint()) GUI::Box(r, {}, st);
}
void GUILayout::EndHorizontal() { Layout().EndGroup(); }
void GUILayout::BeginVertical(LayoutOptions options) { Layout().BeginGroup(GroupNode(false, nullptr, options)); }
void GUILayout::BeginVertical(StyleArg style, LayoutOptions options) {
    const GuiStyle& st = style.Resolve();
    const Rect r = Layout().BeginGroup(GroupNode(false, &st, options));
    if (IsRepaint()) GUI::Box(r, {}, st);
}
void GUILayout::EndVertical() { Layout().EndGroup(); }

Vec2 GUILayout::BeginScrollView(Vec2 scroll, LayoutOptions options) {
    LayoutNode n;
    n.kind = LayoutNode::Scroll;
    n.stretchW = true;
    n.stretchH = true;
    n.margin = GUI::skin().scrollView.margin;
    n.padding = GUI::skin().scrollView.padding;
    ApplyOptions(n, options);
    LayoutState& L = Layout();
    const Rect r = L.BeginGroup(std::move(n));
    Vec2 content(r.width, r.height);
    // The content is at least as large as the view: a view of 200 by 100 over content of 180 by
    // 400 gives 200 by 400. In the layout pass the content size is not known yet, and without a
    // match there is no node, so the view's own size is used.
    if (const LayoutNode* g = L.CurrentGroupNode(); g && !L.layoutPass) content = glm::max(content, g->contentSize);
    return GUI::BeginScrollView(r, scroll, Rect(0, 0, content.x, content.y));
}

void GUILayout::EndScrollView() {
    Layout().EndGroup();
    GUI::EndScrollView();
}

void GUILayout::Space(float pixels) {
    LayoutNode n;
    n.kind = LayoutNode::Space;
    n.minSize = Vec2(pixels, pixels);
    Layout().Entry(std::move(n));
}

void GUILayout::FlexibleSpace() {
    LayoutNode n;
    n.kind = LayoutNode::Flexible;
    Layout().Entry(std::move(n));
}

void GUILayout::Label(std::string_view text, LayoutOptions options) { Label(text, "label", options); }
void GUILayout::Label(std::string_view text, StyleArg style, LayoutOptions options) {
    const GuiStyle& st = style.Resolve();
    // The leaf is built in every pass, but only the layout pass stores it; later passes use it
    // just for its size when no recorded entry is left.
    const Rect r = Layout().Entry(TextLeaf(st, text, options));
    GUI::Label(r, text, st);
}

void GUILayout::Box(std::string_view text, LayoutOptions options) { Box(text, "box", options); }
void GUILayout::Box(std::string_view text, StyleArg style, LayoutOptions options) {
    const GuiStyle& st = style.Resolve();
    const Rect r = Layout().Entry(TextLeaf(st, text, options));
    GUI::Box(r, text, st);
}

bool GUILayout::Button(std::string_view text, LayoutOptions options) { return Button(text, "button", options); }
bool GUILayout::Button(std::string_view text, StyleArg style, LayoutOptions options) {
    const GuiStyle& st = style.Resolve();
    const Rect r = Layout().Entry(TextLeaf(st, text, options));
    return GUI::Button(r, text, st);
}

std::string GUILayout::TextField(std::string_view text, LayoutOptions options) {
    return TextField(text, -1, "textfield", options);
}
std::string GUILayout::TextField(std::string_view text, int maxLength, StyleArg style, LayoutOptions options) {
    const GuiStyle& st = style.Resolve();
    // Uses a plain leaf, so the field does not wrap. Empty text is measured as one letter to keep
    // the field from shrinking to its padding.
    LayoutNode n = LeafFor(st, st.CalcSize(text.empty() ? std::string_view("W") : text), options);
    const Rect r = Layout().Entry(std::move(n));
    return GUI::TextField(r, text, maxLength, st);
}

Rect GUILayout::GetRect(Vec2 size, StyleArg style, LayoutOptions options) {
    // Reserves room without drawing anything, for callers that place their own content.
    return Layout().Entry(LeafFor(style.Resolve(), size, options));
}

}  // namespace eng
