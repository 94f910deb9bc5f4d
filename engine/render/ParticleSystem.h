#pragma once
// A simple CPU particle emitter drawn as camera-facing quads. Advances in the
// Animate step; with stopAction Destroy the object removes itself once the
// emission has ended and the last particle has died.
#include "engine/render/Renderer.h"

#include <vector>

namespace eng {

enum class ParticleStopAction { None = 0, Disable = 1, Destroy = 2 };

struct ParticleBurst {
    float time = 0;
    int count = 10;
};

class ParticleSystem : public Renderer {
public:
    float duration = 1.0f;
    bool loop = true;
    bool playOnAwake = true;
    float rate = 10.0f;                // particles per second
    std::vector<ParticleBurst> bursts;
    float startLifetime = 1.0f;
    float startSpeed = 2.0f;
    float startSize = 0.3f;
    Color startColor = Color::White();
    float gravity = 0.0f;              // multiplier of -9.81 on y
    float spread = 25.0f;              // cone half-angle around forward, degrees
    int maxParticles = 500;
    bool fadeOut = true;
    ParticleStopAction stopAction = ParticleStopAction::None;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.3f;
        Color color = Color::White();
    };

    void Play();
    void Stop(bool clear = false);
    void Clear() { m_particles.clear(); }
    void Emit(int count);
    bool isPlaying() const { return m_playing; }
    bool IsAlive() const { return m_playing || !m_particles.empty(); }
    int particleCount() const { return static_cast<int>(m_particles.size()); }
    const std::vector<Particle>& particles() const { return m_particles; }
    float time() const { return m_time; }

    // One simulation step (the render service calls it in the Animate step).
    void Simulate(float dt);
    void BuildMesh(Vec3 eye, Vec3 up, Mesh& out) const;

    void OnStart() override;

private:
    std::vector<Particle> m_particles;
    float m_time = 0;
    float m_emitCarry = 0;
    bool m_playing = false;
    bool m_started = false;
    std::uint32_t m_seed = 0x9E3779B9u;
};

}  // namespace eng
