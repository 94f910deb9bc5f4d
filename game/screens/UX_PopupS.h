#pragma once
// A popup flag holder; nothing in the game reads it.
#include "engine/core/Singleton.h"

class UX_PopupS : public eng::LazySingleton<UX_PopupS> {
public:
    void SetPopup(bool enable) { m_bPopup = enable; }
    bool GetPopup() const { return m_bPopup; }
    void Start() {}

    bool m_bPopup = false;
};
