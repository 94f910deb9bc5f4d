#pragma once
// A copy of the campaign profile in the cloud key-value save: one cloud
// string per key of the save store (SaveLayout.h), same names and defaults,
// latest wins. A save copies the profile into the strings and uploads them; a
// load downloads them and writes them back into the encrypted store and the
// profile.
#include "engine/core/Seq.h"
#include "engine/core/Singleton.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace eng {
class CloudSave;
class CloudString;
class SecurePrefsBatch;
}

class CloudManager : public eng::LazySingleton<CloudManager> {
public:
    static constexpr int kChars = 3;
    using PerChar = std::array<eng::CloudString*, kChars>;

    explicit CloudManager(eng::World& world);
    ~CloudManager();

    // Set-up (settings panel created) and start-up (settings panel started).
    void Awake();
    void Start() { InitData(); }
    void InitData();

    eng::Seq WaitSaveCloud(float fTime);
    eng::Seq WaitLoadCloud(float fTime);
    void SaveCloud();
    void LoadCloud();

    void CloudInitializeComplete();
    void CloudLoadComplete(bool success);
    void CloudSaveComplete(bool success);
    void NewCloudValues(const std::vector<std::string>& values) {}

    // False when the store refused the write-back.
    bool ReadCloud();
    void ReadUserGoods();
    void ReadUserDate();
    void ReadUserChar();
    void ReadUserWeapon();
    void ReadUserSlot();
    void ReadUserMission();
    void ReadUserMissionMode();

    void SaveUserGoods();
    void SaveUserDate();
    void SaveUserChar();
    void SaveUserWeapon();
    void SaveUserSlot();
    void SaveUserMissionValue();
    void SaveUserMissionStateTotal();
    void SaveUserMissionStateDay();
    void SaveUserMissionMode();

    std::string GetDateString() const;

    std::string UserGoods() const;
    void SetUserGoods(std::string value);
    std::string UserMissionDate() const;
    void SetUserMissionDate(std::string value);

    eng::CloudString* m_UserGoods = nullptr;
    eng::CloudString* m_UserMissionDate = nullptr;
    PerChar m_UserChar{};
    std::vector<eng::CloudString*> m_User0Item, m_User1Item, m_User2Item;
    PerChar m_UserSlot{}, m_UserMissionTotal{}, m_UserMissionDay{}, m_UserMissionStateTotal{},
        m_UserMissionStateDay{}, m_UserMissionMode{};

private:
    std::vector<eng::CloudString*>& Items(int c);
    // The cloud's newest character, clamped like the stored one.
    int CloudProcess() const;
    // Writes the cloud value under the same key of the encrypted store; a
    // value with a field that is not a number is stored as `clean` instead.
    void Mirror(const eng::CloudString* s, const std::string& clean);
    void Write(const std::string& key, const std::string& value);
    bool Ready() const { return m_UserGoods != nullptr; }

    eng::World* m_world;
    eng::CloudSave* m_cloud;
    int m_initHandler = 0, m_loadHandler = 0, m_saveHandler = 0, m_valuesHandler = 0;
    std::unique_ptr<eng::SecurePrefsBatch> m_batch;  // the write-back of one load
};
