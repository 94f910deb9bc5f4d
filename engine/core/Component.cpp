/*
 * Handles a component's enabled state and the coroutines it hosts. Callbacks and coroutine bodies
 * run inside a World::Scope for the owning world, and work for later goes into the world's
 * internal lists: components waiting to start, hosts of sequences and stopped sequences.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/core/WorldInternal.h"

namespace eng {

Component::~Component() = default;

Transform& Component::transform() const { return m_object->transform(); }
World& Component::world() const { return m_object->world(); }
const std::string& Component::name() const { return m_object->name(); }

bool Component::isActiveAndEnabled() const {
    return m_enabled && !m_destroying && m_object->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
    if (m_enabled == on) return;
    m_enabled = on;
    // Before creation, during destruction or on an inactive object only the flag changes and no
    // callback runs.
    if (m_destroying || !m_created || !m_object->activeInHierarchy()) return;
    World::Scope scope(world());
    if (on) {
        m_onEnabled = true;
        Guarded(this, "OnEnable", [&] { OnEnable(); });
        // m_startQueued keeps a component that is toggled off and on before its start from being
        // queued twice.
        if (!m_started && !m_startQueued) {
            m_startQueued = true;
            world().internal().startQueue.push_back(Ref<Component>(this));
        }
    } else if (m_onEnabled) {
        // Sequences go on: only a destroy or the object's deactivation ends them.
        m_onEnabled = false;
        Guarded(this, "OnDisable", [&] { OnDisable(); });
    }
}

void Component::StartSequence(Seq seq) {
    if (!seq.valid() || m_destroying) return;
    if (!m_object->activeInHierarchy()) {
        LogWarning("StartSequence on inactive object '" + m_object->path() + "' ignored");
        return;
    }
    World::Scope scope(world());
    auto& hosts = world().internal().seqHosts;
    // A component whose sequences have all ended may still be in the host list, so it is looked up
    // before being added again.
    if (m_seqs.empty()) {
        bool listed = false;
        for (auto& h : hosts)
            if (h.get() == this) { listed = true; break; }
        if (!listed) hosts.push_back(Ref<Component>(this));
    }
    m_seqs.push_back(std::move(seq));
    // Run the body up to its first suspension. The vector may grow meanwhile,
    // so resume through a copy of the handle.
    auto h = m_seqs.back().m_h;
    h.resume();
    if (h.done() || h.promise().finished) {
        // Searched by handle because the body may have started or stopped sequences, which changes
        // positions in the vector.
        for (auto it = m_seqs.begin(); it != m_seqs.end(); ++it)
            if (it->m_h == h) { m_seqs.erase(it); break; }
    }
}

void Component::StopAllSequences() {
    if (m_seqs.empty()) return;
    // Sequences are parked, not destroyed, since one of them may be making this call and a running
    // coroutine's frame must not be destroyed.
    auto& dead = world().internal().deadSeqs;
    for (auto& s : m_seqs) dead.push_back(std::move(s));
    m_seqs.clear();
}

std::size_t Component::sequenceCount() const { return m_seqs.size(); }

}  // namespace eng
