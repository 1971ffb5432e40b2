// Colour parsing and record fields.
#include "platform/core/field_io.h"

#include <cstdlib>

#include "platform/core/scene_object.h"
#include "platform/core/type_info.h"

namespace tf {

// Parses JSON colours and walks a record's declared fields to read, write or copy them. The record
// functions hold no per-type code: each field's own function is handed that field's address inside
// the record, so a nested record comes back here through FieldTraits.
SceneObject* TemplateRef::Get() const { return root.Get(); }

bool FieldTraits<Color>::Read(const Json& j, Color& c, FieldReader& r) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      char* end = nullptr;
      const unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
      if (end && *end == '\0') {
        // For "#ff8000", v >> 16 gives 255, v >> 8 & 255 gives 128 and v & 255 gives 0.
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
  // A single fraction puts the whole array on the 0 to 1 scale: [1, 0, 0] reads red as 1/255, but
  // [1.0, 0, 0] reads it as full red.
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
      // The read stands before && ok so that it still runs after an earlier failure and reports
      // its own errors. Fields already read keep their new values even when the result is false.
      ok = f->read(it.value(), f->In(rec), r) && ok;
    }
    r.PopPath();
  }
  return ok;
}

void WriteRecord(Json& j, const void* rec, const TypeInfo& t, FieldWriter& w) {
  j = Json::object();
  t.ForEachField([&](const FieldInfo& f) { f.write(j[f.name], f.In(rec), w); });
}

void CopyRecord(void* d, const void* s, const TypeInfo& t, const CloneMap& m) {
  // Climbs the base chain so inherited fields are copied too, with the map passed on to remap
  // references.
  for (const TypeInfo* x = &t; x; x = x->base)
    for (const FieldInfo& f : x->fields) f.copy(f.In(d), f.In(s), m);
}

}  // namespace detail
}  // namespace tf
