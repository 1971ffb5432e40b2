// Audio sources hand their clips to the world's device, and stay quiet when they cannot.
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_types.h"
#include "platform/audio/null_audio_device.h"
#include "platform/core/world.h"

namespace tf {
namespace {

// Drives an AudioSource and checks what reaches the audio device held in the world's services. The
// fixture wires one source on one object to a recording device. Its tests change the source, its
// object or the services, start the sound directly, by enabling or through type information, and
// then read the recorder. The clips are filled by hand, so no recipe is involved.
struct SourceFixture : ::testing::Test {
  SourceFixture() {
    world.GetServices().audio = &device;
    clip.name = "beep";
    clip.samples.assign(100, 1000);
    other.name = "boop";
    other.samples.assign(100, -1000);
    object = world.CreateObject("speaker");
    source = world.AddComponent<AudioSource>(*object);
    source->clip.asset = &clip;
  }
  // Declared before world, so it is destroyed after the world whose services hold its address.
  AudioRecorder device;
  World world;
  AudioClip clip, other;
  SceneObject* object = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(SourceFixture, PlayAndOneShotReachTheDeviceWithVolumeAndPitch) {
  source->volume = 0.5f;
  source->pitch = 1.5f;
  source->Play();
  source->PlayOneShot(&other, 0.5f);
  ASSERT_EQ(device.Calls().size(), 2u);
  EXPECT_EQ(device.Calls()[0].clip, &clip);
  EXPECT_FLOAT_EQ(device.Calls()[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(device.Calls()[0].pitch, 1.5f);
  EXPECT_EQ(device.Calls()[1].clip, &other);
  // The one-shot's own volume scales the source's: 0.5 * 0.5 = 0.25.
  EXPECT_FLOAT_EQ(device.Calls()[1].volume, 0.25f);
  EXPECT_EQ(device.Plays(), 2);
}

TEST_F(SourceFixture, NothingPlaysWithoutClipSourceOrDevice) {
  source->PlayOneShot(nullptr);
  // Each obstacle is undone before the next is set up, so each Play meets a single reason to stay
  // silent. The Play that works at the end shows that the zero count did not come from a broken
  // setup.
  source->clip = {};
  source->Play();
  source->clip.asset = &clip;
  object->SetActive(false);
  source->Play();
  object->SetActive(true);
  source->SetEnabled(false);
  source->Play();
  source->SetEnabled(true);
  world.GetServices().audio = nullptr;
  source->Play();  // headless without a device: silently nothing
  EXPECT_EQ(device.Plays(), 0);
  world.GetServices().audio = &device;
  source->Play();
  EXPECT_EQ(device.Plays(), 1);
}

TEST_F(SourceFixture, PlayOnEnablePlaysEachTimeTheObjectTurnsOn) {
  // Set after the object was created active, so only the two later switches from off to on count.
  source->playOnEnable = true;
  object->SetActive(false);
  object->SetActive(true);
  object->SetActive(false);
  object->SetActive(true);
  EXPECT_EQ(device.Count(&clip), 2);
}

TEST_F(SourceFixture, FieldsAreDeclaredForContent) {
  RegisterAudioTypes();
  const TypeInfo* type = TypeRegistry::Find("AudioSource");
  ASSERT_EQ(type, &TypeOf<AudioSource>());
  for (const char* field : {"clip", "volume", "pitch", "playOnEnable"}) EXPECT_NE(type->FindField(field), nullptr) << field;
  EXPECT_STREQ(type->FindField("clip")->kind, "clip");
  ASSERT_NE(type->FindMethod("Play"), nullptr);
  type->FindMethod("Play")->invoke(source, EventArg{}, *type->FindMethod("Play"));
  EXPECT_EQ(device.Count(&clip), 1);
}

TEST(NullAudioDevice, KeepsPauseAndVolumeAndCountsPlays) {
  NullAudioDevice device;
  AudioClip clip;
  AudioDevice& d = device;
  d.Play(clip, 1, 1);
  d.SetPaused(true);
  d.SetMasterVolume(0.3f);
  EXPECT_EQ(device.Plays(), 1);
  EXPECT_EQ(device.Last().clip, &clip);
  EXPECT_TRUE(device.Paused());
  EXPECT_FLOAT_EQ(device.MasterVolume(), 0.3f);
}

}  // namespace
}  // namespace tf
