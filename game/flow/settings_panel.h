// The start screen's settings: sound, vibration and auto-fire switches, kept in the progress store.
#pragma once
#include "platform/core/component.h"
#include "platform/core/field_io.h"

namespace tf {
class Image;
class ProgressStore;
class Text;
class World;
}  // namespace tf

namespace twofold {

// At creation the stored switches are handed to the sound device and the haptics, so every sound
// and every vibration of the scene honours them; the same component without interface references
// does only that (the shop). The toggles write the store at once.
class SettingsPanel : public tf::Component {
  TF_COMPONENT(SettingsPanel, tf::Component)
 public:
  tf::Ref<tf::SceneObject> _settingsPanel;  // the window the settings button opens
  tf::Ref<tf::Image> _soundImg, _vibrationImg, _autoFireImg;  // each switch's pill: green on, grey off
  tf::Ref<tf::Text> _soundTxt, _vibrationTxt, _autoFireTxt;   // "ON" or "OFF"
  tf::Ref<tf::Text> _fireHintTxt;  // the start screen's hint: how the gun fires

  static void Declare(tf::TypeBuilder<SettingsPanel>& t);

  void OnCreate() override;

  void OpenSettings();
  void CloseSettings();
  void ToggleSound();
  void ToggleVibration();
  void ToggleAutoFire();

  // The switches as stored. Sound and vibration are on unless their key holds something other
  // than 1 (a store without the key has not been through a first run yet); auto-fire is on only
  // when its key is 1.
  static bool SoundOn(const tf::ProgressStore& store);
  static bool VibrationOn(const tf::ProgressStore& store);
  static bool AutoFireOn(const tf::ProgressStore& store);
  // Hands the stored sound and vibration switches to the world's sound device and haptics.
  static void ApplySwitches(tf::World& world);

 private:
  void Toggle(const char* key, bool nowOn);
  void ShowSwitches();
};

}  // namespace twofold
