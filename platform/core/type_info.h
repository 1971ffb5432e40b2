// Declared fields and scene-invokable methods of component and record types, declared once per type.
//
// Sections: FieldInfo and MethodInfo · TypeInfo · TypeRegistry · TypeBuilder · TypeOf<T>()
#pragma once
#include <cassert>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/field_io.h"
#include "platform/core/pool_containers.h"

// Declares a record type's (plain struct read from content) name inside its body.
#define TF_RECORD(Type) static constexpr const char* kTypeName = #Type;

namespace tf {

class Component;
class Routine;
class TypeInfo;

// ---- FieldInfo and MethodInfo ------------------------------------------------------------------

struct FieldInfo {
  std::string name;
  std::size_t offset = 0;  // from the start of the owning object
  const char* kind = "";   // human name of the value type, for error messages
  bool required = false;   // a reference that must be set in content
  bool (*read)(const nlohmann::json&, void* field, FieldReader&) = nullptr;
  void (*write)(nlohmann::json&, const void* field, FieldWriter&) = nullptr;
  void (*copy)(void* dst, const void* src, const CloneMap&) = nullptr;
  bool (*isSet)(const void* field) = nullptr;  // for references: non-empty
  // Component type a reference points at, if any. A function, since a type may refer to itself.
  const TypeInfo* (*refType)() = nullptr;
  bool isObjectRef = false;

  void* In(void* owner) const { return static_cast<char*>(owner) + offset; }
  const void* In(const void* owner) const { return static_cast<const char*>(owner) + offset; }
};

// The argument a scene event passes: none, or one int, float, string or bool.
enum class ArgKind { None, Int, Float, String, Bool };
const char* ArgKindName(ArgKind k);

struct EventArg {
  ArgKind kind = ArgKind::None;
  int i = 0;
  float f = 0;
  bool b = false;
  PoolString s;  // pooled: events are copied with every clone of what holds them
};

struct MethodInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  void (*invoke)(Component*, const EventArg&, const MethodInfo&) = nullptr;
  alignas(void*) unsigned char target[2 * sizeof(void*)] = {};  // the member function pointer
};

// ---- TypeInfo -----------------------------------------------------------------------------------

// Which per-step hooks a component type overrides; only those types join the step lists.
enum StepBits : unsigned {
  kStepFrame = 1u << 0,
  kStepPhysics = 1u << 1,
  kStepLate = 1u << 2,
  kStepTrigger = 1u << 3,
};

class TypeInfo {
 public:
  std::string name;
  const TypeInfo* base = nullptr;
  bool isComponent = false;
  int executionOrder = 0;
  unsigned steps = 0;
  std::size_t size = 0;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;
  Component* (*create)() = nullptr;  // components only

  bool IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
  // Searches this type, then its bases. Used at load time only.
  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
  // Calls fn for every field of this type and its bases, bases first.
  void ForEachField(const std::function<void(const FieldInfo&)>& fn) const;
};

// ---- TypeRegistry -------------------------------------------------------------------------------

// Name → type for content loading. Types are added once at start-up by the modules that own them.
class TypeRegistry {
 public:
  static void Add(const TypeInfo& t);
  static const TypeInfo* Find(std::string_view name);
  static const std::vector<const TypeInfo*>& All();
};

// ---- TypeBuilder ----------------------------------------------------------------------------

template <class T>
class TypeBuilder;

template <class T>
const TypeInfo& TypeOf();

namespace detail {

template <class T>
concept HasDeclare = requires(TypeBuilder<T>& b) { T::Declare(b); };

template <class C, class M>
std::size_t OffsetOf(M C::*member) {
  // Measured on a real instance: works for any class layout, once per field at start-up.
  alignas(C) static unsigned char probe[sizeof(C)];
  C* c = reinterpret_cast<C*>(probe);
  return static_cast<std::size_t>(reinterpret_cast<const char*>(&(c->*member)) - reinterpret_cast<const char*>(c));
}

template <class C, class F>
void StoreTarget(MethodInfo& m, F C::*fn) {
  static_assert(sizeof(fn) <= sizeof(m.target), "member function pointer too large");
  std::memcpy(m.target, &fn, sizeof(fn));
}
template <class C, class F>
F C::*LoadTarget(const MethodInfo& m) {
  F C::*fn;
  std::memcpy(&fn, m.target, sizeof(fn));
  return fn;
}

void StartRoutineFromEvent(Component* c, Routine&& r);

template <class... A>
struct FirstArg {
  using type = void;
};
template <class A>
struct FirstArg<A> {
  using type = std::remove_cvref_t<A>;
};

}  // namespace detail

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  class FieldHandle {
   public:
    explicit FieldHandle(FieldInfo& f) : f_(f) {}
    FieldHandle& Required() {
      f_.required = true;
      return *this;
    }

   private:
    FieldInfo& f_;
  };

  template <class M>
  FieldHandle Field(std::string_view name, M T::*member) {
    FieldInfo f;
    f.name = std::string(name);
    f.offset = detail::OffsetOf(member);
    f.kind = FieldTraits<M>::Kind();
    f.read = [](const nlohmann::json& j, void* p, FieldReader& r) { return FieldTraits<M>::Read(j, *static_cast<M*>(p), r); };
    f.write = [](nlohmann::json& j, const void* p, FieldWriter& w) { FieldTraits<M>::Write(j, *static_cast<const M*>(p), w); };
    f.copy = [](void* d, const void* s, const CloneMap& m) { FieldTraits<M>::Copy(*static_cast<M*>(d), *static_cast<const M*>(s), m); };
    if constexpr (requires { FieldTraits<M>::IsSet(std::declval<const M&>()); })
      f.isSet = [](const void* p) { return FieldTraits<M>::IsSet(*static_cast<const M*>(p)); };
    if constexpr (requires { FieldTraits<M>::RefType(); }) f.refType = &FieldTraits<M>::RefType;
    if constexpr (requires { FieldTraits<M>::kIsObjectRef; }) f.isObjectRef = FieldTraits<M>::kIsObjectRef;
    info_.fields.push_back(std::move(f));
    return FieldHandle(info_.fields.back());
  }

  // Methods scenes may invoke through events: void(), void(int|float|bool|std::string|std::string_view),
  // Routine().
  template <class R, class... A>
  TypeBuilder& Method(std::string_view name, R (T::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "scene events pass at most one argument");
    MethodInfo m;
    m.name = std::string(name);
    detail::StoreTarget(m, fn);
    using Fn = R (T::*)(A...);
    if constexpr (sizeof...(A) == 0) {
      m.arg = ArgKind::None;
      m.invoke = [](Component* c, const EventArg&, const MethodInfo& mi) {
        Fn f = detail::LoadTarget<T, R(A...)>(mi);
        if constexpr (std::is_same_v<R, Routine>)
          detail::StartRoutineFromEvent(c, (static_cast<T*>(c)->*f)());
        else
          (static_cast<T*>(c)->*f)();
      };
    } else {
      using Arg = typename detail::FirstArg<A...>::type;
      if constexpr (std::is_same_v<Arg, int>) m.arg = ArgKind::Int;
      else if constexpr (std::is_same_v<Arg, float>) m.arg = ArgKind::Float;
      else if constexpr (std::is_same_v<Arg, bool>) m.arg = ArgKind::Bool;
      // A method taking a string view reads the event's own text: nothing is copied per call.
      else if constexpr (std::is_same_v<Arg, std::string> || std::is_same_v<Arg, std::string_view>) m.arg = ArgKind::String;
      else static_assert(sizeof(Arg) == 0, "unsupported event argument type");
      m.invoke = [](Component* c, const EventArg& a, const MethodInfo& mi) {
        Fn f = detail::LoadTarget<T, R(A...)>(mi);
        auto call = [&](auto&& v) {
          if constexpr (std::is_same_v<R, Routine>)
            detail::StartRoutineFromEvent(c, (static_cast<T*>(c)->*f)(v));
          else
            (static_cast<T*>(c)->*f)(v);
        };
        if constexpr (std::is_same_v<Arg, int>) call(a.i);
        else if constexpr (std::is_same_v<Arg, float>) call(a.f);
        else if constexpr (std::is_same_v<Arg, bool>) call(a.b);
        else if constexpr (std::is_same_v<Arg, std::string_view>) call(a.s.View());
        else call(a.s);
      };
    }
    info_.methods.push_back(std::move(m));
    return *this;
  }

  TypeBuilder& ExecutionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }

 private:
  TypeInfo& info_;
};

namespace detail {
template <class T>
unsigned DetectSteps();
template <class T>
void FillComponentInfo(TypeInfo& info);
}  // namespace detail

// The type description of T, built on first use from T::Declare (if any) and its base's.
// Component types declare `using Base = ...;` and `static constexpr const char* kTypeName`.
template <class T>
const TypeInfo& TypeOf() {
  static const TypeInfo* info = [] {
    auto* t = new TypeInfo();  // lives for the process, like the type itself
    t->name = T::kTypeName;
    t->size = sizeof(T);
    if constexpr (std::is_base_of_v<Component, T>) detail::FillComponentInfo<T>(*t);
    if constexpr (detail::HasDeclare<T>) {
      TypeBuilder<T> b(*t);
      T::Declare(b);
    }
    return t;
  }();
  return *info;
}

}  // namespace tf
