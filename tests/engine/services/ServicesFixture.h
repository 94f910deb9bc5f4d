#pragma once
// A fresh world per test whose service files live in a private temporary folder.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/ServiceScript.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace svc_test {

class TempDir {
public:
    TempDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "murk-services-XXXXXX").string();
        char* p = ::mkdtemp(tmpl.data());
        if (p) m_path = p;
    }
    ~TempDir() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    const std::string& path() const { return m_path; }
private:
    std::string m_path;
};

// Steps until pred holds or the frame budget is spent; returns the frames stepped.
template <class Pred>
int StepUntil(eng::World& w, Pred pred, int maxFrames = 600, float dt = 0.02f) {
    int n = 0;
    while (!pred() && n < maxFrames) { w.Step(dt); ++n; }
    return n;
}

inline std::unique_ptr<eng::World> MakeWorld(const std::string& storageDir) {
    auto w = std::make_unique<eng::World>();
    w->Service<eng::ServiceScript>().SetStorageDir(storageDir);
    return w;
}

}  // namespace svc_test
