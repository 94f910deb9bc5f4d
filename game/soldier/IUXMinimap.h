#pragma once
// The minimap the online level adds to the local soldier through
// PlayerNode::AddUXMinimap (UX_Minimap). Attached by interface (the online
// module registers it with Implements); without one the soldier has no minimap.
#include <string_view>

class IUXMinimap {
public:
    static constexpr std::string_view kPartner = "UX_Minimap";
    virtual ~IUXMinimap() = default;
    virtual void SetVisibleMinimap(bool bVisible) = 0;

protected:
    IUXMinimap() = default;
    IUXMinimap(const IUXMinimap&) = default;
    IUXMinimap& operator=(const IUXMinimap&) = default;
};
