/*
 * Keeps the session's user state in plain fields that other systems set and read directly. Most
 * setters change memory only; the Save methods and LoadData are the link to the stored
 * preferences. The type chosen here also decides which character's records UserSaveDataS writes.
 */
#pragma once
// The user state: the character in play, the next stage, the room state code
// and the lobby flags; plus login fields no feature relies on.
#include "engine/core/Singleton.h"

#include <string>

// One shared instance, built from the world. The fields are public, so a value can change without
// passing through its setter.
class UserManager : public eng::LazySingleton<UserManager> {
public:
    // The server address and default password come from the game settings.
    explicit UserManager(eng::World& world);

    int GetType() const { return m_idxType; }
    // The character whose records the save store writes. UserSaveDataS::ReadUserGoods sets it to
    // the stored PROCESS value, so a reread of the profile replaces an earlier choice.
    void SetType(int index);
    void SetStage(int index) { m_idxStage = index; }
    int GetStage() const { return m_idxStage; }
    void SetRoomState(int index) { m_idxRoomState = index; }
    int GetRoomState() const { return m_idxRoomState; }

    void SetLevelUp(bool enable) { m_bLevelUp = enable; }
    bool GetLevelUp() const { return m_bLevelUp; }
    void SetNewStage(bool enable) { m_bNewStage = enable; }
    bool GetNewStage() const { return m_bNewStage; }
    // UserSaveDataS::Reset checks this flag and, when it is set, rereads weapons, slots and
    // missions. Reset does not clear it.
    void SetNewChar(bool enable) { m_bNewChar = enable; }
    bool GetNewChar() const { return m_bNewChar; }

    void SetUserNickName(std::string name) { m_strUserNickName = std::move(name); }
    const std::string& GetUserNickName() const { return m_strUserNickName; }

    // Login accessors.
    void SetUserMAC(std::string mac) { m_strUserMAC = std::move(mac); }
    const std::string& GetUserMAC() const { return m_strUserMAC; }
    void SetServerByIndex(int index) { m_idxServer = index; }
    int GetServerByIndex() const { return m_idxServer; }
    void SetSessesionCount(int count) { m_nSessionCount = count; }
    int GetSessionCount() const { return m_nSessionCount; }
    void SetPenaltyCount(int count) { m_nPenaltyCount = count; }
    int GetPenaltyCount() const { return m_nPenaltyCount; }
    void SetVersion(std::string version) { m_strVersion = std::move(version); }
    const std::string& GetVersion() const { return m_strVersion; }
    const std::string& GetUserName() const { return m_strUserName; }
    const std::string& GetGuestName() const { return m_strGuestName; }
    int GetUserSign() const { return m_idxSign; }

    void OnRoomCount() { ++m_nRoomCount; }
    int GetRoomCount() const { return m_nRoomCount; }
    // LoadData puts this count back to 0, while the room count keeps running.
    void OnNetCount() { ++m_nNetCount; }
    int GetNetCount() const { return m_nNetCount; }

    // Login fields in the stored preferences.
    void SaveServerIP();
    void SaveUserName();
    void SaveGuestName();
    void SaveUserSign(int index);
    void SaveUserPassword();
    // Call it before relying on the login fields, and before a Save method, which would otherwise
    // store the configured or empty value over the saved one.
    void LoadData();

    // The debug label's text.
    std::string GetLoginLabel() const;
    void RequestToClose();
    void ResetInfo() {}
    void ResetData() {}
    void SaveData() {}
    void InitSwitch() {}

    std::string m_strServerIP;
    std::string m_strUserName;
    std::string m_strGuestName;
    std::string m_strUserNickName;
    std::string m_strUserPassword;
    std::string m_strUserMAC;
    std::string m_strVersion = "0.0.1";
    int m_idxSign = 0;
    int m_idxType = 0;
    int m_nNetCount = 0;
    int m_nRoomCount = 0;
    int m_idxRoomState = 0;
    int m_idxServer = 0;
    int m_idxStage = 0;
    bool m_bLevelUp = false;
    bool m_bNewStage = false;
    bool m_bNewChar = false;
    int m_nSessionCount = 0;
    int m_nPenaltyCount = 0;
    // First part of the login label; LoadData replaces it when a TESTNAME value is stored.
    std::string m_strLoginLog = "LoginLog";

private:
    // Not owned; the world has to outlive this object.
    eng::World* m_world;
};
