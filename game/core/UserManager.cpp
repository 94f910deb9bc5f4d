/*
 * Takes the server address and password from the game settings, then lets LoadData replace them
 * with stored values. The save methods write one field each, the password through SecurePrefs and
 * the rest through plain PlayerPrefs. The constructor reads no preferences, so stored values show
 * up only after LoadData.
 */
#include "game/core/UserManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SecurePrefs.h"
#include "game/core/GameConfig.h"

UserManager::UserManager(eng::World& world) : m_world(&world) {
    const auto& config = world.Service<GameConfig>();
    m_strServerIP = config.serverIP;
    m_strUserPassword = config.userPassword;
}

void UserManager::SetType(int index) {
    m_idxType = index;
    eng::Log("SetType = " + std::to_string(index));
}

void UserManager::SaveServerIP() { m_world->Service<eng::PlayerPrefs>().SetString("SERVERIP", m_strServerIP); }
void UserManager::SaveUserName() { m_world->Service<eng::PlayerPrefs>().SetString("USERNAME", m_strUserName); }
void UserManager::SaveGuestName() { m_world->Service<eng::PlayerPrefs>().SetString("GUESTNAME", m_strGuestName); }

// Sets the member as well as the stored value, unlike the other saves, which write what the member
// already holds.
void UserManager::SaveUserSign(int index) {
    eng::Log("SaveUserSign = " + std::to_string(index));
    m_world->Service<eng::PlayerPrefs>().SetInt("USERSIGN", index);
    m_idxSign = index;
}

void UserManager::SaveUserPassword() {
    m_world->Service<eng::SecurePrefs>().SetString("USERPWD", m_strUserPassword);
}

// Current members serve as fallbacks, so a missing key keeps the configured value; the sign falls
// back to 0 instead.
void UserManager::LoadData() {
    auto& prefs = m_world->Service<eng::PlayerPrefs>();
    m_strServerIP = prefs.GetString("SERVERIP", m_strServerIP);
    m_strUserName = prefs.GetString("USERNAME", m_strUserName);
    m_strGuestName = prefs.GetString("GUESTNAME", m_strGuestName);
    m_strUserPassword = m_world->Service<eng::SecurePrefs>().GetString("USERPWD", m_strUserPassword);
    m_idxSign = prefs.GetInt("USERSIGN", 0);
    m_nNetCount = 0;
    m_strLoginLog = prefs.GetString("TESTNAME", m_strLoginLog);
}

// With an empty user name and sign 0 the default text is "LoginLog//0".
std::string UserManager::GetLoginLabel() const {
    return m_strLoginLog + "/" + m_strUserName + "/" + std::to_string(m_idxSign);
}

void UserManager::RequestToClose() { eng::Log("Attempting to close"); }
