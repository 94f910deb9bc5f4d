#pragma once
// The automatic layout cache: the layout pass records a tree of entries per
// root (the screen and each area) and computes their rectangles; the other
// passes of the frame walk the same trees in call order.
#include "engine/gui/Gui.h"
#include "engine/gui/GuiStyle.h"

#include <optional>
#include <string>
#include <vector>

namespace eng {

struct LayoutNode {
    enum Kind { Leaf, Space, Flexible, Group, Scroll } kind = Leaf;
    bool horizontal = false;
    Vec2 minSize{0};
    float fixedW = 0, fixedH = 0;
    bool stretchW = false, stretchH = false;
    RectOffset margin, padding;
    // Wrapped text: its height depends on the width given.
    bool wrap = false;
    std::optional<GuiStyle> wrapStyle;
    std::string wrapText;
    std::vector<int> children;
    Rect rect;
    Vec2 contentSize{0};  // scroll views
};

struct LayoutRoot {
    Rect area;  // local rectangle of the root group (0, 0, w, h)
    std::vector<LayoutNode> nodes;  // nodes[0] is the root group
};

struct LayoutState {
    bool layoutPass = false;
    std::vector<LayoutRoot> roots;  // roots[0] is the screen
    struct Frame {
        int root;
        int node;
        std::size_t next = 0;
    };
    std::vector<Frame> stack;
    int nextRoot = 0;
    Rect lastRect;
    bool mismatch = false;

    void BeginPass(bool isLayout, Vec2 screen);
    void EndPass();

    // Layout pass: adds an entry to the open group. Others: its rectangle.
    Rect Entry(LayoutNode node);
    Rect BeginGroup(LayoutNode node);
    void EndGroup();
    Rect BeginRoot(Rect area);
    void EndRoot();
    const LayoutNode* CurrentGroupNode() const;

    static void Compute(LayoutRoot& root);
};

}  // namespace eng
