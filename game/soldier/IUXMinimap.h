#pragma once
// The minimap the online level adds to the local soldier through
// PlayerNode::AddUXMinimap (UX_Minimap). Made by the match-screens module's
// maker (SOLDIER_PART); without one the soldier has no minimap.
class IUXMinimap {
public:
    virtual ~IUXMinimap() = default;
    virtual void SetVisibleMinimap(bool bVisible) = 0;

protected:
    IUXMinimap() = default;
    IUXMinimap(const IUXMinimap&) = default;
    IUXMinimap& operator=(const IUXMinimap&) = default;
};
