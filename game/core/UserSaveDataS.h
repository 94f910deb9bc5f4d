#pragma once
// The save store: the campaign profile and setting as slash lists under fixed
// keys of the encrypted preference store. Reads everything when created and
// at every later lobby start (with the daily mission reset); each save writes
// one key. Stored text is outside input: fields are parsed without throwing,
// clamped to their ranges, and a record's own index fields never choose where
// it goes (the key does).
#include "engine/core/Singleton.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace eng {
class SecurePrefs;
class SecurePrefsBatch;
}  // namespace eng

class UserSaveDataS : public eng::LazySingleton<UserSaveDataS> {
public:
    // Sets up the encrypted store (its password and salt are the preference
    // module's settings), then reads everything.
    explicit UserSaveDataS(eng::World& world);
    ~UserSaveDataS();

    void Clear();
    void Reset();
    void ClearNewCharacter();
    void OnReload() { m_bReload = true; }
    bool IsReload() const { return m_bReload; }

    void ReadUserGoods();
    void ReadUserChar();
    void ReadUserWeapon();
    void ReadUserSlot();
    void ReadUserMission();
    void ReadUserMissionMode();
    void ReadGameSetting();

    void SaveUserGoods();
    void SaveUserChar();
    void SaveUserWeaponByIndex(int index);
    void SaveUserSlot();
    void SaveUserMissionValue();
    void SaveUserMissionStateTotal();
    void SaveUserMissionStateDay();
    void SaveUserMissionMode();
    void SaveGameSetting();

    // Runs several saves of one action (a purchase, an upgrade, a reward) and
    // writes all their keys in one transaction: either every key is stored or
    // none. False when the commit failed. Nested calls join the outer one.
    bool SaveGrouped(const std::function<void()>& saves);

    std::string GetDateString() const;
    void DeleteAll();
    void DeleteMission();

    static constexpr int kMaxCharacter = 2;
    static constexpr int kMaxStage = 81;
    static constexpr int kMaxItemLevel = 10;

    bool m_bReload = false;

private:
    std::string Get(const std::string& key, std::string_view fallback) const;
    void Write(const std::string& key, const std::string& value);
    // The newest character as the loops use it: the profile's PROCESS, at most 2.
    int ProcessBound() const;

    eng::World* m_world;
    eng::SecurePrefs* m_secure;
    std::unique_ptr<eng::SecurePrefsBatch> m_group;
};
