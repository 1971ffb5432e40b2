// A player's finger for the real main scene: taps start, then holds fire and drags the crosshair onto
// the head of the nearest enemy coming down the road (the blocks in the squad's way when none is
// near), and taps the plain collect on the end screen. Every event it gives the input is also
// written as a line of an input script, so a headless run of the program can replay the same play.
#pragma once
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "game/enemies/enemy_controller.h"
#include "game/flow/game_controller.h"
#include "game/obstacles/hex_control.h"
#include "game/obstacles/rolling_barrel.h"
#include "platform/camera/camera.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/physics/collider.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"

namespace twofold::test {

class FingerBot {
 public:
  // Pixels the finger may travel in one frame: a quick thumb.
  static constexpr float kMaxStep = 40;
  // Enemies nearer than this ahead of the squad are shot first.
  static constexpr float kEnemyRange = 60;
  static constexpr float kBlockRange = 28;

  // Gives the input this frame's events; call it before each frame of `dt`.
  void BeforeFrame(tf::World& world, tf::Input& input, float dt) {
    const double now = world.GetTime().time;
    // Halfway into the coming frame: a replay delivers it before the same frame.
    at_ = now + dt * 0.5;
    GameController* gc = GameController::instance;
    if (!gc) return;
    // A new level play: a reload can put the new controller where the old one was.
    if (gc != controller_ || (ended_ >= 0 && !gc->LevelEnded())) {
      controller_ = gc;
      ++plays_;
      started_ = held_ = collected_ = collecting_ = false;
      ended_ = -1;
      sceneStart_ = now;
    }
    if (!started_) {
      if (now - sceneStart_ < 0.5) return;
      Tap(input, {540, 600});
      started_ = true;
      return;
    }
    if (gc->LevelEnded()) {
      if (ended_ < 0) ended_ = now;
      // A moment to see the end screen, then a tap on the plain collect: down, and up a frame later.
      tf::Button* collect = gc->coinDefaultBtn.Get();
      if (held_) Up(input);
      if (collecting_) {
        collecting_ = false;
        collected_ = true;
      } else if (!collected_ && now - ended_ > 1.5 && collect && collect->IsInteractable()) {
        if (auto* rect = collect->Owner().GetComponent<tf::RectTransform>()) {
          Down(input, rect->ScreenPosition());
          collecting_ = true;
        }
      }
      return;
    }
    if (!gc->isGaming) return;
    if (!held_) Down(input, {540, 700});
    const tf::Camera* cam = tf::Camera::Main(world);
    tf::SceneObject* cross = gc->crossHair.Get();
    auto* rect = cross ? cross->GetComponent<tf::RectTransform>() : nullptr;
    if (!cam || !rect) return;
    tf::Vec3 aim;
    if (!Target(world, *gc, aim)) return;
    const tf::Vec3 screen = cam->WorldToScreen(aim);
    if (screen.z <= 0) return;  // behind the camera
    tf::Vec2 move = (tf::Vec2(screen) - rect->ScreenPosition()) / std::max(gc->speedTouchMove, 0.01f);
    const float length = glm::length(move);
    if (length < 1) return;
    if (length > kMaxStep) move *= kMaxStep / length;
    tf::Vec2 next = finger_ + move;
    // A thumb at the edge of the glass lifts and comes down again in the middle.
    const tf::Vec2 size = input.ScreenSize();
    if (next.x < 20 || next.y < 20 || next.x > size.x - 20 || next.y > size.y - 20) {
      Up(input);
      Down(input, size * 0.5f);
      next = finger_ + move;
    }
    finger_ = next;
    input.FingerMove(0, finger_.x, finger_.y);
    Write("move", finger_);
  }

  // Level plays begun so far (the first scene counts once it is seen).
  int Plays() const { return plays_; }
  // The events given so far, as an input script.
  const std::string& Script() const { return script_; }

 private:
  // The head of the nearest living enemy ahead, else the nearest closed block ahead.
  bool Target(tf::World& world, GameController& gc, tf::Vec3& aim) {
    const tf::SceneObject* group = gc.curStickmanGroup.Get();
    if (!group) return false;
    const float squadZ = group->transform.Position().z;
    float best = kEnemyRange;
    bool found = false;
    // The living enemies are the spawner's children.
    enemies_.clear();
    if (tf::SceneObject* spawner = world.FindWithTag("enemyCreator")) spawner->GetComponentsInChildren(enemies_);
    for (EnemyController* e : enemies_) {
      if (!e->isAlive || !e->_headShotCollider) continue;
      const tf::Vec3 head = e->_headShotCollider->Owner().transform.Position();
      const float ahead = head.z - squadZ;
      if (ahead > 1 && ahead < best) best = ahead, aim = head, found = true;
    }
    if (found) return true;
    best = kBlockRange;
    hexes_.clear();
    barrels_.clear();
    if (tf::SceneObject* layouts = gc._obstacles.Get()) {
      layouts->GetComponentsInChildren(hexes_);
      layouts->GetComponentsInChildren(barrels_);
    }
    auto consider = [&](const tf::Collider* c) {
      if (!c || !c->Enabled() || !c->Owner().ActiveInHierarchy()) return;
      const tf::Vec3 p = c->Owner().transform.Position() + tf::Vec3(0, 0.5f, 0);
      const float ahead = p.z - squadZ;
      if (ahead > 3 && ahead < best) best = ahead, aim = p, found = true;
    };
    for (HexControl* h : hexes_) consider(h->_collider.Get());
    for (RollingBarrel* b : barrels_)
      if (!b->Opened()) consider(b->_hitCollider.Get());
    return found;
  }

  void Down(tf::Input& input, tf::Vec2 p) {
    finger_ = p;
    input.FingerDown(0, p.x, p.y);
    Write("down", p);
    held_ = true;
  }
  void Up(tf::Input& input) {
    input.FingerUp(0, finger_.x, finger_.y);
    Write("up", finger_);
    held_ = false;
  }
  void Tap(tf::Input& input, tf::Vec2 p) {
    Down(input, p);
    Up(input);
  }
  void Write(const char* action, tf::Vec2 p) {
    char line[96];
    std::snprintf(line, sizeof line, "%.4f finger 0 %s %.2f %.2f\n", at_, action, p.x, p.y);
    script_ += line;
  }

  GameController* controller_ = nullptr;
  int plays_ = 0;
  bool started_ = false, held_ = false, collected_ = false, collecting_ = false;
  double sceneStart_ = 0, ended_ = -1, at_ = 0;
  tf::Vec2 finger_{540, 700};
  std::string script_;
  std::vector<EnemyController*> enemies_;
  std::vector<HexControl*> hexes_;
  std::vector<RollingBarrel*> barrels_;
};

}  // namespace twofold::test
