// How each field value type is read from content, written to dumps, and copied by cloning.
//
// Sections: CloneMap · FieldReader / FieldWriter · value types (LayerMask, TemplateRef, AssetRef,
// enums) · JSON access · FieldTraits for scalars, vectors, colours, rotations, lists, references, records
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace tf {

class TypeInfo;
class Component;
class SceneObject;
struct SceneEvent;
template <class T>
const TypeInfo& TypeOf();
template <class T>
class TypeBuilder;

using Json = nlohmann::json;

// ---- CloneMap -----------------------------------------------------------------------------------

// Original → copy for every object and component of a tree being cloned. A reference into the tree
// is remapped to the copy; a reference outside it is kept.
class CloneMap {
 public:
  void Clear() { pairs_.clear(); }
  void Add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
  void Seal() { std::sort(pairs_.begin(), pairs_.end()); }
  Object* Find(const Object* original) const {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), std::pair<const Object*, Object*>(original, nullptr));
    return it != pairs_.end() && it->first == original ? it->second : nullptr;
  }
  void Remap(RefBase& dst, const RefBase& src) const {
    Object* o = src.GetObject();
    Object* m = o ? Find(o) : nullptr;
    dst = m ? RefBase(m) : src;
  }

 private:
  std::vector<std::pair<const Object*, Object*>> pairs_;
};

// ---- FieldReader / FieldWriter ------------------------------------------------------------------

// Implemented by the content loader: resolves what a plain value cannot carry (references, assets,
// layer names, events) and reports errors with the file, object path and field it is reading.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  virtual void Error(std::string_view what) = 0;
  // A reference to an object (componentType null) or to a component of componentType on it.
  virtual bool ReadRef(const Json& j, RefBase& out, const TypeInfo* componentType) = 0;
  virtual bool ReadTemplate(const Json& j, RefBase& out) = 0;
  virtual bool ReadLayerMask(const Json& j, std::uint32_t& out) = 0;
  virtual bool ReadAsset(const Json& j, std::string_view kind, const void*& out) = 0;
  virtual bool ReadEvent(const Json& j, SceneEvent& out) = 0;
  // Lists and records report the element they are in.
  virtual void PushPath(std::string_view element) = 0;
  virtual void PopPath() = 0;
};

// Implemented by the scene dump: how references and assets are named in its output.
class FieldWriter {
 public:
  virtual ~FieldWriter() = default;
  virtual Json RefToJson(const Object* o) = 0;
  virtual Json LayerMaskToJson(std::uint32_t bits) = 0;
  virtual Json EventToJson(const SceneEvent& e) = 0;
};

template <class T, class Enable = void>
struct FieldTraits;

// ---- value types --------------------------------------------------------------------------------

struct LayerMask {
  std::uint32_t bits = 0;
  bool Contains(int layer) const { return layer >= 0 && layer < 32 && (bits >> layer) & 1u; }
  static LayerMask All() { return {0xffffffffu}; }
  bool operator==(const LayerMask&) const = default;
};

// A template (stored object tree) to clone at run time.
struct TemplateRef {
  Ref<SceneObject> root;
  SceneObject* Get() const;
  explicit operator bool() const { return root.GetObject() != nullptr; }
};

// A named shared asset (mesh, material, sprite, clip...). T has `name` and `kAssetKind`.
template <class T>
struct AssetRef {
  const T* asset = nullptr;
  const T* Get() const { return asset; }
  const T* operator->() const { return asset; }
  explicit operator bool() const { return asset != nullptr; }
  bool operator==(const AssetRef&) const = default;
};

// Enumerations readable from content: specialise with the value names in declaration order.
template <class E>
struct EnumNames;  // static constexpr std::array<const char*, N> names

// ---- JSON access --------------------------------------------------------------------------------

// Field values reach the JSON type only through these, defined once in field_io.cpp, so that this
// header (included by every component) needs no more than the type's forward declaration.
namespace field_json {
bool IsNumber(const Json& j);
bool IsInteger(const Json& j);
bool IsFloat(const Json& j);
bool IsBool(const Json& j);
bool IsString(const Json& j);
bool IsArray(const Json& j);
double ToDouble(const Json& j);
float ToFloat(const Json& j);
std::int64_t ToInt64(const Json& j);
bool ToBool(const Json& j);
const std::string& ToString(const Json& j);  // j must be a string
std::size_t Size(const Json& j);             // of an array
const Json& At(const Json& j, std::size_t i);

void SetInt(Json& j, std::int64_t v);
void SetFloat(Json& j, float v);
void SetBool(Json& j, bool v);
void SetString(Json& j, std::string_view v);
void SetNull(Json& j);
void SetFloats(Json& j, const float* v, std::size_t n);  // an array of n numbers
void SetArray(Json& j);                                  // an empty array
Json& Append(Json& array);                               // a new null element at the end
void SetRef(Json& j, const Object* o, FieldWriter& w);
void SetLayerMask(Json& j, std::uint32_t bits, FieldWriter& w);
void SetEvent(Json& j, const SceneEvent& e, FieldWriter& w);
}  // namespace field_json

// ---- FieldTraits --------------------------------------------------------------------------------

namespace detail {
template <int N>
bool ReadFloats(const Json& j, float* out, FieldReader& r, const char* kind) {
  if (!field_json::IsArray(j) || field_json::Size(j) != N) {
    r.Error(std::string("expected ") + kind + " as an array of " + std::to_string(N) + " numbers");
    return false;
  }
  for (int i = 0; i < N; ++i) {
    const Json& e = field_json::At(j, i);
    if (!field_json::IsNumber(e)) {
      r.Error(std::string("expected ") + kind + " components to be numbers");
      return false;
    }
    out[i] = field_json::ToFloat(e);
  }
  return true;
}
}  // namespace detail

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_same_v<T, int> || std::is_same_v<T, std::int64_t>>> {
  static const char* Kind() { return "integer"; }
  static bool Read(const Json& j, T& v, FieldReader& r) {
    if (!field_json::IsInteger(j)) {
      // A whole number written as 3.0 is still an integer.
      if (field_json::IsFloat(j)) {
        const double d = field_json::ToDouble(j);
        if (std::floor(d) == d && std::fabs(d) < 2147483648.0) {
          v = static_cast<T>(d);
          return true;
        }
      }
      r.Error("expected an integer");
      return false;
    }
    const auto x = field_json::ToInt64(j);
    if (sizeof(T) == 4 && (x < std::numeric_limits<std::int32_t>::min() || x > std::numeric_limits<std::int32_t>::max())) {
      r.Error("integer out of 32-bit range");
      return false;
    }
    v = static_cast<T>(x);
    return true;
  }
  static void Write(Json& j, const T& v, FieldWriter&) { field_json::SetInt(j, v); }
  static void Copy(T& d, const T& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<float> {
  static const char* Kind() { return "number"; }
  static bool Read(const Json& j, float& v, FieldReader& r) {
    if (!field_json::IsNumber(j)) {
      r.Error("expected a number");
      return false;
    }
    v = field_json::ToFloat(j);
    return true;
  }
  static void Write(Json& j, const float& v, FieldWriter&) { field_json::SetFloat(j, v); }
  static void Copy(float& d, const float& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<bool> {
  static const char* Kind() { return "boolean"; }
  static bool Read(const Json& j, bool& v, FieldReader& r) {
    if (!field_json::IsBool(j)) {
      r.Error("expected true or false");
      return false;
    }
    v = field_json::ToBool(j);
    return true;
  }
  static void Write(Json& j, const bool& v, FieldWriter&) { field_json::SetBool(j, v); }
  static void Copy(bool& d, const bool& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
  static const char* Kind() { return "string"; }
  static bool Read(const Json& j, std::string& v, FieldReader& r) {
    if (!field_json::IsString(j)) {
      r.Error("expected a string");
      return false;
    }
    v = field_json::ToString(j);
    return true;
  }
  static void Write(Json& j, const std::string& v, FieldWriter&) { field_json::SetString(j, v); }
  static void Copy(std::string& d, const std::string& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<Vec2> {
  static const char* Kind() { return "2D vector"; }
  static bool Read(const Json& j, Vec2& v, FieldReader& r) { return detail::ReadFloats<2>(j, &v.x, r, Kind()); }
  static void Write(Json& j, const Vec2& v, FieldWriter&) { field_json::SetFloats(j, &v.x, 2); }
  static void Copy(Vec2& d, const Vec2& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<Vec3> {
  static const char* Kind() { return "3D vector"; }
  static bool Read(const Json& j, Vec3& v, FieldReader& r) { return detail::ReadFloats<3>(j, &v.x, r, Kind()); }
  static void Write(Json& j, const Vec3& v, FieldWriter&) { field_json::SetFloats(j, &v.x, 3); }
  static void Copy(Vec3& d, const Vec3& s, const CloneMap&) { d = s; }
};

template <>
struct FieldTraits<Vec4> {
  static const char* Kind() { return "4D vector"; }
  static bool Read(const Json& j, Vec4& v, FieldReader& r) { return detail::ReadFloats<4>(j, &v.x, r, Kind()); }
  static void Write(Json& j, const Vec4& v, FieldWriter&) { field_json::SetFloats(j, &v.x, 4); }
  static void Copy(Vec4& d, const Vec4& s, const CloneMap&) { d = s; }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<Quat> {
  static const char* Kind() { return "rotation (Euler degrees)"; }
  static bool Read(const Json& j, Quat& v, FieldReader& r) {
    Vec3 e;
    if (!detail::ReadFloats<3>(j, &e.x, r, Kind())) return false;
    v = QuatFromEuler(e);
    return true;
  }
  static void Write(Json& j, const Quat& v, FieldWriter&) {
    const Vec3 e = EulerFromQuat(v);
    field_json::SetFloats(j, &e.x, 3);
  }
  static void Copy(Quat& d, const Quat& s, const CloneMap&) { d = s; }
};

// Colours: [r, g, b] or [r, g, b, a]; all integers means 0-255, any fraction means 0-1;
// or a "#rrggbb" / "#rrggbbaa" string.
template <>
struct FieldTraits<Color> {
  static const char* Kind() { return "colour"; }
  static bool Read(const Json& j, Color& c, FieldReader& r);
  static void Write(Json& j, const Color& c, FieldWriter&) { field_json::SetFloats(j, &c.r, 4); }
  static void Copy(Color& d, const Color& s, const CloneMap&) { d = s; }
};

template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static const char* Kind() { return "enumeration name"; }
  static bool Read(const Json& j, E& v, FieldReader& r) {
    const auto& names = EnumNames<E>::names;
    if (field_json::IsString(j)) {
      const std::string& s = field_json::ToString(j);
      for (std::size_t i = 0; i < names.size(); ++i)
        if (s == names[i]) {
          v = static_cast<E>(i);
          return true;
        }
    }
    std::string all;
    for (const char* n : names) all += std::string(all.empty() ? "" : ", ") + n;
    r.Error("expected one of: " + all);
    return false;
  }
  static void Write(Json& j, const E& v, FieldWriter&) {
    const auto i = static_cast<std::size_t>(v);
    const auto& names = EnumNames<E>::names;
    if (i < names.size())
      field_json::SetString(j, names[i]);
    else
      field_json::SetInt(j, static_cast<int>(i));
  }
  static void Copy(E& d, const E& s, const CloneMap&) { d = s; }
};

template <class T, class A>
struct FieldTraits<std::vector<T, A>> {
  static const char* Kind() { return "list"; }
  static bool Read(const Json& j, std::vector<T, A>& v, FieldReader& r) {
    if (!field_json::IsArray(j)) {
      r.Error("expected a list");
      return false;
    }
    const std::size_t n = field_json::Size(j);
    v.clear();
    v.resize(n);  // sized first so references can be fixed up in place later
    bool ok = true;
    for (std::size_t i = 0; i < n; ++i) {
      std::string element = "[";
      element += std::to_string(i);
      element += ']';
      r.PushPath(element);
      ok = FieldTraits<T>::Read(field_json::At(j, i), v[i], r) && ok;
      r.PopPath();
    }
    return ok;
  }
  static void Write(Json& j, const std::vector<T, A>& v, FieldWriter& w) {
    field_json::SetArray(j);
    for (const auto& e : v) FieldTraits<T>::Write(field_json::Append(j), e, w);
  }
  static void Copy(std::vector<T, A>& d, const std::vector<T, A>& s, const CloneMap& m) {
    d.resize(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(d[i], s[i], m);
  }
};

template <>
struct FieldTraits<Ref<SceneObject>> {
  static constexpr bool kIsObjectRef = true;
  static const char* Kind() { return "object reference"; }
  static bool Read(const Json& j, Ref<SceneObject>& v, FieldReader& r) { return r.ReadRef(j, v, nullptr); }
  static void Write(Json& j, const Ref<SceneObject>& v, FieldWriter& w) { field_json::SetRef(j, v.GetObject(), w); }
  static void Copy(Ref<SceneObject>& d, const Ref<SceneObject>& s, const CloneMap& m) { m.Remap(d, s); }
  static bool IsSet(const Ref<SceneObject>& v) { return v.IsSet(); }
};

template <class T>
struct FieldTraits<Ref<T>, std::enable_if_t<!std::is_same_v<T, SceneObject>>> {
  static const char* Kind() { return "component reference"; }
  static const TypeInfo* RefType() { return &TypeOf<T>(); }
  static bool Read(const Json& j, Ref<T>& v, FieldReader& r) { return r.ReadRef(j, v, &TypeOf<T>()); }
  static void Write(Json& j, const Ref<T>& v, FieldWriter& w) { field_json::SetRef(j, v.GetObject(), w); }
  static void Copy(Ref<T>& d, const Ref<T>& s, const CloneMap& m) { m.Remap(d, s); }
  static bool IsSet(const Ref<T>& v) { return v.IsSet(); }
};

template <>
struct FieldTraits<TemplateRef> {
  static const char* Kind() { return "template"; }
  static bool Read(const Json& j, TemplateRef& v, FieldReader& r) { return r.ReadTemplate(j, v.root); }
  static void Write(Json& j, const TemplateRef& v, FieldWriter& w) { field_json::SetRef(j, v.root.GetObject(), w); }
  // Templates are never remapped: a clone of a tree that holds a template keeps the same template.
  static void Copy(TemplateRef& d, const TemplateRef& s, const CloneMap&) { d = s; }
  static bool IsSet(const TemplateRef& v) { return v.root.IsSet(); }
};

template <>
struct FieldTraits<LayerMask> {
  static const char* Kind() { return "layer mask (list of layer names)"; }
  static bool Read(const Json& j, LayerMask& v, FieldReader& r) { return r.ReadLayerMask(j, v.bits); }
  static void Write(Json& j, const LayerMask& v, FieldWriter& w) { field_json::SetLayerMask(j, v.bits, w); }
  static void Copy(LayerMask& d, const LayerMask& s, const CloneMap&) { d = s; }
};

template <class T>
struct FieldTraits<AssetRef<T>> {
  static const char* Kind() { return T::kAssetKind; }
  static bool Read(const Json& j, AssetRef<T>& v, FieldReader& r) {
    const void* p = nullptr;
    if (!r.ReadAsset(j, T::kAssetKind, p)) return false;
    v.asset = static_cast<const T*>(p);
    return true;
  }
  static void Write(Json& j, const AssetRef<T>& v, FieldWriter&) {
    if (v.asset)
      field_json::SetString(j, v.asset->name);
    else
      field_json::SetNull(j);
  }
  static void Copy(AssetRef<T>& d, const AssetRef<T>& s, const CloneMap&) { d = s; }
  static bool IsSet(const AssetRef<T>& v) { return v.asset != nullptr; }
};

// Records (plain structs with `static void Declare(TypeBuilder<T>&)` and `kTypeName`): read as a
// JSON object of their declared fields.
namespace detail {
bool ReadRecord(const Json& j, void* rec, const TypeInfo& t, FieldReader& r);
void WriteRecord(Json& j, const void* rec, const TypeInfo& t, FieldWriter& w);
void CopyRecord(void* d, const void* s, const TypeInfo& t, const CloneMap& m);
template <class T>
concept IsRecord = !std::is_base_of_v<Component, T> && requires(TypeBuilder<T>& b) { T::Declare(b); };
}  // namespace detail

template <class T>
struct FieldTraits<T, std::enable_if_t<detail::IsRecord<T>>> {
  static const char* Kind() { return T::kTypeName; }
  static bool Read(const Json& j, T& v, FieldReader& r) { return detail::ReadRecord(j, &v, TypeOf<T>(), r); }
  static void Write(Json& j, const T& v, FieldWriter& w) { detail::WriteRecord(j, &v, TypeOf<T>(), w); }
  static void Copy(T& d, const T& s, const CloneMap& m) { detail::CopyRecord(&d, &s, TypeOf<T>(), m); }
};

}  // namespace tf
