// Engine assembly: services, progress store and module installation.
#include "platform/app/engine.h"

#include <fstream>

#include "platform/anim/animator_system.h"
#include "platform/audio/audio_library.h"
#include "platform/audio/audio_types.h"
#include "platform/audio/null_audio_device.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_system.h"
#include "platform/content/asset_registry.h"
#include "platform/content/content_install.h"
#include "platform/content/content_loader.h"
#include "platform/content/layer_names.h"
#include "platform/content/packed_json.h"
#include "platform/core/debug_lines.h"
#include "platform/core/log.h"
#include "platform/fx/fx_types.h"
#include "platform/fx/particle_system.h"
#include "platform/input/input.h"
#include "platform/input/input_system.h"
#include "platform/physics/physics_config.h"
#include "platform/physics/physics_setup.h"
#include "platform/render/material_file.h"
#include "platform/render/register_render_types.h"
#include "platform/render/render_assets.h"
#include "platform/render/render_system.h"
#include "platform/services/ad_overlay.h"
#include "platform/services/analytics.h"
#include "platform/services/haptics.h"
#include "platform/store/file_store_backend.h"
#include "platform/store/memory_store_backend.h"
#include "platform/store/progress_store.h"
#include "platform/tween/tween_module.h"
#include "platform/ui/ui_assets.h"
#include "platform/ui/ui_sprites.h"
#include "platform/ui/ui_system.h"

namespace tf {

// Builds one game around a World: the constructor settles the services and the progress store,
// Init loads the shared content and installs the modules, StartScene loads the first scene, and
// each Frame steps the world, then does a requested scene load and saves. The engine owns the
// services and libraries, while the world gets plain pointers to them, so they have to outlive its
// use of them. Init must succeed before a scene is started or the input is asked for. Two free
// functions at the end find the content folders from the program's path.
Engine::Engine(EngineConfig config, EngineServices services)
    : config_(std::move(config)),
      backend_(std::move(services.storeBackend)),
      haptics_(std::move(services.haptics)),
      audio_(std::move(services.audio)),
      renderAssets_(std::make_unique<RenderAssets>()),
      uiAssets_(std::make_unique<UiAssets>()),
      sounds_(std::make_unique<AudioLibrary>()) {
  // A backend handed in wins over the profile folder, which is then not used here.
  if (!backend_) {
    if (config_.profileDir.empty())
      backend_ = std::make_unique<MemoryStoreBackend>();
    else
      backend_ = std::make_unique<FileStoreBackend>(config_.profileDir);
  }
  store_ = std::make_unique<ProgressStore>(*backend_);
  if (!haptics_) haptics_ = std::make_unique<NullHaptics>();
  if (!audio_) audio_ = std::make_unique<NullAudioDevice>();
  analytics_ = std::make_unique<NullAnalytics>();
  // The ads service is missing from this list because the network is only settled in Init.
  Services& s = world_.GetServices();
  s.store = store_.get();
  s.haptics = haptics_.get();
  s.analytics = analytics_.get();
  s.audio = audio_.get();
  s.report = &report_;
  world_.GetRandom().Seed(config_.seed);
}

// The scene goes first, so whatever its unloading writes to the store is still saved. The world
// and the store are both alive here, as members are destroyed after this body.
Engine::~Engine() {
  world_.UnloadScene();
  store_->SaveIfDirty();
}

// Init runs this for each engine, so in a process with two engines every registration is made
// twice.
void RegisterEngineTypes() {
  RegisterTweenTypes();
  RegisterAnimTypes();
  RegisterCameraTypes();
  RegisterPhysicsTypes();
  RegisterRenderTypes();
  RegisterUiTypes();
  RegisterAudioTypes();
  RegisterFxTypes();
}

// Stops at the first failure with the reason in error, and what was set up until then stays in
// place. The order counts: layer names come before the physics pairs, the libraries are filled
// before their assets are registered, and the interface is installed before the renderer asks for
// its draw list.
bool Engine::Init(std::string& error) {
  const std::string root = config_.assetRoot.string();
  // Looks for scenes/ and not just the root, so an existing folder that holds something else is
  // refused as well.
  if (!std::filesystem::is_directory(config_.assetRoot / "scenes")) {
    error = "no assets folder at " + root + " (give one with --assets DIR)";
    return false;
  }
  RegisterEngineTypes();
  if (!LoadLayerNames(world_.GetLayers(), root + "/config/layers.json")) {
    error = "the layer names in " + root + "/config/layers.json are broken (errors above)";
    return false;
  }
  // Each engine fills its own libraries, so two engines in one process never see each other's
  // writes (a tinted shared material, a reloaded sound).
  renderAssets_->RegisterBuiltins();
  // The larger config files have packs made at build time, read in their place when they match.
  const auto packed = [&](const char* name) {
    // An empty path stands for no pack.
    return config_.packedContent.empty() ? std::string() : PackedPath(config_.packedContent.string(), "config", name);
  };
  // Unlike the materials, clips and sprites, the sounds can't make Init fail here.
  sounds_->LoadFile(root + "/config/sounds.json", packed("sounds"));
  if (!LoadMaterials(*renderAssets_, root + "/config/materials.json", packed("materials"))) {
    error = "the materials file " + root + "/config/materials.json is missing or broken (errors above)";
    return false;
  }
  if (!LoadFigureClips(renderAssets_->Clips(), root + "/config/figure_clips.json", packed("figure_clips"))) {
    error = "the figure clips file " + root + "/config/figure_clips.json is missing or broken (errors above)";
    return false;
  }
  uiAssets_->LoadFont(root);
  if (!LoadUiSprites(*uiAssets_, root + "/config/ui_sprites.json", packed("ui_sprites"))) {
    error = "the sprites file " + root + "/config/ui_sprites.json is missing or broken (errors above)";
    return false;
  }
  world_.SetModule<RenderAssets>(renderAssets_.get());
  world_.SetModule<UiAssets>(uiAssets_.get());
  world_.SetModule<AudioLibrary>(sounds_.get());

  input_ = std::make_unique<Input>();
  input_->SetScreenSize(config_.screenWidth, config_.screenHeight);
  input_->SetPointerFollowsTouches(true);

  AdSettings adSettings;
  const std::string adsPath = root + "/config/ads.json";
  std::error_code ec;
  // Opening the file as well catches one that exists but may not be read. A missing or unreadable
  // file only logs an error, while one that can be read but is broken stops Init.
  if (!std::filesystem::is_regular_file(adsPath, ec) || !std::ifstream(adsPath)) {
    // The game still runs on the built-in settings, but nobody should take them for the file's.
    const bool exists = std::filesystem::exists(adsPath, ec);
    LogError("ads", adsPath + (exists ? ": cannot read the file" : ": no such file") +
                        "; using the built-in settings (every ad loads in 1 s and plays 5 s, placeholder unit ids)");
  } else if (!LoadAdSettings(adsPath, adSettings)) {
    error = "the ads settings in " + adsPath + " are broken (errors above)";
    return false;
  }
  // Applied after the file, so the command line wins, also over the built-in settings.
  ApplyAdOverrides(config_.ads, adSettings);
  // Keeps a network given through SetAdNetwork.
  if (!ads_) ads_ = std::make_unique<SimulatedAdNetwork>();
  ads_->Configure(adSettings, config_.seed);
  world_.GetServices().ads = ads_.get();

  debugLines_ = std::make_unique<DebugLines>();
  world_.SetModule<DebugLines>(debugLines_.get());
  InstallInput(world_, input_.get());
  InstallUi(world_);
  InstallAdNetwork(world_, *ads_, !config_.headless);
  InstallTweens(world_);
  InstallAnimators(world_);
  InstallCameras(world_).SetScreenSize(config_.screenWidth, config_.screenHeight);
  if (!LoadPhysicsConfig(InstallPhysics(world_), world_.GetLayers(), root + "/config/physics.json")) {
    error = "the layer pairs in " + root + "/config/physics.json are broken (errors above)";
    return false;
  }
  ParticleSystem& particles = InstallParticles(world_);
  RenderSystem& render = RenderSystem::Install(world_);
  render.SetViewport(config_.screenWidth, config_.screenHeight);
  // The renderer is given the addresses of lists that the interface and the particles own, so both
  // must be installed by now.
  render.SetUiDrawList(&world_.GetModule<UiSystem>()->DrawList());
  render.SetParticleDrawList(&particles.DrawList());

  ContentLoader& content = InstallContent(world_, root);
  content.SetBuildOnFirstUse(config_.buildOnFirstUse);
  if (!config_.packedContent.empty()) content.SetPackedRoot(config_.packedContent.string());
  AssetRegistry& assets = content.Assets();
  // The registry takes untyped pointers, with the kind saying what each one points to. Only assets
  // already in the libraries are registered by the three calls below.
  auto add = [&](std::string_view kind, const auto& name, const void* asset) { assets.Register(kind, name, asset); };
  ForEachRenderAsset(*renderAssets_, add);
  ForEachUiAsset(*uiAssets_, add);
  ForEachAudioAsset(*sounds_, add);
  return true;
}

// Before Init there is no input or renderer to tell; the size kept in config_ reaches them when
// Init sets them up.
void Engine::SetScreenSize(int width, int height) {
  config_.screenWidth = width;
  config_.screenHeight = height;
  if (input_) input_->SetScreenSize(width, height);
  Camera::SetScreenSize(world_, width, height);
  if (auto* render = world_.GetModule<RenderSystem>()) render->SetViewport(width, height);
}

// The assignment destroys the old device while the services still point to it, so the pointer must
// be renewed right after. The device must not be null: there is no silent fallback as in the
// constructor, and Audio() dereferences it.
void Engine::ReplaceAudioDevice(std::unique_ptr<AudioDevice> device) {
  audio_ = std::move(device);
  world_.GetServices().audio = audio_.get();
}

// Init hands the network's address to the world, which is why a replacement has to come before it.
void Engine::SetAdNetwork(std::unique_ptr<SimulatedAdNetwork> network) { ads_ = std::move(network); }

bool Engine::StartScene(const std::string& name) { return world_.LoadSceneNow(name); }

// Saving comes last, so it also covers what a scene load in FinishFrame wrote.
void Engine::Frame(float dt) {
  StepFrame(dt);
  FinishFrame();
  store_->SaveIfDirty();
}

void Engine::StepFrame(float dt) { world_.StepFrame(dt); }

void Engine::FinishFrame() {
  if (world_.SceneLoadRequested()) {
    // Copied before the load, so the failure can be named whatever the load does to the request.
    const std::string name = world_.RequestedScene();
    if (!world_.LoadRequestedScene()) {
      ++failedSceneLoads_;
      lastFailedScene_ = name;
    }
  }
  // Debug lines last for one frame; a caller that wants to draw them does so between StepFrame and
  // FinishFrame.
  if (debugLines_) debugLines_->Clear();
}

// Zero until Init has installed the content loader.
int Engine::FailedBuilds() const {
  const ContentLoader* content = world_.GetModule<ContentLoader>();
  return content ? content->FailedBuilds() : 0;
}

// The first candidate that holds scenes/ wins. For /app/build/release/twofold they are
// /app/build/release/assets, /app/assets and assets in the current folder. With no match the last
// one is returned anyway, and Init then names it in its error.
std::filesystem::path FindAssetRoot(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::weakly_canonical(fs::path(argv0 ? argv0 : ""), ec);
  const fs::path dir = exe.parent_path();
  for (const fs::path& p : {dir / "assets", dir / ".." / ".." / "assets", fs::current_path(ec) / "assets"})
    if (fs::is_directory(p / "scenes", ec)) return fs::weakly_canonical(p, ec);
  return fs::current_path(ec) / "assets";
}

// An empty result is no error: the engine then reads the JSON files only.
std::filesystem::path FindPackedContent(const char* argv0) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path dir = fs::weakly_canonical(fs::path(argv0 ? argv0 : ""), ec).parent_path() / "packed_content";
  return fs::is_directory(dir, ec) ? dir : fs::path();
}

}  // namespace tf
