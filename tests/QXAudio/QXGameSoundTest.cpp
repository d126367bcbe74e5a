// A sound's attenuation, linear volume and frequency (no manager: master
// volume 1.0), and the unit conversions of the play data.

#include "AudioTestSupport.h"

#include "QXAudio/QXSoundCategoryHandle.h"

#include <cmath>

using namespace AudioTest;

namespace {


// Computes attenuation, volume and frequency on null-back-end sounds made directly, so results are
// there at once with no thread to wait for. Setters store the parts and the Compute methods
// combine them. Attenuations are hundredths of a decibel: volume, static, fade and distance parts
// add up and are held between -10000 and 0. The conversion helpers and the category handle are
// checked on their own.
TEST(QXGameSound, AttenuationFollowsVolumeAndTheAttenuationsWithinItsClamps) {
  // Half volume gives 2000 * log10(0.5), about -602. Static 3000 plus fade 8000 would be -11000
  // and is held at -10000. The sum needs more than 16 bits: -40000 stored in an int16_t would turn
  // into +25536.
  const struct {
    const char* name;
    float volume;
    uint16_t staticAttenuation;
    uint16_t fadeAttenuation;
    int16_t attenuation;
  } cases[] = {{"full volume", 1.0f, 0, 0, 0},          {"half volume", 0.5f, 0, 0, -602},
               {"static and fade", 1.0f, 3000, 8000, -10000}, {"volume 0", 0.0f, 0, 0, -10000},
               {"static 40000 does not wrap", 1.0f, 40000, 0, -10000},
               {"static 65535 and fade", 1.0f, 65535, 65535, -10000}};
  for (const auto& c : cases) {
    QXNullImplGameSound sound(QXResource::ID("sound\\fx\\bell.wav"));
    sound.SetVolume(c.volume);
    sound.SetStaticAttenuation(c.staticAttenuation);
    sound.SetFadeAttenuation(c.fadeAttenuation);
    EXPECT_EQ(sound.ComputeAttenuation(), c.attenuation) << c.name;
    // The linear volume is derived from the rounded attenuation, so volume 0 gives 10^-5 and not
    // 0.
    EXPECT_FLOAT_EQ(sound.ComputeLinearVolume(), std::pow(10.0f, c.attenuation / 2000.0f)) << c.name;
  }
  QXNullImplGameSound silent(QXResource::ID("sound\\fx\\bell.wav"));
  silent.SetVolume(0.0f);
  // Zero is raised to 0.00001, which keeps the logarithm finite and lands exactly on -10000.
  EXPECT_FLOAT_EQ(silent.GetVolume(), 0.00001f);
  silent.SetVolume(3.0f);
  EXPECT_FLOAT_EQ(silent.GetVolume(), 1.0f);
}

TEST(QXGameSound, DistanceAttenuationCountsOnlyForASoundThatAttenuatesWithDistance) {
  QXNullImplGameSound plain(QXResource::ID("a.wav"));
  plain.SetDistanceAttenuation(500);
  // The distance part is stored but left out, since this sound has neither the 3D flag nor an
  // output model.
  EXPECT_EQ(plain.ComputeAttenuation(), 0);
  QXNullImplGameSound placed(QXResource::ID("a.wav"));
  placed.SetCreationFlags(QXGameSound::kCreate3D);
  placed.SetDistanceAttenuation(500);
  EXPECT_EQ(placed.ComputeAttenuation(), -500);
  FakeOutputModel model;
  QXNullImplGameSound modelled(QXResource::ID("a.wav"));
  modelled.SetOutputModel(&model);
  // Setting the model alone raises these bits, and they make the distance part count below.
  EXPECT_EQ(modelled.GetCreationFlags() & QXGameSound::kCreateOutputBits, 0x6u);
  EXPECT_FLOAT_EQ(modelled.GetMaximumDistance(), 4000.0f);
  modelled.SetDistanceAttenuation(700);
  EXPECT_EQ(modelled.ComputeAttenuation(), -700);
}

TEST(QXGameSound, FrequencyClampsTheShiftAndVariesWithinTheVariance) {
  const struct {
    float shift;
    float ratio;
  } shifts[] = {{-100.0f, 0.1f}, {150.0f, 2.0f}, {0.0f, 1.0f}, {-50.0f, 0.5f}};
  for (const auto& s : shifts) {
    QXNullImplGameSound sound(QXResource::ID("a.wav"));
    // A shift is a percentage: -100 gives 0.0, raised to 0.1, and 150 gives 2.5, lowered to 2.0.
    sound.SetFrequency(1.0f + s.shift * 0.01f);
    EXPECT_NEAR(sound.ComputeFrequencyRatio(), s.ratio, 1e-6) << s.shift;
  }
  // The generator is shared, so its state is saved and put back; the fixed seed makes the 200
  // draws repeatable.
  const QXRandomNumberGenerator saved = GetSharedRandomNumberGenerator();
  GetSharedRandomNumberGenerator().Seed(3);
  QXNullImplGameSound varied(QXResource::ID("a.wav"));
  varied.SetFrequencyVariance(10);
  float lowest = 2.0f;
  float highest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    const float ratio = varied.ComputeFrequencyRatio();
    lowest = std::min(lowest, ratio);
    highest = std::max(highest, ratio);
  }
  GetSharedRandomNumberGenerator() = saved;
  EXPECT_GE(lowest, 0.9f);
  EXPECT_LE(highest, 1.1f);
  // Staying between 0.9 and 1.1 would also hold for a constant 1.0, so the draws must spread past
  // half the variance on both sides.
  EXPECT_LT(lowest, 0.95f);
  EXPECT_GT(highest, 1.05f);
  FakeCategory category;
  category.SetFrequencyMultiplier(0.5f);
  QXNullImplGameSound grouped(QXResource::ID("a.wav"));
  grouped.SetCategory(&category);
  EXPECT_FLOAT_EQ(grouped.ComputeFrequencyRatio(), 0.5f);
}

TEST(QXSoundPlayData, UnitConversions) {
  EXPECT_EQ(SecondsToMilliseconds(1.5f), 1500);
  EXPECT_EQ(SecondsToMilliseconds(-0.25f), -250);
  const struct {
    float seconds;
    uint16_t milliseconds;
  } cases[] = {{1.5f, 1500}, {65.535f, 65535}, {70.0f, 65535}, {-1.0f, 65535}, {0.0f, 0}};
  // 70 s is 70000 ms and stops at 65535; a negative time gives 65535 too.
  for (const auto& c : cases) EXPECT_EQ(SecondsToMillisecondsU16(c.seconds), c.milliseconds) << c.seconds;
  const uint16_t attenuation = 250;
  EXPECT_FLOAT_EQ(AttenuationToDecibels(&attenuation), 2.5f);
  EXPECT_EQ(DecibelsToAttenuation(2.5f), 250);
  // This conversion keeps the low 16 bits instead of stopping at the top: 70000 becomes 4464.
  EXPECT_EQ(DecibelsToAttenuation(700.0f), static_cast<uint16_t>(70000 & 0xFFFF));
}

TEST(QXSoundCategoryHandle, ANullCategoryIsReportedAndTheHandleDoesNothing) {
  // Must exist before the handle, whose constructor makes the report.
  AssertionCapture reports;
  QXSoundCategoryHandle handle(nullptr);
  handle.Mute(100);
  handle.Unmute(100);
  EXPECT_EQ(reports.Count("QXSoundCategoryHandle created with NULL category pointer."), 1);
  // Mute and Unmute on the null category add no report of their own.
  EXPECT_EQ(reports.Reports().size(), 1u);
}

}  // namespace
