/*
 * Reads the country index from the user data on every call.
 */
#include "game/online/OnlineText.h"

#include "game/core/UserData.h"

int OnlineCountry::Current() { return UserData::inst().GetPropertyByIndex(UserData::COUNTRY); }
