#pragma once
// The game tables, built in code once per world: weapon rows, store packs,
// level thresholds, the pictures that go with them and the reward flash.
// Read-only after construction except for the flash. GameData::inst() gives
// a reference; lookups that may find nothing return a pointer (null).
#include "engine/core/Resources.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameData : public eng::LazySingleton<GameData> {
public:
    using Texture = std::shared_ptr<eng::Texture2D>;

    // A picture cut from a texture (the whole texture here).
    struct Sprite {
        Texture texture;  // null when the picture is missing
        eng::Rect rect;
        eng::Vec2 pivot{0.5f, 0.5f};
        float pixelsPerUnit = 100.0f;
    };

    struct WeaponNode {
        int index = 0;
        std::string name;
        int type = 0;  // GearManagerS::GEARTYPE
        int damage = 0;
        int accuracy = 0;
        int reload = 0;
        int refire = 0;
        int fireratio = 0;
        int recoil = 0;
        int critical = 0;
        int ammo = 0;
        int maxammo = 0;
        int weight = 0;
        int gold = 0;
        int cash = 0;
        int level = 0;
        int buytype = 0;
        Texture image;
        Sprite sprite;
    };

    struct StoreNode {
        int index = 0;
        std::string name;
        int type = 0;  // 0 gold pack, 1 gem pack
        int cost = 0;
        std::string price;
        std::string script;
        std::string iap;
        Texture image;
        Sprite sprite;
    };

    struct TankNode {
        int index = 0;
        std::string name;
        int level = 0;
        int gold = 0;
        int cash = 0;
        std::string script;
        int buytype = 0;
    };

    struct TrainingNode {
        int index = 0;
        std::string name;
        int type = 0;
        int damage = 0;
        int critical = 0;
        int gold = 0;
        int cash = 0;
        int level = 0;
        int buytype = 0;
    };

    explicit GameData(eng::World& world);

    void AddWeaponInfo(int index, std::string name, int type, int damage, int accuracy, int reload, int refire,
                       int fireratio, int recoil, int critical, int ammo, int maxammo, int weight, int gold,
                       int cash, int level);
    void AddStoreInfo(int index, std::string name, int type, int cost, std::string price, std::string script,
                      std::string iap);
    void AddCharInfo(int index, std::string name, int level, int gold, int cash, std::string script);
    void AddTrainingInfo(int index, std::string name, int type, int damage, int critical, int gold, int cash,
                         int level);
    void Clear();

    // Weapons (by weapon id).
    int GetWeaponPoolCount() const { return static_cast<int>(mListItem.size()); }
    WeaponNode* GetItemByIndex(int index);
    float GetItemDamageByIndex(int index) const;
    void UpdateWeaponDamage(WeaponNode& node) const;

    // Store packs (by pack index).
    int GetStoreGoldPoolCount() const { return static_cast<int>(mListStoreGold.size()); }
    int GetStoreGemPoolCount() const { return static_cast<int>(mListStoreGem.size()); }
    StoreNode* GetStoreGoldPoolByIndex(int index);
    StoreNode* GetStoreGemPoolByIndex(int index);

    // The two pools nothing fills.
    int GetCharPoolCount() const { return static_cast<int>(mListChar.size()); }
    TankNode* GetCharPoolByIndex(int index);
    int GetTrainingPoolCount() const { return static_cast<int>(mListTraining.size()); }
    TrainingNode* GetTrainingByIndex(int index);

    // Player level by cumulative experience (0-based).
    int GetMaxExp() const;
    int GetMaxLevel() const { return static_cast<int>(mListLevelExp.size()); }
    int GetLevelByExp(int exp) const;
    float GetRatioByExp(int exp) const;
    float GetMaxExpByExp(int exp) const;
    int GetMaxByExp(int exp) const;

    // Item level by experience.
    int GetItemLevelByExp(int exp) const;
    int GetItemMaxByExp(int exp) const;
    float GetItemRatioByExp(int exp) const;

    // Pictures.
    Texture GetImageByLevel(int level) const;
    int GetLevelImageIndex(int nLevel) const;
    Texture GetImageByGame(int index) const;
    const std::vector<Texture>& GetWeaponImages() const { return m_imgWeapon; }

    // Reward flash: a flipbook stepped once per frame by its player.
    void OnRewardFX();
    bool IsRewardFX() const { return m_bRewardFX; }
    float GetFXFade() const { return m_fFXFadeTime; }
    int GetRewardFXFrame() const { return m_idxRewardFX; }
    Texture GetImageByRewardFX(int index) const;
    void ProcessingRewardFX();
    void ProcessingRewardFX(float deltaTime);
    void Update() { ProcessingRewardFX(); }

    // Resource paths of the pictures (tests and tools read them).
    static std::string WeaponImagePath(int slot);
    static std::string RewardFXPath(int frame);

private:
    Texture LoadTexture(std::string_view path) const;
    static Sprite MakeSprite(const Texture& texture);
    void LoadTextures();
    void LoadLevelExp();
    void LoadItemExp();
    void LoadWeapons();
    void LoadStore();

    eng::World* m_world;

    std::vector<Texture> m_imgSlot;
    std::vector<Texture> m_imgWeapon;
    std::vector<Texture> m_imgGold;
    std::vector<Texture> m_imgGem;
    std::vector<Texture> m_imgLevel;
    std::vector<Texture> m_imgGame;
    std::vector<Texture> m_imgRewardFX;
    bool m_bRewardFX = false;
    std::map<int, TankNode> mListChar;
    std::map<int, WeaponNode> mListItem;
    std::map<int, TrainingNode> mListTraining;
    std::map<int, StoreNode> mListStoreGold;
    std::map<int, StoreNode> mListStoreGem;
    std::vector<int> mListLevelExp;
    std::vector<int> mListItemExp;
    int m_idxRewardFX = 0;
    float m_fFXTime = 0.0f;
    float m_fFXFadeTime = 1.0f;
};
