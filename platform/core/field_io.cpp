// Colour parsing and record fields.
#include "platform/core/field_io.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "platform/core/scene_object.h"
#include "platform/core/type_info.h"

namespace tf {

// Moves field values between JSON and C++ objects. Thin accessors serve the header's templates,
// while colours and records are handled here in full. Reading a record goes from each JSON key to
// the declared field and on to that field's own reader, so nested values recurse; problems go to
// the FieldReader and come back as false. Writing and cloning start from the type's field table
// instead.
SceneObject* TemplateRef::Get() const { return root.Get(); }

namespace field_json {

bool IsNumber(const Json& j) { return j.is_number(); }
bool IsInteger(const Json& j) { return j.is_number_integer(); }
bool IsFloat(const Json& j) { return j.is_number_float(); }
bool IsBool(const Json& j) { return j.is_boolean(); }
bool IsString(const Json& j) { return j.is_string(); }
bool IsArray(const Json& j) { return j.is_array(); }
double ToDouble(const Json& j) { return j.get<double>(); }
float ToFloat(const Json& j) { return j.get<float>(); }
std::int64_t ToInt64(const Json& j) { return j.get<std::int64_t>(); }
bool ToBool(const Json& j) { return j.get<bool>(); }
// The reference points into j, so it lasts only while j lives unchanged.
const std::string& ToString(const Json& j) { return j.get_ref<const std::string&>(); }
std::size_t Size(const Json& j) { return j.size(); }
// Unchecked: i must be below Size(j).
const Json& At(const Json& j, std::size_t i) { return j[i]; }

void SetInt(Json& j, std::int64_t v) { j = v; }
void SetFloat(Json& j, float v) { j = v; }
void SetBool(Json& j, bool v) { j = v; }
void SetString(Json& j, std::string_view v) { j = std::string(v); }
void SetNull(Json& j) { j = nullptr; }
void SetFloats(Json& j, const float* v, std::size_t n) {
  j = Json::array();
  // Elements stay floating numbers even when whole, so white is dumped as 1.0 values and the
  // colour reader takes them as fractions, not bytes.
  for (std::size_t i = 0; i < n; ++i) j.push_back(v[i]);
}
void SetArray(Json& j) { j = Json::array(); }
Json& Append(Json& array) {
  array.push_back(Json());
  // The next Append to the same array may move its elements, so fill this one first.
  return array.back();
}
void SetRef(Json& j, const Object* o, FieldWriter& w) { j = w.RefToJson(o); }
void SetLayerMask(Json& j, std::uint32_t bits, FieldWriter& w) { j = w.LayerMaskToJson(bits); }
void SetEvent(Json& j, const SceneEvent& e, FieldWriter& w) { j = w.EventToJson(e); }

}  // namespace field_json

// Assigns c only on success; a failed read leaves the caller's colour as it was.
bool FieldTraits<Color>::Read(const Json& j, Color& c, FieldReader& r) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      char* end = nullptr;
      const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
      if (end && *end == '\0') {
        // "#ff8000" gives 255, 128 and 0. With nine characters alpha takes the lowest byte, so
        // each colour channel sits eight bits higher.
        if (s.size() == 7)
          c = Color::FromBytes(int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255));
        else
          c = Color::FromBytes(int(v >> 24 & 255), int(v >> 16 & 255), int(v >> 8 & 255), int(v & 255));
        return true;
      }
    }
    r.Error("expected a colour as \"#rrggbb\" or \"#rrggbbaa\"");
    return false;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4)) {
    r.Error("expected a colour as [r, g, b] or [r, g, b, a]");
    return false;
  }
  bool allIntegers = true;
  for (const auto& e : j) {
    if (!e.is_number()) {
      r.Error("expected colour components to be numbers");
      return false;
    }
    allIntegers = allIntegers && e.is_number_integer();
  }
  float v[4] = {1, 1, 1, 1};
  // One fraction switches the whole array: [1, 0, 0] is red 1/255, but [1.0, 0, 0] is full red.
  const float scale = allIntegers ? 255.0f : 1.0f;
  for (std::size_t i = 0; i < j.size(); ++i) {
    v[i] = j[i].get<float>() / scale;
    if (v[i] < 0 || v[i] > 1) {
      r.Error(allIntegers ? "colour components are 0 to 255" : "colour components are 0 to 1");
      return false;
    }
  }
  c = {v[0], v[1], v[2], j.size() == 4 ? v[3] : 1.0f};
  return true;
}

namespace detail {

// Walks the keys present in j, so a field the content omits keeps the value it already has.
bool ReadRecord(const Json& j, void* rec, const TypeInfo& t, FieldReader& r) {
  if (!j.is_object()) {
    r.Error(std::string("expected ") + t.name + " as an object of its fields");
    return false;
  }
  bool ok = true;
  for (auto it = j.begin(); it != j.end(); ++it) {
    const FieldInfo* f = t.FindField(it.key());
    r.PushPath("." + it.key());
    if (!f) {
      r.Error(std::string("unknown field of ") + t.name);
      ok = false;
    } else {
      // The read stands before `&& ok` so that it still runs after an earlier failure, and one
      // pass reports every bad field.
      ok = f->read(it.value(), f->In(rec), r) && ok;
    }
    r.PopPath();
  }
  return ok;
}

void WriteRecord(Json& j, const void* rec, const TypeInfo& t, FieldWriter& w) {
  j = Json::object();
  // Indexing by name creates the member as null, and the field's writer then fills it.
  t.ForEachField([&](const FieldInfo& f) { f.write(j[f.name], f.In(rec), w); });
}

// Copies field by field, base types included, so that references inside the record can be remapped
// through m.
void CopyRecord(void* d, const void* s, const TypeInfo& t, const CloneMap& m) {
  for (const TypeInfo* x = &t; x; x = x->base)
    for (const FieldInfo& f : x->fields) f.copy(f.In(d), f.In(s), m);
}

}  // namespace detail
}  // namespace tf
