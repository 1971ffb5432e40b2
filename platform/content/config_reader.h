// Reads config files (assets/config/*.json) into structs whose fields are declared like a scene's
// components, with the same located error lines: "content: FILE:LINE: place.field: what".
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/json_document.h"
#include "platform/core/field_io.h"
#include "platform/core/type_info.h"

namespace tf {

// A JSON object of named entries ({name: value, ...}), in the file's key order as the JSON
// library gives it. `ok` tells which entries read without a fault, for files that keep the good
// entries of a partly broken file.
template <class T>
struct NamedEntries {
  struct Entry {
    std::string name;
    T value{};
    bool ok = true;
  };
  std::vector<Entry> entries;
};

class ConfigReader final : public FieldReader {
 public:
  // `doc` must outlive the reader; its label names the file in messages.
  ConfigReader(const JsonDocument& doc, std::string label);
  ~ConfigReader() override;
  ConfigReader(const ConfigReader&) = delete;
  ConfigReader& operator=(const ConfigReader&) = delete;

  // The document's root as a record of T's declared fields (fields not given keep their values).
  template <class T>
  bool ReadRoot(T& out) {
    return Read(doc_.Root(), out);
  }
  // `j` (at the current place) as T.
  template <class T>
  bool Read(const Json& j, T& out) {
    const int before = errors_;
    const bool ok = FieldTraits<T>::Read(j, out, *this);
    if (!ok && errors_ == before) Error(std::string("expected ") + FieldTraits<T>::Kind());
    return ok && errors_ == before;
  }

  // Checks beyond the value types: a fault at `at`, a path from the current place.
  void ErrorAt(const JsonPath& at, std::string_view what);
  // The current place while in scope (a key, or an index into a list).
  class Scope {
   public:
    Scope(ConfigReader& r, std::string_view key) : r_(r) { r_.loc_.push_back({std::string(key), -1}); }
    Scope(ConfigReader& r, int index) : r_(r) { r_.loc_.push_back({{}, index}); }
    ~Scope() { r_.loc_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ConfigReader& r_;
  };

  int Errors() const { return errors_; }
  // Logs what was found, in file order. Also done when the reader goes.
  void Flush();

  // ---- FieldReader ----
  void Error(std::string_view what) override;
  // Config files hold plain values: no references, templates, masks, assets or events.
  bool ReadLayerMask(const Json& j, std::uint32_t& out) override;
  bool ReadRef(const Json& j, RefBase& out, const TypeInfo* componentType) override;
  bool ReadTemplate(const Json& j, RefBase& out) override;
  bool ReadAsset(const Json& j, std::string_view kind, const void*& out) override;
  bool ReadEvent(const Json& j, SceneEvent& out) override;
  void PushPath(std::string_view element) override;
  void PopPath() override;

 private:
  const JsonDocument& doc_;
  std::string label_;
  JsonPath loc_;
  int errors_ = 0;
  std::vector<std::pair<int, std::string>> messages_;  // (line, message)
};

// What looks at a config file's values once they are read, for what the value types cannot tell
// (ranges, names that must be known, values that go together); reports with ConfigReader::ErrorAt.
template <class T>
using ConfigCheck = void (*)(ConfigReader&, const Json& root, T& value);

// Reads the config file at `path` into `out` with the declared fields of T; `check` may be null.
// A missing, unreadable or malformed file logs one line; each fault in it logs one (see
// ConfigReader). `out` is changed only when the whole file is good; returns whether it was.
// `packedPath`: its pack made at build time, read instead when it was made from this file.
template <class T>
bool ReadConfigFile(const std::string& path, T& out, ConfigCheck<T> check = nullptr, const std::string& packedPath = {});
// The same from text already read; `label` names it in messages.
template <class T>
bool ReadConfigText(std::string text, const std::string& label, T& out, ConfigCheck<T> check = nullptr);

// ---- FieldTraits for config values -----------------------------------------------------------------

template <class T>
struct FieldTraits<NamedEntries<T>> {
  static const char* Kind() { return "object of named entries"; }
  static bool Read(const Json& j, NamedEntries<T>& v, FieldReader& r) {
    if (!j.is_object()) {
      r.Error("expected an object of named entries");
      return false;
    }
    v.entries.clear();
    v.entries.reserve(j.size());
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      auto& e = v.entries.emplace_back();
      e.name = it.key();
      r.PushPath("." + it.key());
      e.ok = FieldTraits<T>::Read(it.value(), e.value, r);
      r.PopPath();
      ok = ok && e.ok;
    }
    return ok;
  }
  static void Write(Json& j, const NamedEntries<T>& v, FieldWriter& w) {
    j = Json::object();
    for (const auto& e : v.entries) FieldTraits<T>::Write(j[e.name], e.value, w);
  }
  static void Copy(NamedEntries<T>& d, const NamedEntries<T>& s, const CloneMap&) { d = s; }
};

// Whole numbers from 0 to 2^32 - 1 (seeds).
template <>
struct FieldTraits<std::uint32_t> {
  static const char* Kind() { return "whole number from 0 to 4294967295"; }
  static bool Read(const Json& j, std::uint32_t& v, FieldReader& r) {
    if (!j.is_number_unsigned() || j.get<std::uint64_t>() > 0xffffffffu) {
      r.Error("expected a whole number from 0 to 4294967295");
      return false;
    }
    v = static_cast<std::uint32_t>(j.get<std::uint64_t>());
    return true;
  }
  static void Write(Json& j, const std::uint32_t& v, FieldWriter&) { j = v; }
  static void Copy(std::uint32_t& d, const std::uint32_t& s, const CloneMap&) { d = s; }
};

// ---- ReadConfigFile ---------------------------------------------------------------------------------

namespace detail {
template <class T>
bool ReadConfigDocument(const JsonDocument& doc, const std::string& label, T& out, ConfigCheck<T> check) {
  ConfigReader reader(doc, label);
  T value = out;
  reader.ReadRoot(value);
  if (check) check(reader, doc.Root(), value);
  if (reader.Errors()) return false;
  out = std::move(value);
  return true;
}
}  // namespace detail

template <class T>
bool ReadConfigFile(const std::string& path, T& out, ConfigCheck<T> check, const std::string& packedPath) {
  JsonDocument doc;
  return doc.ReadFile(path, path, packedPath) && detail::ReadConfigDocument(doc, path, out, check);
}

template <class T>
bool ReadConfigText(std::string text, const std::string& label, T& out, ConfigCheck<T> check) {
  JsonDocument doc;
  return doc.Parse(std::move(text), label) && detail::ReadConfigDocument(doc, label, out, check);
}

}  // namespace tf
