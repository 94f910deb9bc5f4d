#pragma once
// Base of everything the world destroys: game objects and components.
// Ref<T> is a weak reference that reads null once the destroy has happened.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace eng {

class Object;

namespace detail {
struct Liveness {
    Object* object = nullptr;
};
}  // namespace detail

class Object {
public:
    Object() : m_live(std::make_shared<detail::Liveness>(detail::Liveness{this})) {}
    virtual ~Object() { m_live->object = nullptr; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False once destroyed (the object may still be in memory until the frame ends).
    bool IsAlive() const { return m_live->object != nullptr; }
    std::uint64_t InstanceId() const { return m_id; }

protected:
    friend class World;
    template <class T> friend class Ref;
    void MarkDestroyed() { m_live->object = nullptr; }
    std::shared_ptr<detail::Liveness> m_live;
    std::uint64_t m_id = 0;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : m_live(o.m_live), m_ptr(o.m_ptr) {}

    void Reset(T* p = nullptr) {
        if (p) {
            m_live = static_cast<const Object*>(p)->m_live;
            m_ptr = p;
        } else {
            m_live.reset();
            m_ptr = nullptr;
        }
    }
    T* get() const { return (m_live && m_live->object) ? m_ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U> friend class Ref;
    std::shared_ptr<detail::Liveness> m_live;
    T* m_ptr = nullptr;
};

}  // namespace eng
