// Packages (PACK): the record read and written back byte for byte in both
// byte orders (templates with their tree and names, built packages with
// their values only, typed packages with their type data, the older PKDT
// layout, type 17, no PKDT), the references resolved after the load, the
// type changes and the folders of the Object Window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/QRNDialoguePackageData.h"
#include "QRNShared/AI/QRNEscortPackageData.h"
#include "QRNShared/AI/QRNFollowPackageData.h"
#include "QRNShared/AI/QRNPatrolPackageData.h"
#include "QRNShared/AI/QRNUseWeaponPackageData.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/AI/VLTProcedureTreeBranch.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QXCore/QXString.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Adds the terminating zero that strings in these chunks carry; a std::string built from the text
// alone would leave it out.
std::string Z(const char* text) { return std::string(text) + std::string(1, '\0'); }
std::string Word(bool big, uint32_t value) { return Layout(big).U32(value).Get(); }
// A single byte is the same in both orders, so it is appended as it is and never goes through
// Layout.
std::string Byte(uint8_t value) { return std::string(1, char(value)); }

// The current 12-byte layout: flags at 0, type at 4, interrupt override at 5, speed at 6, a
// reserved byte at 7, interrupt flags at 8 and type flags at 10. A type of -1 is written as 0xFF.
std::string Pkdt(bool big, uint32_t flags, int8_t type, uint8_t interruptOverride, uint8_t speed, uint8_t reserved,
                 uint16_t interruptFlags, uint16_t typeFlags) {
  return Layout(big).Chunk("PKDT", Layout(big).U32(flags).Get() + Byte(uint8_t(type)) + Byte(interruptOverride) +
                                       Byte(speed) + Byte(reserved) + Layout(big).U16(interruptFlags).U16(typeFlags).Get())
      .Get();
}

// Five single bytes, three zeros that bring the duration to offset 8, then the duration as a
// 32-bit word: 12 bytes, of which only the last four depend on the byte order.
std::string Psdt(bool big, int8_t month, int8_t day, int8_t date, int8_t hour, int8_t minute, int32_t duration) {
  return Layout(big).Chunk("PSDT", Byte(uint8_t(month)) + Byte(uint8_t(day)) + Byte(uint8_t(date)) + Byte(uint8_t(hour)) +
                                       Byte(uint8_t(minute)) + std::string(3, '\0') + Word(big, uint32_t(duration)))
      .Get();
}

// GetIsID (72) == 1 of form.
std::string GetIsIDItem(bool big, uint32_t form) {
  // The item is 32 bytes long. The float goes in as its bit pattern so that Layout can swap it
  // like any other word, while 72 and the zero after it are swapped as separate 16-bit values.
  return Layout(big)
      .Raw(std::string(4, '\0')).U32(world_record_test::Bits(1.0f)).U16(72).U16(0).U32(form).U32(0).U32(0).U32(0)
      .U32(0xFFFFFFFFu)
      .Get();
}

// All three event blocks are always present, even when empty, because a saved package writes them
// all. Only the first can be filled; the other two stay at zero.
std::string Actions(bool big, uint32_t beginIdle = 0, uint8_t beginKind = 0, uint32_t beginTopic = 0) {
  // A kind byte, three zeros and a word. Kind 1 is read back as a subtype, with the word as its
  // value.
  auto pdto = [&](uint8_t kind, uint32_t value) {
    return Layout(big).Chunk("PDTO", Byte(kind) + std::string(3, '\0') + Word(big, value)).Get();
  };
  return Layout(big).Chunk("POBA", "").Chunk("INAM", Word(big, beginIdle)).Get() + pdto(beginKind, beginTopic) +
         Layout(big).Chunk("POEA", "").Chunk("INAM", Word(big, 0)).Get() + pdto(0, 0) +
         Layout(big).Chunk("POCA", "").Chunk("INAM", Word(big, 0)).Get() + pdto(0, 0);
}

// One Bool value (ID 0, next free ID 1).
std::string Values(bool big, uint8_t value) {
  return Layout(big).Chunk("ANAM", Z("Bool")).Chunk("CNAM", Byte(value)).Chunk("UNAM", Byte(0)).Chunk("XNAM", Byte(1)).Get();
}

// A templateID of 0 marks a package that has no parent, as in TemplateRecord. The version is what
// a built package compares with its template's to find out whether it is out of date.
std::string Pkcu(bool big, uint32_t count, uint32_t templateID, uint32_t version) {
  return Layout(big).Chunk("PKCU", Layout(big).U32(count).U32(templateID).U32(version).Get()).Get();
}

// A tree of one Done procedure, then the value's name and public flag.
std::string TreeAndNames(bool big) {
  // PNAM occurs twice with different contents, the procedure's name in the tree and a flag word
  // among the names, so a reader has to go by position. UNAM 0 ties the name "Sit" to the value
  // with ID 0 from Values.
  return Layout(big).Chunk("ANAM", Z("Procedure")).Chunk("CITC", Word(big, 0)).Chunk("PNAM", Z("Done"))
             .Chunk("FNAM", Word(big, 0)).Get() +
         Layout(big).Chunk("UNAM", Byte(0)).Chunk("BNAM", Z("Sit")).Chunk("PNAM", Word(big, 1)).Get();
}

// Fills as many fields as possible with distinct values, 0x5A in the reserved byte included. The
// forms 0x8C0, 0x8C1, 0x8C2 and 0x8C9 need not exist: the byte tests never call InitItem, so the
// IDs go back as read.
std::string TemplateRecord(bool big) {
  return Layout(big).Chunk("EDID", Z("SitTemplate")).Get() + Pkdt(big, 0x2000206, 19, 2, 3, 0x5A, 0x1234, 0) +
         Psdt(big, 2, 9, 14, 8, 30, 120) + Layout(big).Chunk("CTDA", GetIsIDItem(big, 0x8C9)).Get() +
         Layout(big).Chunk("CNAM", Word(big, 0x8C0)).Chunk("QNAM", Word(big, 0x8C1)).Get() + Pkcu(big, 1, 0, 3) +
         Values(big, 1) + TreeAndNames(big) + Actions(big, 0x8C2, 1, 0x4F4C4548u);
}

// Ends the template part after the values: tree and names belong to the template and are not
// repeated in a built package.
std::string BuiltRecord(bool big, uint32_t templateID, uint32_t version, uint8_t value = 0) {
  return Layout(big).Chunk("EDID", Z("SitHere")).Get() + Pkdt(big, 0, 18, 0, 2, 0, 0xFFFF, 0) +
         Psdt(big, -1, -1, 0, -1, -1, 0) + Pkcu(big, 1, templateID, version) + Values(big, value) + Actions(big);
}

// Escort (2): the data location written before and after the escort data;
// one idle (0x8C6), run in sequence, 10 s, with the kept IDLB and IDLN.
std::string EscortRecord(bool big) {
  // The literal contains zero bytes, so its length is given; taken as a C string it would end
  // after the first byte. The location is kind 3 with radius 512.
  const std::string location = Layout(big).Raw(std::string("\x03\x00\x00\x00", 4)).U32(0).U32(512).Get();
  return Layout(big).Chunk("EDID", Z("EscortMe")).Get() + Pkdt(big, 0x8, 2, 0, 2, 0, 0xFFFF, 0x700) +
         Layout(big).Chunk("PLDT", location).Chunk("PLD2", location).Get() + Psdt(big, -1, -1, 0, -1, -1, 60) +
         Layout(big).Chunk("PTDA", Layout(big).Raw(std::string("\x02\x00\x00\x00", 4)).U32(11).U32(0).Get()).Get() +
         Layout(big).Chunk("IDLF", Byte(0x9)).Chunk("IDLC", Byte(1)).Chunk("IDLT", Word(big, 0x41200000))
             .Chunk("IDLA", Word(big, 0x8C6)).Chunk("IDLB", Word(big, 0x1234)).Chunk("IDLN", "\x01\x02").Get() +
         Layout(big).Chunk("PKE2", Word(big, 200)).Chunk("PLD2", location).Get() + Actions(big);
}

// Loads chunks as one PACK record of formVersion into a package made as the data handler makes it.
bool LoadPackage(QRNPackage& package, const std::string& chunks, bool big, uint16_t formVersion = 40,
                 uint32_t formID = 0x990) {
  // The folder lives as long as this call, so the file has to be read and closed before the
  // return.
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  // The file holds nothing but one record: a 24-byte header with the size of the chunks, the form
  // ID and the form version, then the chunks. There is no file header in front of it.
  folder.Write("Data/Package.qdp", Layout(big).Sig("PACK").U32(uint32_t(chunks.size())).U32(0).U32(formID).U32(0)
                                       .U16(formVersion).U16(0).Raw(chunks).Get());
  QRNFile file("Package.qdp");
  if (!file.OpenForRead()) return false;
  // Must come before ReadNextRecord, since the record header was written in the same order as the
  // chunks and its size would be misread otherwise.
  file.SetNeedsByteSwap(big);
  if (!file.ReadNextRecord()) return false;
  // The result is held back because the package still refers to this local file. The loop below
  // takes the file off the package first, so no pointer to it outlives the call.
  const bool loaded = package.Load(&file);
  while (package.GetFile(-1) == &file) package.AddFile(nullptr);
  file.CloseQRN();
  return loaded;
}

// A package as the loader makes it: no type until its PKDT.
std::unique_ptr<QRNPackage> LoaderPackage() {
  // While the mark is set the constructor treats the package as being loaded and gives it no type.
  // Without it the package would start as type 18 with template data, and the case without a PKDT
  // could not expect -1.
  FormThreadMarks::Get().m_busy = true;
  auto package = std::make_unique<QRNPackage>();
  // Cleared at once, so that only the constructor sees the mark and the later Load and copies run
  // as usual.
  FormThreadMarks::Get().m_busy = false;
  return package;
}

// One record with the bytes expected after saving. The test of the older types leaves out empty
// and compares with in, as those records must come back unchanged.
struct PackageBytesCase {
  const char* name;
  std::string in;
  std::string out;
  uint16_t formVersion;
  int8_t type;
};

// The parameter is true for big-endian records.
class PackageRecordBytes : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(PackageRecordBytes, RecordsLoadAndSaveBackAsTheLayoutSays) {
  const bool big = GetParam();
  const std::string schedule = Psdt(big, -1, -1, 0, -1, -1, 0);
  const std::string head = Layout(big).Chunk("EDID", Z("Old")).Get();
  // Below form version 21: interrupt flags at 6, type flags at 8; speed becomes 2.
  const std::string oldPkdt = Layout(big).Chunk("PKDT", Layout(big).U32(0x400).Get() + Byte(5) + Byte(1) +
                                                            Layout(big).U16(0x0281).U16(0x3).Get() + std::string(2, '\x77'))
                                  .Get();
  // Both PKDT layouts are 12 bytes, so the form version has to decide between them. For version 20
  // the word 0x0281 moves from offset 6 to 8 and 0x3 from 8 to 10; speed becomes 2, the reserved
  // byte 0, and the two trailing 0x77 bytes are lost.
  const PackageBytesCase cases[] = {
      {"a template with tree and names", TemplateRecord(big), TemplateRecord(big), 40, 19},
      {"a package built from a template keeps its values only", BuiltRecord(big, 0x991, 3),
       BuiltRecord(big, 0x991, 3), 40, 18},
      {"an escort package with both data locations and idles", EscortRecord(big), EscortRecord(big), 40, 2},
      {"form version 20", head + oldPkdt + schedule + Actions(big),
       head + Pkdt(big, 0x400, 5, 1, 2, 0, 0x0281, 0x3) + schedule + Actions(big), 20, 5},
      // The full change to Find gives it its target (any object of type 0).
      {"type 17 is Find", head + Pkdt(big, 0, 17, 0, 2, 0, 0xFFFF, 0) + schedule + Actions(big),
       head + Pkdt(big, 0, 0, 0, 2, 0, 0xFFFF, 0) + schedule +
           Layout(big).Chunk("PTDA", Layout(big).Raw(std::string("\x02\x00\x00\x00", 4)).U32(0).U32(0).Get()).Get() +
           Actions(big),
       40, 0},
      {"no PKDT leaves no type", head + schedule + Actions(big),
       head + Pkdt(big, 0, -1, 0, 2, 0, 0xFFFF, 0) + schedule + Actions(big), 40, -1},
      {"flag 0x800 is never saved", head + Pkdt(big, 0x804, 6, 0, 2, 0, 0xFFFF, 0) + schedule + Actions(big),
       head + Pkdt(big, 0x4, 6, 0, 2, 0, 0xFFFF, 0) + schedule + Actions(big), 40, 6},
  };
  for (const PackageBytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    // A new package for each case, since what an earlier record left behind would be saved along
    // with the next one.
    auto package = LoaderPackage();
    ASSERT_TRUE(LoadPackage(*package, c.in, big, c.formVersion));
    EXPECT_EQ(package->GetPackageType(), c.type);
    const std::string saved = world_record_test::SavedSubRecords(*package, big);
    // Compared as a truth with the first difference printed, because a failure would otherwise
    // dump two binary records.
    EXPECT_TRUE(saved == c.out) << FirstDifference(saved, c.out);
  }
}

TEST_P(PackageRecordBytes, TheIdlesAreReadIntoTheCollection) {
  const bool big = GetParam();
  auto package = LoaderPackage();
  ASSERT_TRUE(LoadPackage(*package, EscortRecord(big), big));
  const VLTIdleCollection* idles = package->GetIdles();
  ASSERT_NE(idles, nullptr);
  EXPECT_EQ(idles->GetIdleFlags(), 0x9);
  EXPECT_EQ(idles->GetTimer(), 10.0f);
  ASSERT_EQ(idles->GetIdleCount(), 1u);
  // Before InitItem the collection keeps the form ID in the place of the pointer. It may be
  // compared as a number here but must not be followed.
  EXPECT_EQ(uintptr_t(idles->GetIdle(0)), 0x8C6u);
  // A copy owns its own, equal collection; the copy's edits leave the source as it was.
  auto copy = LoaderPackage();
  copy->CopyForm(package.get());
  ASSERT_NE(copy->GetIdles(), nullptr);
  EXPECT_NE(copy->GetIdles(), idles);
  // CompareComponent answers true for a difference, so false means that the copy is equal.
  EXPECT_FALSE(copy->GetIdles()->CompareComponent(package->GetIdles()));
  copy->GetIdles()->SetTimer(2.0f);
  EXPECT_TRUE(copy->GetIdles()->CompareComponent(package->GetIdles()));
  EXPECT_EQ(idles->GetTimer(), 10.0f);
  // Takes the collection away as a whole: the IDLB data that was only kept from the record goes
  // with it and is not saved any more.
  copy->SetIdles(nullptr);
  EXPECT_FALSE(copy->HasIdles());
  EXPECT_EQ(world_record_test::SavedSubRecords(*copy, big).find("IDLB"), std::string::npos);
  // Without idle sub-records there is no collection.
  auto none = LoaderPackage();
  ASSERT_TRUE(LoadPackage(*none, BuiltRecord(big, 0x991, 3), big));
  EXPECT_FALSE(none->HasIdles());
}

// Checks the values themselves, which the byte comparison cannot: two fields swapped both on load
// and on save would still give the same bytes.
TEST_P(PackageRecordBytes, ATemplateReadsEveryFieldAndItsTree) {
  const bool big = GetParam();
  auto package = LoaderPackage();
  ASSERT_TRUE(LoadPackage(*package, TemplateRecord(big), big));
  EXPECT_EQ(package->GetPackageFlags(), 0x2000206u);
  EXPECT_EQ(package->GetInterruptOverride(), 2);
  EXPECT_EQ(package->GetPreferredSpeed(), 3);
  EXPECT_EQ(package->GetInterruptFlags(), 0x1234);
  EXPECT_EQ(package->GetSchedule().m_month, 2);
  EXPECT_EQ(package->GetSchedule().m_dayOfWeek, 9);
  EXPECT_EQ(package->GetSchedule().m_minute, 30);
  EXPECT_EQ(package->GetSchedule().m_duration, 120);
  EXPECT_EQ(package->GetConditions().GetCount(), 1u);
  QRNCustomPackageData* data = package->GetCustomData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetVersion(), 3);
  EXPECT_EQ(data->GetDataList().GetCount(), 1);
  EXPECT_NE(data->GetOwnTree(), nullptr);
  EXPECT_STREQ(data->GetDescriptions()->GetName(0), "Sit");
  // Still the ID from the record, as nothing has looked the idle up. After InitItem an idle that
  // does not exist gives 0 here.
  EXPECT_EQ(package->GetEventAction(0).GetIdleID(), 0x8C2u);
  EXPECT_EQ(package->GetEventAction(0).GetTopic().m_kind, TopicOrSubtype::kSubtype);
  EXPECT_EQ(package->GetEventAction(0).GetTopic().m_value, 0x4F4C4548u);
  QXString name;
  EXPECT_TRUE(package->GetPackageDataName(0, name));
  EXPECT_STREQ(name.c_str(), "Sit");
  QXString path;
  package->GetModelPath(path);
  // A template's folder is its own editor ID followed by a backslash. A package built from it gets
  // the same path, so both are listed together.
  EXPECT_STREQ(path.c_str(), "SitTemplate\\");
  EXPECT_STREQ(package->GetObjectTypeName(), "Package Template");
}

// Covers every TEST_P of the suite, including the one for the older types that is defined further
// down; the place of this macro does not matter to gtest.
INSTANTIATE_TEST_SUITE_P(BothByteOrders, PackageRecordBytes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

namespace {

// Packages and forms owned by a data handler, as after a load.
class PackageForms : public ::testing::Test {
 protected:
  // Runs while the handler still owns living forms. A test that deletes a form itself must take it
  // out of m_forms first, or this loop would touch freed memory.
  void TearDown() override {
    for (QRNForm* form : m_forms) form->SetEditorID("");
  }
  // The form gets its ID and editor ID before it is handed over, so the handler already sees both.
  // From AddForm on the handler owns it.
  QRNForm* Add(QRNForm* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    m_forms.push_back(form);
    return form;
  }
  // Loads but does not resolve: tests call InitItem themselves once every form that the record
  // names has been added. The check is an EXPECT because ASSERT cannot be used in a function that
  // returns a value.
  QRNPackage* Loaded(const std::string& chunks, uint32_t id, const char* editorID) {
    QRNPackage* package = LoaderPackage().release();
    EXPECT_TRUE(LoadPackage(*package, chunks, false, 40, id));
    return static_cast<QRNPackage*>(Add(package, id, editorID));
  }

  TemporaryWorkingFolder m_folder;
  DataHandlerScope m_handler{0x800};
  std::vector<QRNForm*> m_forms;  // owned by the data handler
};

std::string Head(const char* editorID) { return Layout(false).Chunk("EDID", Z(editorID)).Get(); }

// One idle in a package's idle collection (little-endian).
std::string Idles(uint32_t idle) {
  // The count in IDLC has to match the number of IDs in IDLA, here one.
  return Layout(false).Chunk("IDLF", Byte(0)).Chunk("IDLC", Byte(1)).Chunk("IDLT", Word(false, 0))
      .Chunk("IDLA", Word(false, idle)).Get();
}

}  // namespace

TEST_F(PackageForms, InitItemResolvesWhatItCanAndReportsTheRest) {
  Add(m_handler->CreateFormByType(kFormTypeCSTY), 0x8C0, "Brawler");
  // Also serves as the wrong kind of form: named as a combat style, 0x8C4 exists but is an idle,
  // and it is reported just like an ID that no form has.
  Add(m_handler->CreateFormByType(kFormTypeIDLE), 0x8C4, "Wave");
  const std::string none = Psdt(false, -1, -1, 0, -1, -1, 0);
  struct Case {
    const char* name;
    std::string chunks;
    const char* text;
    int category;
    // Where the count is 0, the text is cut short in most cases so that a report naming any form
    // would be caught, not only one with a particular ID.
    int count;
  };
  // Each record differs from a plain type 6 package in one respect. For the must-complete flag 0x4
  // the duration matters: type 4 with 0 minutes is reported, type 5 with 30 is not.
  const Case cases[] = {
      {"missing owner quest", Pkdt(false, 0, 6, 0, 2, 0, 0xFFFF, 0) + none + Layout(false).Chunk("QNAM", Word(false, 0x8C1)).Get() + Actions(false),
       "Could not find owner quest (000008C1) on package 'P' (00000A00).", int(WarningCategory::AI), 1},
      {"a combat style found", Pkdt(false, 0, 6, 0, 2, 0, 0xFFFF, 0) + none + Layout(false).Chunk("CNAM", Word(false, 0x8C0)).Get() + Actions(false),
       "Could not find combat style", -2, 0},
      {"a combat style that is an idle", Pkdt(false, 0, 6, 0, 2, 0, 0xFFFF, 0) + none + Layout(false).Chunk("CNAM", Word(false, 0x8C4)).Get() + Actions(false),
       "Could not find combat style (000008C4) on package 'P' (00000A00).", int(WarningCategory::Forms), 1},
      {"must-complete Sleep without duration", Pkdt(false, 0x4, 4, 0, 2, 0, 0xFFFF, 0) + none + Actions(false),
       "Package 'P' (00000A00) is marked as must complete but cannot be completed.", int(WarningCategory::Forms), 1},
      {"must-complete Wander of 30 minutes", Pkdt(false, 0x4, 5, 0, 2, 0, 0xFFFF, 0) + Psdt(false, -1, -1, 0, -1, -1, 30) + Actions(false),
       "is marked as must complete", -2, 0},
      {"idle found", Pkdt(false, 0, 6, 0, 2, 0, 0xFFFF, 0) + none + Actions(false, 0x8C4), "Unable to find Idle", -2, 0},
      {"idle missing", Pkdt(false, 0, 6, 0, 2, 0, 0xFFFF, 0) + none + Actions(false, 0x8C5),
       "Unable to find Idle (000008C5) on owner object \"P\".", int(WarningCategory::MasterFile), 1},
      {"collection idle found", Pkdt(false, 0, 6, 0, 2, 0, 0xFFFF, 0) + none + Idles(0x8C4) + Actions(false),
       "Unable to find Idle (000008C4)", -2, 0},
      {"collection idle missing", Pkdt(false, 0, 6, 0, 2, 0, 0xFFFF, 0) + none + Idles(0x8C7) + Actions(false),
       "Unable to find Idle (000008C7) on form 'P' (00000A00).", int(WarningCategory::MasterFile), 1},
      {"template that is an old-style package", Pkdt(false, 0, 18, 0, 2, 0, 0xFFFF, 0) + none + Pkcu(false, 1, 0xA01, 0) + Values(false, 0) + Actions(false),
       "QRNCustomPackageData::InitItem: template parent is an old-style package.", int(WarningCategory::AIPackages), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    QRNPackage* package = Loaded(Head("P") + c.chunks, 0xA00, "P");
    // Needed by the last case only, whose record names 0xA01 as its template. It is of type 5 and
    // so has no template data to build from. Adding it each time keeps the loop uniform.
    QRNPackage* wander = Loaded(Head("W") + Pkdt(false, 0, 5, 0, 2, 0, 0xFFFF, 0) + none + Actions(false), 0xA01, "W");
    package->InitItem();
    EXPECT_EQ(capture.Count(c.text, c.category), c.count);
    // A failed lookup does not stop the initialization: the package counts as initialized in the
    // reported cases too.
    EXPECT_TRUE(package->IsInitialized());
    // The next case takes the same IDs.
    for (QRNForm* form : {static_cast<QRNForm*>(package), static_cast<QRNForm*>(wander)}) {
      form->SetEditorID("");
      // The handler owns the form, so it has to give it up before the delete below; the entry in
      // m_forms goes for the sake of TearDown.
      m_handler->RemoveForm(kFormTypePACK, form);
      m_forms.erase(std::find(m_forms.begin(), m_forms.end(), form));
      delete form;
    }
  }
}

TEST_F(PackageForms, AResolvedIdleAndCombatStyleSaveTheirIDsAndAMissingOneIsDropped) {
  QRNForm* style = Add(m_handler->CreateFormByType(kFormTypeCSTY), 0x8C0, "Brawler");
  QRNPackage* package =
      Loaded(Head("P") + Pkdt(false, 0, 6, 0, 2, 0, 0xFFFF, 0) + Psdt(false, -1, -1, 0, -1, -1, 0) +
                 Layout(false).Chunk("CNAM", Word(false, 0x8C0)).Get() + Actions(false, 0x8C5),
             0xA00, "P");
  ReportCapture capture;
  package->InitItem();
  // InitItem has replaced the ID from CNAM with the form itself; on saving, the form's ID is
  // written again.
  EXPECT_EQ(package->GetCombatStyle(), style);
  // A lookup that fails clears the link, so the expected record below has an INAM of 0 although
  // 0x8C5 was loaded.
  EXPECT_EQ(package->GetEventAction(0).GetIdleID(), 0u);
  EXPECT_EQ(world_record_test::SavedSubRecords(*package),
            Head("P") + Pkdt(false, 0, 6, 0, 2, 0, 0xFFFF, 0) + Psdt(false, -1, -1, 0, -1, -1, 0) +
                Layout(false).Chunk("CNAM", Word(false, 0x8C0)).Get() + Actions(false));
  // Deleting the combat style clears it.
  package->RemoveFormReferences(style);
  EXPECT_EQ(package->GetCombatStyle(), nullptr);
}

TEST_F(PackageForms, ABuiltPackageTakesItsTreeAndNamesFromItsTemplate) {
  QRNPackage* templatePackage = Loaded(TemplateRecord(false), 0xA10, "SitTemplate");
  // Carries version 3, the same as the template. An older number would bring up the question
  // whether to update and a report, and the count at the end would not be about the tree alone.
  QRNPackage* built = Loaded(BuiltRecord(false, 0xA10, 3), 0xA11, "SitHere");
  ReportCapture capture;
  built->InitItem();
  // Only the built package was asked to initialize. It does so for its template as well, since it
  // depends on the template's names and tree.
  EXPECT_TRUE(templatePackage->IsInitialized());
  QRNCustomPackageData* data = built->GetCustomData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetTemplateParent(), templatePackage);
  // The same pointer, not an equal copy: the built package looks its tree up in the template, so
  // the template has to outlive such use.
  EXPECT_EQ(data->GetProcedureTree(), templatePackage->GetCustomData()->GetOwnTree());
  QXString name;
  EXPECT_TRUE(built->GetPackageDataName(0, name));
  EXPECT_STREQ(name.c_str(), "Sit");
  QXString path;
  built->GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "SitTemplate\\");
  EXPECT_EQ(capture.Count("QRNCustomPackageData::InitItem"), 0);
  // Saved again it still holds its values only.
  EXPECT_EQ(world_record_test::SavedSubRecords(*built), BuiltRecord(false, 0xA10, 3));
}

TEST_F(PackageForms, TemplatesNamingEachOtherAreCutWithOneReport) {
  const std::string head = Pkdt(false, 0, 19, 0, 2, 0, 0xFFFF, 0) + Psdt(false, -1, -1, 0, -1, -1, 0);
  // A names 0xA21 and B names 0xA20, so each is the other's template. Both have to be loaded
  // before the first InitItem, or the link would fail as not found instead of forming a loop.
  QRNPackage* first = Loaded(Head("A") + head + Pkcu(false, 1, 0xA21, 0) + Values(false, 0) + Actions(false), 0xA20, "A");
  QRNPackage* second = Loaded(Head("B") + head + Pkcu(false, 1, 0xA20, 0) + Values(false, 0) + Actions(false), 0xA21, "B");
  ReportCapture capture;
  first->InitItem();
  EXPECT_TRUE(second->IsInitialized());
  // Initializing A reaches B, which leads back to A. The loop is cut there, and one report is
  // enough for both packages.
  EXPECT_EQ(capture.Count("leads back to the package; the link is cleared.", int(WarningCategory::AIPackages)), 1);
  // The chain ends: asking for the tree returns.
  EXPECT_EQ(first->GetCustomData()->GetProcedureTree(), nullptr);
}

TEST_F(PackageForms, ACopyBackThatChangesATemplateUpdatesItsPackagesWithoutAsking) {
  QRNPackage* templatePackage = Loaded(TemplateRecord(false), 0xA10, "SitTemplate");
  QRNPackage* built = Loaded(BuiltRecord(false, 0xA10, 3), 0xA11, "SitHere");
  built->InitItem();
  // The message handler and its mode are shared by the whole test program, so the mode is noted
  // here and put back at the end.
  const bool batch = IsMessageHandlerBatchMode();
  InitMessageHandler(false, false, true, true, nullptr);
  // The handler made for this test; freed once the earlier mode is back.
  MessageHandler* handler = GetMessageHandler();
  int boxes = 0;
  // Stands in for the user: it counts each box and answers Yes. The count proves that the update
  // below happened without a question.
  Win32SetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT, void* context) {
    ++*static_cast<int*>(context);
    return IDYES;
  }, &boxes);
  // The dialog's working copy with a new interrupt override.
  // Made on the stack: leaves the form-ID map before it takes the template's ID.
  QRNPackage changed;
  changed.MakeTemporary();
  changed.CopyForm(templatePackage);
  ASSERT_EQ(changed.GetPackageType(), 19);
  changed.SetInterruptOverride(4);
  // The working copy differs from the template only in the override, 4 instead of 2. Copying it
  // back raises the version from 3 to 4 and carries override and version on to the built package.
  templatePackage->CopyForm(&changed);
  EXPECT_EQ(templatePackage->GetCustomData()->GetVersion(), 4);
  EXPECT_EQ(built->GetCustomData()->GetVersion(), 4);
  EXPECT_EQ(built->GetInterruptOverride(), 4);
  EXPECT_EQ(boxes, 0);
  // A built package found older at InitItem asks; No leaves it out of date with the report.
  QRNPackage* older = Loaded(BuiltRecord(false, 0xA10, 1), 0xA12, "Older");
  Win32SetMessageBoxHook([](HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
    ++*static_cast<int*>(context);
    EXPECT_STREQ(caption, "Continue?");
    EXPECT_STREQ(text, "Resolve changes to and check out templated package Older (00000A12)?");
    return IDNO;
  }, &boxes);
  {
    // Out of batch mode, as in the editor: a handler of its own receives the reports.
    struct Warnings : MessageHandler {
      Warnings() { InstallAssertionHandler(this); }
      ~Warnings() override { RemoveAssertionHandler(this); }
      int Warning(const char* text) override {
        // The text can be null, and trailing line breaks are cut so that the stored entries hold
        // the message alone.
        std::string line(text != nullptr ? text : "");
        while (!line.empty() && line.back() == '\n') line.pop_back();
        m_texts.push_back(line);
        return 0;
      }
      std::vector<std::string> m_texts;
    } warnings;
    older->InitItem();
    // Searched for within the entries and not compared with them, as the handler may receive the
    // message with other text around it.
    const std::string expected =
        " QRNCustomPackageData::InitItem: Package 'Older' (00000A12) version out of date with template 'SitTemplate' (00000A10)";
    EXPECT_EQ(std::count_if(warnings.m_texts.begin(), warnings.m_texts.end(),
                            [&](const std::string& text) { return text.find(expected) != std::string::npos; }),
              1);
  }
  // The counter runs on through the whole test: 0 after the copy back, 1 after No and 2 after Yes.
  EXPECT_EQ(boxes, 1);
  // After No the package keeps its version, so the next InitItem of such a package would ask
  // again.
  EXPECT_EQ(older->GetCustomData()->GetVersion(), 1);
  // Yes updates it.
  QRNPackage* oldest = Loaded(BuiltRecord(false, 0xA10, 0), 0xA13, "Oldest");
  Win32SetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT, void* context) {
    ++*static_cast<int*>(context);
    return IDYES;
  }, &boxes);
  oldest->InitItem();
  EXPECT_EQ(boxes, 2);
  EXPECT_EQ(oldest->GetCustomData()->GetVersion(), 4);
  // Removed before the test ends, since the hook's context is the address of the local counter.
  Win32SetMessageBoxHook(nullptr, nullptr);
  // The earlier mode is back; the handler that restoring it made goes too, so that none is left.
  InitMessageHandler(batch, false, true, true, nullptr);
  delete GetMessageHandler();
  delete handler;
}

TEST_F(PackageForms, ATemplateChecksInOnlyWithItsPackagesAndAskingPassesOverOthersStamps) {
  QRNPackage* templatePackage = Loaded(TemplateRecord(false), 0xA10, "SitTemplate");
  // Version 1 against 3 brings up one box at InitItem. It is answered No, which leaves the package
  // linked to the template but out of date, as the version control part needs it.
  QRNPackage* built = Loaded(BuiltRecord(false, 0xA10, 1), 0xA11, "SitHere");
  // Boxes are shown as in the editor and answered No (the first: the out-of-date package at InitItem).
  const bool batch = IsMessageHandlerBatchMode();
  InitMessageHandler(false, false, true, true, nullptr);
  MessageHandler* handler = GetMessageHandler();
  int boxes = 0;
  Win32SetMessageBoxHook([](HWND, LPCSTR, LPCSTR, UINT, void* context) {
    ++*static_cast<int*>(context);
    return IDNO;
  }, &boxes);
  built->InitItem();
  EXPECT_EQ(boxes, 1);
  // The template may be checked in only together with the package built from it.
  QRNFormList list;
  list.Add(templatePackage);
  // What else the template names goes with it (the record names a combat style and a quest).
  for (QRNForm* named : {templatePackage->GetCombatStyle(), templatePackage->GetOwnerQuest()}) {
    // Null is possible here, because neither 0x8C0 nor 0x8C1 has been added to the handler and a
    // failed lookup can leave no form.
    if (named != nullptr) list.Add(named);
  }
  // False although everything the template itself names is in the list: the package built from it
  // counts as well, even though the link runs from the package to the template.
  EXPECT_FALSE(templatePackage->CheckFormReferences(&list));
  QXString report;
  templatePackage->ReportFormReferences(&list, report);
  EXPECT_NE(std::string(report.c_str()).find("Templated package (00000A11) 'SitHere', "), std::string::npos)
      << report.c_str();
  list.Add(built);
  // Emptied so that the check after it sees only what the second call writes, not the entry for
  // 'SitHere' from the first.
  report = "";
  templatePackage->ReportFormReferences(&list, report);
  EXPECT_TRUE(templatePackage->CheckFormReferences(&list)) << report.c_str();
  EXPECT_EQ(std::string(report.c_str()).find("Templated package"), std::string::npos);

  // With version control: asking passes over a package the region system
  // holds without a box; the own check-out is asked about.
  const bool versionControl = QRNLoadSettings::bUseVersionControl.GetBool();
  {
    // Installed before the setting is switched on, so that nothing asks for version control
    // without a service behind it.
    FakeVersionControl services;
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    // The top byte of the stamp says who holds the form. 0xFF is not the current user, so the
    // update is refused silently and the count stays at 1.
    built->SetStamp(0xFF000000);
    EXPECT_FALSE(built->UpdateFromTemplate(templatePackage, true));
    EXPECT_EQ(boxes, 1);
    // The current user's number in the top byte makes it the user's own check-out. Now the box
    // appears, is answered No, and the update is refused for that reason; the version stays 1.
    built->SetStamp(uint32_t(services.GetCurrentUser()) << 24);
    EXPECT_FALSE(built->UpdateFromTemplate(templatePackage, true));
    EXPECT_EQ(boxes, 2);
    EXPECT_EQ(built->GetCustomData()->GetVersion(), 1);
  }
  Win32SetMessageBoxHook(nullptr, nullptr);
  // The setting is static and would otherwise carry over into later tests.
  QRNLoadSettings::bUseVersionControl.SetBool(versionControl);
  // The earlier mode is back; the handler that restoring it made goes too, so that none is left.
  InitMessageHandler(batch, false, true, true, nullptr);
  delete GetMessageHandler();
  delete handler;
}

TEST(PackageType, ChangingTheTypeBuildsWhatTheNewTypeNeeds) {
  QRNPackage package;  // made in the editor: built from a template
  // Outside a load the constructor picks type 18 and makes its template data at once;
  // LoaderPackage exists to get around this.
  EXPECT_EQ(package.GetPackageType(), 18);
  ASSERT_NE(package.GetCustomData(), nullptr);
  package.GetCustomData()->SetVersion(7);
  package.SetPackageType(19);
  ASSERT_NE(package.GetCustomData(), nullptr);
  // The 7 set before the change is gone: going from 18 to 19 makes new template data although both
  // types use it.
  EXPECT_EQ(package.GetCustomData()->GetVersion(), 0);
  package.SetPackageType(16);
  EXPECT_EQ(package.GetCustomData(), nullptr);
  EXPECT_NE(package.GetTarget(), nullptr);
  // Changing to type 16 also sets a package flag, so a type change is not limited to the parts the
  // package owns.
  EXPECT_NE(package.GetPackageFlags() & QRNPackage::kFlagWeaponDrawn, 0u);
  package.SetPackageType(4);
  // Type 4 works with a location and has no target. The target of type 16 is removed and not kept
  // aside, and changing back has to make a new one.
  EXPECT_EQ(package.GetTarget(), nullptr);
  EXPECT_NE(package.GetLocation(), nullptr);
  package.SetPackageType(16);
  EXPECT_NE(package.GetTarget(), nullptr);
  package.SetPackageType(3);
  ASSERT_NE(package.GetTarget(), nullptr);
  EXPECT_EQ(package.GetTarget()->GetKind(), PackageTarget::kObjectType);
  package.SetPackageType(17);
  // Type 17 is taken as type 0 here just as on load, so the package never reports 17.
  EXPECT_EQ(package.GetPackageType(), 0);
  QXString path;
  package.GetModelPath(path);
  // A package of type 0 has no template, and its path is the separator alone.
  EXPECT_STREQ(path.c_str(), "\\");
  QRNPackage fresh;
  fresh.GetModelPath(path);
  // A type 18 package that has no template yet has no editor ID to use as a folder, so a fixed
  // name is used.
  EXPECT_STREQ(path.c_str(), "Custom\\");
  EXPECT_STREQ(QRNPackage::GetTypeName(-1), "");
  EXPECT_STREQ(QRNPackage::GetTypeName(18), "组件");
  // A package made outside a load (type 18) that reads a typed record keeps no template data.
  QRNPackage editorMade;
  const std::string sleepRecord = Head("S") + Pkdt(false, 0, 4, 0, 2, 0, 0xFFFF, 0) +
                                  Psdt(false, -1, -1, 0, -1, -1, 60) + Actions(false);
  ASSERT_TRUE(LoadPackage(editorMade, sleepRecord, false));
  // The constructor had already made template data for type 18. The type read from PKDT must
  // remove it, or the saved record would gain chunks that a type 4 package does not have.
  EXPECT_EQ(editorMade.GetCustomData(), nullptr);
  EXPECT_EQ(world_record_test::SavedSubRecords(editorMade), sleepRecord);
}

namespace {

// Kind 3 with radius 512 in 12 bytes. The length is passed with the literal because of the zero
// bytes in it.
std::string DataLocation(bool big) {
  return Layout(big).Raw(std::string("\x03\x00\x00\x00", 4)).U32(0).U32(512).Get();
}
std::string AnyObjectTarget(bool big) {
  return Layout(big).Raw(std::string("\x02\x00\x00\x00", 4)).U32(11).U32(0).Get();
}

}  // namespace

TEST_P(PackageRecordBytes, TheOlderTypesReadTheirDataAndSaveItBackByteForByte) {
  const bool big = GetParam();
  const std::string head = Layout(big).Chunk("EDID", Z("Typed")).Get();
  const std::string schedule = Psdt(big, -1, -1, 0, -1, -1, 0);
  // This chunk is written twice in a record, before the schedule and again after the type's own
  // data, and both places must come back at the same position.
  const std::string pld2 = Layout(big).Chunk("PLD2", DataLocation(big)).Get();
  const std::string ptda = Layout(big).Chunk("PTDA", AnyObjectTarget(big)).Get();
  // PKDD: field of view, topic 0, the two options, two zeros, the second
  // float, tell as one unswapped byte and three zeros, the dialogue kind.
  const std::string pkdd = Layout(big).Chunk("PKDD", Layout(big).U32(world_record_test::Bits(90.0f)).U32(0).Get() +
                                                         Byte(1) + Byte(1) + std::string(2, '\0') +
                                                         Layout(big).U32(world_record_test::Bits(2.5f)).Get() + Byte(1) +
                                                         std::string(3, '\0') + Word(big, 2))
                               .Get();
  // PKW3: six bytes, three 16-bit counts, two float intervals, then the
  // weapon's form ID as files hold it in either byte order.
  const std::string pkw3 = Layout(big).Chunk("PKW3", Byte(1) + Byte(0) + Byte(1) + Byte(0) + Byte(1) + Byte(0) +
                                                         Layout(big).U16(3).U16(2).U16(9)
                                                             .U32(world_record_test::Bits(0.5f))
                                                             .U32(world_record_test::Bits(4.0f)).Get() +
                                                         Layout(false).U32(0x8D0).Get())
                               .Get();
  // The out field stays empty throughout: each record is its own expected result. The values of
  // the cases at index 2 and 3 are read again after the loop, so a case inserted before them
  // shifts those indices.
  const PackageBytesCase cases[] = {
      {"follow: distance and the data location around it",
       head + Pkdt(big, 0, 1, 0, 2, 0, 0xFFFF, 0) + pld2 + schedule + ptda +
           Layout(big).Chunk("PKFD", Word(big, world_record_test::Bits(256.5f))).Get() + pld2 + Actions(big),
       "", 40, 1},
      // The second byte goes back as read.
      {"patrol with both bytes set", head + Pkdt(big, 0, 13, 0, 2, 0, 0xFFFF, 0) +
                                         Layout(big).Chunk("PLDT", DataLocation(big)).Get() + schedule +
                                         Layout(big).Chunk("PKPT", Byte(1) + Byte(1)).Get() + Actions(big),
       "", 40, 13},
      {"dialogue", head + Pkdt(big, 0, 15, 0, 2, 0, 0xFFFF, 0) + pld2 + schedule + ptda + pkdd + pld2 + Actions(big), "",
       40, 15},
      {"use weapon with its own target", head + Pkdt(big, 0x800000, 16, 0, 2, 0, 0xFFFF, 0) + pld2 + schedule + ptda + pkw3 +
                                             Layout(big).Chunk("PT2A", AnyObjectTarget(big)).Get() + pld2 + Actions(big),
       "", 40, 16},
      {"an eat marker without a data location", head + Pkdt(big, 0, 3, 0, 2, 0, 0xFFFF, 0) + schedule + ptda +
                                                    Layout(big).Chunk("PKED", "").Get() + Actions(big),
       "", 40, 3},
  };
  for (const PackageBytesCase& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    auto package = LoaderPackage();
    ASSERT_TRUE(LoadPackage(*package, c.in, big));
    EXPECT_EQ(package->GetPackageType(), c.type);
    // Every type in the table has type data, including type 3, whose PKED chunk is an empty
    // marker.
    EXPECT_NE(package->GetTypeData(), nullptr);
    const std::string saved = world_record_test::SavedSubRecords(*package, big);
    EXPECT_TRUE(saved == c.in) << FirstDifference(saved, c.in);
  }
  // The values as read.
  auto dialogue = LoaderPackage();
  ASSERT_TRUE(LoadPackage(*dialogue, cases[2].in, big));
  auto* talk = dynamic_cast<QRNDialoguePackageData*>(dialogue->GetTypeData());
  ASSERT_NE(talk, nullptr);
  EXPECT_EQ(talk->GetFieldOfView(), 90.0f);
  EXPECT_TRUE(talk->GetNoHeadshot());
  EXPECT_TRUE(talk->GetTell());
  EXPECT_EQ(talk->GetDialogueKind(), 2u);
  ASSERT_NE(dialogue->GetDataLocation(), nullptr);
  // Radius 512 comes from the PLD2 chunk, which is kept apart from the package's own location.
  EXPECT_EQ(dialogue->GetDataLocation()->GetRadius(), 512);
  auto weapon = LoaderPackage();
  ASSERT_TRUE(LoadPackage(*weapon, cases[3].in, big));
  auto* fire = dynamic_cast<QRNUseWeaponPackageData*>(weapon->GetTypeData());
  ASSERT_NE(fire, nullptr);
  EXPECT_EQ(fire->m_burstCount, 3);
  // The three counts are written as 3, 2 and 9 and the intervals as 0.5 and 4, all different, so a
  // mix-up of neighbouring fields would show.
  EXPECT_EQ(fire->m_shotCountMax, 9);
  EXPECT_EQ(fire->m_intervalMax, 4.0f);
  // Written little-endian even in the big-endian record. A reader that swapped it would get
  // 0xD0080000 there and fail only for that order.
  EXPECT_EQ(fire->GetWeaponID(), 0x8D0u);
  EXPECT_NE(fire->GetTarget(), nullptr);
  EXPECT_EQ(weapon->GetSearchLocation(), weapon->GetDataLocation());
}

TEST_F(PackageForms, ADialogueTopicThatDoesNotExistIsReportedOnceAndDropped) {
  const std::string none = Psdt(false, -1, -1, 0, -1, -1, 0);
  // 0x8D1 names a topic that does not exist, while 0 means no topic at all and must stay silent.
  // Both end with a null topic and ID 0.
  for (uint32_t topic : {0x8D1u, 0u}) {
    SCOPED_TRACE(topic);
    ReportCapture capture;
    // The two words are followed by 16 zero bytes for the remaining fields, 24 in all, the same
    // size as the filled PKDD chunk above.
    const std::string pkdd = Layout(false).Chunk("PKDD", Layout(false).U32(world_record_test::Bits(100.0f)).U32(topic).Get() +
                                                               std::string(16, '\0')).Get();
    // Both packages stay in the handler until the test ends, so each needs an ID of its own.
    QRNPackage* package = Loaded(Head("Talk") + Pkdt(false, 0, 15, 0, 2, 0, 0xFFFF, 0) + none + pkdd + Actions(false),
                                 topic == 0 ? 0xA10 : 0xA11, "Talk");
    package->InitItem();
    EXPECT_EQ(capture.Count("Failed to find topic (000008D1) in init for dialogue package data on package 'Talk' (00000A11).",
                            int(WarningCategory::Forms)),
              topic == 0 ? 0 : 1);
    // Counted again by the start of the text, so that a second report with other wording after it
    // or in another category would be noticed.
    EXPECT_EQ(capture.Count("Failed to find topic"), topic == 0 ? 0 : 1);
    auto* data = dynamic_cast<QRNDialoguePackageData*>(package->GetTypeData());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->GetTopic(), nullptr);
    EXPECT_EQ(data->GetTopicID(), 0u);
  }
}

TEST(PackageTypeData, NewDataHasItsDefaultsAndComparesAsTheTypeSays) {
  QRNPackage package;
  package.SetPackageType(2);
  ASSERT_NE(package.GetOrCreateEscortData(), nullptr);
  // The default without any record. It equals the 200 in the PKE2 chunk of the escort record, so
  // that record alone would not show whether the value had been read.
  EXPECT_EQ(package.GetOrCreateEscortData()->GetDistance(), 200);
  package.SetPackageType(1);
  auto* follow = dynamic_cast<QRNFollowPackageData*>(package.GetTypeData());
  ASSERT_NE(follow, nullptr);
  EXPECT_EQ(follow->GetDistance(), 0.0f);
  // Asked for data of another type: an assertion and nothing made.
  {
    // Catches the assertions, of which there is one for each wrong request. The request returns
    // null, and the follow data has to remain the same object.
    ReportCapture capture;
    EXPECT_EQ(package.GetOrCreatePatrolData(), nullptr);
    EXPECT_EQ(package.GetOrCreateUseWeaponData(), nullptr);
    EXPECT_EQ(package.GetOrCreateEscortData(), nullptr);
    EXPECT_EQ(capture.Count("Package type must be patrol to get or create patrol data"), 1);
    EXPECT_EQ(package.GetTypeData(), follow);
  }
  // Dialogue setters reach only dialogue packages.
  package.SetDialogueTell(true);
  // The setter does nothing for a package of another type; in particular it does not replace the
  // follow data with dialogue data.
  EXPECT_EQ(package.GetTypeData(), follow);
  package.SetPackageType(15);
  package.SetDialogueTell(true);
  package.SetDialogueFieldOfView(45.0f);
  package.SetDialogueNoTargetControl(true);
  auto* talk = dynamic_cast<QRNDialoguePackageData*>(package.GetTypeData());
  ASSERT_NE(talk, nullptr);
  EXPECT_TRUE(talk->GetTell());
  EXPECT_EQ(talk->GetFieldOfView(), 45.0f);
  EXPECT_TRUE(talk->GetNoTargetControl());

  const uint8_t patrolA[2] = {1, 1};
  const uint8_t patrolB[2] = {1, 0};
  QRNPatrolPackageData first(patrolA, 2);
  QRNPatrolPackageData second(patrolB, 2);
  // The two differ in the second byte only, which therefore counts in the comparison although the
  // type mainly carries it along.
  EXPECT_TRUE(first.IsDifferent(&second));
  second.CopyData(&first, nullptr);
  EXPECT_FALSE(first.IsDifferent(&second));
  // Data of another type is always different; the comparison has to check the type before it looks
  // at any field.
  EXPECT_TRUE(first.IsDifferent(talk));

  QRNUseWeaponPackageData a;
  QRNUseWeaponPackageData b;
  // Intervals are compared with a tolerance: against the default in a, 1.005 still counts as equal
  // and 1.02 does not. An edit smaller than that goes unnoticed.
  b.m_intervalMin = 1.005f;
  EXPECT_FALSE(a.IsDifferent(&b));
  b.m_intervalMin = 1.02f;
  EXPECT_TRUE(a.IsDifferent(&b));
}

// The answer is a pointer to an existing location and not a copy, or null for types that do not
// search. Type 4 gives null although it has a package location, and type 1 although a data
// location was set.
TEST(PackageTypeData, TheSearchLocationIsThePackagesOrTheDatasAsTheTypeSays) {
  struct Case {
    int8_t type;
    bool packageLocation;
    bool dataLocation;
  };
  const Case cases[] = {{0, true, false}, {12, true, false}, {2, false, true}, {3, false, true},
                        {8, false, true}, {16, false, true}, {1, false, false}, {4, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.type));
    QRNPackage package;
    package.SetPackageType(c.type);
    PackageLocation location;
    // A radius that marks this location, so the check below can tell that the data location is the
    // one set here and not a default.
    location.SetRadius(77);
    package.SetDataLocation(&location);
    PackageLocation* search = package.GetSearchLocation();
    if (c.packageLocation) {
      EXPECT_EQ(search, package.GetLocation());
    } else if (c.dataLocation) {
      ASSERT_NE(search, nullptr);
      EXPECT_EQ(search, package.GetDataLocation());
      EXPECT_EQ(search->GetRadius(), 77);
      // The test never sets this option itself; it comes with the data location's use as a search
      // location.
      EXPECT_NE(search->GetOptions() & PackageLocation::kOptionAllowPackageLocation, 0u);
    } else {
      EXPECT_EQ(search, nullptr);
    }
  }
}

TEST(PackageSort, ListsSortByIDOrTextEitherWayWithNullLast) {
  QRNPackage sleep;
  sleep.SetFormID(0x902, false);
  sleep.SetPackageType(4);
  QRNPackage find;
  find.SetFormID(0x901, false);
  find.SetPackageType(0);
  struct Case {
    const QRNPackage* a;
    const QRNPackage* b;
    int32_t column;
    int expected;
  };
  // A positive column sorts upwards and a negative one downwards: ID 0x902 against 0x901 gives 1
  // for column 2 and -1 for column -2. Null does not follow the sign, and comes last either way.
  const Case cases[] = {
      {&sleep, &find, 2, 1},   {&sleep, &find, -2, -1}, {&sleep, &find, 3, 1}, {&sleep, &find, -3, -1},
      {nullptr, &find, 2, 1},  {nullptr, &find, -2, 1}, {&find, nullptr, -3, -1}, {&find, &find, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column);
    EXPECT_EQ(QRNPackage::ComparePackagesForSort(c.a, c.b, c.column), c.expected);
  }
}

TEST(PackageDeepTree, APluginWithATreeNestedPastTheBoundLoadsWarnsOnceAndKeepsTheRecord) {
  // 30,000 Sequences each holding the next, a Done procedure at the bottom
  // (about 1.17 MB of tree), then the value names and the event actions.
  constexpr uint32_t kLevels = 30000;
  std::string tree;
  // A level takes 39 bytes: 15 for ANAM, 10 for CITC and 14 for PRCB, each with its 6-byte chunk
  // header. Reserving 40 a level, plus room for the procedure, avoids regrowing the string.
  tree.reserve(kLevels * 40 + 64);
  // The 1 in PRCB is the number of children. There is no closing chunk, so the item that follows
  // in the file is the child.
  const std::string sequence = Layout(false).Chunk("ANAM", Z("Sequence")).Chunk("CITC", Word(false, 0)).Get() +
                               Layout(false).Chunk("PRCB", Layout(false).U32(1).U32(0).Get()).Get();
  // Plain repetition therefore nests: every copy becomes the only child of the one before it.
  for (uint32_t i = 0; i < kLevels; ++i) tree += sequence;
  tree += Layout(false).Chunk("ANAM", Z("Procedure")).Chunk("CITC", Word(false, 0)).Chunk("PNAM", Z("Done"))
              .Chunk("FNAM", Word(false, 0)).Get();
  // Placed after the tree, so these names are found only if the reader also steps over the levels
  // it does not build.
  const std::string names = Layout(false).Chunk("UNAM", Byte(0)).Chunk("BNAM", Z("Sit")).Chunk("PNAM", Word(false, 1)).Get();
  const std::string body = Pkdt(false, 0, 19, 0, 2, 0, 0xFFFF, 0) + Psdt(false, -1, -1, 0, -1, -1, 0) +
                           Pkcu(false, 1, 0, 3) + Values(false, 1) + tree + names + Actions(false, 0, 1, 0x4F4C4548u);

  LoadCapture capture;
  DataFolderScope data;
  // Goes through a whole data file and the regular load, not LoadPackage. The editor ID is passed
  // separately and is not part of body.
  data.WriteFile("Deep.qdm", BuildDataFile(true, {}, {{"PACK", 0x900, "DeepTree", 0, body}}));
  data.Select({"Deep.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));

  auto* package = dynamic_cast<QRNPackage*>(QRNForm::LookupByID(0x900));
  ASSERT_NE(package, nullptr);
  EXPECT_STREQ(package->GetEditorID(), "DeepTree");
  EXPECT_EQ(capture.Count("Package (00000900) in file 'Deep.qdm' nests its procedure tree deeper than 256 levels",
                          int(WarningCategory::MasterFile)),
            1);
  // The tree holds the levels down to the bound; what follows it is read in place.
  QRNCustomPackageData* custom = package->GetCustomData();
  ASSERT_NE(custom, nullptr);
  // Follows the first child down from the root and counts the items, the root as 1. It ends at an
  // item that is no branch or at a branch without a child.
  uint32_t depth = 0;
  for (const IProcedureTreeItem* item = custom->GetOwnTree(); item != nullptr;) {
    ++depth;
    const auto* branch = dynamic_cast<const VLTProcedureTreeBranch*>(item);
    item = branch != nullptr ? branch->GetChild(0) : nullptr;
  }
  EXPECT_EQ(depth, kMaxProcedureTreeDepth);
  EXPECT_STREQ(custom->GetDescriptions()->GetName(0), "Sit");
  EXPECT_EQ(package->GetEventAction(0).GetTopic().m_value, 0x4F4C4548u);
  // The record saves back as it was read, the whole tree with it, also after
  // the dialog's working copy comes back unchanged. (Compared as truths: the
  // strings are a megabyte long.)
  const auto tail = [&](QRNPackage& form) {
    // The saved record starts with chunks that body does not contain, so only its last body.size()
    // bytes are compared. A shorter record is returned whole, since the subtraction would wrap
    // around.
    const std::string saved = world_record_test::SavedSubRecords(form, false);
    return saved.size() >= body.size() ? saved.substr(saved.size() - body.size()) : saved;
  };
  // The tree in memory stops at the bound, so the deeper levels can come only from what the
  // package kept of the record as read.
  EXPECT_TRUE(tail(*package) == body);
  auto copy = LoaderPackage();
  // Called before CopyForm, so the working copy does not take the loaded package's place in the
  // form-ID map when it receives its ID.
  copy->MakeTemporary();
  copy->CopyForm(package);
  ASSERT_NE(copy->GetCustomData(), nullptr);
  ASSERT_NE(copy->GetCustomData()->GetOwnTree(), nullptr);
  // Compares the bounded trees, which are at most kMaxProcedureTreeDepth deep; the copy has to
  // bring over everything that was built.
  EXPECT_FALSE(copy->GetCustomData()->GetOwnTree()->IsDifferent(custom->GetOwnTree()));
  package->CopyForm(copy.get());  // OK without a change: still saved as read
  EXPECT_TRUE(tail(*package) == body);
  // A change is saved, with a warning that the items past the bound go.
  copy->SetPackageFlags(copy->GetPackageFlags() ^ 0x4);
  package->CopyForm(copy.get());
  // Once a flag has changed, the record as read no longer matches the package. It is written from
  // the fields and the bounded tree instead, and the warning says what is lost by that.
  EXPECT_EQ(capture.Count("was changed: the procedure tree items nested deeper than 256 levels",
                          int(WarningCategory::MasterFile)),
            1);
  // Only the smaller size is checked: without the levels past the bound, even the whole record
  // with its editor ID is shorter than body.
  EXPECT_LT(world_record_test::SavedSubRecords(*package, false).size(), body.size());
}
