// The OpenAL device on OpenAL's own silent driver: it opens, plays from its pool, pauses.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "platform/app/openal_audio_device.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace tf {
namespace {

AudioClip Tone(const char* name, float seconds) {
  AudioClip c;
  c.name = name;
  c.samples.resize(static_cast<std::size_t>(seconds * c.sampleRate));
  for (std::size_t i = 0; i < c.samples.size(); ++i)
    c.samples[i] = static_cast<std::int16_t>(8000 * std::sin(0.06 * static_cast<double>(i)));
  return c;
}

std::unique_ptr<OpenAlAudioDevice> OpenNullDriver() {
  setenv("ALSOFT_DRIVERS", "null", 1);
  return OpenAlAudioDevice::Open();
}

TEST(OpenAlAudioDevice, PlaysFromItsPoolAndPauses) {
  auto device = OpenNullDriver();
  if (!device) GTEST_SKIP() << "OpenAL cannot open even its null driver here";
  const AudioClip longTone = Tone("long", 5);
  const AudioClip silent;

  LogCapture log;
  device->Upload(longTone);
  EXPECT_EQ(device->UploadedClips(), 1);
  device->Play(longTone, 1, 1);
  device->Play(longTone, 0.5f, 2);
  EXPECT_EQ(device->UploadedClips(), 1);  // one buffer per clip, however often it plays
  EXPECT_EQ(device->PlayingSources(), 2);
  device->Play(silent, 1, 1);  // a rejected recipe's clip: nothing to play
  EXPECT_EQ(device->PlayingSources(), 2);

  for (int i = 0; i < 30; ++i) device->Play(longTone, 1, 1);
  EXPECT_EQ(device->PlayingSources(), OpenAlAudioDevice::kSourceCount);  // the oldest are reused

  device->SetPaused(true);
  EXPECT_EQ(device->PlayingSources(), 0);
  device->Play(longTone, 1, 1);  // dropped while in the background
  EXPECT_EQ(device->PlayingSources(), 0);
  device->SetPaused(false);
  EXPECT_EQ(device->PlayingSources(), OpenAlAudioDevice::kSourceCount);
  device->SetMasterVolume(0.5f);
  EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
}

TEST(OpenAlAudioDevice, FactoryGivesADeviceThatPlays) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  LogCapture log;
  auto device = CreateAudioDevice();
  ASSERT_NE(device, nullptr);
  const AudioClip tone = Tone("tone", 0.5f);
  device->Play(tone, 1, 1);
  if (auto* openAl = dynamic_cast<OpenAlAudioDevice*>(device.get())) {
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(openAl->PlayingSources(), 1);
  } else {
    // No OpenAL at all here: one line says sound is off.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].rfind("audio: no sound device", 0), 0u);
  }
}

}  // namespace
}  // namespace tf
