/*
 * Copies the campaign profile to and from cloud strings, one per key of the local save. A save
 * fills the strings from the profile and then uploads them with one call; a handler reports the
 * outcome in a popup. A load downloads first, and its completion handler then reads the strings,
 * checks their fields and passes them to both the encrypted store and the profile. Save and Read
 * steps agree on field order alone, so a change to one needs the same change in its counterpart.
 * InitData must have created the strings before either direction runs, and both entry points see
 * to that.
 */
#include "game/screens/CloudManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/SecurePrefs.h"
#include "engine/services/CloudSave.h"
#include "game/core/GameData.h"
#include "game/core/ILobbyManagerS.h"
#include "game/core/LanguageText.h"
#include "game/core/MissionTypes.h"
#include "game/core/Partner.h"
#include "game/core/SaveLayout.h"
#include "game/core/SlashList.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/screens/PopupManagerS.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

using slash_list::Field;
// As an upper bound this leaves goods and mission numbers uncapped, so clamping with it just lifts
// negatives to 0.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kMissionValues = 6;
constexpr int kMissionModes = 3;
namespace layout = save_layout;

// The entries run English, Korean, Japanese, Simplified Chinese, Traditional Chinese, German,
// Italian, Spanish. The position selects the language, so a text must keep its place in each of
// these tables.
constexpr LanguageTexts kSaved{"Play data has been saved in the Cloud", "게임 데이터가 클라우드 서버에 저장되었습니다",
                               "ゲームデータがクラウドサーバーにセーブされました", "游戏数据已存储至云服务器",
                               "遊戲數據已存儲至雲端伺服器", "Spielstand wurde in der Cloud gespeichert",
                               "I dati di gioco sono stati salvati su cloud",
                               "Los datos de juego se han guardado en la nube"};
constexpr LanguageTexts kLoaded{"Play data from Cloud has been successfully loaded",
                                "클라우드 서버로부터 게임 데이터를 불러왔습니다",
                                "クラウドサーバーからゲームデータをロードしています", "游戏数据加载成功",
                                "是否將目前進度遊戲數據加載成功", "Spielstand aus Cloud wurde erfolgreich geladen",
                                "Caricamento dei dati da cloud completato correttamente",
                                "¡Los datos de juego de la nube se han cargado con éxito"};
constexpr LanguageTexts kSaveFailed{"Play data could not be saved in the Cloud",
                                    "게임 데이터를 클라우드 서버에 저장하지 못했습니다",
                                    "ゲームデータをクラウドサーバーにセーブできませんでした",
                                    "游戏数据存储至云服务器失败", "遊戲數據存儲至雲端伺服器失敗",
                                    "Spielstand konnte nicht in der Cloud gespeichert werden",
                                    "Impossibile salvare i dati di gioco su cloud",
                                    "No se han podido guardar los datos de juego en la nube"};
constexpr LanguageTexts kLoadFailed{"Play data could not be loaded from the Cloud",
                                    "클라우드 서버에서 게임 데이터를 불러오지 못했습니다",
                                    "クラウドサーバーからゲームデータをロードできませんでした", "游戏数据加载失败",
                                    "遊戲數據加載失敗", "Spielstand konnte nicht aus der Cloud geladen werden",
                                    "Impossibile caricare i dati di gioco dal cloud",
                                    "No se han podido cargar los datos de juego de la nube"};

// Ends both directions: the loading display comes down before the OK popup goes up. The text is
// picked by the language in force at that moment, and without a popup manager the outcome is not
// shown.
void Acknowledge(PopupManagerS::POPUPSTATE state, const LanguageTexts& texts) {
    if (auto* popup = PopupManagerS::inst()) {
        popup->ShowLoading(false, false);
        popup->OnPopup(PopupManagerS::OK, state, std::string(PickLanguage(texts, CurrentLanguage())), "", nullptr,
                       false);
    }
}

// A date as the save store writes it, or empty.
bool IsDate(const std::string& s) {
    // Checks for eight digits and nothing more, so "12345678" passes although it names no real
    // month. The unsigned char parameter matters because isdigit is undefined for negative values,
    // which a plain char can hold.
    return s.size() == 8 && std::all_of(s.begin(), s.end(), [](unsigned char ch) { return std::isdigit(ch); });
}

}  // namespace

CloudManager::CloudManager(eng::World& world) : m_world(&world), m_cloud(&world.Service<eng::CloudSave>()) {}

// The registered handlers capture this, so they must be gone before the object is. The cloud
// service therefore has to outlive the manager.
CloudManager::~CloudManager() {
    m_cloud->RemoveInitializeCompleteHandler(m_initHandler);
    m_cloud->onLoadComplete.Remove(m_loadHandler);
    m_cloud->onSaveComplete.Remove(m_saveHandler);
    m_cloud->onNewValues.Remove(m_valuesHandler);
}

// Before InitData has run there is no string to ask, so the layout's default is returned; the
// matching setter does nothing in that state.
std::string CloudManager::UserGoods() const {
    return m_UserGoods ? m_UserGoods->Get() : std::string(layout::kGoods.fallback);
}
void CloudManager::SetUserGoods(std::string value) { if (m_UserGoods) m_UserGoods->Set(std::move(value)); }
std::string CloudManager::UserMissionDate() const {
    return m_UserMissionDate ? m_UserMissionDate->Get() : std::string(layout::kMissionDate.fallback);
}
void CloudManager::SetUserMissionDate(std::string value) {
    if (m_UserMissionDate) m_UserMissionDate->Set(std::move(value));
}

// Each panel creation runs this again; the handlers stay registered once so
// that one completion is handled once.
void CloudManager::Awake() {
    // On the first run these ids are still 0, so removal relies on 0 matching no registered
    // handler.
    m_cloud->RemoveInitializeCompleteHandler(m_initHandler);
    m_cloud->onLoadComplete.Remove(m_loadHandler);
    m_cloud->onSaveComplete.Remove(m_saveHandler);
    m_cloud->onNewValues.Remove(m_valuesHandler);
    m_initHandler = m_cloud->AddInitializeCompleteHandler([this] { CloudInitializeComplete(); });
    m_loadHandler = m_cloud->onLoadComplete.Add([this](bool ok) { CloudLoadComplete(ok); });
    m_saveHandler = m_cloud->onSaveComplete.Add([this](bool ok) { CloudSaveComplete(ok); });
    m_valuesHandler = m_cloud->onNewValues.Add([this](const std::vector<std::string>& v) { NewCloudValues(v); });
    // Comes after the registrations so that a completion raised during Initialize itself still
    // finds its handler.
    m_cloud->Initialize(true, true, false);
}

// Works once per Awake: the handler unregisters itself, and the id goes back to 0 so that a later
// Awake or the destructor does not remove a stale id.
void CloudManager::CloudInitializeComplete() {
    m_cloud->RemoveInitializeCompleteHandler(m_initHandler);
    m_initHandler = 0;
}

// An index other than 0 or 1 yields the third list, so callers must keep c within 0 to kChars - 1.
std::vector<eng::CloudString*>& CloudManager::Items(int c) {
    return c == 0 ? m_User0Item : (c == 1 ? m_User1Item : m_User2Item);
}

// Binds each member to a cloud string under the save store's own key and default, which lets
// Mirror reuse the key for the local write. The pointers refer to strings created by the cloud
// service, and nothing here frees them. Ready() tests m_UserGoods alone, so that one pointer
// stands for the whole set.
void CloudManager::InitData() {
    const auto make = [this](std::string_view key, std::string_view fallback) {
        return &m_cloud->CreateString(key, eng::CloudMergeRule::LatestWins, fallback);
    };
    m_UserGoods = make(layout::kGoods.name, layout::kGoods.fallback);
    m_UserMissionDate = make(layout::kMissionDate.name, layout::kMissionDate.fallback);
    const int count = m_world->Service<GameData>().GetWeaponPoolCount();
    for (int c = 0; c < kChars; ++c) {
        m_UserChar[c] = make(layout::CharKey(c), layout::CharFallback(c));
        auto& items = Items(c);
        // One entry per weapon of the pool, indexed by weapon number; SaveUserWeapon uses this
        // size as its bounds check.
        items.assign(static_cast<std::size_t>(count), nullptr);
        for (int w = 0; w < count; ++w) items[w] = make(layout::ItemKey(c, w), layout::ItemFallback(c, w));
        const auto perChar = [&](const SaveKey& key) { return make(layout::UserKey(c, key), key.fallback); };
        m_UserSlot[c] = perChar(layout::kSlot);
        m_UserMissionTotal[c] = perChar(layout::kMissionTotal);
        m_UserMissionDay[c] = perChar(layout::kMissionDay);
        m_UserMissionStateTotal[c] = perChar(layout::kMissionStateTotal);
        m_UserMissionStateDay[c] = perChar(layout::kMissionStateDay);
        m_UserMissionMode[c] = perChar(layout::kMissionMode);
    }
}

// The coroutine uses this again after the wait, so the manager must still exist when the time is
// up.
eng::Seq CloudManager::WaitSaveCloud(float fTime) {
    co_await eng::Wait(fTime);
    SaveCloud();
}

eng::Seq CloudManager::WaitLoadCloud(float fTime) {
    co_await eng::Wait(fTime);
    LoadCloud();
}

std::string CloudManager::GetDateString() const { return UserSaveDataS::inst().GetDateString(); }

// ---- save -------------------------------------------------------------------

namespace {
// Newest character of the local profile, clamped so that it can serve as the inclusive end of the
// save loops. A value of 0 still saves character 0; strings of characters beyond it keep what they
// held.
int Process() {
    return std::clamp(UserDataS::inst().GetPropertyByIndex(UserDataS::PROCESS), 0, UserSaveDataS::kMaxCharacter);
}
}  // namespace

// The steps only fill the strings, in any order; Save() has to come last because it uploads what
// they hold at that point. The result arrives in CloudSaveComplete.
void CloudManager::SaveCloud() {
    if (!Ready()) InitData();
    SaveUserGoods();
    SaveUserDate();
    SaveUserChar();
    SaveUserWeapon();
    SaveUserSlot();
    SaveUserMissionValue();
    SaveUserMissionStateTotal();
    SaveUserMissionStateDay();
    SaveUserMissionMode();
    m_cloud->Save();
}

void CloudManager::SaveUserGoods() {
    auto& user = UserDataS::inst();
    // ReadUserGoods takes these by position, and CloudProcess reads field 2 to decide how many
    // characters a load restores, so the order is fixed.
    const int v[] = {user.GetPropertyByIndex(UserDataS::GOLD), user.GetPropertyByIndex(UserDataS::GEM),
                     user.GetPropertyByIndex(UserDataS::PROCESS)};
    SetUserGoods(slash_list::Join(v));
    eng::Log("SaveUserGoods = " + UserGoods());
}

void CloudManager::SaveUserDate() {
    SetUserMissionDate(GetDateString());
    eng::Log("SaveUserDate = " + UserMissionDate());
}

void CloudManager::SaveUserChar() {
    auto& user = UserDataS::inst();
    for (int c = 0; c <= Process(); ++c) {
        const int v[] = {c, user.GetCharExpByIndex(c), user.GetCharStageByIndex(c)};
        m_UserChar[c]->Set(slash_list::Join(v));
        eng::Log(m_UserChar[c]->key() + " = " + m_UserChar[c]->Get());
    }
}

void CloudManager::SaveUserWeapon() {
    auto& user = UserDataS::inst();
    for (int c = 0; c <= Process(); ++c) {
        auto* list = user.GetWeaponList(c);
        if (!list) continue;
        auto& items = Items(c);
        for (const auto& [w, item] : *list) {
            // A weapon number outside the pool has no cloud string and is skipped. Weapons the
            // profile does not list leave their strings untouched.
            if (w < 0 || w >= static_cast<int>(items.size())) continue;
            std::vector<int> v{c, w, item.state};
            // Pads to four levels so that the value has seven fields, with levels in fields 3 to 6
            // as ReadUserWeapon expects. Character 1, weapon 4, state 1 and levels {3, 2} give 1,
            // 4, 1, 3, 2, 0, 0.
            for (std::size_t i = 0; i < 4; ++i) v.push_back(i < item.itemlevel.size() ? item.itemlevel[i] : 0);
            items[w]->Set(slash_list::Join(v));
            eng::Log("SaveUserWeapon = " + items[w]->key() + "/" + items[w]->Get());
        }
    }
}

void CloudManager::SaveUserSlot() {
    auto& user = UserDataS::inst();
    for (int c = 0; c <= Process(); ++c) {
        const auto* primary = user.GetItemSlotByIndex(c, UserDataS::PRIMARY);
        const auto* secondary = user.GetItemSlotByIndex(c, UserDataS::SECONDARY);
        // A missing slot is saved as weapon 0 for primary and 1 for secondary, the same defaults
        // ReadUserSlot falls back to.
        const int v[] = {primary ? primary->index : 0, secondary ? secondary->index : 1};
        m_UserSlot[c]->Set(slash_list::Join(v));
        eng::Log(m_UserSlot[c]->key() + " = " + m_UserSlot[c]->Get());
    }
}

// TOTAL and DAY values both: a load on the day of the save keeps the daily
// progress, because the store then runs no daily reset over the DAY lists.
void CloudManager::SaveUserMissionValue() {
    auto& user = UserDataS::inst();
    for (int c = 0; c <= Process(); ++c) {
        for (int date : {MissionTypes::TOTAL, MissionTypes::DAY}) {
            std::vector<int> v;
            // No character number leads this list, unlike the character and weapon values: field i
            // is mission value i, and ReadUserMission relies on that.
            for (int i = 0; i < kMissionValues; ++i) v.push_back(user.GetCharMissionValue(c, date, i));
            auto* s = date == MissionTypes::TOTAL ? m_UserMissionTotal[c] : m_UserMissionDay[c];
            s->Set(slash_list::Join(v));
            eng::Log("SaveUserMissionValue = " + s->Get());
        }
    }
}

namespace {
// The length follows the profile's own state count, so the list carries no fixed size and the
// reader walks however many fields it finds.
std::string States(int c, int date) {
    auto& user = UserDataS::inst();
    std::vector<int> v;
    for (int i = 0; i < user.GetCharMissionStateCount(c, date); ++i) v.push_back(user.GetCharMissionState(c, date, i));
    return slash_list::Join(v);
}
}  // namespace

void CloudManager::SaveUserMissionStateTotal() {
    for (int c = 0; c <= Process(); ++c) {
        m_UserMissionStateTotal[c]->Set(States(c, MissionTypes::TOTAL));
        eng::Log(m_UserMissionStateTotal[c]->key() + " = " + m_UserMissionStateTotal[c]->Get());
    }
}

void CloudManager::SaveUserMissionStateDay() {
    for (int c = 0; c <= Process(); ++c) {
        m_UserMissionStateDay[c]->Set(States(c, MissionTypes::DAY));
        eng::Log(m_UserMissionStateDay[c]->key() + " = " + m_UserMissionStateDay[c]->Get());
    }
}

void CloudManager::SaveUserMissionMode() {
    auto& user = UserDataS::inst();
    for (int c = 0; c <= Process(); ++c) {
        std::vector<int> v;
        for (int i = 0; i < kMissionModes; ++i) v.push_back(user.GetCharMissionMode(c, i));
        m_UserMissionMode[c]->Set(slash_list::Join(v));
        eng::Log(m_UserMissionMode[c]->key() + " = " + m_UserMissionMode[c]->Get());
    }
}

void CloudManager::CloudSaveComplete(bool success) {
    Acknowledge(success ? PopupManagerS::SAVECLOUD_ACK : PopupManagerS::NETWORK, success ? kSaved : kSaveFailed);
}

// ---- load -------------------------------------------------------------------

void CloudManager::LoadCloud() {
    eng::Log("LoadCloud!!");
    if (!Ready()) InitData();
    m_cloud->Load();
}

// A failed load touches neither the store nor the profile: nothing arrived.
void CloudManager::CloudLoadComplete(bool success) {
    // The short circuit keeps ReadCloud, which clears the profile, from running after a failed
    // download. A store that refuses the write ends in the same popup as a failed download.
    const bool ok = success && ReadCloud();
    Acknowledge(ok ? PopupManagerS::LOADCLOUD_ACK : PopupManagerS::NETWORK, ok ? kLoaded : kLoadFailed);
}

// Parsed anew from the goods string on each call, so it does not depend on the profile, which a
// load has cleared. Goods of 500, 20, 1 give 1; a missing or non-numeric third field gives 0.
int CloudManager::CloudProcess() const {
    return Field(slash_list::Parse(UserGoods()), 2, 0, 0, UserSaveDataS::kMaxCharacter);
}

// During a load the values collect in the batch; with no batch open they go straight to the store.
void CloudManager::Write(const std::string& key, const std::string& value) {
    if (m_batch)
        m_batch->SetString(key, value);
    else
        m_world->Service<eng::SecurePrefs>().SetString(key, value);
}

void CloudManager::Mirror(const eng::CloudString* s, const std::string& clean) {
    const std::string& value = s->Get();
    // A clean value is stored exactly as the cloud has it, even when a number lies out of range;
    // the clamped numbers go to the profile. Only a value with an unreadable field is replaced by
    // the rebuilt list.
    Write(s->key(), slash_list::IsClean(value) ? value : clean);
}

// The cloud copy replaces the local one as a whole: every character's keys
// are mirrored (the cloud's newest character may be ahead of the local one),
// the profile holds the cloud's goods and characters 0 .. the cloud's newest,
// and every value is clamped as the save store clamps what it reads. The
// store receives the whole copy in one transaction, never half of it.
bool CloudManager::ReadCloud() {
    if (!Ready()) InitData();
    // Emptied first so that local progress the cloud copy lacks does not survive beside it.
    UserDataS::inst().Clear();
    // Must be open before the first Read step, because Write chooses its target by whether m_batch
    // is set.
    m_batch = std::make_unique<eng::SecurePrefsBatch>(m_world->Service<eng::SecurePrefs>().Batch());
    ReadUserGoods();
    ReadUserDate();
    // Characters are added before the weapon, slot and mission steps, which address the profile by
    // character index.
    ReadUserChar();
    ReadUserWeapon();
    ReadUserSlot();
    ReadUserMission();
    ReadUserMissionMode();
    // Moving the batch out leaves m_batch null, so a later Write goes to the store and not into a
    // batch already committed.
    auto batch = std::move(m_batch);
    if (batch->Commit()) return true;
    eng::LogError("cloud load: the store refused the write-back");
    return false;
}

void CloudManager::ReadUserGoods() {
    const auto f = slash_list::Parse(UserGoods());
    const int v[] = {Field(f, 0, 0, 0, kIntMax), Field(f, 1, 0, 0, kIntMax), CloudProcess()};
    Mirror(m_UserGoods, slash_list::Join(v));
    eng::Log("USERGOODS+ " + UserGoods());
    auto& user = UserDataS::inst();
    user.SetPropertyByIndex(UserDataS::GOLD, v[0]);
    user.SetPropertyByIndex(UserDataS::GEM, v[1]);
    user.SetPropertyByIndex(UserDataS::PROCESS, v[2]);
    UserManager::inst().SetType(v[2]);
}

void CloudManager::ReadUserDate() {
    const std::string raw = UserMissionDate();
    // Anything but eight digits becomes an empty date, and both date keys receive the same result.
    const std::string date = IsDate(raw) ? raw : "";
    Write(std::string(layout::kCloudDate.name), date);
    Write(std::string(layout::kMissionDate.name), date);
}

void CloudManager::ReadUserChar() {
    auto& user = UserDataS::inst();
    const int maxExp = m_world->Service<GameData>().GetMaxExp();
    for (int c = 0; c < kChars; ++c) {
        eng::Log("USERCHAR" + std::to_string(c) + "=" + m_UserChar[c]->Get());
        const auto f = slash_list::Parse(m_UserChar[c]->Get());
        // Field 0 is ignored in favour of the loop index, so a wrong number in the cloud value
        // cannot move data to another character. Stage starts at 1, hence its fallback and lower
        // bound.
        const int v[] = {c, Field(f, 1, 0, 0, maxExp), Field(f, 2, 1, 1, UserSaveDataS::kMaxStage)};
        Mirror(m_UserChar[c], slash_list::Join(v));
        // With a cloud process of 1, characters 0 and 1 enter the profile while character 2 is
        // only mirrored to the store.
        if (c <= CloudProcess()) user.AddChar(c, v[1], v[2], 0, 0, 0, 0, 0, 0, 0);
    }
    // Runs after the loop so that the lobby refreshes its level from the restored characters.
    ScenePartner<ILobbyManagerS>(*m_world).UpdateUserLevel();
}

void CloudManager::ReadUserWeapon() {
    auto& user = UserDataS::inst();
    for (int c = 0; c < kChars; ++c) {
        const auto& items = Items(c);
        for (int w = 0; w < static_cast<int>(items.size()); ++w) {
            const auto f = slash_list::Parse(items[w]->Get());
            std::vector<int> v{c, w, Field(f, 2, 0, 0, 1)};
            for (std::size_t i = 3; i < 7; ++i) v.push_back(Field(f, i, 0, 0, UserSaveDataS::kMaxItemLevel));
            Mirror(items[w], slash_list::Join(v));
            // State 0 keeps the weapon out of the profile, though its value has already been
            // mirrored. From 1, 4, 1, 3, 2, 0, 0 character 1 receives weapon 4 with levels 3, 2,
            // 0, 0.
            if (v[2] == 0 || c > CloudProcess()) continue;
            eng::Log(slash_list::Join(v));
            user.AddCharWeapon(c, w, v[2], {v[3], v[4], v[5], v[6]}, 0, 0);
        }
    }
}

void CloudManager::ReadUserSlot() {
    auto& user = UserDataS::inst();
    auto& data = m_world->Service<GameData>();
    for (int c = 0; c < kChars; ++c) {
        const auto f = slash_list::Parse(m_UserSlot[c]->Get());
        // Accepts a field only if it is present, numeric and names a weapon GameData knows;
        // otherwise the slot gets its default, so the profile is not handed an unknown weapon.
        const auto weaponOr = [&](std::size_t i, int fallback) {
            return (i < f.size() && f[i] && data.GetItemByIndex(*f[i])) ? *f[i] : fallback;
        };
        const int v[] = {weaponOr(0, 0), weaponOr(1, 1)};
        Mirror(m_UserSlot[c], slash_list::Join(v));
        if (c > CloudProcess()) continue;
        if (auto* slot = user.GetItemSlotByIndex(c, UserDataS::PRIMARY)) slot->index = v[0];
        if (auto* slot = user.GetItemSlotByIndex(c, UserDataS::SECONDARY)) slot->index = v[1];
        eng::Log("ReadUserSlot = " + std::to_string(v[0]) + "/" + std::to_string(v[1]));
    }
}

namespace {
// Every numeric field i, clamped, into entry i; the clean form for the store.
std::string ApplyList(const std::string& text, int lo, int hi, const std::function<void(int, int)>& set) {
    const auto f = slash_list::Parse(text);
    std::vector<int> clean;
    for (std::size_t i = 0; i < f.size(); ++i) {
        const int v = f[i] ? std::clamp(*f[i], lo, hi) : 0;
        clean.push_back(v);
        if (f[i]) set(static_cast<int>(i), v);
    }
    return slash_list::Join(clean);
}
}  // namespace

void CloudManager::ReadUserMission() {
    auto& user = UserDataS::inst();
    eng::Log("USERMISSIONDATE = " + UserMissionDate());
    for (int c = 0; c < kChars; ++c) {
        // Characters past the cloud's newest still go through the parsing and mirroring below; the
        // flag just holds back the profile writes.
        const bool live = c <= CloudProcess();
        const auto list = [&](eng::CloudString* s, const char* label, int date, bool states) {
            eng::Log(std::string(label) + s->Get());
            if (states) eng::Log("_parts.Length = " + std::to_string(slash_list::Parse(s->Get()).size()));
            // States are limited to 0 or 1, while counted values are only kept from going
            // negative.
            const std::string clean = ApplyList(s->Get(), 0, states ? 1 : kIntMax, [&](int i, int v) {
                if (!live) return;
                if (states)
                    user.SetCharMissionState(c, date, i, v);
                else
                    user.SetCharMissionValue(c, date, i, v);
            });
            Mirror(s, clean);
        };
        list(m_UserMissionTotal[c], "strMissionTotal = ", MissionTypes::TOTAL, false);
        list(m_UserMissionDay[c], "strMissionDay = ", MissionTypes::DAY, false);
        list(m_UserMissionStateTotal[c], "strStateTotal = ", MissionTypes::TOTAL, true);
        list(m_UserMissionStateDay[c], "strStateDay = ", MissionTypes::DAY, true);
    }
}

void CloudManager::ReadUserMissionMode() {
    auto& user = UserDataS::inst();
    for (int c = 0; c < kChars; ++c) {
        const std::string clean = ApplyList(m_UserMissionMode[c]->Get(), 0, kIntMax, [&](int i, int v) {
            // The index check keeps surplus fields of a longer list out of the profile; the
            // mirrored value still carries them.
            if (c <= CloudProcess() && i < kMissionModes) user.SetCharMissionMode(c, i, v);
        });
        Mirror(m_UserMissionMode[c], clean);
    }
}
