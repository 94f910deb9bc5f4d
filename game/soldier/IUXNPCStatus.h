#pragma once
// The overhead status every remote copy of an online soldier adds at set-up
// (UX_NPCStatus). Attached by interface (the online module registers it with
// Implements); without one the name, flag, team, health and down calls are
// skipped.
#include <string>
#include <string_view>

class IUXNPCStatus {
public:
    static constexpr std::string_view kPartner = "UX_NPCStatus";
    virtual ~IUXNPCStatus() = default;

    virtual void SetName(std::string name) = 0;
    virtual void SetCountry(int index) = 0;
    virtual void SetOurTeam(bool bOurTeam) = 0;
    virtual void SetHP(float fHP) = 0;
    virtual void SetNPCDown(bool bDown) = 0;

protected:
    IUXNPCStatus() = default;
    IUXNPCStatus(const IUXNPCStatus&) = default;
    IUXNPCStatus& operator=(const IUXNPCStatus&) = default;
};
