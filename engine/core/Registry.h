/*
 * Each ENG_COMPONENT use defines a static AutoRegister, which fills the ComponentType of T before
 * main and then puts it in the name index. TypeRegistrar wraps typed member pointers in functions
 * that take a plain Component, so loading, saving and method binding can work without knowing T.
 * Those wrappers cast without a check: the component handed to them must really be a T.
 */
#pragma once
// Component types: registered once with the fields data may set (under the
// game's field names) and the operations scene data may bind.
//
//   ENG_COMPONENT(NPCManager) {
//       r.Field("m_fSpeed", &NPCManager::m_fSpeed);
//       r.Method("SelectStage", &NPCManager::SelectStage);
//   }
#include "engine/core/ComponentType.h"
#include "engine/core/FieldCodec.h"

#include <string>
#include <type_traits>

namespace eng {

// Each call appends to the ComponentType and returns the registrar, so calls can be chained. Names
// are not checked for duplicates, and the lookups by name return the first match.
template <class T>
class TypeRegistrar {
public:
    explicit TypeRegistrar(ComponentType& t) : m_t(t) {}

    template <class M>
    TypeRegistrar& Field(std::string name, M T::*member) {
        // The member's type M selects the FieldCodec for both directions, so a field whose type
        // has no usable codec fails to compile.
        m_t.fields.push_back(FieldInfo{
            std::move(name),
            [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
                return FieldCodec<M>::Read(j, static_cast<T&>(c).*member, ctx);
            },
            [member](const Component& c, SaveContext& ctx) {
                return FieldCodec<M>::Write(static_cast<const T&>(c).*member, ctx);
            }});
        return *this;
    }

    TypeRegistrar& Method(std::string name, void (T::*fn)()) {
        m_t.methods.push_back({std::move(name), ArgKind::None, [fn](Component& c, const MethodArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class A>
    TypeRegistrar& Method(std::string name, void (T::*fn)(A)) {
        using D = std::remove_cvref_t<A>;
        ArgKind kind;
        // bool must be tested before the integral case, because it is an integral type too and
        // would otherwise be registered as Int.
        if constexpr (std::is_same_v<D, bool>) kind = ArgKind::Bool;
        else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) kind = ArgKind::Int;
        else if constexpr (std::is_floating_point_v<D>) kind = ArgKind::Float;
        else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) kind = ArgKind::String;
        else if constexpr (std::is_same_v<D, GameObject*>) kind = ArgKind::Object;
        else if constexpr (std::is_same_v<D, Transform*>) kind = ArgKind::Transform;
        else static_assert(sizeof(D) == 0, "unsupported method argument type");
        // The stored argument need not match the parameter exactly. Int and float convert into
        // each other, with 2.9 cut to 2 for an integer, an int other than 0 counts as true, and an
        // argument that cannot be used becomes false, 0, an empty string or null.
        m_t.methods.push_back({std::move(name), kind, [fn](Component& c, const MethodArg& a) {
            T& self = static_cast<T&>(c);
            if constexpr (std::is_same_v<D, bool>) { if (auto* v = std::get_if<bool>(&a)) (self.*fn)(*v); else if (auto* i = std::get_if<int>(&a)) (self.*fn)(*i != 0); else (self.*fn)(false); }
            else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) { int v = 0; if (auto* i = std::get_if<int>(&a)) v = *i; else if (auto* f = std::get_if<float>(&a)) v = static_cast<int>(*f); (self.*fn)(static_cast<D>(v)); }
            else if constexpr (std::is_floating_point_v<D>) { float v = 0; if (auto* f = std::get_if<float>(&a)) v = *f; else if (auto* i = std::get_if<int>(&a)) v = static_cast<float>(*i); (self.*fn)(v); }
            else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) { std::string v; if (auto* s = std::get_if<std::string>(&a)) v = *s; (self.*fn)(v); }
            else if constexpr (std::is_same_v<D, GameObject*>) { GameObject* v = nullptr; if (auto* r = std::get_if<Ref<GameObject>>(&a)) v = r->get(); (self.*fn)(v); }
            else if constexpr (std::is_same_v<D, Transform*>) { Transform* v = nullptr; if (auto* r = std::get_if<Ref<Transform>>(&a)) v = r->get(); (self.*fn)(v); }
        }});
        return *this;
    }
    // Registers T as the component that stands for interface I, so that a
    // module below T's can attach it by the interface alone.
    template <class I>
    TypeRegistrar& Implements() {
        static_assert(std::is_base_of_v<I, T>, "a component stands only for an interface it derives from");
        m_t.interfaces.emplace_back(typeid(I));
        return *this;
    }
    // For methods the deducing overloads can't express: the caller states the kind, and fn gets
    // the raw argument to unpack itself.
    TypeRegistrar& Method(std::string name, ArgKind kind, std::function<void(T&, const MethodArg&)> fn) {
        m_t.methods.push_back({std::move(name), kind, [fn = std::move(fn)](Component& c, const MethodArg& a) { fn(static_cast<T&>(c), a); }});
        return *this;
    }

private:
    ComponentType& m_t;
};

// The name has to be set before AddToIndex, which uses it as the key. The lists are appended to,
// so registering T a second time would repeat its fields and methods.
template <class T>
struct AutoRegister {
    AutoRegister(const char* name, void (*fn)(TypeRegistrar<T>&)) {
        ComponentType& t = ComponentType::Of<T>();
        t.name = name;
        t.registered = true;
        TypeRegistrar<T> r(t);
        fn(r);
        ComponentType::AddToIndex(t);
    }
};

}  // namespace eng

#define ENG_COMPONENT_CAT2(a, b) a##b
#define ENG_COMPONENT_CAT(a, b) ENG_COMPONENT_CAT2(a, b)
// Registers T by its unqualified name; the body receives `r`, a TypeRegistrar<T>.
#define ENG_COMPONENT(T)                                                                        \
    static void ENG_COMPONENT_CAT(eng_register_, __LINE__)(::eng::TypeRegistrar<T> & r);          \
    static const ::eng::AutoRegister<T> ENG_COMPONENT_CAT(eng_autoreg_, __LINE__){              \
        #T, &ENG_COMPONENT_CAT(eng_register_, __LINE__)};                                       \
    static void ENG_COMPONENT_CAT(eng_register_, __LINE__)([[maybe_unused]] ::eng::TypeRegistrar<T> & r)
