// A field reader with no scene behind it: plain values read as the content loader reads them,
// references, templates, masks, assets and events fail; errors are kept in order.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/field_io.h"

namespace tf::test {

class NullFieldReader : public FieldReader {
 public:
  std::vector<std::string> errors;
  const std::string& Last() const {
    static const std::string none;
    return errors.empty() ? none : errors.back();
  }

  void Error(std::string_view what) override { errors.emplace_back(what); }
  bool ReadRef(const Json&, RefBase&, const TypeInfo*) override { return false; }
  bool ReadTemplate(const Json&, RefBase&) override { return false; }
  bool ReadLayerMask(const Json&, std::uint32_t&) override { return false; }
  bool ReadAsset(const Json&, std::string_view, const void*&) override { return false; }
  bool ReadEvent(const Json&, SceneEvent&) override { return false; }
  void PushPath(std::string_view) override {}
  void PopPath() override {}
};

}  // namespace tf::test
