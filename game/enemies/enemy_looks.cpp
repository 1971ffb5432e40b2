// The enemy's looks: its starting and dead colours, the health tint, the death material, the bar.
// (Kept apart from the physics code: the two modules each name their own box type.)
#include <algorithm>

#include "game/enemies/enemy_controller.h"
#include "platform/render/renderer.h"
#include "platform/ui/world_text.h"

namespace twofold {

void EnemyController::DeclareRenderers(tf::TypeBuilder<EnemyController>& t) {
  t.Field("_renderer", &EnemyController::_renderer).Required();
  t.Field("_rendererTwo", &EnemyController::_rendererTwo);
  t.Field("_healthBar", &EnemyController::_healthBar);
}

void EnemyController::ReadColors() {
  if (tf::Renderer* r = _renderer.Get()) {
    if (const tf::Material* m = r->DrawnMaterial()) enemyRedColor = m->color;
  }
  if (const tf::Material* dead = _deathMaterial.Get()) deadColor = dead->color;
}

void EnemyController::HideRenderers() {
  if (tf::Renderer* r = _renderer.Get()) r->SetEnabled(false);
  if (tf::Renderer* r = _rendererTwo.Get()) r->SetEnabled(false);
}

tf::Color EnemyController::TintFor(int health, int maxHealth, const tf::Color& start, const tf::Color& dead) {
  // Without a health to measure against, the enemy can only look dead.
  const float t = maxHealth == 0 ? 1.0f
                                 : std::clamp(1.0f - static_cast<float>(health) / static_cast<float>(maxHealth), 0.0f, 1.0f);
  return {start.r + (dead.r - start.r) * t, start.g + (dead.g - start.g) * t, start.b + (dead.b - start.b) * t,
          start.a + (dead.a - start.a) * t};
}

void EnemyController::SetTint() { SetBodyColor(TintFor(health, maxHealth, enemyRedColor, deadColor)); }

void EnemyController::SetBodyColor(const tf::Color& c) {
  if (tf::Renderer* r = _renderer.Get()) r->GetMaterial().color = c;
  if (tf::Renderer* r = _rendererTwo.Get()) r->GetMaterial().color = c;
}

void EnemyController::ShowHealthBar() {
  tf::WorldText* bar = _healthBar.Get();
  if (!bar) return;
  bar->barFill = maxHealth > 0 ? std::clamp(static_cast<float>(health) / static_cast<float>(maxHealth), 0.0f, 1.0f) : 0.0f;
  if (!bar->Owner().ActiveSelf()) bar->Owner().SetActive(true);
}

void EnemyController::HideHealthBar() {
  if (tf::WorldText* bar = _healthBar.Get()) bar->Owner().SetActive(false);
}

void EnemyController::ShowDeathMaterial() {
  if (tf::Renderer* r = _renderer.Get()) r->SetSharedMaterial(_deathMaterial.Get());
  if (tf::Renderer* r = _rendererTwo.Get()) r->SetSharedMaterial(_deathMaterial.Get());
}

}  // namespace twofold
