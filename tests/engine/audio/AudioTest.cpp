/*
 * Plays AudioSource components in a test world and reads the outcome from the null backend, which
 * keeps a play count, the last clip and a mute flag. A source reaches the backend only while an
 * enabled AudioListener exists. The last test needs no world and checks the generated samples of
 * each clip directly.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "tests/engine/render/RenderFixture.h"

namespace evac {
namespace {

class AudioTest : public WorldTest {
 protected:
  // The object is already active when the source is returned, so a test that sets playOnEnable
  // must switch it off and on to see the effect.
  AudioSource* MakeSource(SoundEffect clip) {
    auto* source = world().CreateGameObject("Speaker")->AddComponent<AudioSource>();
    source->clip = clip;
    return source;
  }
  // The count runs on through a test, so expectations are running totals.
  int plays() { return Audio::nullBackend(world()).playCount(); }
};

TEST_F(AudioTest, NothingPlaysWithoutALiveListener) {
  AudioSource* shot = MakeSource(SoundEffect::Shot);
  shot->Play();
  EXPECT_EQ(plays(), 0);  // no listener at all

  GameObject* camera = world().CreateGameObject("Main Camera");
  auto* listener = camera->AddComponent<AudioListener>();
  shot->Play();
  // The Play refused earlier was not queued: the total is 1, not 2.
  EXPECT_EQ(plays(), 1);
  EXPECT_TRUE(shot->isPlaying());

  listener->SetEnabled(false);  // the sound switch
  EXPECT_TRUE(Audio::nullBackend(world()).muted());
  // A Play while muted is dropped, and the shot that was playing before the switch no longer
  // counts as playing.
  shot->Play();
  EXPECT_EQ(plays(), 1);
  EXPECT_FALSE(shot->isPlaying());

  listener->SetEnabled(true);
  EXPECT_FALSE(Audio::nullBackend(world()).muted());
  shot->Play();
  EXPECT_EQ(plays(), 2);
}

TEST_F(AudioTest, PlayOnEnablePlaysEachActivationAndPlayingEndsWithTheClip) {
  world().CreateGameObject("Main Camera")->AddComponent<AudioListener>();
  AudioSource* coin = MakeSource(SoundEffect::Coin);
  coin->playOnEnable = true;
  coin->gameObject().SetActive(false);
  coin->gameObject().SetActive(true);
  coin->gameObject().SetActive(false);
  coin->gameObject().SetActive(true);
  EXPECT_EQ(plays(), 2);
  EXPECT_EQ(Audio::nullBackend(world()).lastClip(), SoundEffect::Coin);

  coin->SetEnabled(false);
  coin->SetEnabled(true);  // playing again from the start
  EXPECT_TRUE(coin->isPlaying());
  for (int i = 0; i < 30; ++i) Frame(1.0 / 60);  // 0.5 s > the 0.3 s coin
  EXPECT_FALSE(coin->isPlaying());

  // Data calls the registered methods.
  EXPECT_NE(coin->type().FindMethod("Play"), nullptr);
  EXPECT_NE(coin->type().FindMethod("Stop"), nullptr);
}

TEST(AudioClips, EveryClipIsAudibleBoundedAndAsLongAsItSays) {
  for (int i = 0; i < kSoundEffectCount; ++i) {
    const auto effect = static_cast<SoundEffect>(i);
    SCOPED_TRACE(::testing::Message() << "effect " << i);
    const std::vector<float>& pcm = AudioClips::Get(effect);
    const float seconds = AudioClips::Duration(effect);
    EXPECT_GT(seconds, 0.01f);
    // Rounds because the float product can land just under a whole number, which a bare cast would
    // cut down by one sample.
    EXPECT_EQ(pcm.size(), static_cast<size_t>(std::lround(seconds * AudioClips::kSampleRate)));
    double energy = 0;
    float peak = 0;
    for (float s : pcm) {
      // std::max(peak, NaN) keeps peak, so the peak checks alone would miss a NaN.
      ASSERT_TRUE(std::isfinite(s));
      peak = std::max(peak, std::fabs(s));
      energy += static_cast<double>(s) * s;
    }
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.5f);
    // Root mean square, so one loud sample is not enough: a single 1 among 10,000 zeros gives 0.01
    // and fails.
    EXPECT_GT(std::sqrt(energy / static_cast<double>(pcm.size())), 0.02);
    EXPECT_LT(std::fabs(pcm.back()), 1e-3f);  // ends in silence, no click
    EXPECT_EQ(pcm, AudioClips::Generate(effect));  // the same sound every time
  }
}

}  // namespace
}  // namespace evac
