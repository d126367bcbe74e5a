// Sound descriptors (SNDR) with their standard definition, and sound markers
// (SOUN): records read and written back in both byte orders, the older flags,
// records of unknown classes and markers without descriptors kept whole,
// the file picked per playback, and the sound lookups.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/Audio/VLTAudio.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundOutput.h"
#include "QRNShared/QRNForms/Gameplay/VLTStandardSoundDef.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXAudio/QXSoundPlayData.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXResource/QXResourceID.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace {

using world_record_test::LoadOneRecord;
using world_record_test::SavedSubRecords;

// The unnamed namespace gives this helper internal linkage, so a helper of the same name in
// another test file does not clash with it.
std::string U32Chunk(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

// The six BNAM bytes: shift, variance, priority, dB variance, u16 static attenuation.
std::string Characteristics(FixtureBuilder& b, uint8_t priority, uint16_t attenuation) {
  // Braces build the string from four separate characters, and these single bytes are the same in
  // both byte orders. The attenuation is the one value that gets swapped: 10000 is 0x2710, stored
  // as 10 27 little-endian and 27 10 big-endian.
  return b.Sub().Chunk("BNAM", std::string{char(0xF6), 5, char(priority), 3} + b.Sub().U16(attenuation).Get()).Get();
}

// The data adds up to 32 bytes: four raw ones, a float, two 16-bit values and five 32-bit ones.
// The raw bytes are not swapped. The two 16-bit values are written apart because swapping them as
// one 32-bit value would also exchange their places.
std::string Condition(FixtureBuilder& b) {
  return b.Sub()
      .Chunk("CTDA", b.Sub()
                         .Raw(std::string{char(0x61), 0, 0, 0})
                         .U32(b.Bits(2.5f))
                         .U16(69)
                         .U16(0)
                         .U32(0x802)
                         .U32(0)
                         .U32(1)
                         .U32(0)
                         .U32(0xFFFFFFFF)
                         .Get())
      .Get();
}

TEST(SoundDescriptorForms, FactoriesMakeDescriptorsAndMarkersInGroup8) {
  struct Case {
    uint8_t type;
    uint32_t category;
  };
  for (const Case& c : {Case{kFormTypeSNDR, 94}, Case{kFormTypeSOUN, 23}}) {
    IFormFactory* factory = IFormFactory::GetFormFactory(c.type);
    ASSERT_NE(factory, nullptr);
    EXPECT_EQ(factory->GetObjectCategory(), c.category);
    EXPECT_EQ(factory->GetObjectCategoryGroup(), 8u);
    std::unique_ptr<QRNForm> made(factory->Create());
    EXPECT_EQ(made->GetFormType(), c.type);
  }
  const auto& classes = VLTSoundDescriptor::GetEditorClassList();
  // More classes may be registered, so the size is a lower bound, but the standard one must come
  // first.
  ASSERT_GE(classes.GetSize(), 1u);
  EXPECT_STREQ(classes[0]->m_name, "Standard");
  // The same hash is the CNAM value in the records below. It ties a record to the class that reads
  // the rest of it.
  EXPECT_EQ(classes[0]->m_typeHash, 0x1EEF540Au);
  EXPECT_EQ(classes[0]->m_dialogResource, 5513u);
}

// The chunks stand in the order in which the descriptor writes them, since the result is compared
// as one string. A change to the saving order shows up here even if no value is lost.
TEST(SoundDescriptorForms, StandardRecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string record = b.Text("EDID", "SNDRDoor") + U32Chunk(b, "CNAM", 0x1EEF540A) +
                               U32Chunk(b, "GNAM", 0x901) + U32Chunk(b, "SNAM", 0x902) +
                               b.Text("ANAM", "FX\\Door01.wav") + b.Text("ANAM", "FX\\Door02.wav") +
                               U32Chunk(b, "ONAM", 0x903) + Condition(b) + U32Chunk(b, "LNAM", 0x37000800) +
                               Characteristics(b, 128, 10000);
    VLTSoundDescriptorForm descriptor;
    ASSERT_TRUE(LoadOneRecord("SNDR", record, descriptor, big));
    // The form holds its definition through a base type. The cast proves that CNAM chose the
    // standard class, and it gives access to that class's own fields.
    auto* standard = dynamic_cast<VLTStandardSoundDef*>(descriptor.GetDefinition());
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->GetSoundFiles().GetSize(), 2u);
    EXPECT_EQ(standard->GetCharacteristics().GetPriority(), 128);
    EXPECT_EQ(standard->GetCharacteristics().GetStaticAttenuation(), 10000);
    // The shift is a signed byte: 0xF6 is 246 unsigned, and 246 - 256 = -10.
    EXPECT_EQ(standard->GetCharacteristics().GetFrequencyShift(), -10);
    ASSERT_NE(standard->GetConditions(), nullptr);
    EXPECT_EQ(standard->GetConditions()->GetCount(), 1u);
    // No forms are filed for the category, alternate sound and output model IDs, yet they are
    // written back as read.
    EXPECT_EQ(SavedSubRecords(descriptor, big), record);
  }
}

// Older records carry their flags in FNAM, while the saved form above uses LNAM. Bit 4 moves to
// bit 11, bit 25 to bit 12 and bit 26 to bit 13. The last case, with bits 0 and 28, must pass
// through unchanged.
TEST(SoundDescriptorForms, OlderFlagWordsMoveTheirLoopBits) {
  FixtureBuilder b(false);
  struct Case {
    uint32_t old;
    uint32_t now;
  };
  for (const Case& c : {Case{0x10, 0x800}, Case{0x2000000, 0x1000}, Case{0x4000000, 0x2000}, Case{0x10000001, 0x10000001}}) {
    VLTSoundDescriptorForm descriptor;
    ASSERT_TRUE(LoadOneRecord("SNDR", U32Chunk(b, "CNAM", 0x1EEF540A) + U32Chunk(b, "FNAM", c.old), descriptor));
    auto* standard = dynamic_cast<VLTStandardSoundDef*>(descriptor.GetDefinition());
    ASSERT_NE(standard, nullptr);
    // std::hex affects just the failure message, so that the old word prints as it is written in
    // the cases.
    EXPECT_EQ(standard->GetSoundFlags(), c.now) << std::hex << c.old;
  }
}

// A hash with no registered class makes the load return false, but the form stays usable: it has
// no definition and still holds the chunks it read.
TEST(SoundDescriptorForms, AnUnknownClassIsReportedAndKeptAsRead) {
  ReportCapture capture;
  FixtureBuilder b(false);
  const std::string record = b.Text("EDID", "SNDRStrange") + U32Chunk(b, "CNAM", 0xABCD0123) +
                             b.Text("ANAM", "FX\\Odd.wav") + U32Chunk(b, "LNAM", 5);
  VLTSoundDescriptorForm descriptor;
  EXPECT_FALSE(LoadOneRecord("SNDR", record, descriptor));
  EXPECT_EQ(capture.Count("Failed to load sound descriptor 'SNDRStrange' (00000990) with type id (ABCD0123)",
                          int(WarningCategory::Audio)),
            1);
  EXPECT_EQ(descriptor.GetDefinition(), nullptr);
  // Saving gives back the whole record, including the chunks no class could interpret, so loading
  // and saving a file does not lose the sound.
  EXPECT_EQ(SavedSubRecords(descriptor), record);
}

TEST(SoundDescriptorForms, CopiesTakeTheDefinitionAndDifferByIt) {
  VLTSoundDescriptorForm none;
  VLTSoundDescriptorForm alsoNone;
  // Two descriptors without a definition count as equal, so the comparison must cope with null on
  // both sides, and on one side in the check that follows.
  EXPECT_FALSE(none.IsDifferentForm(&alsoNone));
  VLTSoundDescriptorForm tone;
  CreateDefaultSoundDefinition(&tone, "FX\\Tone.wav");
  EXPECT_TRUE(none.IsDifferentForm(&tone));
  VLTSoundDescriptorForm copy;
  copy.CopyForm(&tone);
  ASSERT_NE(copy.GetDefinition(), nullptr);
  // The definition is cloned, not shared: equal in content but at another address. With a shared
  // one, the priority set below would change the source as well and the two would still compare
  // equal.
  EXPECT_NE(copy.GetDefinition(), tone.GetDefinition());
  EXPECT_FALSE(copy.IsDifferentForm(&tone));
  const uint8_t priority = 1;
  copy.SetPriority(&priority);
  EXPECT_TRUE(copy.IsDifferentForm(&tone));
  // Copying from a descriptor without a definition must drop the one already held, not keep it.
  copy.CopyForm(&none);
  EXPECT_EQ(copy.GetDefinition(), nullptr);
}

TEST(SoundDescriptorForms, TwoFilesNeverPlayTwiceRunningAndOneAlwaysPlays) {
  ReportCapture capture;
  // A fixed seed makes the picks the same on each run, so a failure can be repeated.
  GetSharedRandomNumberGenerator().Seed(165);
  VLTSoundDescriptorForm descriptor;
  CreateDefaultSoundDefinition(&descriptor, "FX\\Tone.wav");
  auto* standard = dynamic_cast<VLTStandardSoundDef*>(descriptor.GetDefinition());
  ASSERT_NE(standard, nullptr);
  // The definition points back to the form that holds it.
  EXPECT_EQ(standard->GetOwner(), &descriptor);
  QXSoundPlayData one;
  ASSERT_TRUE(descriptor.FillPlayData(one));
  EXPECT_EQ(one.m_resourceID, QXResource::ID("sound\\FX\\Tone.wav"));
  // The missing output model is reported, but the play data is still filled and the call returns
  // true.
  EXPECT_EQ(capture.Count("Sound descriptor requires an output model"), 1);

  ASSERT_TRUE(standard->AddSoundFile("FX\\Other.wav"));
  // Taken after the single-file playback, so the first pick of the loop is already compared with a
  // real previous one.
  int32_t last = standard->GetLastIndex();
  for (int i = 0; i < 40; ++i) {
    QXSoundPlayData data;
    ASSERT_TRUE(descriptor.FillPlayData(data));
    // With two files, ruling out the last one leaves a single choice, so the index must alternate
    // through all 40 rounds. With one file this rule cannot apply, as the same file has to play
    // again.
    EXPECT_NE(standard->GetLastIndex(), last);
    last = standard->GetLastIndex();
  }
}

TEST(SoundMarkers, AMarkerWithoutDescriptorIsStillSavedWithoutSDSC) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    ReportCapture capture;
    FixtureBuilder b(big);
    // Six signed 16-bit values, the lower corner first: 0xFFF0 is -16, so the box runs from (-16,
    // -16, 0) to (16, 16, 32).
    const std::string bounds = b.Sub().Chunk("OBND", b.Sub().U16(0xFFF0).U16(0xFFF0).U16(0).U16(16).U16(16).U16(32).Get()).Get();
    const std::string record = b.Text("EDID", "SOUNWind") + bounds + U32Chunk(b, "SDSC", 0x944);
    QRNSound sound;
    ASSERT_TRUE(LoadOneRecord("SOUN", record, sound, big));
    // Before InitItem the descriptor link is still the ID that was read, so it is saved although
    // nothing has that ID.
    EXPECT_EQ(SavedSubRecords(sound, big), record);
    sound.InitItem();
    EXPECT_EQ(capture.Count("QRNSound 'SOUNWind' (00000990) refers to invalid VLTSoundDescriptor (00000944).",
                            int(WarningCategory::MasterFile)),
              1);
    // InitItem found no descriptor 0x944 and dropped the link. The same marker now saves its
    // editor ID and bounds, with the SDSC chunk left out.
    EXPECT_EQ(SavedSubRecords(sound, big), b.Text("EDID", "SOUNWind") + bounds);
    EXPECT_EQ(capture.Count("QRNSound 'SOUNWind' (00000990) refers to no VLTSoundDescriptor and will not be saved."), 1);
  }
}

// The marker's group comes before the descriptor's in the file, so the link names a form not read
// yet and has to be resolved after loading.
TEST(SoundMarkers, AMarkersFormIDGivesItsDescriptorInitialisingIt) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string descriptor = U32Chunk(b, "CNAM", 0x1EEF540A) + b.Text("ANAM", "FX\\Wind.wav");
  data.WriteFile("Sounds.qdp",
                 b.File(b.Group(0, CodeOf("SOUN"), b.Record("SOUN", 0x8F5, b.Text("EDID", "Wind") + U32Chunk(b, "SDSC", 0x8F6))) +
                        b.Group(0, CodeOf("SNDR"), b.Record("SNDR", 0x8F6, b.Text("EDID", "WindDescriptor") + descriptor)) +
                        b.Group(0, CodeOf("SOUN"), b.Record("SOUN", 0x8F7, b.Text("EDID", "Empty")))));
  data.Select({}, "Sounds.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  auto* sound = dynamic_cast<QRNSound*>(QRNForm::LookupByID(0x8F5));
  ASSERT_NE(sound, nullptr);
  // Loading has initialised the marker already. The mark is taken away so that the check below
  // shows the lookup doing it.
  sound->SetInitialized(false);
  QXISoundDescriptor* found = nullptr;
  ASSERT_TRUE(LookupSoundDescriptorByFormID(0x8F5, &found));
  EXPECT_TRUE(sound->IsInitialized());
  // The cast turns the form pointer into the interface pointer that the lookup hands out, so both
  // sides of the comparison have the same type.
  EXPECT_EQ(found, static_cast<QXISoundDescriptor*>(GetSoundDescriptorByFormID(0x8F6)));
  // The editor ID is the marker's, not the descriptor's own WindDescriptor, yet the descriptor
  // comes back.
  EXPECT_EQ(GetSoundDescriptorByEditorID("Wind"), GetSoundDescriptorByFormID(0x8F6));
  ASSERT_TRUE(GetSoundMarkerDescriptor(sound, &found));
  // The pointer still holds the descriptor from the call before. A failed lookup has to set it to
  // null, so a caller who ignores the result gets no stale sound.
  EXPECT_FALSE(LookupSoundDescriptorByFormID(0x8F7, &found));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(capture.Count("QRNSounds are not valid if their descriptor is NULL"), 1);
  // An ID that belongs to no form gives null.
  EXPECT_EQ(GetSoundDescriptorByFormID(0x999), nullptr);
  // Deleting the descriptor deletes the marker that plays it.
  sound->RemoveFormReferences(GetSoundDescriptorByFormID(0x8F6));
  EXPECT_TRUE(sound->IsDeleted());
}

// Two kinds of bad link are set up: IDs 0x9A1 to 0x9A3, which no record has, and 0x970, which
// exists but is a sound category where a descriptor or an output model is expected.
TEST(SoundDescriptorForms, UnresolvedLinksAreReportedInTheirOwnWordsAtInit) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  const std::string standard = U32Chunk(b, "CNAM", 0x1EEF540A) + b.Text("ANAM", "FX\\A.wav");
  data.WriteFile(
      "Links.qdp",
      b.File(b.Group(0, CodeOf("SOUN"), b.Record("SOUN", 0x960, b.Text("EDID", "Odd") + U32Chunk(b, "SDSC", 0x970))) +
             b.Group(0, CodeOf("SNDR"),
                     b.Record("SNDR", 0x961, b.Text("EDID", "Lost") + standard + U32Chunk(b, "GNAM", 0x9A1) +
                                                 U32Chunk(b, "SNAM", 0x9A2)) +
                         b.Record("SNDR", 0x962, b.Text("EDID", "Wrong") + standard + U32Chunk(b, "ONAM", 0x970))) +
             b.Group(0, CodeOf("SNCT"), b.Record("SNCT", 0x970, b.Text("EDID", "Orphan") + U32Chunk(b, "PNAM", 0x9A3)))));
  data.Select({}, "Links.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  const int forms = int(WarningCategory::Forms);
  // The output model has two wordings. Lost has no ONAM chunk and gets the request to open and
  // re-save it; Wrong names a form of another type and gets the failed lookup with its ID.
  for (const char* text : {"Failed to find Sound Category (000009A1) in init for Sound Descriptor 'Lost' (00000961).",
                           "Failed to find Alternate Sound (000009A2) in init for Sound Descriptor 'Lost' (00000961).",
                           "Sound Output Model missing for Sound Descriptor 'Lost' (00000961). Please open and re-save it.",
                           "Failed to find Sound Output Model (00000970) in init for Sound Descriptor 'Wrong' (00000962)."}) {
    EXPECT_EQ(capture.Count(text, forms), 1) << text;
  }
  // The descriptors report under Forms, but the category and the marker report under MasterFile,
  // so the counts are taken per category.
  const int master = int(WarningCategory::MasterFile);
  EXPECT_EQ(capture.Count("Could not find parent Sound Category (000009A3) for Sound Category 'Orphan' (00000970).", master), 1);
  EXPECT_EQ(capture.Count("QRNSound 'Odd' (00000960) refers to invalid VLTSoundDescriptor (00000970).", master), 1);
}

TEST(SoundMarkers, TheSampleMarkerPlaysTheToneThroughTheSampleModelAndCategory) {
  ReportCapture capture;
  DataFolderScope data;
  // The folder has to be built before Select names its master file, and LoadFiles then reads what
  // was just written.
  ASSERT_TRUE(SampleData::BuildSampleDataFolder("Data").m_ok);
  data.Select({SampleData::kMasterName});
  ASSERT_TRUE(data->LoadFiles(false));
  auto* sound = dynamic_cast<QRNSound*>(QRNForm::LookupByEditorID("SampleSOUN"));
  ASSERT_NE(sound, nullptr);
  // Follows the whole chain that playing needs: marker, descriptor, standard definition, then its
  // file, output model and category. Each link is asserted before the next one is used, so a break
  // stops the test instead of reaching a null pointer.
  VLTSoundDescriptorForm* descriptor = sound->GetDescriptor();
  ASSERT_NE(descriptor, nullptr);
  auto* standard = dynamic_cast<VLTStandardSoundDef*>(descriptor->GetDefinition());
  ASSERT_NE(standard, nullptr);
  ASSERT_EQ(standard->GetSoundFiles().GetSize(), 1u);
  EXPECT_STREQ(standard->GetSoundFiles()[0].c_str(), SampleData::kSampleToneSoundPath);
  ASSERT_NE(standard->GetOutputModel(), nullptr);
  EXPECT_TRUE(standard->GetOutputModel()->UsesSpeakerOutput());
  ASSERT_NE(standard->GetCategory(), nullptr);
  EXPECT_TRUE(standard->GetCategory()->IsOnMenu());
  // The loaded path alone would not show that the tone exists, so the file itself is looked for on
  // disk.
  EXPECT_TRUE(data.Exists(std::string("Data/") + SampleData::kSampleToneFile));
  // (This program registers no game settings: the sample's is reported; no sound form is.)
  EXPECT_EQ(capture.Count("Sound") + capture.Count("sound"), 0);
  // A static call: the menu entries are not held by the data scope. It runs while the loaded
  // categories still exist, before that scope ends, and leaves no entries for later tests in the
  // same process.
  VLTSoundCategory::ClearAudioMenuEntries();
}

}  // namespace
