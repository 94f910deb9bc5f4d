/*
 * Sets up one weapons component of the type a test picks, on a fresh object in the caller's world,
 * and steps that world once so the test starts from a running component. What the component
 * reports through IGearOwner piles up in the fake owner, where the test reads it back.
 */
#pragma once
// A soldier object for the carried-weapons tests: hand and back bones, a
// fake soldier that records what the weapons tell it, and the weapons.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/weapons/IGearOwner.h"

#include <map>
#include <vector>

struct FakeSoldier : eng::Component, IGearOwner {
    struct Report {
        int target;
        float power;
        bool head;
        // Compares power exactly, with no tolerance for rounding.
        bool operator==(const Report&) const = default;
    };
    std::vector<Report> reports;
    int shootExits = 0;
    int reloads = 0;

    void OnShootExit() override { ++shootExits; }
    void OnReload() override { ++reloads; }
    void OnSendShoot(int nTargetID, float power, bool bHeadShot) override {
        reports.push_back({nTargetID, power, bHeadShot});
    }

    // Reports {7, 1.0}, {7, 0.5} and {-1, 1.0} give {-1: 1.0, 7: 1.5}; a target never reported has
    // no entry.
    std::map<int, float> SumByTarget() const {
        std::map<int, float> sums;
        for (const Report& r : reports) sums[r.target] += r.power;
        return sums;
    }
};

template <class Gear>
struct GearRig {
    struct Options {
        int slot1 = 1;
        int slot2 = 0;
        int idxClass = 0;
        bool owner = true;
        bool user = true;
    };

    explicit GearRig(eng::World& w, Options o) : world(w) {
        soldier = world.CreateObject("soldier");
        hand = &world.CreateObject("hand", &soldier->transform())->transform();
        back = &world.CreateObject("back", &soldier->transform())->transform();
        // Without an owner, fake stays null and must not be read.
        if (o.owner) fake = soldier->AddComponent<FakeSoldier>();
        gear = soldier->AddComponent<Gear>();
        gear->m_transBone = {hand, back};
        gear->m_idxClass = o.idxClass;
        gear->SetUser(o.user);
        gear->SetType(o.idxClass, o.slot1, o.slot2);
        gear->SetGearByIndex(0);
        // A step of zero length, so no game time has passed when the test begins.
        world.Step(0.0f);  // runs OnStart: per-frame steps follow
    }
    GearRig(eng::World& w, int slot1, int slot2 = 0) : GearRig(w, Options{slot1, slot2}) {}

    // Needs a current gear: the pointer is dereferenced unchecked.
    typename Gear::GearNode& node() { return *gear->GetGearNode(); }
    // Fires the whole magazine without letting the interval run.
    void Empty() {
        while (node().nCount > 0) gear->OnShoot(-1, 1.0f, false, false);
    }

    // Held by reference, so the world must outlive the rig.
    eng::World& world;
    eng::GameObject* soldier = nullptr;
    eng::Transform* hand = nullptr;
    eng::Transform* back = nullptr;
    FakeSoldier* fake = nullptr;
    Gear* gear = nullptr;
};
