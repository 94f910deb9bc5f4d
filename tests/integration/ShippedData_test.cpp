// Every shipped scene and template loads without a missing resource, an
// unknown component or a field the loader had to skip, and the demo scenes
// play a second headless without one either.
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Both tests build a fresh world per file, turn log capture on before loading, step the world and
// then judge the captured lines, so a fault is charged to the file named by the trace. Scenes are
// found by listing one folder, templates by searching the resources tree.
eng::WorldOptions ShippedData() {
    eng::WorldOptions o;
    o.dataDir = MURK_DATA_DIR;
    return o;
}

// Log lines that mean the data and the code disagree.
bool DataFault(const std::string& line) {
    // Matching is a case-sensitive substring test, so rewording a log message means updating its
    // mark here.
    for (const char* mark : {"Resource not found", "is not of the requested type", "unknown component", "cannot be created from data",
                             "unknown field", "wrong type", "reference not found", "lacks the component", "could not be loaded",
                             "Scene load failed", "failed to decode", "skipped"})
        if (line.find(mark) != std::string::npos) return true;
    return false;
}

// A line counts only if it is above Info and carries a mark; a warning about something else does
// not fail these tests.
std::vector<std::string> Faults(eng::World& w) {
    std::vector<std::string> out;
    for (const auto& l : w.log().Captured())
        if (l.level != eng::LogLevel::Info && DataFault(l.message)) out.push_back(l.message);
    return out;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
}

TEST(ShippedData, EverySceneLoadsAndPlaysClean) {
    std::vector<std::string> scenes;
    for (const auto& e : fs::directory_iterator(fs::path(MURK_DATA_DIR) / "scenes"))
        if (e.path().extension() == ".json") scenes.push_back(e.path().stem().string());
    ASSERT_FALSE(scenes.empty());
    for (const auto& name : scenes) {
        SCOPED_TRACE(name);
        eng::World w(ShippedData());
        w.log().SetCapture(true);
        w.Service<eng::Input>();
        eng::GUI::Install(w);
        ASSERT_TRUE(w.scenes().LoadScene(name));
        // Sixty steps of 1/60 s let faults that appear only during play reach the log too.
        for (int i = 0; i < 60; ++i) w.Step(1.0f / 60);
        const auto faults = Faults(w);
        EXPECT_TRUE(faults.empty()) << Joined(faults);
    }
}

TEST(ShippedData, EveryTemplateInstantiatesClean) {
    const fs::path root = fs::path(MURK_DATA_DIR) / "resources";
    int templates = 0;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream f(e.path());
        const auto j = nlohmann::json::parse(f, nullptr, false);
        // Parsing without exceptions gives a discarded value for malformed text, which is passed
        // over like non-objects and objects with a "kind".
        if (j.is_discarded() || !j.is_object() || j.contains("kind")) continue;   // other resources
        // For example, Models/Group/NPC/NPCGroup_01.json becomes "Models/Group/NPC/NPCGroup_01",
        // with forward slashes on every platform.
        const std::string path = fs::relative(e.path(), root).replace_extension().generic_string();
        SCOPED_TRACE(path);
        eng::World w(ShippedData());
        w.log().SetCapture(true);
        w.scenes().CreateScene("Probe");
        EXPECT_NE(w.Instantiate(path), nullptr);
        for (int i = 0; i < 3; ++i) w.Step(1.0f / 60);
        const auto faults = Faults(w);
        EXPECT_TRUE(faults.empty()) << Joined(faults);
        ++templates;
    }
    // Guards against passing with nothing instantiated.
    EXPECT_GT(templates, 0);
}

}  // namespace
