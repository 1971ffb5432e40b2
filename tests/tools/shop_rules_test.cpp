// The shop rule: a shop with nine of everything passes; short lists, a missing gun model or a case
// without its lock each give a line.
#include <gtest/gtest.h>

#include "tests/tools/check_fixture.h"

namespace twofold::check::test {
namespace {

using nlohmann::json;

json Obj(const std::string& name, json children = json::array(), json comps = json::array()) {
  return {{"name", name}, {"components", comps}, {"children", children}};
}

// A shop scene with `guns` models, `cases` cases (the last without its lock when `lastLocked` is
// false) and lists of `levels` and `prices` entries.
json ShopScene(int guns, int cases, bool lastLocked, int levels, int prices) {
  json models = json::array(), caseList = json::array();
  for (int i = 0; i < guns; ++i) models.push_back(Obj("Gun " + std::to_string(i)));
  for (int i = 0; i < cases; ++i) {
    json kids = json::array({Obj("Icon")});
    if (i + 1 < cases || lastLocked) kids.push_back(Obj("Lock"));
    caseList.push_back(Obj("Case " + std::to_string(i), kids, json::array({{{"type", "Image"}}})));
  }
  json fields = {{"_buyBtn", {{"ref", "buy"}}},  {"_useBtn", {{"ref", "use"}}},
                 {"_showGun", {{"ref", "show"}}}, {"_caseElements", {{"ref", "cases"}}},
                 {"_openLevels", json(std::vector<int>(static_cast<std::size_t>(levels), 1))},
                 {"_openCoins", json(std::vector<int>(static_cast<std::size_t>(prices), 100))}};
  json show = Obj("Show Gun", models);
  show["id"] = "show";
  json caseRoot = Obj("Cases", caseList);
  caseRoot["id"] = "cases";
  return {{"scene", "Shop"},
          {"objects", json::array({
                          Obj("Shop", json::array(), json::array({{{"type", "ShopManager"}, {"fields", fields}}})),
                          Obj("Buy", json::array(), json::array({{{"type", "Button"}, {"id", "buy"}}})),
                          Obj("Use", json::array(), json::array({{{"type", "Button"}, {"id", "use"}}})),
                          show,
                          caseRoot,
                      })}};
}

TEST(ShopRules, NineOfEachPassesAndEachShortfallIsNamed) {
  {
    FixtureCopy assets;
    assets.WriteScene(ShopScene(9, 9, true, 9, 9), "Shop");
    const CheckResult r = QuietCheck(assets.Root());
    EXPECT_TRUE(r.failures.empty()) << (r.failures.empty() ? "" : r.failures.front());
  }
  FixtureCopy assets;
  assets.WriteScene(ShopScene(8, 9, false, 8, 9), "Shop");
  const CheckResult r = QuietCheck(assets.Root());
  ASSERT_EQ(r.failures.size(), 3u);
  EXPECT_NE(r.failures[0].find("shop: _openLevels has 8 entries"), std::string::npos) << r.failures[0];
  EXPECT_NE(r.failures[1].find("_showGun has 8 gun models"), std::string::npos) << r.failures[1];
  EXPECT_NE(r.failures[2].find("Case 8: shop: the case has no child 1"), std::string::npos) << r.failures[2];
}

}  // namespace
}  // namespace twofold::check::test
