// Rules on the shop: nine of everything the shop reaches by gun index.
#include "game/economy/shop_manager.h"
#include "platform/ui/image.h"
#include "tools/content_check/rules.h"

namespace twofold::check {

namespace {
// The failure texts below write this count out as a literal 9, so they must be edited along with
// it if kGunCount changes.
constexpr std::size_t kGuns = ShopManager::kGunCount;
}  // namespace

void CheckShop(RuleContext& c) {
  for (const ShopManager* shop : c.Components<ShopManager>()) {
    const tf::SceneObject* at = &shop->Owner();
    if (shop->_openLevels.size() != kGuns)
      c.Fail(at, "_openLevels has " + std::to_string(shop->_openLevels.size()) + " entries; one per gun, 9, is needed");
    if (shop->_openCoins.size() != kGuns)
      c.Fail(at, "_openCoins has " + std::to_string(shop->_openCoins.size()) + " entries; one per gun, 9, is needed");
    // Runs to the list's own size, not kGuns, so a list of the wrong length still has its present
    // entries checked without reading past the end. A price of 0 passes.
    for (std::size_t i = 0; i < shop->_openCoins.size(); ++i)
      if (shop->_openCoins[i] < 0) c.Fail(at, "_openCoins[" + std::to_string(i) + "] is negative");
    // An unset _showGun is passed over here without a failure; only a set one has its models
    // counted.
    if (const tf::SceneObject* guns = shop->_showGun.Get(); guns && guns->ChildCount() != kGuns)
      c.Fail(guns, "_showGun has " + std::to_string(guns->ChildCount()) + " gun models; 9 are needed");
    const tf::SceneObject* cases = shop->_caseElements.Get();
    if (!cases) continue;  // a required reference: the loader reports it
    if (cases->ChildCount() != kGuns)
      c.Fail(cases, "_caseElements has " + std::to_string(cases->ChildCount()) + " cases; 9 are needed");
    // Both bounds matter after a wrong count: with 7 cases this looks at 0 to 6, with 11 at 0 to
    // 8.
    for (std::size_t i = 0; i < cases->ChildCount() && i < kGuns; ++i) {
      const tf::SceneObject* one = cases->Child(i);
      if (!one->GetComponent<tf::Image>()) c.Fail(one, "the case carries no Image for its state's sprite");
      if (!one->Child(1)) c.Fail(one, "the case has no child 1 for its lock");
    }
  }
}

}  // namespace twofold::check
