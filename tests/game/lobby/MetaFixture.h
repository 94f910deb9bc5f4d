/*
 * Gives a test its own world, backed by preferences in memory, and helpers to build just the
 * widgets its subject needs. A test first stores records through Profile or secure(), then adds
 * the popup and the lobby shell, and then steps frames so that their starts run on a profile that
 * is already there. Its readers look at the result from three sides: the user data, the stored
 * strings and the texts on the widgets. The texts, popup and spinner are read through the popup
 * and lobby pointers, which stay null until AddPopup and AddLobby have run.
 */
#pragma once
// A fresh world for the meta game's screens without the lobby scene: memory
// preferences holding a stored profile, a temporary storage folder for the
// service stand-ins (purchase ledger), and the lobby parts the screens call
// built in code: the popup service with its popup, texts and spinner, and the
// lobby shell's goods texts.
#include "engine/core/Core.h"
#include "engine/core/Screen.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/ServiceScript.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/lobby/LobbyManagerS.h"
#include "game/screens/PopupManagerS.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class MetaTest : public ::testing::Test {
protected:
    MetaTest() {
        world.MakeCurrent();
        world.log().SetCapture(true);
        mem = &eng::UseMemoryPrefs(world);
        world.Service<eng::Screen>().SetSize(1280, 720);
        // The test's name is part of the folder's name, so tests with different names keep
        // separate ledgers even when they run at the same time in separate processes.
        storage = (std::filesystem::temp_directory_path() /
                   ("murk-meta-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                      .string();
        // A run that was killed before its destructor may have left files behind. Clearing first
        // means the ledger starts empty; a folder that does not exist is no error here.
        std::filesystem::remove_all(storage);
        std::filesystem::create_directories(storage);
        script().SetStorageDir(storage);
        script().SetSetting("device", "language", "en");
    }
    ~MetaTest() override { std::filesystem::remove_all(storage); }

    eng::ServiceScript& script() { return world.Service<eng::ServiceScript>(); }
    eng::SecurePrefs& secure() { return world.Service<eng::SecurePrefs>(); }

    // Stores goods ("gold/gems/newest") and character 0 ("0/exp/stage"), then
    // has the save store read them.
    void Profile(const std::string& goods, const std::string& char0 = "0/0/1") {
        secure().SetString("USERGOODS", goods);
        secure().SetString("USERCHAR0", char0);
        UserSaveDataS::inst().Clear();
    }
    int Gold() const { return UserDataS::inst().GetPropertyByIndex(UserDataS::GOLD); }
    int Gems() const { return UserDataS::inst().GetPropertyByIndex(UserDataS::GEM); }
    // The default text tells a key that was not written apart from one stored as an empty string.
    std::string Stored(const std::string& key) { return secure().GetString(key, "<none>"); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(0.02f);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 1 s gives 50 frames even if the
    // division lands a little below 50. Times under 0.01 s give no frame.
    void StepSeconds(float s) { Step(static_cast<int>(s / 0.02f + 0.5f)); }

    eng::GameObject* Widget(const std::string& name, eng::GameObject* parent = nullptr, bool active = true) {
        eng::GameObject* go = world.CreateObject(name, parent ? &parent->transform() : nullptr);
        go->AddComponent<eng::RectTransform>();
        go->SetActive(active);
        return go;
    }
    eng::Text* TextWidget(const std::string& name) { return Widget(name)->AddComponent<eng::Text>(); }
    eng::Image* ImageWidget(const std::string& name) { return Widget(name)->AddComponent<eng::Image>(); }
    // Calls make with the name and an index from 0, so Texts(3, "ModeLevel") builds ModeLevel0 to
    // ModeLevel2 in list order. T appears only in the return type, so callers must spell it out,
    // while Make is deduced.
    template <class T, class Make>
    std::vector<eng::Ref<T>> List(int n, const std::string& name, Make make) {
        std::vector<eng::Ref<T>> out;
        for (int i = 0; i < n; ++i) out.emplace_back(make(name + std::to_string(i)));
        return out;
    }
    std::vector<eng::Ref<eng::Text>> Texts(int n, const std::string& name) {
        return List<eng::Text>(n, name, [this](const std::string& s) { return TextWidget(s); });
    }
    std::vector<eng::Ref<eng::Image>> Images(int n, const std::string& name) {
        return List<eng::Image>(n, name, [this](const std::string& s) { return ImageWidget(s); });
    }
    std::vector<eng::Ref<eng::GameObject>> Objects(int n, const std::string& name, bool active = true) {
        return List<eng::GameObject>(n, name, [this, active](const std::string& s) { return Widget(s, nullptr, active); });
    }

    // The popup service with everything its popups and spinner show.
    PopupManagerS* AddPopup() {
        // The fields are filled right after the component is added, with no Step between, so the
        // first frame finds them wired.
        auto* p = world.CreateObject("Popups")->AddComponent<PopupManagerS>();
        p->m_RTPopup = Widget("Popup", nullptr, false);
        p->m_RTYesNo = {Widget("Yes"), Widget("No")};
        p->m_RTOK = {Widget("OK")};
        p->m_PopupMainText = TextWidget("Title");
        p->m_PopupSubText = TextWidget("Sub");
        p->m_PopupImage = ImageWidget("Picture");
        p->m_RTLoading = Widget("Spinner", nullptr, false);
        popup = p;
        return p;
    }
    // The lobby shell's goods texts (its start reads the profile and shows them).
    LobbyManagerS* AddLobby() {
        auto* l = world.CreateObject("Lobby")->AddComponent<LobbyManagerS>();
        l->m_GoldText = {TextWidget("GoldText")};
        l->m_GemText = {TextWidget("GemText")};
        lobby = l;
        return l;
    }
    std::string GoldText() { return lobby->m_GoldText[0]->text; }
    std::string GemText() { return lobby->m_GemText[0]->text; }
    bool PopupOpen() { return popup->IsPopupWindow(); }
    // A closed popup answers with a marker, so a text left over from an earlier popup cannot pass
    // for a shown one.
    std::string Title() { return PopupOpen() ? popup->m_PopupMainText->text : "<closed>"; }
    std::string Sub() { return PopupOpen() ? popup->m_PopupSubText->text : "<closed>"; }
    bool Spinner() { return popup->m_RTLoading->activeSelf(); }

    // Writes of one action: every secure write since mark, and whether they share one commit.
    std::vector<std::string> WritesSince(std::size_t mark, bool* oneCommit = nullptr) {
        std::vector<std::string> keys;
        // -1 stands for "no secure write seen yet", so the first one has nothing to differ from.
        int commit = -1;
        bool same = true;
        const auto& w = mem->writes();
        for (std::size_t i = mark; i < w.size(); ++i) {
            if (!w[i].secure) continue;
            keys.push_back(w[i].key);
            // Comparing neighbours is enough, because same is not set back to true: commits 4, 4,
            // 5 end as false.
            if (commit >= 0 && w[i].commit != commit) same = false;
            commit = w[i].commit;
        }
        // No writes at all counts as false, so an action that stored nothing cannot pass as one
        // commit.
        if (oneCommit) *oneCommit = same && !keys.empty();
        return keys;
    }

    // Declared first and so destroyed last, after the pointers below, which the fixture does not
    // free.
    eng::World world;
    eng::MemoryPrefsBackend* mem = nullptr;
    std::string storage;
    PopupManagerS* popup = nullptr;
    LobbyManagerS* lobby = nullptr;
};
