/*
 * Gives a test its own engine world with log capture already on, so Logged can look for exact
 * messages afterwards.
 */
#pragma once
// A fresh headless world with in-memory preferences and a fixed local date.
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"

#include <string>

struct CoreTestWorld {
    explicit CoreTestWorld(eng::WorldOptions options = {}) : world(std::move(options)), mem(eng::UseMemoryPrefs(world)) {
        world.log().SetCapture(true);
        SetDate(2026, 12, 26);
    }
    void SetDate(int y, int m, int d) {
        const std::tm t = eng::DateClock::MakeDate(y, m, d, 10, 0, 0);
        // The lambda holds its own copy of t, so the source still works after SetDate returns.
        world.Service<eng::DateClock>().SetSource([t] { return t; });
    }
    eng::SecurePrefs& secure() { return world.Service<eng::SecurePrefs>(); }
    bool Logged(const std::string& line) const {
        for (const auto& l : const_cast<eng::World&>(world).log().Captured())
            if (l.message == line) return true;
        return false;
    }

    // Declared before mem: members initialize in declaration order, and mem is obtained from this
    // world.
    eng::World world;
    eng::MemoryPrefsBackend& mem;
};
