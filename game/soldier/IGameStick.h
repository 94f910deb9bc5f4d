#pragma once
// The move sticks the soldiers add at set-up (online: the local player's
// GameStick; campaign: GameStickS). The stick calls the soldier
// (UpdateStick, OnRollByStick); the soldier never calls the stick. Made by
// the maker the stick's module installs (SOLDIER_PART); without one the
// soldier has no stick.
class IGameStick {
public:
    virtual ~IGameStick() = default;

protected:
    IGameStick() = default;
    IGameStick(const IGameStick&) = default;
    IGameStick& operator=(const IGameStick&) = default;
};

class IGameStickS {
public:
    virtual ~IGameStickS() = default;

protected:
    IGameStickS() = default;
    IGameStickS(const IGameStickS&) = default;
    IGameStickS& operator=(const IGameStickS&) = default;
};
