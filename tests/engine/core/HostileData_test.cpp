// Data files written to crash or exhaust the game: numbers out of range,
// nesting too deep for the stack, templates that contain themselves or grow
// without end, and build-list entries that climb out of data/scenes. Each
// case writes its few files into a private data folder.
#include "engine/core/Core.h"
#include "engine/core/SceneLoader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// Feeds damaging JSON to the scene, template, resource and build-list loaders and checks that each
// refuses or trims it, mostly by way of a log line, while the world stays usable. DataDir gives
// every test its own folder: the test writes its files first, then builds a world from Options,
// which points the world at that folder. The folder is removed with the DataDir, so it is declared
// before the world and outlives it. CountTree and Depth measure what was really built, which the
// tests compare with the loader's own limits.
class DataDir {
public:
    DataDir() {
        // mkdtemp replaces the six X characters in place, so the path has to sit in a writable
        // string.
        std::string tmpl = (fs::temp_directory_path() / "murk-data-XXXXXX").string();
        if (const char* p = ::mkdtemp(tmpl.data())) m_root = p;
        fs::create_directories(data() + "/scenes");
        fs::create_directories(data() + "/resources");
    }
    ~DataDir() {
        std::error_code ec;
        // The overload with an error code reports a failed removal instead of throwing, as an
        // exception must not leave a destructor.
        fs::remove_all(m_root, ec);
    }
    // The data folder sits one level down, so that "../.." from its scenes
    // lands inside this private folder.
    std::string data() const { return m_root + "/game/data"; }
    const std::string& root() const { return m_root; }
    void Write(const std::string& relative, const std::string& text) const {
        const fs::path p = fs::path(data()) / relative;
        fs::create_directories(p.parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before a world reads it.
        std::ofstream(p) << text;
    }
    eng::WorldOptions Options() const {
        eng::WorldOptions o;
        o.dataDir = data();
        return o;
    }

private:
    std::string m_root;
};

// Counts the given node as well, so an object without children gives 1.
int CountTree(const eng::Transform& t) {
    int n = 1;
    for (const eng::Transform* c : t.children()) n += CountTree(*c);
    return n;
}

// Counts the steps down to the deepest descendant and not the nodes on the way: a leaf gives 0, a
// parent with one child gives 1.
int Depth(const eng::Transform& t) {
    int d = 0;
    for (const eng::Transform* c : t.children()) d = std::max(d, 1 + Depth(*c));
    return d;
}

TEST(HostileData, NumbersOutOfRangeAreTheFilesErrorNotACrash) {
    // 1e999 is valid JSON grammar but far above the largest double, about 1.8e308, so the failure
    // comes from converting the number.
    const std::string huge = R"({"name": "a", "transform": {"position": [1e999, 0, 0]}})";
    DataDir dir;
    dir.Write("scenes/Huge.json", R"({"objects": [)" + huge + "]}");
    dir.Write("resources/T/Huge.json", huge);
    eng::World w(dir.Options());
    w.log().SetCapture(true);

    struct Case {
        const char* what;
        std::function<bool()> load;  // true when something was built
        const char* file;
    };
    const Case cases[] = {
        {"scene", [&] { w.scenes().LoadScene("Huge"); return w.Find("a") != nullptr; }, "Huge.json"},
        {"template", [&] { return w.Instantiate("T/Huge") != nullptr; }, "T/Huge.json"},
        {"resource", [&] { return w.resources().Load<eng::JsonAsset>("T/Huge") != nullptr; }, "T/Huge.json"},
    };
    for (const auto& c : cases) {
        // Cleared for each case; otherwise the line logged by an earlier loader would satisfy the
        // checks of a later one.
        w.log().ClearCaptured();
        EXPECT_FALSE(c.load()) << c.what;
        EXPECT_TRUE(w.log().Contains(c.file)) << c.what;
        EXPECT_TRUE(w.log().Contains("number overflow")) << c.what;
    }
}

TEST(HostileData, ABuildListWithANumberOutOfRangeIsRefusedWhole) {
    DataDir dir;
    dir.Write("build.json", R"({"scenes": ["Title", 1e999]})");
    dir.Write("scenes/Title.json", R"({"objects": []})");
    eng::World w(dir.Options());
    // Title is a good entry, yet it gets no index either: one bad element discards the whole list.
    EXPECT_EQ(w.scenes().BuildIndexOf("Title"), -1);
    EXPECT_TRUE(w.scenes().HasScene("Title"));  // still loads by name
}

TEST(HostileData, BuildListEntriesCannotClimbOutOfTheScenesFolder) {
    DataDir dir;
    dir.Write("build.json", R"({"scenes": ["Title", "../../outside", "..\\outside"]})");
    dir.Write("scenes/Title.json", R"({"objects": []})");
    {
        // This is where data/scenes/../../outside.json leads. The file exists and is valid, so a
        // failed load means the path was refused, not that nothing was there.
        std::ofstream(dir.root() + "/game/outside.json") << R"({"objects": [{"name": "escaped"}]})";
    }
    eng::World w(dir.Options());
    w.log().SetCapture(true);
    // Refused entries keep their slots, so the entries after them would not shift to other
    // indexes.
    EXPECT_EQ(w.scenes().BuildIndexOf("../../outside"), 1);  // indexes stay as listed
    EXPECT_FALSE(w.scenes().LoadScene(1));
    EXPECT_FALSE(w.scenes().LoadScene(2));
    EXPECT_FALSE(w.scenes().LoadSceneAsync(1));
    EXPECT_EQ(w.Find("escaped"), nullptr);
    EXPECT_TRUE(w.log().Contains("couldn't be loaded"));
    EXPECT_TRUE(w.scenes().LoadScene(0));
}

TEST(HostileData, ChildrenNestedPastTheBoundAreSkippedWithOneLine) {
    constexpr int kNesting = 100000;
    std::string text = R"({"objects": [)";
    for (int i = 0; i < kNesting; ++i) text += R"({"name": "n", "children": [)";
    // Closes the innermost object; the loop then closes the other 99,999, and the last pair ends
    // the object list and the file.
    text += "]}";
    for (int i = 1; i < kNesting; ++i) text += "]}";
    text += "]}";
    DataDir dir;
    dir.Write("scenes/Deep.json", text);
    eng::World w(dir.Options());
    w.log().SetCapture(true);
    w.scenes().LoadScene("Deep");
    const eng::GameObject* root = w.Find("n");
    ASSERT_NE(root, nullptr);
    // The root counts as depth 0, so the deepest object kept lies exactly kMaxNodeDepth levels
    // below it.
    EXPECT_EQ(Depth(root->transform()), eng::SceneLoader::kMaxNodeDepth);
    int lines = 0;
    // Each comparison adds 0 or 1. A single line is expected however many levels were dropped.
    for (const auto& l : w.log().Captured()) lines += l.message.find("nest deeper") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST(HostileData, TemplatesThatContainThemselvesAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        const char* start;
        int objects;  // built before the loop is refused
    };
    // In the first case a is built and both of its children are refused, giving 1. In the second b
    // and c are built, then c may include neither B, which is still open above it, nor itself,
    // giving 2.
    const Case cases[] = {
        {"directly", {{"A", R"({"name": "a", "children": [{"template": "A"}, {"template": "A"}]})"}}, "A", 1},
        {"through others",
         {{"B", R"({"name": "b", "children": [{"template": "C"}]})"},
          {"C", R"({"name": "c", "children": [{"template": "B"}, {"template": "C"}]})"}},
         "B", 2},
    };
    for (const auto& c : cases) {
        DataDir dir;
        for (const auto& [name, json] : c.files) dir.Write("resources/" + name + ".json", json);
        eng::World w(dir.Options());
        w.log().SetCapture(true);
        eng::GameObject* go = w.Instantiate(c.start);
        ASSERT_NE(go, nullptr) << c.what;
        EXPECT_EQ(CountTree(go->transform()), c.objects) << c.what;
        EXPECT_TRUE(w.log().Contains("includes itself")) << c.what;
    }
}

TEST(HostileData, OneInstantiationBuildsAtMostTheObjectCap) {
    // Sixteen levels of distinct templates, each holding two of the next:
    // 65,535 objects if nothing stopped it.
    DataDir dir;
    for (int i = 0; i < 16; ++i) {
        const std::string next = "L" + std::to_string(i + 1);
        dir.Write("resources/L" + std::to_string(i) + ".json",
                  i == 15 ? std::string(R"({"name": "leaf"})")
                          : R"({"name": "l", "children": [{"template": ")" + next + R"("}, {"template": ")" + next + R"("}]})");
    }
    eng::World w(dir.Options());
    w.log().SetCapture(true);
    eng::GameObject* go = w.Instantiate("L0");
    ASSERT_NE(go, nullptr);
    // The tree is cut off at the cap, not thrown away: the caller still gets a root with exactly
    // kMaxObjects objects, itself included.
    EXPECT_EQ(static_cast<std::size_t>(CountTree(go->transform())), eng::SceneLoader::kMaxObjects);
    EXPECT_TRUE(w.log().Contains("at most"));
}

}  // namespace
