/*
 * Fills the weapon, store and experience tables in the constructor and answers lookups on them.
 * Pictures are loaded first, because adding a weapon or store row copies its picture out of the
 * image lists. Rows live in maps keyed by id, while both experience tables are ascending lists of
 * thresholds searched with upper_bound. The reward flash is separate state: OnRewardFX starts it,
 * ProcessingRewardFX advances it, and the getters read the current frame and fade.
 */
#include "game/core/GameData.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cstdio>

namespace {

// Pads with a zero to at least two digits, so 7 gives "07"; larger numbers keep all their digits.
// The buffer has room for any 32-bit int.
std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// More slots than pictures: slots 20 to 49 stay null, so a weapon id in that range is valid but
// gets no picture.
constexpr int kWeaponImageSlots = 50;
constexpr int kWeaponImagesLoaded = 20;
constexpr int kRewardFXFrames = 19;
// The flipbook stops here, at frame 16, although 19 frames are loaded; the fade-out plays on this
// frame.
constexpr int kRewardFXLastFrame = 16;
constexpr float kRewardFXStep = 0.02f;

}  // namespace

// LoadTextures must stay ahead of LoadWeapons and LoadStore. In the other order the image lists
// would still be empty, the range checks in the Add methods would fail and the rows would keep
// null pictures.
GameData::GameData(eng::World& world) : m_world(&world) {
    m_fFXFadeTime = 1.0f;
    LoadTextures();
    LoadLevelExp();
    LoadItemExp();
    LoadWeapons();
    LoadStore();
}

// Slots count from 0 but file names from 1, so slot 0 reads the name ending in 01.
std::string GameData::WeaponImagePath(int slot) { return "UI/Item/ui_item_wp_" + TwoDigits(slot + 1); }

std::string GameData::RewardFXPath(int frame) { return "UI/Reward/Tressilund_Impact " + TwoDigits(frame + 1); }

GameData::Texture GameData::LoadTexture(std::string_view path) const {
    return m_world->resources().Load<eng::Texture2D>(path);
}

// The rect covers the whole texture in pixels. With a null texture the sprite keeps its default
// rect, so callers can test sprite.texture.
GameData::Sprite GameData::MakeSprite(const Texture& texture) {
    Sprite s;
    s.texture = texture;
    if (texture)
        s.rect = eng::Rect(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height));
    return s;
}

void GameData::LoadTextures() {
    // Sized up front so that the loop can assign by slot and the later slots exist as null
    // entries.
    m_imgWeapon.assign(kWeaponImageSlots, nullptr);
    for (int i = 0; i < kWeaponImagesLoaded; ++i) m_imgWeapon[i] = LoadTexture(WeaponImagePath(i));
    // The store pictures are numbered from 00, unlike the weapon and level pictures, which start
    // at 01. Eight of each match the eight packs per type in LoadStore.
    for (int i = 0; i < 8; ++i) m_imgGold.push_back(LoadTexture("UI/Store/ui_store_gold_" + TwoDigits(i)));
    for (int i = 0; i < 8; ++i) m_imgGem.push_back(LoadTexture("UI/Store/ui_store_gem_" + TwoDigits(i)));
    for (int i = 0; i < 10; ++i) m_imgLevel.push_back(LoadTexture("UI/Lobby/ui_level" + TwoDigits(i + 1)));
    // The order of this list is the index that GetImageByGame takes, so new pictures belong at the
    // end.
    for (const char* path : {"UI/Play/ui_button_circle", "UI/Play/ui_button_medic", "UI/Common/ui_common_button_a",
                             "UI/Common/ui_common_button_b", "UI/Common/ui_common_button_x",
                             "UI/Common/ui_common_button_y", "UI/Lobby/ui_lobby_char_01"})
        m_imgGame.push_back(LoadTexture(path));
    for (int i = 0; i < kRewardFXFrames; ++i) m_imgRewardFX.push_back(LoadTexture(RewardFXPath(i)));
}

// Total experience needed to leave each level, not the amount per level: 1200 ends level 0 and
// 2700 ends level 1. The values must stay ascending, since the lookups use a binary search. The 40
// entries also set GetMaxLevel.
void GameData::LoadLevelExp() {
    mListLevelExp = {1200,   2700,   4500,   6600,   9000,   11700,  14700,  18700,  23200,  28050,
                     33300,  38000,  41000,  44100,  47300,  50600,  54000,  57500,  61100,  64800,
                     68600,  72500,  75000,  85250,  96000,  107250, 119000, 131250, 144000, 147250,
                     150000, 168000, 187000, 207000, 228000, 244000, 260400, 277200, 294400, 312000};
}

// Cumulative and ascending like the level table. GetItemRatioByExp expects at least these 11
// entries.
void GameData::LoadItemExp() { mListItemExp = {100, 250, 450, 700, 1000, 1350, 1750, 2200, 2700, 3250, 3850}; }

// The first column is both the map key and the picture slot, so ids must be unique; a repeated id
// would replace the earlier row.
void GameData::LoadWeapons() {
    // These numbers are stored in WeaponNode::type, so they have to agree with the gear type enum
    // named in the header.
    enum { RIFLE = 0, SMG = 1, SHOTGUN = 2, SNIPER = 3, MINIGUN = 4 };
    // id, name, type, damage, accuracy, reload, refire, fireratio, recoil, critical, ammo, maxammo, weight,
    // gold, cash, level
    AddWeaponInfo(0, "B4A1", RIFLE, 13, 73, 69, 130, 85, 22, 10, 20, 100, 34, 400, 50, 1);
    AddWeaponInfo(1, "LA47", RIFLE, 17, 71, 66, 120, 79, 30, 12, 20, 100, 43, 800, 100, 2);
    AddWeaponInfo(2, "GE36", RIFLE, 15, 70, 61, 128, 83, 24, 12, 20, 100, 36, 1600, 240, 4);
    AddWeaponInfo(3, "LA74U", RIFLE, 17, 71, 62, 135, 82, 26, 14, 15, 90, 33, 2400, 360, 6);
    AddWeaponInfo(4, "KA5C", RIFLE, 15, 71, 69, 138, 84, 26, 14, 20, 100, 38, 4800, 720, 12);
    AddWeaponInfo(5, "AR85", RIFLE, 14, 72, 59, 135, 89, 26, 15, 25, 125, 36, 6400, 960, 16);
    AddWeaponInfo(6, "GE3", RIFLE, 20, 73, 62, 118, 78, 36, 16, 25, 125, 41, 7200, 1080, 18);
    AddWeaponInfo(7, "AP5", SMG, 16, 73, 68, 130, 83, 21, 12, 30, 150, 25, 3200, 480, 8);
    AddWeaponInfo(8, "SMG45", SMG, 15, 74, 70, 125, 80, 30, 10, 25, 125, 25, 6000, 900, 15);
    AddWeaponInfo(9, "AP5SD", SMG, 18, 75, 70, 134, 88, 20, 14, 30, 150, 23, 10000, 1500, 25);
    AddWeaponInfo(10, "KAVAL", SMG, 19, 76, 75, 140, 89, 26, 16, 20, 140, 21, 14000, 2100, 35);
    AddWeaponInfo(11, "ITHAKI37", SHOTGUN, 75, 86, 50, 1410, 38, 38, 10, 5, 30, 32, 4000, 600, 10);
    AddWeaponInfo(12, "REM870", SHOTGUN, 79, 91, 20, 1500, 36, 40, 12, 8, 40, 36, 8000, 1200, 20);
    AddWeaponInfo(13, "MOSS500", SHOTGUN, 83, 88, 25, 1410, 38, 38, 12, 9, 36, 33, 11200, 1680, 28);
    AddWeaponInfo(14, "SHOT12", SHOTGUN, 82, 93, 30, 1460, 37, 33, 14, 8, 40, 44, 14400, 2160, 36);
    AddWeaponInfo(15, "M21", SNIPER, 80, 84, 38, 1600, 32, 54, 10, 1, 20, 43, 8000, 1200, 20);
    AddWeaponInfo(16, "SWD", SNIPER, 81, 88, 40, 1650, 30, 49, 12, 2, 30, 43, 11200, 1680, 28);
    AddWeaponInfo(17, "S96", SNIPER, 82, 90, 52, 1590, 31, 50, 16, 2, 25, 65, 15200, 2280, 38);
    AddWeaponInfo(18, "MINIGUN", MINIGUN, 50, 76, 75, 100, 89, 26, 10, 150, 150, 21, 20000, 3000, 40);
}

void GameData::LoadStore() {
    AddStoreInfo(0, "Gold Package #01", 0, 1000, "10", "100 Gold", "Gold Package #01");
    AddStoreInfo(1, "Gold Package #02", 0, 3000, "30", "3000 Gold", "Gold Package #02");
    AddStoreInfo(2, "Gold Package #03", 0, 5000, "50", "5000 Gold", "Gold Package #03");
    AddStoreInfo(3, "Gold Package #04", 0, 10000, "100", "10000 Gold", "Gold Package #04");
    AddStoreInfo(4, "Gold Package #05", 0, 30000, "300", "30000 Gold", "Gold Package #05");
    AddStoreInfo(5, "Gold Package #06", 0, 50000, "500", "50000 Gold", "Gold Package #06");
    AddStoreInfo(6, "Gold Package #07", 0, 100000, "1000", "100000 Gold", "Gold Package #07");
    AddStoreInfo(7, "Gold Package #08", 0, 200000, "2000", "200000 Gold", "Gold Package #08");
    // Indexes start again at 0 because type 1 rows go to their own map and take their pictures
    // from the gem list.
    AddStoreInfo(0, "Gem Package #01", 1, 10, "FREE", "100 Gem", "Gem Package #01");
    AddStoreInfo(1, "Gem Package #02", 1, 300, "$2.99", "300 Gem", "Gem Package #02");
    AddStoreInfo(2, "Gem Package #03", 1, 500, "$4.99", "500 Gem", "Gem Package #03");
    AddStoreInfo(3, "Gem Package #04", 1, 1000, "$9.99", "1000 Gem", "Gem Package #04");
    AddStoreInfo(4, "Gem Package #05", 1, 2000, "$19.99", "2000 Gem", "Gem Package #05");
    AddStoreInfo(5, "Gem Package #06", 1, 3000, "$29.99", "3000 Gem", "Gem Package #06");
    AddStoreInfo(6, "Gem Package #07", 1, 5000, "$49.99", "5000 Gem", "Gem Package #07");
    AddStoreInfo(7, "Gem Package #08", 1, 10000, "$99.99", "10000 Gem", "Gem Package #08");
}

void GameData::AddWeaponInfo(int index, std::string name, int type, int damage, int accuracy, int reload,
                             int refire, int fireratio, int recoil, int critical, int ammo, int maxammo, int weight,
                             int gold, int cash, int level) {
    WeaponNode n;
    n.index = index;
    n.name = std::move(name);
    n.type = type;
    n.damage = damage;
    n.accuracy = accuracy;
    n.reload = reload;
    n.refire = refire;
    n.fireratio = fireratio;
    n.recoil = recoil;
    n.critical = critical;
    n.ammo = ammo;
    n.maxammo = maxammo;
    n.weight = weight;
    n.gold = gold;
    n.cash = cash;
    n.level = level;
    // 1 when the cash price is the higher number, otherwise 0. The B4A1 row, with gold 400 and
    // cash 50, gets 0.
    n.buytype = cash > gold ? 1 : 0;
    // An id outside the slots keeps a null image, and the row is still added.
    if (index >= 0 && index < static_cast<int>(m_imgWeapon.size())) n.image = m_imgWeapon[index];
    // Built from n.image, so it has to follow the line that sets it.
    n.sprite = MakeSprite(n.image);
    // Assignment through the key replaces an existing row with the same id instead of adding a
    // second one.
    mListItem[index] = std::move(n);
}

void GameData::AddStoreInfo(int index, std::string name, int type, int cost, std::string price, std::string script,
                            std::string iap) {
    // Any other type is dropped without a row, since the choices below know only gold and gem.
    if (type != 0 && type != 1) return;
    const auto& images = type == 0 ? m_imgGold : m_imgGem;
    StoreNode n;
    n.index = index;
    n.name = std::move(name);
    n.type = type;
    n.cost = cost;
    n.price = std::move(price);
    n.script = std::move(script);
    n.iap = std::move(iap);
    // The pack index also selects the picture; beyond the loaded pictures the pack is stored
    // without one.
    if (index >= 0 && index < static_cast<int>(images.size())) n.image = images[index];
    n.sprite = MakeSprite(n.image);
    (type == 0 ? mListStoreGold : mListStoreGem)[index] = std::move(n);
}

void GameData::AddCharInfo(int index, std::string name, int level, int gold, int cash, std::string script) {
    // The values follow the field order of TankNode, with buytype last, so reordering the struct's
    // fields means changing this line too.
    mListChar[index] = TankNode{index, std::move(name), level, gold, cash, std::move(script), cash > gold ? 1 : 0};
}

void GameData::AddTrainingInfo(int index, std::string name, int type, int damage, int critical, int gold, int cash,
                               int level) {
    mListTraining[index] =
        TrainingNode{index, std::move(name), type, damage, critical, gold, cash, level, cash > gold ? 1 : 0};
}

// Empties the row maps only; pictures, experience tables and the flash stay. Row pointers handed
// out earlier are dangling afterwards.
void GameData::Clear() {
    mListChar.clear();
    mListItem.clear();
    mListTraining.clear();
    mListStoreGold.clear();
    mListStoreGem.clear();
}

namespace {
// Uses find rather than operator[], which would insert an empty row for an unknown key and so
// change the pool counts. The pointer refers to the row inside the map and stays valid until that
// row is removed.
template <class Map>
auto* FindRow(Map& map, int key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}
}  // namespace

GameData::WeaponNode* GameData::GetItemByIndex(int index) { return FindRow(mListItem, index); }

// Adds half the base damage for each level above 1. For id 1, damage 17 at level 2 gives 17 + 17 *
// 1 * 0.5 = 25.5. An unknown id gives 0, and the row itself is left unchanged.
float GameData::GetItemDamageByIndex(int index) const {
    auto it = mListItem.find(index);
    if (it == mListItem.end()) return 0.0f;
    const float damage = static_cast<float>(it->second.damage);
    return damage + damage * static_cast<float>(it->second.level - 1) * 0.5f;
}

void GameData::UpdateWeaponDamage(WeaponNode& node) const {
    const float damage = static_cast<float>(node.damage);
    node.damage = static_cast<int>(damage + damage * static_cast<float>(node.level - 1) * 0.5f);
}

GameData::StoreNode* GameData::GetStoreGoldPoolByIndex(int index) { return FindRow(mListStoreGold, index); }
GameData::StoreNode* GameData::GetStoreGemPoolByIndex(int index) { return FindRow(mListStoreGem, index); }
GameData::TankNode* GameData::GetCharPoolByIndex(int index) { return FindRow(mListChar, index); }
GameData::TrainingNode* GameData::GetTrainingByIndex(int index) { return FindRow(mListTraining, index); }

// The last threshold is the largest because the list is ascending.
int GameData::GetMaxExp() const { return mListLevelExp.empty() ? 0 : mListLevelExp.back(); }

// Counts the thresholds that are at or below exp. 1199 gives 0, exactly 1200 gives 1, and 312000
// or more gives 40, which equals GetMaxLevel and is one past the last list index.
int GameData::GetLevelByExp(int exp) const {
    return static_cast<int>(std::upper_bound(mListLevelExp.begin(), mListLevelExp.end(), exp) - mListLevelExp.begin());
}

// Progress through the current level, from its lower to its upper threshold. For exp 2000 the
// level is 1, so the result is (2000 - 1200) / (2700 - 1200), about 0.53.
float GameData::GetRatioByExp(int exp) const {
    if (mListLevelExp.empty()) return 1.0f;
    const int level = GetLevelByExp(exp);
    // Must come before the indexing below: at the top level mListLevelExp[level] would be past the
    // end.
    if (level >= GetMaxLevel()) return 1.0f;
    const float e = static_cast<float>(exp);
    // Level 0 has no lower threshold in the list, so it is measured from zero: 600 gives 0.5.
    if (level == 0) return e / static_cast<float>(mListLevelExp[0]);
    const float lo = static_cast<float>(mListLevelExp[level - 1]);
    const float hi = static_cast<float>(mListLevelExp[level]);
    return (e - lo) / (hi - lo);
}

// The next threshold as a float, 2700 for exp 2000. At the top level the index is clamped to the
// last entry, so the result stays 312000, where GetMaxByExp returns 0.
float GameData::GetMaxExpByExp(int exp) const {
    if (mListLevelExp.empty()) return 0.0f;
    const int level = std::min(GetLevelByExp(exp), GetMaxLevel() - 1);
    return static_cast<float>(mListLevelExp[level]);
}

// The first threshold strictly above exp, or 0 once none is left; exp 1200 already gives 2700.
int GameData::GetMaxByExp(int exp) const {
    auto it = std::upper_bound(mListLevelExp.begin(), mListLevelExp.end(), exp);
    return it == mListLevelExp.end() ? 0 : *it;
}

// Counts passed thresholds as GetLevelByExp does: 300 is past 100 and 250, so it gives 2.
int GameData::GetItemLevelByExp(int exp) const {
    auto it = std::upper_bound(mListItemExp.begin(), mListItemExp.end(), exp);
    return it == mListItemExp.end() ? 0 : static_cast<int>(it - mListItemExp.begin());
}

// The next item threshold, such as 450 for exp 300.
int GameData::GetItemMaxByExp(int exp) const {
    auto it = std::upper_bound(mListItemExp.begin(), mListItemExp.end(), exp);
    return it == mListItemExp.end() ? 0 : *it;
}

float GameData::GetItemRatioByExp(int exp) const {
    // The steps below index the list directly, so a shorter table is answered here as full.
    if (mListItemExp.size() < 11) return 1.0f;
    const int k = GetItemLevelByExp(exp);
    const float e = static_cast<float>(exp);
    const auto at = [&](int i) { return static_cast<float>(mListItemExp[i]); };
    if (k == 0) return e / at(0);
    // For exp 300, k is 2 and the result is (300 - 250) / (450 - 250) = 0.25.
    if (k <= 9) return (e - at(k - 1)) / (at(k) - at(k - 1));
    return 1.0f;
}

// The bands include both ends: 9 still gives 1, and 10 gives 2.
int GameData::GetLevelImageIndex(int nLevel) const {
    if (nLevel >= 5 && nLevel <= 9) return 1;
    if (nLevel >= 10 && nLevel <= 14) return 2;
    if (nLevel >= 15 && nLevel <= 20) return 3;
    return 0;
}

GameData::Texture GameData::GetImageByLevel(int level) const {
    const int badge = GetLevelImageIndex(level);
    return badge < static_cast<int>(m_imgLevel.size()) ? m_imgLevel[badge] : nullptr;
}

GameData::Texture GameData::GetImageByGame(int index) const {
    if (index < 0 || index >= static_cast<int>(m_imgGame.size())) return nullptr;
    return m_imgGame[index];
}

// Resets frame, step timer and fade together, so a call during a running flash restarts it from
// the first frame.
void GameData::OnRewardFX() {
    m_idxRewardFX = 0;
    m_fFXTime = 0.0f;
    m_bRewardFX = true;
    m_fFXFadeTime = 1.0f;
}

GameData::Texture GameData::GetImageByRewardFX(int index) const {
    if (index < 0 || index >= kRewardFXFrames) return nullptr;
    if (m_idxRewardFX < 0 || m_idxRewardFX >= static_cast<int>(m_imgRewardFX.size())) return nullptr;
    return m_imgRewardFX[m_idxRewardFX];
}

void GameData::ProcessingRewardFX() { ProcessingRewardFX(eng::Time::deltaTime()); }

// Advances the flash by one tick; does nothing until OnRewardFX has set the flag.
void GameData::ProcessingRewardFX(float deltaTime) {
    if (!m_bRewardFX) return;
    m_fFXTime += deltaTime;
    if (m_fFXTime >= kRewardFXStep) {
        // The timer restarts at zero instead of keeping the remainder, so a call moves at most one
        // frame however long the tick. With ticks of 0.016 s the frame changes on every second
        // call.
        m_fFXTime = 0.0f;
        m_idxRewardFX = std::min(m_idxRewardFX + 1, kRewardFXLastFrame);
    }
    // Checked after the step, so the fade already starts in the call that reaches the last frame.
    // At 2 per second it runs from 1 to 0 in half a second.
    if (m_idxRewardFX == kRewardFXLastFrame) {
        m_fFXFadeTime -= 2.0f * deltaTime;
        if (m_fFXFadeTime <= 0.0f) {
            // Clamped so that GetFXFade never reports a negative value; clearing the flag then
            // ends the flash until the next OnRewardFX.
            m_fFXFadeTime = 0.0f;
            m_bRewardFX = false;
        }
    }
}
