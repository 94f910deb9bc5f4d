#pragma once
// Holds one music template from the scene and plays it once when it starts.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"

#include <memory>

namespace eng {
class GameObject;
}

class BGMManager : public eng::Component {
public:
    void OnStart() override;
    void PlaySound();

    std::shared_ptr<eng::JsonAsset> mAudioSrc;

private:
    eng::Ref<eng::GameObject> m_copy;
};
