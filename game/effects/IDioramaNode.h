#pragma once
// The lobby diorama as the orbit view drives it (found on the view's
// m_DioramaNode object). Absent, nothing moves.
#include <string_view>

class IDioramaNode {
public:
    static constexpr std::string_view kPartner = "DioramaNode";
    virtual ~IDioramaNode() = default;

    // Slides the diorama by the view's turning speed.
    virtual void SetAngle(float speed) {}
};
