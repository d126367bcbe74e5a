// Footsteps (FSTP), footstep sets (FSTS) and acoustic spaces (ASPC): their
// factories, records read and written back in both byte orders (a set's
// reversed DATA, a short DATA, a wrong XCNT), what InitItem resolves and
// reports word for word, and deleted forms.

#include "QRNShared/QRNForms/Gameplay/VLTFootstepSet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/HandlerFormsFixture.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/VLTAcousticSpace.h"
#include "QRNShared/QRNForms/Gameplay/VLTFootstep.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// The array reference accepts only four letters and the closing zero, so a code of the wrong
// length does not compile.
std::string U32Chunk(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

// Serves both XCNT, with one count per movement state, and DATA, with the footstep IDs. The words
// take the byte order of the builder.
std::string WordsChunk(FixtureBuilder& b, const char (&code)[5], const std::vector<uint32_t>& words) {
  Layout data = b.Sub();
  for (uint32_t word : words) data.U32(word);
  return b.Sub().Chunk(code, data.Get()).Get();
}

// Six 16-bit numbers, 12 bytes. Read as signed, 0xFFF0 is -16, so the box runs from (-16, -16, 0)
// to (16, 16, 32).
std::string Bounds(FixtureBuilder& b) {
  return b.Sub().Chunk("OBND", b.Sub().U16(0xFFF0).U16(0xFFF0).U16(0).U16(16).U16(16).U16(32).Get()).Get();
}

// GoogleTest does not allow TEST and TEST_F in one suite, so the tests that need the handler and
// its Add and Loaded helpers have a suite name of their own.
class FootstepForms : public HandlerFormsFixture {};

}  // namespace

TEST(Footstep, TheFactoriesMakeFootstepsSetsAndAcousticSpaces) {
  struct Case {
    uint8_t type;
    uint32_t category;
    uint32_t group;
  };
  for (const Case& c : {Case{kFormTypeFSTP, 73, 6}, Case{kFormTypeFSTS, 74, 6}, Case{kFormTypeASPC, 64, 8}}) {
    IFormFactory* factory = IFormFactory::GetFormFactory(c.type);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetObjectCategory(), c.category);
    EXPECT_EQ(factory->GetObjectCategoryGroup(), c.group);
    std::unique_ptr<QRNForm> made(factory->Create());
    EXPECT_EQ(made->GetFormType(), c.type);
  }
  // The position is the state number that also orders the counts in XCNT and selects a list in
  // GetEntries: 0 is Walking, 1 Running, 2 Sprinting. The loop runs to kStateCount, so a further
  // state needs a name here or the read goes past the array.
  const char* const names[] = {"Walking", "Running", "Sprinting", "Sneaking", "Swimming"};
  for (uint32_t state = 0; state < VLTFootstepSet::kStateCount; ++state) {
    EXPECT_STREQ(VLTFootstepSet::GetStateName(state), names[state]);
  }
}

TEST(Footstep, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    struct Case {
      const char* signature;
      std::string read;
      std::string written;  // empty: as read
    };
    // A footstep without a tag gains an ANAM of one zero byte when saved, whereas a set without
    // footsteps writes neither XCNT nor DATA, and an acoustic space leaves out links it does not
    // have. The third case is read again by its position, cases[2], after the loop, so new cases
    // belong behind it.
    const Case cases[] = {
        {"FSTP", b.Text("EDID", "FootL") + U32Chunk(b, "DATA", 0xA01) + b.Text("ANAM", "FootLeft"), ""},
        {"FSTP", b.Text("EDID", "NoTag") + U32Chunk(b, "DATA", 0xA01),
         b.Text("EDID", "NoTag") + U32Chunk(b, "DATA", 0xA01) + b.Sub().Chunk("ANAM", std::string(1, '\0')).Get()},
        // Two walking (W1 0xA01, W2 0xA02) and one running (R1 0xA03): DATA R1, W2, W1.
        {"FSTS", b.Text("EDID", "Steps") + WordsChunk(b, "XCNT", {2, 1, 0, 0, 0}) +
                     WordsChunk(b, "DATA", {0xA03, 0xA02, 0xA01}),
         ""},
        {"FSTS", b.Text("EDID", "NoSteps"), ""},
        {"ASPC", b.Text("EDID", "Cave") + Bounds(b) + U32Chunk(b, "SNAM", 0xA01) + U32Chunk(b, "RDAT", 0xA02) +
                     U32Chunk(b, "BNAM", 0xA03),
         ""},
        {"ASPC", b.Text("EDID", "Quiet") + Bounds(b), ""},
    };
    for (const Case& c : cases) {
      // Skips the code and 16-bit size at the head of EDID, six bytes, so that the trace shows the
      // start of the editor ID.
      SCOPED_TRACE(c.read.substr(6, 6));
      const uint8_t type = std::string(c.signature) == "FSTP"   ? kFormTypeFSTP
                           : std::string(c.signature) == "FSTS" ? kFormTypeFSTS
                                                                : kFormTypeASPC;
      std::unique_ptr<QRNForm> form(IFormFactory::GetFormFactory(type)->Create());
      // LoadOneRecord takes a reference to an array of five characters, which a plain pointer
      // cannot give. The array starts zeroed and four letters are copied in, so the closing zero
      // stays.
      char signature[5] = {};
      std::memcpy(signature, c.signature, 4);
      ASSERT_TRUE(world_record_test::LoadOneRecord(*reinterpret_cast<const char(*)[5]>(signature), c.read, *form, big));
      EXPECT_EQ(world_record_test::SavedSubRecords(*form, big), c.written.empty() ? c.read : c.written);
      // Gives up the editor ID before the form is destroyed, as the same names are loaded again
      // for the set below and in the other byte order.
      form->SetEditorID("");
    }
    VLTFootstepSet set;
    // Byte equality alone would also hold if the reversal were missing on both sides, so the
    // entries are checked too. DATA is read from its end: 0xA01 and 0xA02 become the two walking
    // entries in that order, and 0xA03 the running one.
    ASSERT_TRUE(world_record_test::LoadOneRecord("FSTS", cases[2].read, set, big));
    ASSERT_EQ(set.GetEntries(0).size(), 2u);
    EXPECT_EQ(set.GetEntries(0)[0].m_id, 0xA01u);
    EXPECT_EQ(set.GetEntries(0)[1].m_id, 0xA02u);
    ASSERT_EQ(set.GetEntries(1).size(), 1u);
    EXPECT_EQ(set.GetEntries(1)[0].m_id, 0xA03u);
    set.SetEditorID("");
  }
}

TEST(Footstep, AShortDataLeavesNullEntriesAndAWrongCountArrayIsReported) {
  FixtureBuilder b(false);
  ReportCapture capture;
  VLTFootstepSet shortData;
  // The counts ask for three IDs and DATA has two. Filling from the end gives 0xA01 to walking and
  // 0xA02 to the first running entry; nothing is left for the second, which stays 0.
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "FSTS", WordsChunk(b, "XCNT", {1, 2, 0, 0, 0}) + WordsChunk(b, "DATA", {0xA02, 0xA01}), shortData, false, 0x991));
  ASSERT_EQ(shortData.GetEntries(1).size(), 2u);
  EXPECT_EQ(shortData.GetEntries(0)[0].m_id, 0xA01u);
  EXPECT_EQ(shortData.GetEntries(1)[0].m_id, 0xA02u);
  EXPECT_EQ(shortData.GetEntries(1)[1].m_id, 0u);
  // A huge count is trusted no further than the largest plain sub-record.
  VLTFootstepSet huge;
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "FSTS", WordsChunk(b, "XCNT", {0xFFFFFFFF, 0, 0, 0, 0}) + WordsChunk(b, "DATA", {0xA01}), huge, false, 0x992));
  // One ID really read plus the permitted number of null entries. Taking the count as it stands
  // would ask for more than four billion entries.
  EXPECT_EQ(huge.GetEntries(0).size(), 1u + VLTFootstepSet::kMaxPaddedEntries);
  // Neither the short DATA nor the huge count may cause a report. This has to run before the next
  // load, which does cause one.
  for (const CapturedReport& report : capture.m_reports) ADD_FAILURE() << report.m_text;
  VLTFootstepSet wrong;
  // Four counts make 16 bytes where five states need 20. The record still loads, but the counts
  // are not used, so the ID in DATA reaches no list.
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "FSTS", WordsChunk(b, "XCNT", {1, 0, 0, 0}) + WordsChunk(b, "DATA", {0xA01}), wrong, false, 0x993));
  EXPECT_EQ(capture.Count("VLTFootstepSet count array was of the incorrect size.", -1), 1);
  EXPECT_TRUE(wrong.GetEntries(0).empty());
  // A record of another type is left unread.
  VLTFootstep footstep;
  EXPECT_FALSE(world_record_test::LoadOneRecord("FSTS", b.Text("EDID", "Other"), footstep, false, 0x994));
  footstep.SetEditorID("");
}

TEST_F(FootstepForms, InitItemResolvesTheLinksReportsWhatItCannotAndADeletedFormLeavesANullEntry) {
  ReportCapture capture;
  // A plain form with the right type is enough for the footstep to accept it as its impact set.
  QRNForm* impactSet = Add<QRNForm>(kFormTypeIPDS, 0xA01, "Dirt");
  FixtureBuilder b(false);
  auto* left = Loaded<VLTFootstep>(kFormTypeFSTP, "FSTP",
                                   b.Text("EDID", "Left") + U32Chunk(b, "DATA", 0xA01) + b.Text("ANAM", "FootLeft"), 0xA10);
  auto* lost = Loaded<VLTFootstep>(kFormTypeFSTP, "FSTP",
                                   b.Text("EDID", "Lost") + U32Chunk(b, "DATA", 0xA99) + b.Text("ANAM", "FootLeft"), 0xA11);
  // DATA is reversed on reading, so 0xA10, the footstep that exists, becomes entry 0 and the
  // missing 0xA98 entry 1.
  auto* set = Loaded<VLTFootstepSet>(kFormTypeFSTS, "FSTS",
                                     b.Text("EDID", "Steps") + WordsChunk(b, "XCNT", {2, 0, 0, 0, 0}) +
                                         WordsChunk(b, "DATA", {0xA98, 0xA10}),
                                     0xA12);
  // The links are resolved only after the three forms are loaded, because the set looks up the
  // footstep Left by its ID. The casts give the list a single element type.
  for (QRNForm* form : {static_cast<QRNForm*>(left), static_cast<QRNForm*>(lost), static_cast<QRNForm*>(set)}) {
    form->InitItem();
  }
  EXPECT_EQ(left->GetImpactDataSet(), impactSet);
  EXPECT_EQ(lost->GetImpactDataSet(), nullptr);
  EXPECT_EQ(capture.Count("Could not find ImpactSet (00000A99) on Footstep 'Lost' (00000A11).",
                          int(WarningCategory::MasterFile)),
            1);
  EXPECT_EQ(capture.Count("Could not find Footstep (00000A98) on FootstepSet 'Steps' (00000A12).",
                          int(WarningCategory::MasterFile)),
            1);
  // An ID that cannot be resolved keeps its place as a null entry, so the list still has two
  // entries.
  ASSERT_EQ(set->GetEntries(0).size(), 2u);
  EXPECT_EQ(set->GetEntries(0)[0].m_footstep, left);
  EXPECT_EQ(set->GetEntries(0)[1].m_footstep, nullptr);
  // Two footsteps with the same tag and set do not differ.
  VLTFootstep twin;
  VLTFootstep other;
  // Copies take the editor ID made unique: compare them without it.
  twin.CopyForm(left);
  other.CopyForm(left);
  twin.SetEditorID("");
  other.SetEditorID("");
  EXPECT_EQ(twin.GetImpactDataSet(), impactSet);
  EXPECT_FALSE(twin.IsDifferentForm(&other));
  // Only the tag changes here; the impact set is still shared, so the tag alone must make the two
  // differ.
  twin.SetTag("FootRight");
  EXPECT_TRUE(twin.IsDifferentForm(&other));
  twin.SetImpactDataSet(nullptr);
  other.SetImpactDataSet(nullptr);

  // A deleted footstep leaves a null entry that saves as 0; a deleted set clears the footstep's link.
  set->RemoveFormReferences(left);
  EXPECT_EQ(set->GetEntries(0)[0].m_footstep, nullptr);
  // Both entries save as 0, including the one whose ID 0xA98 was never found: after InitItem the
  // save follows the resolved links, not the IDs once read. The count stays 2, so the places of
  // the entries do not shift.
  EXPECT_EQ(world_record_test::SavedSubRecords(*set),
            b.Text("EDID", "Steps") + WordsChunk(b, "XCNT", {2, 0, 0, 0, 0}) + WordsChunk(b, "DATA", {0, 0}));
  left->RemoveFormReferences(impactSet);
  EXPECT_EQ(left->GetImpactDataSet(), nullptr);
  VLTFootstepSet copy;
  VLTFootstepSet again;
  copy.CopyForm(set);
  again.CopyForm(set);
  copy.SetEditorID("");
  again.SetEditorID("");
  EXPECT_FALSE(copy.IsDifferentForm(&again));
  // An extra sprinting entry in one copy is enough to make the sets differ. It is removed again
  // below, which drops the link from this local set to the footstep.
  copy.AppendFootstep(2, lost);
  EXPECT_TRUE(copy.IsDifferentForm(&again));
  copy.RemoveEntry(2, 0);
}

TEST_F(FootstepForms, AnAcousticSpaceTakesASoundMarkersDescriptorAndLosesADeletedReverb) {
  ReportCapture capture;
  auto* descriptor = Add<VLTSoundDescriptorForm>(kFormTypeSNDR, 0xA01, "WindSD");
  auto* marker = Add<QRNSound>(kFormTypeSOUN, 0xA02, "Wind");
  // The acoustic space below names the marker, 0xA02, in SNAM, and must end up with the descriptor
  // 0xA01 that is attached here.
  marker->SetDescriptor(descriptor);
  QRNForm* region = Add<QRNForm>(kFormTypeREGN, 0xA03, "Valley");
  QRNForm* reverb = Add<QRNForm>(kFormTypeREVB, 0xA04, "Hall");
  FixtureBuilder b(false);
  auto* cave = Loaded<VLTAcousticSpace>(kFormTypeASPC, "ASPC",
                                        b.Text("EDID", "Cave") + Bounds(b) + U32Chunk(b, "SNAM", 0xA02) +
                                            U32Chunk(b, "RDAT", 0xA03) + U32Chunk(b, "BNAM", 0xA04),
                                        0xA10);
  // The IDs exist but belong to forms of the wrong type: a region as sound, a reverb as region, a
  // region as reverb. Finding a form is therefore not enough; a wrong type is reported like a
  // missing form.
  auto* lost = Loaded<VLTAcousticSpace>(kFormTypeASPC, "ASPC",
                                        b.Text("EDID", "Lost") + U32Chunk(b, "SNAM", 0xA03) + U32Chunk(b, "RDAT", 0xA04) +
                                            U32Chunk(b, "BNAM", 0xA03),
                                        0xA11);
  auto* quiet = Loaded<VLTAcousticSpace>(kFormTypeASPC, "ASPC", b.Text("EDID", "Quiet") + Bounds(b), 0xA12);
  cave->InitItem();
  quiet->InitItem();
  // Checked before the faulty space is initialised, so that it speaks for the other two alone. The
  // quiet space has no links, and an absent link is no reason for a warning.
  EXPECT_TRUE(capture.m_reports.empty());
  lost->InitItem();
  EXPECT_EQ(cave->GetLink(VLTAcousticSpace::kLoopingSound), descriptor);
  EXPECT_EQ(cave->GetLink(VLTAcousticSpace::kRegion), region);
  EXPECT_EQ(cave->GetLink(VLTAcousticSpace::kReverb), reverb);
  for (VLTAcousticSpace::Link link :
       {VLTAcousticSpace::kLoopingSound, VLTAcousticSpace::kRegion, VLTAcousticSpace::kReverb}) {
    EXPECT_EQ(lost->GetLink(link), nullptr);
    EXPECT_EQ(quiet->GetLink(link), nullptr);
  }
  // The texts are compared letter for letter: the first has no quotation marks around the editor
  // ID, the other two have them.
  const char* const warnings[] = {
      "Unable to find looping sound (00000A03) for Acoustic Space Lost (00000A11).",
      "Could not find sound region (00000A04) for Acoustic Space 'Lost' (00000A11).",
      "Could not find reverb type (00000A03) for Acoustic Space 'Lost' (00000A11).",
  };
  for (const char* warning : warnings) EXPECT_EQ(capture.Count(warning, int(WarningCategory::MasterFile)), 1) << warning;
  // The descriptor is saved in the marker's place.
  EXPECT_EQ(world_record_test::SavedSubRecords(*cave),
            b.Text("EDID", "Cave") + Bounds(b) + U32Chunk(b, "SNAM", 0xA01) + U32Chunk(b, "RDAT", 0xA03) +
                U32Chunk(b, "BNAM", 0xA04));
  VLTAcousticSpace copy;
  VLTAcousticSpace again;
  copy.CopyForm(cave);
  again.CopyForm(cave);
  // Copies receive editor IDs made unique, which would differ by themselves; without them the
  // comparison rests on the contents.
  copy.SetEditorID("");
  again.SetEditorID("");
  EXPECT_FALSE(copy.IsDifferentForm(&again));
  cave->RemoveFormReferences(reverb);
  EXPECT_EQ(cave->GetLink(VLTAcousticSpace::kReverb), nullptr);
  // Copied again after the reverb was cleared from the cave. The first copy still holds the
  // reverb, since only the cave was told of the removal, so the two now differ by that one link.
  again.CopyForm(cave);
  again.SetEditorID("");
  EXPECT_TRUE(copy.IsDifferentForm(&again));
  // The local copies drop their links to the fixture's forms before they are destroyed at the end
  // of the test.
  for (VLTAcousticSpace* space : {&copy, &again}) {
    for (VLTAcousticSpace::Link link :
         {VLTAcousticSpace::kLoopingSound, VLTAcousticSpace::kRegion, VLTAcousticSpace::kReverb}) {
      space->SetLink(link, nullptr);
    }
  }
}
