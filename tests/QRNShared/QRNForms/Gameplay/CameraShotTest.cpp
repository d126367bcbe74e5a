// Camera shots (CAMS): the factory and defaults, records read and written
// back in both byte orders, the older 32-byte DATA and a short one, other
// record types refused, the global time multiplier mended by InitItem, and
// the comparison of the data bytes.

#include "QRNShared/QRNForms/Gameplay/VLTCameraShot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using world_record_test::Bits;

// DATA of the current layout.
std::string ShotData(FixtureBuilder& b, uint32_t action, uint32_t location, uint32_t target, uint32_t flags,
                     float player, float targetMultiplier, float global, float maxTime, float minTime, float percent) {
  // Builds the ten words of DATA, 40 bytes: four integers, then six floats. The floats go in as
  // their bit patterns, so that the builder orders their bytes like those of any other 32-bit
  // word.
  return b.Sub()
      .Chunk("DATA", b.Sub().U32(action).U32(location).U32(target).U32(flags).U32(Bits(player))
                         .U32(Bits(targetMultiplier)).U32(Bits(global)).U32(Bits(maxTime)).U32(Bits(minTime))
                         .U32(Bits(percent)).Get())
      .Get();
}

}  // namespace

TEST(CameraShot, TheFactoryMakesShotsOfCategory43Group6WithTheDefaults) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeCAMS);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 43u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 6u);
  std::unique_ptr<QRNForm> made(factory->Create());
  // The cast only borrows the shot; made goes on owning it.
  auto* shot = dynamic_cast<VLTCameraShot*>(made.get());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->GetAction(), VLTCameraShot::kActionHit);
  EXPECT_EQ(shot->GetLocation(), VLTCameraShot::kLocationTarget);
  EXPECT_EQ(shot->GetTarget(), VLTCameraShot::kLocationAttacker);
  EXPECT_EQ(shot->GetShotFlags(), 3u);
  EXPECT_EQ(shot->GetGlobalTimeMultiplier(), 1.0f);
  EXPECT_EQ(shot->GetFloat(VLTCameraShot::kWordPlayerTimeMultiplier), 0.0f);
  EXPECT_EQ(shot->GetModifier(), nullptr);
  // The defaults as written: no model, no modifier, DATA alone.
  FixtureBuilder b(false);
  // The comparison is exact, so an extra chunk or a different default would fail it. Among the
  // floats only the global time multiplier is not 0.
  EXPECT_EQ(world_record_test::SavedSubRecords(*shot),
            ShotData(b, 2, 2, 0, 3, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f));
}

TEST(CameraShot, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  // The modifier the first record names.
  DataHandlerScope handler(0xA00);
  // The modifier must be filed under 0x1234 before a shot is initialised, because InitItem looks
  // for the form that MNAM names.
  QRNForm* modifier = handler->CreateFormByType(kFormTypeIMAD);
  ASSERT_NE(modifier, nullptr);
  modifier->SetFormID(0x1234, false);
  handler->AddForm(modifier);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    // The first record has all the optional chunks and a different value in most words, so that
    // two swapped fields would show. The second has neither model nor modifier.
    const std::string cases[] = {
        b.Text("EDID", "ShotKillCamA") + b.Text("MODL", "Cameras\\KillCam.nif") +
            b.Sub().Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get() +
            ShotData(b, 3, 1, 3, 0x3F, 0.25f, 0.5f, 0.75f, 8.0f, 2.0f, 40.0f) +
            b.Sub().Chunk("MNAM", b.Sub().U32(0x1234).Get()).Get(),
        b.Text("EDID", "ShotKillCamB") + ShotData(b, 0, 0, 2, 0x10, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f),
    };
    for (const std::string& chunks : cases) {
      VLTCameraShot shot;
      ASSERT_TRUE(world_record_test::LoadOneRecord("CAMS", chunks, shot, big));
      // InitItem runs before the save to show that resolving the modifier does not change what is
      // written. The global multipliers, 0.75 and 1.0, are large enough for it to leave alone.
      shot.InitItem();
      EXPECT_EQ(world_record_test::SavedSubRecords(shot, big), chunks);
      shot.SetEditorID("");
    }
    VLTCameraShot shot;
    ASSERT_TRUE(world_record_test::LoadOneRecord("CAMS", cases[0], shot, big));
    EXPECT_EQ(shot.GetAction(), VLTCameraShot::kActionZoom);
    EXPECT_EQ(shot.GetLocation(), VLTCameraShot::kLocationProjectile);
    EXPECT_EQ(shot.GetFloat(VLTCameraShot::kWordTargetPercentage), 40.0f);
    EXPECT_EQ(shot.GetMinTime(), 2.0f);
    EXPECT_EQ(shot.GetMaxTime(), 8.0f);
    EXPECT_STREQ(shot.GetModelPath(), "Cameras\\KillCam.nif");
    shot.InitItem();
    // The modifier is checked after InitItem, while the plain DATA values can already be read
    // straight after loading.
    EXPECT_EQ(shot.GetModifier(), modifier);
    shot.SetEditorID("");
  }
  VLTCameraShot other;
  FixtureBuilder b(false);
  // A shot refuses a record of another type, here CPTH.
  EXPECT_FALSE(world_record_test::LoadOneRecord("CPTH", b.Text("EDID", "ShotNotAShot"), other));
}

TEST(CameraShot, AnOlderDataKeepsTheTwoNewerWordsAndAShortOneClearsTheRest) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    // The 32-byte layout: action, location, target, flags, player and global multipliers, max and min time.
    const std::string old = b.Sub()
                                .Chunk("DATA", b.Sub().U32(1).U32(3).U32(2).U32(0x21).U32(Bits(0.5f))
                                                   .U32(Bits(0.25f)).U32(Bits(6.0f)).U32(Bits(1.5f)).Get())
                                .Get();
    VLTCameraShot shot;
    // These two values are set before loading so that the test can tell a word left alone from one
    // that was cleared.
    shot.SetFloat(VLTCameraShot::kWordTargetTimeMultiplier, 3.0f);
    shot.SetFloat(VLTCameraShot::kWordTargetPercentage, 30.0f);
    ASSERT_TRUE(world_record_test::LoadOneRecord("CAMS", old, shot, big));
    // The save uses the current 40-byte layout: 0.25 has moved to the global multiplier's place,
    // and the 3.0 and 30.0 set beforehand are still there.
    EXPECT_EQ(world_record_test::SavedSubRecords(shot, big),
              ShotData(b, 1, 3, 2, 0x21, 0.5f, 3.0f, 0.25f, 6.0f, 1.5f, 30.0f));
    VLTCameraShot fresh;
    ASSERT_TRUE(world_record_test::LoadOneRecord("CAMS", old, fresh, big));
    EXPECT_EQ(fresh.GetFloat(VLTCameraShot::kWordTargetTimeMultiplier), 0.0f);
    EXPECT_EQ(fresh.GetFloat(VLTCameraShot::kWordTargetPercentage), 0.0f);

    // Twelve bytes: action, location and target; the other words are cleared.
    VLTCameraShot shortData;
    ASSERT_TRUE(world_record_test::LoadOneRecord(
        "CAMS", b.Sub().Chunk("DATA", b.Sub().U32(0).U32(1).U32(3).Get()).Get(), shortData, big));
    EXPECT_EQ(world_record_test::SavedSubRecords(shortData, big),
              ShotData(b, 0, 1, 3, 0, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f));
  }
}

TEST(CameraShot, AGlobalMultiplierTooSmallBecomesATenthWithOneWarning) {
  struct Case {
    float global;
    float expected;
    int warnings;
  };
  // The limit is 0.0001, and a value exactly on it is kept. A value of 0.00005 is below it and
  // becomes 0.1.
  for (const Case& c : {Case{0.0f, 0.1f, 1}, Case{0.00005f, 0.1f, 1}, Case{0.0001f, 0.0001f, 0}, Case{0.5f, 0.5f, 0}}) {
    SCOPED_TRACE(c.global);
    FixtureBuilder b(false);
    VLTCameraShot shot;
    ASSERT_TRUE(world_record_test::LoadOneRecord(
        "CAMS", b.Text("EDID", "ShotTooFast") + ShotData(b, 2, 2, 0, 3, 0.0f, 0.0f, c.global, 0.0f, 0.0f, 0.0f), shot));
    ReportCapture capture;
    shot.InitItem();
    // The second call finds 0.1, which is above the limit, so it changes nothing and adds no
    // second warning.
    shot.InitItem();
    EXPECT_EQ(shot.GetGlobalTimeMultiplier(), c.expected);
    EXPECT_EQ(capture.Count("Bad ZELT CameraShot Data: 'ShotTooFast' has a Global Time Multiplier that is too small.",
                            int(WarningCategory::Default)),
              c.warnings);
    shot.SetEditorID("");
  }
}

TEST(CameraShot, ShotsDifferingOnlyInTheStartAtZeroFlagAreDifferentAndACopyIsTheSame) {
  VLTCameraShot shot;
  VLTCameraShot other;
  EXPECT_FALSE(shot.IsDifferentForm(&other));
  // The flag is not among the default flags; if it were, the OR would change nothing and the two
  // shots would still compare as the same.
  other.SetShotFlags(shot.GetShotFlags() | VLTCameraShot::kFlagStartAtZero);
  EXPECT_TRUE(shot.IsDifferentForm(&other));
  // CopyForm copies from its argument into the shot it is called on, so shot takes over the flag.
  shot.CopyForm(&other);
  EXPECT_FALSE(shot.IsDifferentForm(&other));
  // The model path is part of the comparison as well, not just the data words.
  other.SetModelPath("Cameras\\Other.nif");
  EXPECT_TRUE(shot.IsDifferentForm(&other));
  // The std::string on the right makes these checks compare text and not addresses. A location of
  // 4 has no name and gives an empty string.
  EXPECT_EQ(VLTCameraShot::GetActionName(3), std::string("Zoom"));
  EXPECT_EQ(VLTCameraShot::GetLocationName(3), std::string("Lead Actor"));
  EXPECT_EQ(VLTCameraShot::GetLocationName(4), std::string(""));
}
