// Packages (PACK): the record read and written back byte for byte in both
// byte orders (templates with their tree and names, built packages with
// their values only, typed packages with their data kept, the older PKDT
// layout, type 17, no PKDT), the references resolved after the load, the
// type changes and the folders of the Object Window.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/AI/QRNCustomPackageData.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/AI/PackageDataInfoList.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

std::string Z(const char* text) { return std::string(text) + std::string(1, '\0'); }
std::string Word(bool big, uint32_t value) { return Layout(big).U32(value).Get(); }
std::string Byte(uint8_t value) { return std::string(1, char(value)); }

std::string Pkdt(bool big, uint32_t flags, int8_t type, uint8_t interruptOverride, uint8_t speed, uint8_t reserved,
                 uint16_t interruptFlags, uint16_t typeFlags) {
  return Layout(big).Chunk("PKDT", Layout(big).U32(flags).Get() + Byte(uint8_t(type)) + Byte(interruptOverride) +
                                       Byte(speed) + Byte(reserved) + Layout(big).U16(interruptFlags).U16(typeFlags).Get())
      .Get();
}

std::string Psdt(bool big, int8_t month, int8_t day, int8_t date, int8_t hour, int8_t minute, int32_t duration) {
  return Layout(big).Chunk("PSDT", Byte(uint8_t(month)) + Byte(uint8_t(day)) + Byte(uint8_t(date)) + Byte(uint8_t(hour)) +
                                       Byte(uint8_t(minute)) + std::string(3, '\0') + Word(big, uint32_t(duration)))
      .Get();
}

// GetIsID (72) == 1 of form.
std::string GetIsIDItem(bool big, uint32_t form) {
  return Layout(big)
      .Raw(std::string(4, '\0')).U32(world_record_test::Bits(1.0f)).U16(72).U16(0).U32(form).U32(0).U32(0).U32(0)
      .U32(0xFFFFFFFFu)
      .Get();
}

std::string Actions(bool big, uint32_t beginIdle = 0, uint8_t beginKind = 0, uint32_t beginTopic = 0) {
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

std::string Pkcu(bool big, uint32_t count, uint32_t templateID, uint32_t version) {
  return Layout(big).Chunk("PKCU", Layout(big).U32(count).U32(templateID).U32(version).Get()).Get();
}

// A tree of one Done procedure, then the value's name and public flag.
std::string TreeAndNames(bool big) {
  return Layout(big).Chunk("ANAM", Z("Procedure")).Chunk("CITC", Word(big, 0)).Chunk("PNAM", Z("Done"))
             .Chunk("FNAM", Word(big, 0)).Get() +
         Layout(big).Chunk("UNAM", Byte(0)).Chunk("BNAM", Z("Sit")).Chunk("PNAM", Word(big, 1)).Get();
}

std::string TemplateRecord(bool big) {
  return Layout(big).Chunk("EDID", Z("SitTemplate")).Get() + Pkdt(big, 0x2000206, 19, 2, 3, 0x5A, 0x1234, 0) +
         Psdt(big, 2, 9, 14, 8, 30, 120) + Layout(big).Chunk("CTDA", GetIsIDItem(big, 0x8C9)).Get() +
         Layout(big).Chunk("CNAM", Word(big, 0x8C0)).Chunk("QNAM", Word(big, 0x8C1)).Get() + Pkcu(big, 1, 0, 3) +
         Values(big, 1) + TreeAndNames(big) + Actions(big, 0x8C2, 1, 0x4F4C4548u);
}

std::string BuiltRecord(bool big, uint32_t templateID, uint32_t version, uint8_t value = 0) {
  return Layout(big).Chunk("EDID", Z("SitHere")).Get() + Pkdt(big, 0, 18, 0, 2, 0, 0xFFFF, 0) +
         Psdt(big, -1, -1, 0, -1, -1, 0) + Pkcu(big, 1, templateID, version) + Values(big, value) + Actions(big);
}

// Escort (2): the data location written before and after the escort data.
std::string EscortRecord(bool big) {
  const std::string location = Layout(big).Raw(std::string("\x03\x00\x00\x00", 4)).U32(0).U32(512).Get();
  return Layout(big).Chunk("EDID", Z("EscortMe")).Get() + Pkdt(big, 0x8, 2, 0, 2, 0, 0xFFFF, 0x700) +
         Layout(big).Chunk("PLDT", location).Chunk("PLD2", location).Get() + Psdt(big, -1, -1, 0, -1, -1, 60) +
         Layout(big).Chunk("PTDA", Layout(big).Raw(std::string("\x02\x00\x00\x00", 4)).U32(11).U32(0).Get()).Get() +
         Layout(big).Chunk("IDLF", Byte(0)).Chunk("IDLC", Byte(1)).Chunk("IDLT", Word(big, 0x41200000)).Get() +
         Layout(big).Chunk("PKE2", Word(big, 200)).Chunk("PLD2", location).Get() + Actions(big);
}

// Loads chunks as one PACK record of formVersion into a package made as the data handler makes it.
bool LoadPackage(QRNPackage& package, const std::string& chunks, bool big, uint16_t formVersion = 40,
                 uint32_t formID = 0x990) {
  TemporaryWorkingFolder folder;
  std::filesystem::create_directories(folder.GetPath() / "Data");
  folder.Write("Data/Package.qdp", Layout(big).Sig("PACK").U32(uint32_t(chunks.size())).U32(0).U32(formID).U32(0)
                                       .U16(formVersion).U16(0).Raw(chunks).Get());
  QRNFile file("Package.qdp");
  if (!file.OpenForRead()) return false;
  file.SetNeedsByteSwap(big);
  if (!file.ReadNextRecord()) return false;
  const bool loaded = package.Load(&file);
  while (package.GetFile(-1) == &file) package.AddFile(nullptr);
  file.CloseQRN();
  return loaded;
}

// A package as the loader makes it: no type until its PKDT.
std::unique_ptr<QRNPackage> LoaderPackage() {
  FormThreadMarks::Get().m_busy = true;
  auto package = std::make_unique<QRNPackage>();
  FormThreadMarks::Get().m_busy = false;
  return package;
}

struct PackageBytesCase {
  const char* name;
  std::string in;
  std::string out;
  uint16_t formVersion;
  int8_t type;
};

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
    auto package = LoaderPackage();
    ASSERT_TRUE(LoadPackage(*package, c.in, big, c.formVersion));
    EXPECT_EQ(package->GetPackageType(), c.type);
    const std::string saved = world_record_test::SavedSubRecords(*package, big);
    EXPECT_TRUE(saved == c.out) << FirstDifference(saved, c.out);
  }
}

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
  EXPECT_EQ(package->GetEventAction(0).GetIdleID(), 0x8C2u);
  EXPECT_EQ(package->GetEventAction(0).GetTopic().m_kind, TopicOrSubtype::kSubtype);
  EXPECT_EQ(package->GetEventAction(0).GetTopic().m_value, 0x4F4C4548u);
  QXString name;
  EXPECT_TRUE(package->GetPackageDataName(0, name));
  EXPECT_STREQ(name.c_str(), "Sit");
  QXString path;
  package->GetModelPath(path);
  EXPECT_STREQ(path.c_str(), "SitTemplate\\");
  EXPECT_STREQ(package->GetObjectTypeName(), "Package Template");
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, PackageRecordBytes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });
