// Settings switches: stored, shown on the panel and handed to the sound device and the haptics.
#include "game/flow/settings_panel.h"

#include "game/flow/game_controller.h"
#include "game/flow/progress_keys.h"
#include "game/shooting/shooter.h"
#include "platform/audio/audio_device.h"
#include "platform/core/world.h"
#include "platform/services/haptics.h"
#include "platform/store/progress_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace twofold {
namespace {

// Keeps three switches in the progress store and mirrors them to the sound device, the haptics,
// the running level and the panel. The store is the one source of truth: a toggle writes it first,
// and everything else is then read back from it. The static readers decide what a missing key
// means, so code outside the panel gets the same answer as the panel does.
constexpr tf::Color kOnColor{0.247f, 0.765f, 0.373f, 1};   // the interface's green
constexpr tf::Color kOffColor{0.639f, 0.663f, 0.733f, 1};  // the disabled grey

// A missing key is told apart from a stored 0, so each switch can choose its own default. Once the
// key exists only 1 counts as on; a stored 2 reads as off.
bool StoredOn(const tf::ProgressStore& store, const char* key, bool absentMeansOn) {
  if (!store.HasKey(key)) return absentMeansOn;
  return store.Read(key) == 1;
}

void Show(tf::Image* img, tf::Text* txt, bool on) {
  if (img) img->SetColor(on ? kOnColor : kOffColor);
  if (txt) txt->SetText(on ? "ON" : "OFF");
}

}  // namespace

void SettingsPanel::Declare(tf::TypeBuilder<SettingsPanel>& t) {
  t.Field("_settingsPanel", &SettingsPanel::_settingsPanel);
  t.Field("_soundImg", &SettingsPanel::_soundImg);
  t.Field("_vibrationImg", &SettingsPanel::_vibrationImg);
  t.Field("_autoFireImg", &SettingsPanel::_autoFireImg);
  t.Field("_soundTxt", &SettingsPanel::_soundTxt);
  t.Field("_vibrationTxt", &SettingsPanel::_vibrationTxt);
  t.Field("_autoFireTxt", &SettingsPanel::_autoFireTxt);
  t.Field("_fireHintTxt", &SettingsPanel::_fireHintTxt);
  t.Method("OpenSettings", &SettingsPanel::OpenSettings);
  t.Method("CloseSettings", &SettingsPanel::CloseSettings);
  t.Method("ToggleSound", &SettingsPanel::ToggleSound);
  t.Method("ToggleVibration", &SettingsPanel::ToggleVibration);
  t.Method("ToggleAutoFire", &SettingsPanel::ToggleAutoFire);
}

bool SettingsPanel::SoundOn(const tf::ProgressStore& store) { return StoredOn(store, keys::kSoundState, true); }
bool SettingsPanel::VibrationOn(const tf::ProgressStore& store) { return StoredOn(store, keys::kVibration, true); }
bool SettingsPanel::AutoFireOn(const tf::ProgressStore& store) { return StoredOn(store, keys::kAutoFire, false); }

// Takes the store straight from the services, not through Progress, so a world without one leaves
// both devices as they are and logs nothing. Either device may be missing. The sound switch is
// inverted because the device takes "muted", not "on".
void SettingsPanel::ApplySwitches(tf::World& world) {
  const tf::Services& s = world.GetServices();
  if (!s.store) return;
  if (s.audio) s.audio->SetMuted(!SoundOn(*s.store));
  if (s.haptics) s.haptics->SetEnabled(VibrationOn(*s.store));
}

void SettingsPanel::OnCreate() {
  ApplySwitches(GetWorld());
  ShowSwitches();
}

// Null interface references are skipped, which lets the same component run in a scene that has no
// panel.
void SettingsPanel::ShowSwitches() {
  const tf::ProgressStore& store = Progress(*this);
  Show(_soundImg.Get(), _soundTxt.Get(), SoundOn(store));
  Show(_vibrationImg.Get(), _vibrationTxt.Get(), VibrationOn(store));
  Show(_autoFireImg.Get(), _autoFireTxt.Get(), AutoFireOn(store));
  if (tf::Text* hint = _fireHintTxt.Get()) hint->SetText(AutoFireOn(store) ? "AUTO-FIRE ON" : "HOLD TO SHOOT");
}

void SettingsPanel::OpenSettings() {
  if (tf::SceneObject* p = _settingsPanel.Get()) p->SetActive(true);
  ShowSwitches();
}

void SettingsPanel::CloseSettings() {
  if (tf::SceneObject* p = _settingsPanel.Get()) p->SetActive(false);
}

// The write has to come first: ApplySwitches, the controller's copy and ShowSwitches all read the
// store, and would otherwise pick up the old value.
void SettingsPanel::Toggle(const char* key, bool nowOn) {
  Progress(*this).Write(key, nowOn ? 1 : 0);
  ApplySwitches(GetWorld());
  if (GameController* gc = GameController::instance) {
    // The controller and the gun read their switches once per level; a change on the start
    // screen must reach this level too.
    gc->vibrationState = Progress(*this).Read(keys::kVibration);
    if (Shooter* gun = gc->weapon.Get()) gun->UpdateAutoFire();
  }
  ShowSwitches();
}

void SettingsPanel::ToggleSound() { Toggle(keys::kSoundState, !SoundOn(Progress(*this))); }
void SettingsPanel::ToggleVibration() { Toggle(keys::kVibration, !VibrationOn(Progress(*this))); }
// With no key stored, auto-fire counts as off, so the first toggle writes 1; sound and vibration
// count as on, so theirs writes 0.
void SettingsPanel::ToggleAutoFire() { Toggle(keys::kAutoFire, !AutoFireOn(Progress(*this))); }

}  // namespace twofold
