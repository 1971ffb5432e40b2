// The enemy's looks: its starting and dead colours, the health tint, the death material.
// (Kept apart from the physics code: the two modules each name their own box type.)
#include <algorithm>

#include "game/enemies/enemy_controller.h"
#include "platform/render/renderer.h"

namespace twofold {

void EnemyController::DeclareRenderers(tf::TypeBuilder<EnemyController>& t) {
  t.Field("_renderer", &EnemyController::_renderer).Required();
  t.Field("_rendererTwo", &EnemyController::_rendererTwo);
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

void EnemyController::SetTint() {
  const tf::Color c = TintFor(health, maxHealth, enemyRedColor, deadColor);
  if (tf::Renderer* r = _renderer.Get()) r->GetMaterial().color = c;
  if (tf::Renderer* r = _rendererTwo.Get()) r->GetMaterial().color = c;
}

void EnemyController::ShowDeathMaterial() {
  if (tf::Renderer* r = _renderer.Get()) r->SetSharedMaterial(_deathMaterial.Get());
  if (tf::Renderer* r = _rendererTwo.Get()) r->SetSharedMaterial(_deathMaterial.Get());
}

}  // namespace twofold
