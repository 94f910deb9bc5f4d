// The soldier's six locomotion and aiming programs. The soldier code writes
// their variables and sends their events; they turn them into animator
// parameters, body and rig turns, the camera zoom and the aim point.
//   Soldier.Move       stick values -> animator floats; sprint, cover and melee states; drop detection
//   Soldier.Direction  turns the body toward the view while it moves
//   Soldier.Look       the look pivot: pitch limits and the animator's "VerAimAngle"
//   Soldier.Gun        the gun pivot points at the aim point
//   Soldier.Camera     the camera zoom on "toAim" / "AimAxis"
//   Soldier.Aim        the aim ray: "HitPoint" and "HitObject"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/graph/Graph.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

#include <cmath>

namespace {

eng::Animator* BodyAnimator(const eng::Graph& g) {
    eng::GameObject* body = g.GetObject("Body");
    return body ? body->GetComponent<eng::Animator>() : nullptr;
}

// Euler angles read back in [0, 360): the signed form of an angle.
float Signed(float deg) { return deg > 180 ? deg - 360 : deg; }

// Writes the stick to the animator while the stick is held; released, the
// campaign soldier's graph also lets the floats fall back (the online soldier
// does that itself).
void FeedAnimator(eng::Graph& g, bool moving) {
    eng::Animator* a = BodyAnimator(g);
    if (!a) return;
    const float dt = g.deltaTime();
    a->SetFloat("InputMagnitude", g.GetFloat("InputMagnitude"));
    if (moving) {
        a->SetFloat("Horizontal", g.GetFloat("Horizontal"));
        a->SetFloat("Vertical", g.GetFloat("Vertical"));
    } else if (g.GetBool("DecayAnimator")) {
        a->SetFloat("Horizontal", eng::MoveTowards(a->GetFloat("Horizontal"), 0.0f, dt));
        a->SetFloat("Vertical", eng::MoveTowards(a->GetFloat("Vertical"), 0.0f, 2 * dt));
    }
}

// A drop: no ground within reach under the body (the ray starts inside the
// soldier's own capsule, which it therefore does not report).
void DetectDrop(eng::Graph& g) {
    eng::GameObject* body = g.GetObject("Body");
    eng::Animator* a = BodyAnimator(g);
    if (!body || !a) return;
    const eng::Vec3 from = body->transform().position() + eng::Vec3(0, 0.3f, 0);
    a->SetBool("IsDrop", !eng::Physics::Raycast(from, eng::Vec3(0, -1, 0), nullptr, 1.5f));
}

}  // namespace

ENG_GRAPH_PROGRAM("Soldier.Move") {
    p.Variable("InputMagnitude", 0.0f).Variable("InputAngle", 0.0f).Variable("Horizontal", 0.0f).Variable("Vertical", 0.0f);
    p.Variable("SprintIsPressed", false).Variable("IsDetect", false);
    p.Variable("Body", eng::Ref<eng::GameObject>()).Variable("DecayAnimator", false).Variable("DetectDrops", false);
    p.Variable("MeleeTime", 0.0f);
    auto events = [](eng::Graph& g, std::string_view e) {
        if (e == "toWalk") g.GoTo("Walk");
        if (e == "toCover") g.GoTo("Cover");
        if (e == "toMelee") g.GoTo("Melee");
    };
    p.State("Walk")
        .OnUpdate([](eng::Graph& g) {
            FeedAnimator(g, g.GetFloat("InputMagnitude") > 0);
            if (g.GetBool("DetectDrops")) DetectDrop(g);
        })
        .OnEvent(events);
    // In cover the cover anchor moves the body; the stick only picks sides.
    p.State("Cover")
        .OnEnter([](eng::Graph& g) {
            if (eng::Animator* a = BodyAnimator(g)) a->SetFloat("InputMagnitude", 0);
        })
        .OnEvent(events);
    // A melee strike plays out, then walking resumes.
    p.State("Melee")
        .OnEnter([](eng::Graph& g) { g.SetFloat("MeleeTime", 0); })
        .OnUpdate([](eng::Graph& g) {
            g.SetFloat("MeleeTime", g.GetFloat("MeleeTime") + g.deltaTime());
            if (g.GetFloat("MeleeTime") >= 0.8f) g.GoTo("Walk");
        })
        .OnEvent(events);
}

ENG_GRAPH_PROGRAM("Soldier.Direction") {
    p.Variable("InputMagnitude", 0.0f).Variable("InputVector", eng::Vec3(0));
    p.Variable("Body", eng::Ref<eng::GameObject>()).Variable("Look", eng::Ref<eng::GameObject>());
    p.Variable("TurnSpeed", 540.0f);
    p.State("Turn").OnUpdate([](eng::Graph& g) {
        eng::GameObject* body = g.GetObject("Body");
        eng::GameObject* look = g.GetObject("Look");
        if (!body || !look || g.GetFloat("InputMagnitude") <= 0.1f) return;
        // The body turns toward the view; the look pivot turns back by as much,
        // so the view itself stays where the player put it.
        eng::Transform& b = body->transform();
        eng::Transform& l = look->transform();
        const float bodyYaw = b.eulerAngles().y;
        const float viewYaw = l.eulerAngles().y;
        const float step = eng::MoveTowardsAngle(bodyYaw, viewYaw, g.GetFloat("TurnSpeed") * g.deltaTime()) - bodyYaw;
        if (std::abs(step) < 1e-4f) return;
        const eng::Vec3 e = b.eulerAngles();
        b.SetEulerAngles(eng::Vec3(e.x, e.y + step, e.z));
        const eng::Vec3 le = l.localEulerAngles();
        l.SetLocalEulerAngles(eng::Vec3(le.x, le.y - step, le.z));
    });
}

ENG_GRAPH_PROGRAM("Soldier.Look") {
    p.Variable("Body", eng::Ref<eng::GameObject>()).Variable("MaxPitch", 70.0f);
    p.State("Look").OnUpdate([](eng::Graph& g) {
        eng::Transform& t = g.owner().transform();
        const eng::Vec3 e = t.localEulerAngles();
        const float limit = g.GetFloat("MaxPitch");
        const float pitch = eng::Clamp(Signed(e.x), -limit, limit);
        if (pitch != Signed(e.x)) t.SetLocalEulerAngles(eng::Vec3(pitch, e.y, 0));
        if (eng::Animator* a = BodyAnimator(g)) a->SetFloat("VerAimAngle", pitch);
    });
}

ENG_GRAPH_PROGRAM("Soldier.Gun") {
    p.Variable("Aim", eng::Ref<eng::GameObject>());
    p.State("Point").OnUpdate([](eng::Graph& g) {
        eng::GameObject* aimObject = g.GetObject("Aim");
        eng::Graph* aim = aimObject ? aimObject->GetComponent<eng::Graph>() : nullptr;
        if (!aim) return;
        eng::Transform& t = g.owner().transform();
        const eng::Vec3 d = aim->GetVector("HitPoint") - t.position();
        if (glm::length(d) > 1.0f) t.SetRotation(eng::LookRotation(d));
    });
}

ENG_GRAPH_PROGRAM("Soldier.Camera") {
    p.Variable("AimAxis", 0.0f).Variable("ZoomDistance", 1.3f).Variable("ZoomSpeed", 6.0f);
    // The zoom moves the camera's parent, the rig's camera base, forward.
    auto zoom = [](eng::Graph& g) {
        eng::Transform* base = g.owner().transform().parent();
        if (!base) return;
        eng::Vec3 p = base->localPosition();
        p.z = eng::MoveTowards(p.z, g.GetFloat("AimAxis") * g.GetFloat("ZoomDistance"), g.GetFloat("ZoomSpeed") * g.deltaTime());
        base->SetLocalPosition(p);
    };
    p.State("Normal").OnUpdate(zoom).OnEvent([](eng::Graph& g, std::string_view e) {
        if (e == "toAim") g.GoTo("Aim");
    });
    p.State("Aim").OnUpdate([zoom](eng::Graph& g) {
        zoom(g);
        if (g.GetFloat("AimAxis") <= 0) g.GoTo("Normal");
    });
}

ENG_GRAPH_PROGRAM("Soldier.Aim") {
    p.Variable("HitPoint", eng::Vec3(0)).Variable("HitObject", eng::Ref<eng::GameObject>());
    p.Variable("Camera", eng::Ref<eng::GameObject>()).Variable("Body", eng::Ref<eng::GameObject>());
    p.Variable("Range", 100.0f);
    p.State("Aim").OnUpdate([](eng::Graph& g) {
        eng::GameObject* camObject = g.GetObject("Camera");
        eng::Camera* cam = camObject ? camObject->GetComponent<eng::Camera>() : nullptr;
        // A soldier whose camera is off (a remote copy) takes its aim point from its owner.
        if (!cam || !cam->isActiveAndEnabled()) return;
        eng::GameObject* body = g.GetObject("Body");
        const eng::Vec3 dir = cam->transform().forward();
        eng::Vec3 from = cam->transform().position();
        const float range = g.GetFloat("Range");
        eng::RaycastHit hit;
        // The ray starts behind the soldier: pass through the soldier's own body.
        for (int i = 0; i < 4; ++i) {
            if (!eng::Physics::Raycast(from, dir, &hit, range)) {
                g.SetVector("HitPoint", cam->transform().position() + dir * range);
                g.SetObject("HitObject", nullptr);
                return;
            }
            eng::GameObject* go = hit.gameObject();
            const bool own = body && go && (go == body || go->transform().IsChildOf(body->transform()));
            if (!own) {
                g.SetVector("HitPoint", hit.point);
                g.SetObject("HitObject", go);
                return;
            }
            from = hit.point + dir * 0.01f;
        }
    });
}
