/*
 * Emits particles over time, moves them on the CPU and turns the live ones into quads that face
 * the viewer. Play starts the clock, Simulate advances emission, motion and ageing in that order,
 * and BuildMesh only reads the result, so it can run once per camera. Stopping ends emission but
 * lets live particles finish unless they are cleared; the stop action waits until the last one is
 * gone.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/RenderService.h"

#include <cmath>

namespace eng {

namespace {
// One xor-shift step. A zero state would stay zero, so s must be nonzero. The low 24 bits fit a
// float exactly and give 0 to 1, both ends included.
float Next01(std::uint32_t& s) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}
}  // namespace

void ParticleSystem::OnStart() {
    world().Service<RenderService>();
    if (!sharedMaterial()) SetSharedMaterial(std::make_shared<Material>(Shader::Find("Particles/Additive"), "Default-Particle"));
    // The instance id sets emitters apart, so that two with equal settings don't spray the same
    // pattern.
    m_seed ^= static_cast<std::uint32_t>(gameObject().InstanceId() * 2654435761u);
    if (m_seed == 0) m_seed = 1;
    // A Play call made before OnStart has set m_started already and isn't restarted here.
    if (playOnAwake && !m_started) Play();
}

void ParticleSystem::Play() {
    m_playing = true;
    m_started = true;
    m_time = 0;
    m_emitCarry = 0;
}

void ParticleSystem::Stop(bool clear) {
    m_playing = false;
    if (clear) m_particles.clear();
}

void ParticleSystem::Emit(int count) {
    const Transform& t = transform();
    const Vec3 origin = t.position();
    const Quat rot = t.rotation();
    for (int i = 0; i < count && static_cast<int>(m_particles.size()) < maxParticles; ++i) {
        const float a = glm::radians(spread) * Next01(m_seed);
        const float b = 6.2831853f * Next01(m_seed);
        // A unit vector tilted away from +z by up to spread degrees and turned about z by b; rot
        // then takes it into world space.
        const Vec3 local{std::sin(a) * std::cos(b), std::sin(a) * std::sin(b), std::cos(a)};
        Particle p;
        p.position = origin;
        p.velocity = rot * local * startSpeed;
        // The lifetime must stay above zero because BuildMesh divides by it.
        p.lifetime = startLifetime > 0 ? startLifetime : 0.01f;
        p.size = startSize;
        p.color = startColor;
        m_particles.push_back(p);
    }
}

void ParticleSystem::Simulate(float dt) {
    if (m_playing) {
        const float prev = m_time;
        m_time += dt;
        for (const auto& b : bursts)
            if (b.time >= prev && b.time < m_time) Emit(b.count);
        if (prev == 0 && dt == 0)
            for (const auto& b : bursts)
                if (b.time == 0) Emit(b.count);
        // The fraction is carried over: at rate 10 and dt 0.016 each step adds 0.16, so the
        // seventh reaches 1.12, emits one particle and keeps 0.12.
        m_emitCarry += rate * dt;
        const int n = static_cast<int>(m_emitCarry);
        m_emitCarry -= static_cast<float>(n);
        Emit(n);
        if (m_time >= duration) {
            if (loop) m_time = std::fmod(m_time, duration > 0 ? duration : 1.0f);
            else m_playing = false;
        }
    }
    for (auto& p : m_particles) {
        p.age += dt;
        p.velocity.y -= 9.81f * gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(m_particles, [](const Particle& p) { return p.age >= p.lifetime; });
    // Clearing m_started below keeps the stop action from repeating until Play is called again.
    if (!m_playing && m_started && m_particles.empty()) {
        if (stopAction == ParticleStopAction::Destroy) world().Destroy(&gameObject());
        else if (stopAction == ParticleStopAction::Disable) gameObject().SetActive(false);
        m_started = false;
    }
}

void ParticleSystem::BuildMesh(Vec3 eye, Vec3 up, Mesh& out) const {
    out.Clear();
    for (const auto& p : m_particles) {
        Vec3 toEye = Normalized(eye - p.position);
        Vec3 right = glm::cross(up, toEye);
        // Looking along up leaves no sideways direction, so a fixed axis stands in.
        if (glm::length(right) < 1e-5f) right = Vec3(1, 0, 0);
        right = Normalized(right) * (p.size * 0.5f);
        const Vec3 u = Normalized(glm::cross(toEye, right)) * (p.size * 0.5f);
        Color c = p.color;
        if (fadeOut) c.a *= 1.0f - Clamp01(p.age / p.lifetime);
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        const Vec3 corners[4] = {p.position - right - u, p.position + right - u, p.position + right + u, p.position - right + u};
        const Vec2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            out.vertices.push_back(corners[k]);
            out.normals.push_back(toEye);
            out.uv.push_back(uvs[k]);
            out.colors.push_back(c);
        }
        for (std::uint32_t idx : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + idx);
    }
    ++out.version;
}

}  // namespace eng
