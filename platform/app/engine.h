// One running game: the world with every engine module installed, its services and saved progress.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/audio/audio_device.h"
#include "platform/core/world.h"
#include "platform/services/ad_settings.h"
#include "platform/services/haptics.h"
#include "platform/store/store_backend.h"

namespace tf {

class ProgressStore;
class Analytics;
class AudioLibrary;
class DebugLines;
class Input;
class RenderAssets;
class SimulatedAdNetwork;
class UiAssets;

// Adds every engine component type to the type registry (the game adds its own).
void RegisterEngineTypes();

// The platform services an app hands the engine when it is made; each one left empty gets the
// default: progress in a file under the profile folder (or in memory without one), no haptics,
// silent sound. The engine owns them, so the game and the app read the one store of the process.
struct EngineServices {
  std::unique_ptr<StoreBackend> storeBackend;
  std::unique_ptr<Haptics> haptics;
  std::unique_ptr<AudioDevice> audio;
};

struct EngineConfig {
  std::filesystem::path assetRoot;   // holds scenes/, templates/, fonts/, config/
  std::filesystem::path profileDir;  // progress store folder; empty: keep progress in memory only
  std::uint64_t seed = 1;
  int screenWidth = 1080, screenHeight = 1920;
  bool headless = true;
  AdOverrides ads;  // over the settings in config/ads.json
  // Scene content that is switched off is built when first needed (ContentLoader::SetBuildOnFirstUse);
  // a checker that must see every error at load turns this off.
  bool buildOnFirstUse = true;
  // Scenes, templates and config files packed at build time (packed_json.h); empty: JSON only.
  std::filesystem::path packedContent;
};

class Engine {
 public:
  explicit Engine(EngineConfig config, EngineServices services = {});
  ~Engine();  // saves what is unsaved
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Installs the engine modules and loads the content every scene draws on (layers, meshes and
  // materials, sounds, sprites and font) into this engine's own libraries. False with a one-line
  // reason when the content is broken.
  bool Init(std::string& error);
  // Loads the first scene; false when it is broken (the errors are in the log).
  bool StartScene(const std::string& name);

  // Swaps the sound output after start-up (a page opens its sound after the first picture).
  void ReplaceAudioDevice(std::unique_ptr<AudioDevice> device);
  // The ad network (tests give a recorder); the simulated one unless given before Init. Init
  // configures it from config/ads.json and the overrides either way.
  void SetAdNetwork(std::unique_ptr<SimulatedAdNetwork> network);
  SimulatedAdNetwork& Ads() { return *ads_; }
  // The drawable's size in pixels: input, camera and renderer follow it.
  void SetScreenSize(int width, int height);

  World& GetWorld() { return world_; }
  Input& GetInput() { return *input_; }
  ProgressStore& Store() { return *store_; }
  Haptics& GetHaptics() { return *haptics_; }
  AudioDevice& Audio() { return *audio_; }
  // This engine's libraries, which its world's content points into (also the world's modules).
  RenderAssets& GetRenderAssets() { return *renderAssets_; }
  UiAssets& GetUiAssets() { return *uiAssets_; }
  AudioLibrary& Sounds() { return *sounds_; }
  const EngineConfig& Config() const { return config_; }

  // One frame, then the progress store is saved if the frame wrote to it.
  void Frame(float dt);
  // The same in two halves (see World::StepFrame): the frame, then its scene load; saving is then
  // the caller's business.
  void StepFrame(float dt);
  void FinishFrame();
  const char* Outcome() const { return report_.outcome; }

  // Content that failed during play: scene loads refused (the scene in the world stayed), with
  // the last one's name, and parts built on first use that could not be built.
  int FailedSceneLoads() const { return failedSceneLoads_; }
  const std::string& LastFailedScene() const { return lastFailedScene_; }
  int FailedBuilds() const;

 private:
  EngineConfig config_;
  std::unique_ptr<StoreBackend> backend_;
  std::unique_ptr<ProgressStore> store_;
  std::unique_ptr<Haptics> haptics_;
  std::unique_ptr<Analytics> analytics_;
  std::unique_ptr<Input> input_;
  std::unique_ptr<DebugLines> debugLines_;
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<SimulatedAdNetwork> ads_;
  RunReport report_;
  int failedSceneLoads_ = 0;
  std::string lastFailedScene_;
  // Before the world, so they outlive the objects that point into them.
  std::unique_ptr<RenderAssets> renderAssets_;
  std::unique_ptr<UiAssets> uiAssets_;
  std::unique_ptr<AudioLibrary> sounds_;
  World world_;
};

// The bundled assets folder: beside the executable, two folders up (build/<preset>/), or ./assets.
std::filesystem::path FindAssetRoot(const char* argv0);
// The build's packed content beside the program (packed_content/), or empty when there is none.
std::filesystem::path FindPackedContent(const char* argv0);

}  // namespace tf
