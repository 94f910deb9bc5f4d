#pragma once
// The chapter list of the campaign page: shows one group of stage buttons at
// a time, names the chapter and highlights its button.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string_view>
#include <vector>

namespace eng {
class Animator;
class RectTransform;
class Text;
}

class LUI_Campaign : public eng::Component {
public:
    // Upper offsets: a shown group sits at 0, a hidden one 500 below; the
    // list is raised for the last two chapters.
    static constexpr float kShownOffset = 0;
    static constexpr float kHiddenOffset = -500;
    static constexpr float kRaisedListOffset = 100;
    static constexpr std::string_view kHighlighted = "Highlighted";

    void OnStart() override;

    void CampaignControl(int index);
    void ActiveCampiagn(int index);
    int GetCampaignByIndex(int stage) const;

    std::vector<eng::Ref<eng::RectTransform>> ListCampiagn;
    std::vector<eng::Ref<eng::Animator>> mListAnimator;
    eng::Ref<eng::RectTransform> m_transList;
    eng::Ref<eng::Text> m_CampaignText;
    int m_idxCampaign = 0;
    int m_idxStage = 0;

private:
    void ShowGroup(int index, bool show);
};
