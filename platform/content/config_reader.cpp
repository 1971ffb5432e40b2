// The config reader's messages and the values config files cannot hold.
#include "platform/content/config_reader.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/log.h"

namespace tf {

ConfigReader::ConfigReader(const JsonDocument& doc, std::string label) : doc_(doc), label_(std::move(label)) {}

ConfigReader::~ConfigReader() { Flush(); }

void ConfigReader::ErrorAt(const JsonPath& at, std::string_view what) {
  ++errors_;
  JsonPath path = loc_;
  path.insert(path.end(), at.begin(), at.end());
  // A value that is not in the file (a missing member) is shown at the nearest one that is.
  int n = 0;
  for (JsonPath p = path; !(n = doc_.LineOf(p)) && !p.empty();) p.pop_back();
  std::string line = label_;
  if (n) line += ":" + std::to_string(n);
  line += ": ";
  std::string where;
  for (const JsonStep& s : path) {
    if (s.index >= 0) {
      where += "[" + std::to_string(s.index) + "]";
    } else {
      if (!where.empty()) where += '.';
      where += Excerpt(s.key);  // keys come from the file and may be any size
    }
  }
  if (!where.empty()) line += where + ": ";
  line.append(what);
  messages_.emplace_back(n, std::move(line));
}

void ConfigReader::Error(std::string_view what) { ErrorAt({}, what); }

void ConfigReader::Flush() {
  // The JSON library hands members over in key order: file order reads better.
  std::stable_sort(messages_.begin(), messages_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& m : messages_) LogError("content", m.second);
  messages_.clear();
}

void ConfigReader::PushPath(std::string_view element) {
  if (!element.empty() && element.front() == '[')
    loc_.push_back({{}, std::atoi(std::string(element.substr(1)).c_str())});
  else
    loc_.push_back({std::string(element.substr(element.empty() || element.front() != '.' ? 0 : 1)), -1});
}

void ConfigReader::PopPath() { loc_.pop_back(); }

bool ConfigReader::ReadLayerMask(const Json&, std::uint32_t&) {
  Error("a config file names layers one by one, not as a mask");
  return false;
}

bool ConfigReader::ReadRef(const Json&, RefBase&, const TypeInfo*) {
  Error("a config file cannot refer to scene objects");
  return false;
}

bool ConfigReader::ReadTemplate(const Json&, RefBase&) {
  Error("a config file cannot name templates");
  return false;
}

bool ConfigReader::ReadAsset(const Json&, std::string_view kind, const void*&) {
  Error("a config file cannot name a " + std::string(kind));
  return false;
}

bool ConfigReader::ReadEvent(const Json&, SceneEvent&) {
  Error("a config file cannot hold events");
  return false;
}

}  // namespace tf
