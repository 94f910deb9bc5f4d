#pragma once
// What the carried weapons need of the soldier on the same object. The two
// soldier twins implement it; tests use a small recording fake.

class IGearOwner {
public:
    virtual ~IGearOwner() = default;

    // The fire interval of a shot has run out.
    virtual void OnShootExit() = 0;
    // Start the soldier's reload action (it may refuse).
    virtual void OnReload() = 0;
    // Report a hit (or a summed batch of hits) on a target; -1 is no target.
    virtual void OnSendShoot(int nTargetID, float power, bool bHeadShot) = 0;

protected:
    IGearOwner() = default;
    IGearOwner(const IGearOwner&) = default;
    IGearOwner& operator=(const IGearOwner&) = default;
};
