#pragma once
// The game-services front: the sign-in never succeeds in this game, so every
// cloud request ends in the no-network popup. Tests reach the signed-in paths
// through SetSignedInForTest.
#include "engine/core/Singleton.h"

#include <string>

class GameServiceS : public eng::LazySingleton<GameServiceS> {
public:
    bool IsSign() const { return m_bSigned || m_bTestSigned; }
    // Starts no sign-in.
    bool OnSign() { return m_bTestSigned; }
    const std::string& GetLog() const { return mStatusText; }
    void ShowLeadrboard() {}
    void ShowAchievement() {}

    // Test seam: answers signed in (IsSign and OnSign true).
    void SetSignedInForTest(bool signedIn) { m_bTestSigned = signedIn; }

    bool m_bSigned = false;
    std::string mStatusText = "Log";

private:
    bool m_bTestSigned = false;
};
