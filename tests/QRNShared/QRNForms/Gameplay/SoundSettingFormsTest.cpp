// The sound output model (SOPM), sound category (SNCT) and reverb (REVB)
// forms: their factories, records read and written back in both byte orders,
// the older sub-records they still read, and what the audio engine reads of them.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTReverbParameters.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundOutput.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

using world_record_test::LoadOneRecord;
using world_record_test::SavedSubRecords;

// The factory is looked up by form type, and the form it creates must report that same type, so a
// factory registered under the wrong type fails here.
TEST(SoundSettingForms, TheirFactoriesMakeTheirClassesInGroup8) {
  struct Case {
    uint8_t type;
    uint32_t category;
  };
  for (const Case& c : {Case{kFormTypeSOPM, 98}, Case{kFormTypeSNCT, 96}, Case{kFormTypeREVB, 102}}) {
    IFormFactory* factory = IFormFactory::GetFormFactory(c.type);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetObjectCategory(), c.category);
    EXPECT_EQ(factory->GetObjectCategoryGroup(), 8u);
    std::unique_ptr<QRNForm> made(factory->Create());
    EXPECT_EQ(made->GetFormType(), c.type);
  }
}

// Builds the 20-byte ANAM payload: a zero word, the two distances as float bits, five single bytes
// and three zero bytes. Only the words follow the builder's byte order. The explicit length 5 is
// needed because the last of those bytes is zero and would otherwise end the string.
std::string Attenuation(FixtureBuilder& b, float minimum, float maximum) {
  return b.Sub().U32(0).U32(b.Bits(minimum)).U32(b.Bits(maximum)).Raw(std::string("\x64\x32\x14\x05\x00", 5))
      .Raw(std::string(3, '\0')).Get();
}

// The saved sub-records are compared with the input as one string, so their order counts as well
// as their values. Each pass uses one byte order for building, loading and saving alike.
TEST(SoundOutputModel, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    // HRTF, attenuating with a reverb send of 30; speakers with their table.
    const std::string hrtf = b.Text("EDID", "SOMHrtf") + b.Sub().Chunk("NAM1", b.Sub().U32(0x1E000001).Get()).Get() +
                             b.Sub().Chunk("MNAM", b.Sub().U32(0).Get()).Get() +
                             b.Sub().Chunk("ANAM", Attenuation(b, 100.0f, 2500.0f)).Get();
    VLTSoundOutput model;
    ASSERT_TRUE(LoadOneRecord("SOPM", hrtf, model, big));
    EXPECT_TRUE(model.UsesHRTF());
    // The send is the top byte of the NAM1 word: 0x1E000001 has 0x1E there, which is 30.
    EXPECT_EQ(model.GetReverbSend(), 30u);
    ASSERT_NE(model.GetAttenuation(), nullptr);
    EXPECT_EQ(model.GetAttenuation()->GetMaximumDistance(), 2500.0f);
    // 2600 lies past the 2500 read from ANAM, so the distance is out of reach.
    EXPECT_FALSE(model.IsWithinMaximumDistance(2600.0f));
    EXPECT_EQ(SavedSubRecords(model, big), hrtf);

    // Each of the 24 levels gets a value of its own, from 0 to 92, so a moved or swapped byte
    // would show in the comparison. They are single bytes and stand the same in both byte orders.
    std::string levels(24, '\0');
    for (int i = 0; i < 24; ++i) levels[i] = char(i * 4);
    const std::string speakers = b.Text("EDID", "SOMSpeakers") + b.Sub().Chunk("NAM1", b.Sub().U32(2).Get()).Get() +
                                 b.Sub().Chunk("MNAM", b.Sub().U32(1).Get()).Get() +
                                 b.Sub().Chunk("ONAM", levels).Get();
    VLTSoundOutput speakerModel;
    ASSERT_TRUE(LoadOneRecord("SOPM", speakers, speakerModel, big));
    EXPECT_TRUE(speakerModel.UsesSpeakerOutput());
    EXPECT_EQ(SavedSubRecords(speakerModel, big), speakers);
  }
}

// FNAM and SNAM are read here as the older forms of the flags word and the speaker table. What
// they do not carry has to come from defaults.
TEST(SoundOutputModel, OlderRecordsGiveReverb50AndFillOnlyTheirSpeakerRows) {
  FixtureBuilder b(false);
  VLTSoundOutput old;
  ASSERT_TRUE(LoadOneRecord("SOPM", b.Sub().Chunk("FNAM", b.Sub().U32(0xFF000001).Get()).Get(), old));
  // The low bits of the FNAM word are kept and its top byte is replaced: 0xFF000001 becomes
  // 0x32000001, and 0x32 is the reverb send of 50.
  EXPECT_EQ(old.GetOutputFlags(), 0x32000001u);

  // An SNAM of 24 bytes or more is none of the older layouts: it is passed over.
  VLTSoundOutput oversized;
  ASSERT_TRUE(LoadOneRecord("SOPM", b.Sub().Chunk("SNAM", std::string(24, '\x07')).Get(), oversized));
  EXPECT_EQ(oversized.GetSpeakerLevels(), nullptr);

  const VLTSoundOutput::SpeakerLevels& table = VLTSoundOutput::kDefaultSpeakerLevels;
  // The size alone tells which speaker rows an SNAM holds: 8 bytes are the first row, 16 bytes the
  // two rows after it.
  for (uint32_t size : {8u, 16u}) {
    SCOPED_TRACE(size);
    VLTSoundOutput model;
    ASSERT_TRUE(LoadOneRecord("SOPM", b.Sub().Chunk("SNAM", std::string(size, '\x07')).Get(), model));
    ASSERT_NE(model.GetSpeakerLevels(), nullptr);
    const VLTSoundOutput::SpeakerLevels& read = *model.GetSpeakerLevels();
    for (uint32_t i = 0; i < 24; ++i) {
      // With 8 bytes, entries 0 to 7 read 7 and entries 8 to 23 keep the default table. With 16
      // bytes it is the other way round.
      const bool written = size == 8 ? i < 8 : i >= 8;
      EXPECT_EQ(read[i], written ? 7 : table[i]) << i;
    }
  }
}

// The arguments are the channel count, the channel, the speaker count and the output array. The
// table's 24 entries are three rows of 8 speakers, and channel 1 of 2 reads the last row, row two
// counted from zero.
TEST(SoundOutputModel, StereoRightReadsRowTwoAndUnsupportedLayoutsAreSilent) {
  ReportCapture capture;
  VLTSoundOutput model;
  model.SetOutputType(VLTSoundOutput::kOutputSpeakers);
  // Filled with 9 so that an entry the calls leave untouched cannot pass for silence in the final
  // loop.
  float levels[9] = {9, 9, 9, 9, 9, 9, 9, 9, 9};
  // Speaker output is chosen but no level table exists yet, so the call fails with one warning.
  EXPECT_FALSE(model.GetSpeakerOutputLevels(1, 0, 8, levels));
  EXPECT_EQ(capture.Count("has no speaker output array", int(WarningCategory::Audio)), 1);
  // Gives the model its table, after which the same kind of request succeeds.
  model.EnsureSpeakerLevels();
  ASSERT_TRUE(model.GetSpeakerOutputLevels(2, 1, 8, levels));
  EXPECT_EQ(levels[0], 0.0f);
  EXPECT_EQ(levels[1], 1.0f);
  EXPECT_EQ(levels[5], 0.5f);
  EXPECT_FALSE(model.GetSpeakerOutputLevels(6, 0, 8, levels));
  EXPECT_EQ(capture.Count("Attempting to output audio source with more than 2 channels. This is not supported."), 1);
  // Nine speakers are one more than a row holds. The call is refused.
  EXPECT_FALSE(model.GetSpeakerOutputLevels(2, 0, 9, levels));
  EXPECT_EQ(capture.Count("Attempting to get output for more speakers than supported."), 1);
  // A refused request must still leave silence behind: the levels written by the stereo call are
  // gone, and the ninth entry is 0 too.
  for (float level : levels) EXPECT_EQ(level, 0.0f);
  // Without attenuation data nothing is out of reach.
  EXPECT_TRUE(model.IsWithinMaximumDistance(3.0e38f));
}

// Two models are compared by what their records would save. Attenuation data counts only under the
// attenuation flag, and speaker levels only under the speaker output type.
TEST(SoundOutputModel, CopiesDifferOnlyByTheDataTheirRecordsSave) {
  VLTSoundOutput model;
  VLTSoundOutput copy;
  copy.CopyForm(&model);
  copy.EnsureAttenuation().m_maximumDistance = 100.0f;  // kept by an open dialog, never saved
  EXPECT_FALSE(copy.IsDifferentForm(&model));
  model.SetOutputFlags(VLTSoundOutput::kFlagAttenuates);
  copy.SetOutputFlags(VLTSoundOutput::kFlagAttenuates);
  // With the flag set on both, the copy's attenuation data now counts, and the model has none to
  // match it.
  EXPECT_TRUE(copy.IsDifferentForm(&model));
  model.EnsureAttenuation().m_maximumDistance = 100.0f;
  // Once the model has data with the same maximum distance of 100, the two are equal again.
  EXPECT_FALSE(copy.IsDifferentForm(&model));
  // Speaker levels count for speaker output alone, where they are saved.
  copy.EnsureSpeakerLevels();
  EXPECT_FALSE(copy.IsDifferentForm(&model));
  model.SetOutputType(VLTSoundOutput::kOutputSpeakers);
  copy.SetOutputType(VLTSoundOutput::kOutputSpeakers);
  // The change of output type makes the copy's speaker levels count, while the model still has no
  // table.
  EXPECT_TRUE(copy.IsDifferentForm(&model));
}

// The audio menu slots are static and shared by all categories. They are cleared before and after
// each test, so that no test finds slots taken by another.
class SoundCategoryTest : public ::testing::Test {
 protected:
  void SetUp() override { VLTSoundCategory::ClearAudioMenuEntries(); }
  void TearDown() override { VLTSoundCategory::ClearAudioMenuEntries(); }
};

// A category on the menu and one off it are loaded in each byte order. The second record also
// carries sub-records that must not come back out as they were read.
TEST_F(SoundCategoryTest, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string menu = b.Text("EDID", "SNCTMenu") + b.Text("FULL", "Effects") +
                             b.Sub().Chunk("FNAM", b.Sub().U32(3).Get()).Get() +
                             b.Sub().Chunk("PNAM", b.Sub().U32(0x1234).Get()).Get() +
                             b.Sub().Chunk("VNAM", b.Sub().U16(40000).Get()).Get() +
                             b.Sub().Chunk("UNAM", b.Sub().U16(30000).Get()).Get();
    VLTSoundCategory category;
    ASSERT_TRUE(LoadOneRecord("SNCT", menu, category, big));
    EXPECT_EQ(SavedSubRecords(category, big), menu);

    // Off the menu: no UNAM; an older SNAM of 0.5 is 32767.
    VLTSoundCategory plain;
    ASSERT_TRUE(LoadOneRecord("SNCT",
                              b.Text("EDID", "SNCTPlain") + b.Sub().Chunk("FNAM", b.Sub().U32(1).Get()).Get() +
                                  b.Sub().Chunk("SNAM", b.Sub().U32(b.Bits(0.5f)).Get()).Get() +
                                  b.Sub().Chunk("UNAM", b.Sub().U16(100).Get()).Get(),
                              plain, big));
    // 0.5 times 65535 is 32767.5, and the fraction is cut off, not rounded up.
    EXPECT_EQ(plain.GetStaticVolumeMultiplier(), 32767);
    // The SNAM comes back as a VNAM word, and the UNAM of 100 is dropped because this category is
    // not on the menu.
    EXPECT_EQ(SavedSubRecords(plain, big), b.Text("EDID", "SNCTPlain") +
                                               b.Sub().Chunk("FNAM", b.Sub().U32(1).Get()).Get() +
                                               b.Sub().Chunk("VNAM", b.Sub().U16(32767).Get()).Get());
  }
}

// Converting a float that is out of range to an integer is undefined in C++, so the clamp has to
// come first. NaN fails every ordered comparison and needs an outcome of its own, which is 0.
TEST_F(SoundCategoryTest, OlderFractionsOutsideZeroToOneAreClampedBeforeTheyBecomeWords) {
  EXPECT_EQ(VLTSoundCategory::FractionToU16(2.0f), 65535);
  EXPECT_EQ(VLTSoundCategory::FractionToU16(-1.0f), 0);
  EXPECT_EQ(VLTSoundCategory::FractionToU16(std::nanf("")), 0);
}

// A category's effective values are worked out from itself and its parents at the time of the
// call, so a change to the parent shows in the child at once.
TEST_F(SoundCategoryTest, VolumesMultiplyAndAttenuationsAddAlongTheChain) {
  VLTSoundCategory parent;
  VLTSoundCategory child;
  child.SetParent(&parent);
  child.SetStaticVolumeMultiplier(32767);
  // 32767 of 65535 is just under one half, and the parent leaves it as it is.
  EXPECT_NEAR(child.GetVolumeMultiplier(), 0.5f, 0.001f);
  EXPECT_TRUE(child.IsInCategory(&parent));
  EXPECT_FALSE(parent.IsInCategory(&child));
  // The child already hangs below the parent, so the reverse link would close a loop.
  EXPECT_FALSE(parent.CanTakeParent(&child));

  parent.SetAttenuation(6000);
  child.SetAttenuation(5000);
  // 6000 and 5000 add up to 11000, which is capped at 10000.
  EXPECT_EQ(child.GetAttenuation(), 10000);
  parent.SetRuntimeFlag1(true);
  // The flag lowers the parent's own 6000 to 4000. The child then gets 4000 + 5000 = 9000, and it
  // reports the flag as set although only its parent has it.
  EXPECT_EQ(parent.GetAttenuation(), 4000);
  EXPECT_EQ(child.GetAttenuation(), 9000);
  EXPECT_TRUE(child.GetRuntimeFlag1());
  child.SetRuntimeFlag2(true);
  // The second flag, set on the child itself, takes its total from 9000 down to 4000, the same as
  // the parent's.
  EXPECT_EQ(child.GetAttenuation(), 4000);
  child.SetParent(nullptr);
}

// Slots are handed out in order of first request, so ID 0x101 gets slot 0 and 0x108 gets slot 7.
TEST_F(SoundCategoryTest, EightMenuCategoriesTakeTheSlotsAndANinthIsRefused) {
  ReportCapture capture;
  for (uint32_t id = 1; id <= 8; ++id) {
    bool isNew = false;
    EXPECT_EQ(VLTSoundCategory::FindOrAssignAudioMenuEntry(0x100 + id, &isNew), int32_t(id - 1));
    EXPECT_TRUE(isNew);
  }
  // Starts as true, so that the false expected below shows the call wrote it.
  bool isNew = true;
  // 0x103 was the third ID to ask and keeps slot 2. A known ID is still found when the slots are
  // full, while the new ID 0x200 gets -1 and a warning.
  EXPECT_EQ(VLTSoundCategory::FindOrAssignAudioMenuEntry(0x103, &isNew), 2);
  EXPECT_FALSE(isNew);
  EXPECT_EQ(VLTSoundCategory::FindOrAssignAudioMenuEntry(0x200, &isNew), -1);
  EXPECT_EQ(capture.Count("Available audio preference settings have been exhausted. Increase uiMaxVolumeSliders in "
                          "QXSoundCategory"),
            1);
}

TEST_F(SoundCategoryTest, TwoCategoriesNamingEachOtherLoadWithTheLoopBrokenAndEveryWalkEnds) {
  // A names B, B names A, C names itself, D names A: loaded from a file.
  DataFolderScope data;
  FixtureBuilder b(false);
  // Makes one SNCT record whose PNAM names the parent by form ID. A parent may come later in the
  // file than its child, as B does for A.
  const auto category = [&b](uint32_t formID, const char* editorID, uint32_t parent) {
    return b.Record("SNCT", formID, b.Text("EDID", editorID) + b.Sub().Chunk("FNAM", b.Sub().U32(0).Get()).Get() +
                                        b.Sub().Chunk("PNAM", b.Sub().U32(parent).Get()).Get());
  };
  data.WriteFile("Loop.qdp", b.File(b.Group(0, CodeOf("SNCT"), category(0x901, "SNCTA", 0x902) +
                                                                   category(0x902, "SNCTB", 0x901) +
                                                                   category(0x903, "SNCTC", 0x903) +
                                                                   category(0x904, "SNCTD", 0x901))));
  data.Select({}, "Loop.qdp");
  ReportCapture capture;
  ASSERT_TRUE(data->LoadFiles(false));
  auto* a = dynamic_cast<VLTSoundCategory*>(QRNForm::LookupByID(0x901));
  auto* bb = dynamic_cast<VLTSoundCategory*>(QRNForm::LookupByID(0x902));
  auto* c = dynamic_cast<VLTSoundCategory*>(QRNForm::LookupByID(0x903));
  auto* d = dynamic_cast<VLTSoundCategory*>(QRNForm::LookupByID(0x904));
  ASSERT_TRUE(a && bb && c && d);
  // One link of the loop is dropped, with a warning naming both ends.
  const int abLoop = capture.Count("Parent Sound Category 'SNCTA' (00000901) of Sound Category 'SNCTB' (00000902) "
                                   "makes a loop. Parent removed.", int(WarningCategory::MasterFile));
  const int baLoop = capture.Count("Parent Sound Category 'SNCTB' (00000902) of Sound Category 'SNCTA' (00000901) "
                                   "makes a loop. Parent removed.", int(WarningCategory::MasterFile));
  // Either link of the pair may be the one dropped, but exactly one must be, so the two counts are
  // added.
  EXPECT_EQ(abLoop + baLoop, 1);
  EXPECT_EQ(capture.Count("Parent Sound Category 'SNCTC' (00000903) of Sound Category 'SNCTC' (00000903) "
                          "makes a loop. Parent removed.", int(WarningCategory::MasterFile)),
            1);
  // Both sides are bools, so the inequality means exactly one of the two links is left.
  EXPECT_TRUE((a->GetParent() == bb) != (bb->GetParent() == a));
  EXPECT_EQ(c->GetParent(), nullptr);
  EXPECT_EQ(d->GetParent(), a);
  // Every walk up the parents ends.
  for (VLTSoundCategory* node : {a, bb, c, d}) {
    SCOPED_TRACE(node->GetFormEditorID());
    // Each of the four gets 100 of its own, which makes the sums after this loop count the
    // categories on a chain.
    node->SetAttenuation(100);
    EXPECT_NEAR(node->GetVolumeMultiplier(), 1.0f, 1e-6f);
    EXPECT_NEAR(node->GetFrequencyMultiplier(), 1.0f, 1e-6f);
    EXPECT_FALSE(node->GetRuntimeFlag1());
    EXPECT_FALSE(node->GetRuntimeFlag2());
    EXPECT_TRUE(node->IsInCategory(node));
    EXPECT_FALSE(node->CanTakeParent(node));
  }
  // D hangs below A, giving 200. If the link from A to B is the one that was kept, B adds its 100
  // and the total is 300.
  EXPECT_EQ(d->GetAttenuation(), d->IsInCategory(bb) ? 300 : 200);
  // D's chain runs through A whichever link was dropped, so A below D would close a loop.
  EXPECT_FALSE(a->CanTakeParent(d));
  EXPECT_FALSE(bb->CanTakeParent(d));
  EXPECT_TRUE(c->CanTakeParent(d));
  EXPECT_FALSE(c->IsInCategory(a));
}

// SetParent builds a chain one link longer than the bound here, without refusing it. Every walk up
// from the last category must therefore stop by itself, one short of chain[0].
TEST_F(SoundCategoryTest, AChainLongerThanTheWalkBoundIsCutThere) {
  // Sized once at the start, because the categories point at each other inside the vector and
  // growing it would move them.
  std::vector<VLTSoundCategory> chain(VLTSoundCategory::kMaximumChainLength + 1);
  for (size_t i = 1; i < chain.size(); ++i) {
    chain[i].SetParent(&chain[i - 1]);
    chain[i].SetAttenuation(1);
  }
  chain[0].SetRuntimeFlag1(true);
  const VLTSoundCategory& last = chain.back();
  // Each category from chain[1] on adds 1, so the sum is the number of categories the walk
  // reached.
  EXPECT_EQ(last.GetAttenuation(), VLTSoundCategory::kMaximumChainLength);
  EXPECT_FALSE(last.GetRuntimeFlag1());
  EXPECT_FALSE(last.IsInCategory(&chain[0]));
  EXPECT_TRUE(last.IsInCategory(&chain[1]));
  // Nothing is hung where its own chain would pass the bound.
  VLTSoundCategory more;
  EXPECT_FALSE(more.CanTakeParent(&last));
  // chain[i] has i + 1 categories on its chain. This one is already as long as the bound allows,
  // and one more would pass it; the next one down leaves room for exactly one.
  EXPECT_FALSE(more.CanTakeParent(&chain[VLTSoundCategory::kMaximumChainLength - 1]));
  EXPECT_TRUE(more.CanTakeParent(&chain[VLTSoundCategory::kMaximumChainLength - 2]));
  // Unlinks from the end down to index 1, so that no category still points at another when the
  // vector is destroyed.
  for (size_t i = chain.size(); i-- > 1;) chain[i].SetParent(nullptr);
}

// DATA is two 16-bit words followed by ten single bytes. The words follow the byte order, while
// the tail is the same in both.
TEST(ReverbParameters, RecordsLoadClampedAndSaveBackInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const char tailBytes[] = {-10, -45, -16, 0, 83, char(250), 0, 100, 100, 0};
    const std::string tail(tailBytes, sizeof(tailBytes));
    const std::string room = b.Text("EDID", "RoomReverb") +
                             b.Sub().Chunk("DATA", b.Sub().U16(400).U16(5000).Get() + tail).Get();
    VLTReverbParameters reverb;
    ASSERT_TRUE(LoadOneRecord("REVB", room, reverb, big));
    // The stored byte is -45, and the getter returns it times 100.
    EXPECT_EQ(reverb.GetRoomHFFilter(), -4500);
    EXPECT_NEAR(reverb.GetReflectDelay(), 0.3f, 1e-6f);
    EXPECT_EQ(SavedSubRecords(reverb, big), room);

    VLTReverbParameters clamped;
    ASSERT_TRUE(LoadOneRecord("REVB", b.Sub().Chunk("DATA", b.Sub().U16(50).U16(30000).Get() + tail).Get(), clamped,
                              big));
    // The decay time of 50 is raised to 100 and the reference of 30000 lowered to 20000. The 400
    // and 5000 of the first record are within range and come back unchanged.
    EXPECT_EQ(clamped.GetData().m_decayTime, 100);
    EXPECT_EQ(clamped.GetData().m_hfReference, 20000);
  }
  FixtureBuilder b(false);
  VLTReverbParameters empty;
  // A record without DATA makes the load fail, and the form keeps the values it was constructed
  // with.
  EXPECT_FALSE(LoadOneRecord("REVB", b.Text("EDID", "NoData"), empty));
  EXPECT_EQ(empty.GetData().m_density, 100);
  EXPECT_EQ(empty.GetData().m_decayTime, 1250);
}

// Checks at indexes 3, 9 and 23 catch a row that was lost or moved as well as a wrong byte.
TEST(ReverbParameters, ThePresetsHoldTheirBytes) {
  const VLTReverbParameters::Preset& cave = VLTReverbParameters::kPresets[9];
  EXPECT_STREQ(cave.m_name, "Cave");
  EXPECT_EQ(cave.m_data.m_decayHFRatio, 130);
  EXPECT_EQ(cave.m_data.m_reflectDelay, 15);
  EXPECT_STREQ(VLTReverbParameters::kPresets[3].m_name, "Room");
  EXPECT_EQ(VLTReverbParameters::kPresets[23].m_data.m_reverbAmp, 17);
}

}  // namespace
