#pragma once
// A map from actor number to value that iterates in insertion order, where an
// entry added after removals takes the slot of the most recently removed one
// (the order the scoreboard rows and the proximity queries follow).
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

template <class V>
class ActorMap {
public:
    // Replaces the value of an existing key in place, else inserts.
    void Set(int key, V value) {
        if (V* found = Find(key)) {
            *found = std::move(value);
            return;
        }
        if (!m_free.empty()) {
            const std::size_t slot = m_free.back();
            m_free.pop_back();
            m_slots[slot].emplace(key, std::move(value));
        } else {
            m_slots.emplace_back(std::in_place, key, std::move(value));
        }
        ++m_count;
    }

    bool Remove(int key) {
        for (std::size_t i = 0; i < m_slots.size(); ++i) {
            if (m_slots[i] && m_slots[i]->first == key) {
                m_slots[i].reset();
                m_free.push_back(i);
                --m_count;
                return true;
            }
        }
        return false;
    }

    V* Find(int key) {
        for (auto& s : m_slots)
            if (s && s->first == key) return &s->second;
        return nullptr;
    }
    const V* Find(int key) const { return const_cast<ActorMap*>(this)->Find(key); }
    bool Contains(int key) const { return Find(key) != nullptr; }

    void Clear() {
        m_slots.clear();
        m_free.clear();
        m_count = 0;
    }
    int size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // Calls fn(key, value) in map order; fn may remove the current entry.
    template <class Fn>
    void ForEach(Fn&& fn) {
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i]) fn(m_slots[i]->first, m_slots[i]->second);
    }
    template <class Fn>
    void ForEach(Fn&& fn) const {
        for (std::size_t i = 0; i < m_slots.size(); ++i)
            if (m_slots[i]) fn(m_slots[i]->first, m_slots[i]->second);
    }
    // The keys in map order.
    std::vector<int> Keys() const {
        std::vector<int> keys;
        ForEach([&](int k, const V&) { keys.push_back(k); });
        return keys;
    }

private:
    using Slot = std::optional<std::pair<int, V>>;
    std::vector<Slot> m_slots;
    std::vector<std::size_t> m_free;  // most recently freed last
    int m_count = 0;
};
