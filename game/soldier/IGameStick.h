#pragma once
// The move sticks the soldiers add at set-up (online: the local player's
// GameStick; campaign: GameStickS). The stick calls the soldier
// (UpdateStick, OnRollByStick); the soldier never calls the stick. Attached
// by interface (the stick's module registers it with Implements); without
// one the soldier has no stick.
#include <string_view>

class IGameStick {
public:
    static constexpr std::string_view kPartner = "GameStick";
    virtual ~IGameStick() = default;

protected:
    IGameStick() = default;
    IGameStick(const IGameStick&) = default;
    IGameStick& operator=(const IGameStick&) = default;
};

class IGameStickS {
public:
    static constexpr std::string_view kPartner = "GameStickS";
    virtual ~IGameStickS() = default;

protected:
    IGameStickS() = default;
    IGameStickS(const IGameStickS&) = default;
    IGameStickS& operator=(const IGameStickS&) = default;
};
