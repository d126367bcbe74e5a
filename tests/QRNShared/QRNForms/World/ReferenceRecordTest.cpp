// References in the children groups of their cells: every reference record
// type loads into a reference of type 61 and saves back with the signature
// its base object gives, byte for byte; a deleted reference of a master keeps
// its base; bad sub-records are reported and the rest loads; the scale,
// persistence and lock rules.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraStartingPosition.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/ProjectileTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

constexpr uint32_t kFlagPersistent = 0x400;
constexpr uint32_t kFlagDeleted = 0x20;

std::string Position(FixtureBuilder& b, float x, float y, float z, float angleZ = 0.0f) {
  return b.Sub().U32(b.Bits(x)).U32(b.Bits(y)).U32(b.Bits(z)).U32(0).U32(0).U32(b.Bits(angleZ)).Get();
}

// A file of the fixture builder's layout, a master (header flag 1) or a
// plugin of the named masters.
std::string FileWithMasters(bool master, const std::vector<std::pair<std::string, uint64_t>>& masters,
                            uint32_t records, const std::string& body) {
  Layout header(false);
  header.Sig("HEDR").U16(12).U32(QRNFile::kHeaderVersionBits).U32(records + 1).U32(0x900);
  header.Chunk("CNAM", std::string("Fixture", 8));
  for (const auto& [name, size] : masters) {
    header.Chunk("MAST", name + std::string(1, '\0'));
    header.Sig("DATA").U16(8).U32(uint32_t(size)).U32(uint32_t(size >> 32));
  }
  header.Sig("INTV").U16(4).U32(1);
  const std::string data = header.Get();
  return Layout(false).Sig("QRN4").U32(uint32_t(data.size())).U32(master ? 1 : 0).U32(0).U32(0).U16(40).U16(0).Get() +
         data + body;
}

// The records and group headers after the file's header record.
std::vector<std::string> BodyEntries(const std::string& file) {
  std::vector<std::string> entries;
  size_t offset = 24 + QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(file.data() + 4), false);
  while (offset + 24 <= file.size()) {
    const bool group = file.compare(offset, 4, "GRUP") == 0;
    const uint32_t size = QRNRecordBuffer::GetUInt32(reinterpret_cast<const uint8_t*>(file.data() + offset + 4), false);
    const size_t length = group ? 24 : 24 + size_t(size);
    entries.push_back(file.substr(offset, length));
    offset += length;
  }
  return entries;
}

// Writes the record as Data\<file name> and reads it into reference (the
// file must outlive the reference, which keeps it in its file list).
bool LoadRecord(DataFolderScope& data, QRNFile& file, const std::string& record, QRNObjectREFR& reference) {
  data.WriteFile(file.GetFileName(), record);
  file.SetLoadIndex(0);  // the first file of the load order: IDs of file byte 0 are its own
  if (!file.OpenForRead()) {
    ADD_FAILURE() << "open";
    return false;
  }
  if (!file.ReadNextRecord()) {
    ADD_FAILURE() << "read";
    return false;
  }
  const bool loaded = reference.Load(&file);
  file.CloseQRN();
  return loaded;
}

struct SignatureCase {
  const char* baseSignature;
  uint32_t dataWord;  // the base's DATA word (a projectile's type bits), 0 for none
  const char* recordSignature;
  uint8_t recordType;
};

}  // namespace

// The base object decides the record type of every reference; all of them
// load as type 61 and the file comes back as it was.
TEST(ReferenceRecord, TheBaseObjectGivesTheRecordSignatureAndTheFileComesBackByteForByte) {
  const SignatureCase cases[] = {
      {"NPC_", 0, "ACHR", kFormTypeACHR},     {"PROJ", 0x10000, "PMIS", kFormTypePMIS},
      {"PROJ", 0x20000, "PGRE", kFormTypePGRE}, {"PROJ", 0x40000, "PBEA", kFormTypePBEA},
      {"PROJ", 0x80000, "PFLA", kFormTypePFLA}, {"PROJ", 0x100000, "PCON", kFormTypePCON},
      {"PROJ", 0x200000, "PBAR", kFormTypePBAR}, {"PROJ", 0x400000 | 0x3, "PARW", kFormTypePARW},
      {"PROJ", 0, "REFR", kFormTypeREFR},      {"PROJ", 0x30000, "REFR", kFormTypeREFR},
      {"HAZD", 0, "PHZD", kFormTypePHZD},      {"STAT", 0, "REFR", kFormTypeREFR},
  };
  YesCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  std::string ordered;
  {
    // Bases 0x900 + i in the top groups of their types, in form-type order
    // (STAT, NPC_, PROJ, HAZD); references 0x940 + i in one interior cell.
    FixtureBuilder o(false);
    auto baseRecord = [&](size_t i) {
      const SignatureCase& row = cases[i];
      char signature[5] = {};
      std::string(row.baseSignature).copy(signature, 4);
      // A projectile is written in its own layout, its type bits in the first DATA word (none: no type).
      std::vector<uint32_t> projectileWords = DefaultProjectileWords();
      projectileWords[0] = row.dataWord;
      const bool projectile = std::string(row.baseSignature) == "PROJ";
      const std::string body = o.Text("EDID", "Base" + std::to_string(i)) +
                               (projectile ? ProjectileBody(o, projectileWords) : "") +
                               (!projectile && row.dataWord != 0
                                    ? o.Sub().Chunk("DATA", o.Sub().U32(row.dataWord).U32(0).Get()).Get()
                                    : "") +
                               (std::string(row.baseSignature) == "STAT" ? FreshStaticSubRecords(o) : "") +
                               (std::string(row.baseSignature) == "NPC_" ? FreshNPCSubRecords(o) : "") +
                               (std::string(row.baseSignature) == "HAZD" ? FreshHazardSubRecords(o) : "");
      return o.Record(reinterpret_cast<const char(&)[5]>(signature), uint32_t(0x900 + i), body,
                      std::string(row.baseSignature) == "NPC_" ? kNPCNoHealthRecordFlag : 0);
    };
    std::string projectiles;
    for (size_t i = 1; i <= 9; ++i) projectiles += baseRecord(i);
    std::string children;
    for (size_t i = 0; i < std::size(cases); ++i) {
      char recordSignature[5] = {};
      std::string(cases[i].recordSignature).copy(recordSignature, 4);
      children += o.Record(reinterpret_cast<const char(&)[5]>(recordSignature), uint32_t(0x940 + i),
                           o.Sub().Chunk("NAME", o.Sub().U32(uint32_t(0x900 + i)).Get()).Get() +
                               o.Sub().Chunk("DATA", Position(o, float(i), 2.0f, 3.0f)).Get());
    }
    // 0x805: block 2053 % 10 = 3, sub-block (2053 % 100) / 10 = 5.
    ordered = o.Group(0, CodeOf("STAT"), baseRecord(11)) + o.Group(0, CodeOf("NPC_"), baseRecord(0)) +
              o.Group(0, CodeOf("PROJ"), projectiles) + o.Group(0, CodeOf("HAZD"), baseRecord(10)) +
              o.Group(0, CodeOf("CELL"),
                      o.Group(2, 3, o.Group(3, 5, InteriorCellRecord(o, 0x805, "Hall") + o.Group(6, 0x805, o.Group(9, 0x805, children)))));
    const std::string fixture = o.File(ordered);
    data.WriteFile("Types.qdp", fixture);
    data.Select({}, "Types.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    for (size_t i = 0; i < std::size(cases); ++i) {
      QRNForm* form = QRNForm::LookupByID(uint32_t(0x940 + i));
      ASSERT_NE(form, nullptr) << i;
      QRNObjectREFR* reference = form->AsReference();
      ASSERT_NE(reference, nullptr) << i;
      EXPECT_EQ(reference->GetFormTypeByte(), kFormTypeREFR) << i;
      EXPECT_EQ(reference->GetFormType(), cases[i].recordType) << cases[i].recordSignature << " " << i;
      EXPECT_EQ(reference->GetBaseObject(), QRNForm::LookupByID(uint32_t(0x900 + i))) << i;
      EXPECT_EQ(reference->GetPosition().x, float(i));
    }
    ASSERT_TRUE(data->Save(nullptr));
    EXPECT_TRUE(data.ReadFile("Types.qdp") == fixture);
    EXPECT_TRUE(capture.Questions().empty());
  }
}

// The cell's children: persistent references (one with an editor ID and a
// scale), then the navmesh and the temporary references; a deleted reference
// of the master saves as its header and NAME and keeps the master's base.
TEST(ReferenceRecord, ChildrenOfACellAndADeletedReferenceOfTheMasterComeBackByteForByte) {
  YesCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  FixtureBuilder m(false);
  const std::string masterCells =
      m.Group(0, CodeOf("STAT"), m.Record("STAT", 0x800, m.Text("EDID", "Rock"))) +
      m.Group(0, CodeOf("CELL"),
              m.Group(2, 9, m.Group(3, 4, InteriorCellRecord(m, 0x801, "Cave") +
                                              m.Group(6, 0x801, m.Group(9, 0x801,
                                                                         m.Record("REFR", 0x802,
                                                                                  m.Sub().Chunk("NAME", m.Sub().U32(0x800).Get()).Get() +
                                                                                      m.Sub().Chunk("DATA", Position(m, 1, 2, 3)).Get()))))));
  const std::string master = FileWithMasters(true, {}, 9, masterCells);
  data.WriteFile("Base.qdm", master, 20);

  FixtureBuilder p(false);
  const std::string persistent =
      p.Record("REFR", 0x01000900,
               p.Text("EDID", "BigRock") + p.Sub().Chunk("NAME", p.Sub().U32(0x800).Get()).Get() +
                   p.Sub().Chunk("XSCL", p.Sub().U32(p.Bits(1.5f)).Get()).Get() +
                   p.Sub().Chunk("DATA", Position(p, 10, 20, 30, 1.25f)).Get(),
               kFlagPersistent);
  const std::string temporary =
      p.Record("NAVM", 0x01000903, p.Sub().Chunk("NVNM", std::string(16, '\x07')).Get()) +
      p.Record("REFR", 0x802, p.Sub().Chunk("NAME", p.Sub().U32(0x800).Get()).Get(), kFlagDeleted) +
      p.Record("ACHR", 0x01000901, p.Sub().Chunk("NAME", p.Sub().U32(0x01000904).Get()).Get() +
                                       p.Sub().Chunk("DATA", Position(p, -1, -2, -3)).Get()) +
      p.Record("REFR", 0x01000902, p.Sub().Chunk("NAME", p.Sub().U32(0x800).Get()).Get() +
                                       p.Sub().Chunk("DATA", Position(p, 4, 5, 6)).Get());
  const std::string pluginBody =
      p.Group(0, CodeOf("NPC_"), p.Record("NPC_", 0x01000904, p.Text("EDID", "Hermit") + FreshNPCSubRecords(p), kNPCNoHealthRecordFlag)) +
      p.Group(0, CodeOf("CELL"),
              p.Group(2, 9, p.Group(3, 4, InteriorCellRecord(p, 0x801, "Cave") +
                                              p.Group(6, 0x801, p.Group(8, 0x801, persistent) + p.Group(9, 0x801, temporary)))));
  const std::string plugin = FileWithMasters(false, {{"Base.qdm", master.size()}}, 14, pluginBody);
  data.WriteFile("Mod.qdp", plugin, 10);
  data.Select({"Base.qdm"}, "Mod.qdp");
  ASSERT_TRUE(data->LoadFiles(false));

  auto* cell = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x801));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetReferenceCount(), 4u);
  EXPECT_EQ(cell->GetNavMeshCount(), 1u);
  QRNObjectREFR* deleted = QRNForm::LookupByID(0x802)->AsReference();
  ASSERT_NE(deleted, nullptr);
  EXPECT_TRUE(deleted->IsDeleted());
  EXPECT_EQ(deleted->GetBaseObject(), QRNForm::LookupByID(0x800));
  EXPECT_EQ(deleted->GetPosition().x, 1.0f);  // the master's position stays
  QRNObjectREFR* big = QRNForm::LookupByID(0x01000900)->AsReference();
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->GetScalePercent(), 150u);
  EXPECT_EQ(big->GetAngle().z, 1.25f);
  EXPECT_EQ(QRNForm::LookupByID(0x01000901)->GetFormType(), kFormTypeACHR);
  EXPECT_EQ(capture.Count("abnormally terminated"), 0);

  ASSERT_TRUE(data->Save(nullptr));
  const std::vector<std::string> expected = BodyEntries(plugin);
  const std::vector<std::string> written = BodyEntries(data.ReadFile("Mod.qdp"));
  ASSERT_EQ(written.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(written[i], expected[i]) << "entry " << i;

  // Loaded again, the deleted reference still has the master's base.
  ASSERT_TRUE(data->LoadFiles(false));
  deleted = QRNForm::LookupByID(0x802)->AsReference();
  ASSERT_NE(deleted, nullptr);
  EXPECT_EQ(deleted->GetBaseObject(), QRNForm::LookupByID(0x800));
  EXPECT_TRUE(capture.Questions().empty()) << capture.Questions().front();
}

TEST(ReferenceRecord, XsclLoadsAsAPercentAndAFactorGivingNoPercentWarnsAndLoads100) {
  struct Case {
    float factor;
    uint16_t percent;
    bool warns;
  };
  const Case cases[] = {{1.5f, 150, false},
                        {20.0f, 2000, false},
                        {0.0f, 100, true},
                        {std::numeric_limits<float>::quiet_NaN(), 100, true},
                        {std::numeric_limits<float>::infinity(), 100, true},
                        {-1.0f, 100, true},
                        {700.0f, 100, true}};
  DataFolderScope data;
  QRNBoundObject rock(kFormTypeSTAT);
  rock.SetFormID(0x900, false);
  for (const Case& row : cases) {
    ReportCapture capture;
    FixtureBuilder b(false);
    const std::string record = b.Record("REFR", 0x901,
                                        b.Sub().Chunk("NAME", b.Sub().U32(0x900).Get()).Get() +
                                            b.Sub().Chunk("XSCL", b.Sub().U32(b.Bits(row.factor)).Get()).Get() +
                                            b.Sub().Chunk("DATA", Position(b, 1, 2, 3)).Get());
    QRNFile file("Scale.qdp");
    QRNObjectREFR reference;
    EXPECT_TRUE(LoadRecord(data, file, record, reference)) << row.factor;
    EXPECT_EQ(reference.GetScalePercent(), row.percent) << row.factor;
    EXPECT_EQ(capture.Count("gives no percent from 1 to 65535"), row.warns ? 1 : 0) << row.factor;
    EXPECT_EQ(capture.Count("Scale mismatch"), 0) << row.factor;
    EXPECT_EQ(reference.GetPosition().z, 3.0f);
  }
}

TEST(ReferenceRecord, BadSubRecordsAreReportedAndTheRestLoads) {
  DataFolderScope data;
  QRNBoundObject rock(kFormTypeSTAT);
  rock.SetFormID(0x900, false);
  QRNBoundObject levelled(kFormTypeLVLN);
  levelled.SetFormID(0x902, false);
  FixtureBuilder b(false);
  const std::string name = b.Sub().Chunk("NAME", b.Sub().U32(0x900).Get()).Get();
  const std::string position = b.Sub().Chunk("DATA", Position(b, 1, 2, 3)).Get();
  {
    // An unknown sub-record: the chunk warning with its signature in file order.
    YesCapture capture;
    QRNFile file("Bad.qdp");
    QRNObjectREFR reference;
    EXPECT_TRUE(LoadRecord(data, file, b.Record("REFR", 0x901, name + b.Sub().Chunk("ZQXW", "abcd").Get() + position), reference));
    EXPECT_EQ(capture.Count("Chunk ZQXW abnormally terminated QRNObjectREFR::Load."), 1);
    EXPECT_EQ(reference.GetPosition().y, 2.0f);
  }
  {
    // A levelled base counts as missing; DATA after it is skipped, DATA before it was read.
    YesCapture capture;
    QRNFile file("Bad.qdp");
    QRNObjectREFR reference;
    const std::string levelledName = b.Sub().Chunk("NAME", b.Sub().U32(0x902).Get()).Get();
    const std::string later = b.Sub().Chunk("DATA", Position(b, 7, 8, 9)).Get();
    EXPECT_FALSE(LoadRecord(data, file, b.Record("REFR", 0x901, position + levelledName + later), reference));
    EXPECT_EQ(capture.Count("Missing/Invalid base object (00000902) for reference (00000901)"), 1);
    EXPECT_EQ(reference.GetBaseObject(), nullptr);
    EXPECT_EQ(reference.GetPosition().x, 1.0f);
  }
  {
    // NAME, DATA and XSCL of a wrong size: reported with file and form, the values kept.
    YesCapture capture;
    QRNFile file("Bad.qdp");
    QRNObjectREFR reference;
    const std::string record = b.Record("REFR", 0x901,
                                        name + b.Sub().Chunk("NAME", "abc").Get() +
                                            b.Sub().Chunk("DATA", std::string(20, '\0')).Get() +
                                            b.Sub().Chunk("XSCL", "ab").Get());
    EXPECT_TRUE(LoadRecord(data, file, record, reference));
    EXPECT_EQ(capture.Count("Sub-record NAME of reference (00000901) in file 'Bad.qdp' is 3 bytes instead of 4"), 1);
    EXPECT_EQ(capture.Count("Sub-record DATA of reference (00000901) in file 'Bad.qdp' is 20 bytes instead of 24"), 1);
    EXPECT_EQ(capture.Count("Sub-record XSCL of reference (00000901) in file 'Bad.qdp' is 2 bytes instead of 4"), 1);
    EXPECT_EQ(reference.GetBaseObject(), &rock);
    EXPECT_EQ(reference.GetScalePercent(), 100u);
  }
}

TEST(ReferenceRecord, SetScaleRoundsAndClampsThePercentAndLeavesMarkersAlone) {
  ReportCapture capture;
  DataFolderScope data;
  data->CreateDefaultObjects();
  QRNBoundObject rock(kFormTypeSTAT);
  struct Case {
    QRNForm* base;
    float factor;
    uint16_t percent;
  };
  const Case cases[] = {{&rock, 0.0f, 1},
                        {&rock, 12.0f, 1000},
                        {&rock, 1.234f, 123},
                        {&rock, std::numeric_limits<float>::quiet_NaN(), 1},
                        {QRNBuiltInForms::Get(BuiltInForm::XMarker), 2.0f, 100},
                        {QRNBuiltInForms::Get(BuiltInForm::WaterCurrentMarker), 2.0f, 200}};
  for (const Case& row : cases) {
    ASSERT_NE(row.base, nullptr);
    QRNObjectREFR reference;
    reference.SetBaseObject(row.base);
    reference.SetScale(row.factor);
    EXPECT_EQ(reference.GetScalePercent(), row.percent) << row.factor;
  }
  EXPECT_EQ(capture.Count("Scale mismatch"), 0);  // the clamped hundredths agree with the clamped percent
}

TEST(ReferenceRecord, RequiresPersistenceFollowsTheBaseTheFullLodFlagAndTheUsers) {
  DataFolderScope data;
  data->CreateDefaultObjects();
  QRNBoundObject rock(kFormTypeSTAT);
  QRNBoundObject textureSet(kFormTypeTXST);
  QRNBoundObject guard(kFormTypeNPC_);
  struct Case {
    QRNForm* base;
    uint32_t flags;
    bool expected;
  };
  const Case cases[] = {{QRNBuiltInForms::Get(BuiltInForm::XMarker), 0, true},
                        {QRNBuiltInForms::Get(BuiltInForm::MapMarker), 0, true},
                        {QRNBuiltInForms::Get(BuiltInForm::DoorMarker), 0, false},
                        {&textureSet, 0, true},
                        {&rock, 0, false},
                        {&rock, 0x10000, true},
                        {&guard, 0x10000, false},
                        {nullptr, 0x10000, true},
                        {nullptr, 0, false}};
  for (const Case& row : cases) {
    QRNObjectREFR reference;
    reference.SetBaseObject(row.base);
    reference.SetFlags(reference.GetFlags() | row.flags);
    EXPECT_EQ(reference.RequiresPersistence(false), row.expected) << (row.base ? row.base->GetFormType() : 0);
  }
  QRNObjectREFR used;
  used.SetBaseObject(&rock);
  QRNObjectREFR user;
  used.AddFormUser(&user);
  EXPECT_FALSE(used.RequiresPersistence(false));
  EXPECT_TRUE(used.RequiresPersistence(true));
  used.RemoveFormUser(&user);
}

TEST(CellReferenceLock, EntersAgainOnItsThreadAndIsFreeOnlyAfterAsManyLeaves) {
  EXPECT_FALSE(QRNObjectCELL::IsCellRefLockHeld());
  QRNObjectCELL::CellRefLockEnter();
  QRNObjectCELL::CellRefLockEnter();
  QRNObjectCELL::CellRefLockLeave();
  EXPECT_TRUE(QRNObjectCELL::IsCellRefLockHeld());
  QRNObjectCELL::CellRefLockLeave();
  EXPECT_FALSE(QRNObjectCELL::IsCellRefLockHeld());
}

TEST(CellReferenceLock, TwoThreadsTakeTurnsWithoutLosingAnUpdate) {
  int32_t shared = 0;
  auto work = [&shared] {
    for (int i = 0; i < 2000; ++i) {
      QRNObjectCELL::CellRefLockEnter();
      QRNObjectCELL::CellRefLockEnter();
      const int32_t value = shared;
      shared = value + 1;
      QRNObjectCELL::CellRefLockLeave();
      QRNObjectCELL::CellRefLockLeave();
    }
  };
  std::thread first(work);
  std::thread second(work);
  first.join();
  second.join();
  EXPECT_EQ(shared, 4000);
  EXPECT_FALSE(QRNObjectCELL::IsCellRefLockHeld());
}

TEST(CellQueuedReferenceCount, ADecrementNeverGoesBelowZeroNorSwallowsAConcurrentIncrement) {
  QRNObjectCELL cell;
  cell.Create3D();  // the counts are those of a loaded cell
  cell.DecrementQueuedRefCount();
  cell.DecrementCriticalQueuedRefCount();
  EXPECT_EQ(cell.GetQueuedRefCount(), 0);
  EXPECT_EQ(cell.GetCriticalQueuedRefCount(), 0);
  // One thread raises the count 5000 times while another lowers it 3000 times
  // after each of its own raises: every raise survives.
  std::thread raiser([&cell] {
    for (int i = 0; i < 5000; ++i) cell.IncrementQueuedRefCount();
  });
  std::thread mixer([&cell] {
    for (int i = 0; i < 3000; ++i) {
      cell.IncrementQueuedRefCount();
      cell.DecrementQueuedRefCount();
    }
  });
  raiser.join();
  mixer.join();
  EXPECT_EQ(cell.GetQueuedRefCount(), 5000);
}

// Without loaded data an increment is reported and counts nothing; the
// counts start again at 0 with the next loaded data.
TEST(CellQueuedReferenceCount, AnUnloadedCellReportsIncrementsAndCountsNothing) {
  ReportCapture capture;
  QRNObjectCELL cell;
  cell.IncrementQueuedRefCount();
  cell.IncrementCriticalQueuedRefCount();
  cell.CheckQueuedRefCountAllowed();
  EXPECT_EQ(capture.Count("Incrementing QueuedRefCount on unloaded cell."), 2);
  EXPECT_EQ(capture.Count("Incrementing CriticalQueuedRefCount on unloaded cell."), 1);
  EXPECT_EQ(cell.GetQueuedRefCount(), 0);
  EXPECT_EQ(cell.GetCriticalQueuedRefCount(), 0);
  EXPECT_FALSE(cell.IsExpired());
  cell.Create3D();
  cell.IncrementQueuedRefCount();
  cell.IncrementCriticalQueuedRefCount();
  cell.CheckQueuedRefCountAllowed();
  EXPECT_EQ(cell.GetQueuedRefCount(), 1);
  EXPECT_EQ(cell.GetCriticalQueuedRefCount(), 1);
  EXPECT_EQ(capture.Count("on unloaded cell."), 3);
  EXPECT_FALSE(cell.IsExpired());  // an interior cell's stamp never expires
  cell.Release3D();
  EXPECT_EQ(cell.GetQueuedRefCount(), 0);
  cell.Create3D();
  EXPECT_EQ(cell.GetQueuedRefCount(), 0);
  EXPECT_EQ(cell.GetCriticalQueuedRefCount(), 0);
}

// Adding references: a duplicate is reported and kept once; the persistent
// cell holds a reference without becoming its parent; a reference of a
// master file remembers the cell it left and forgets it when it comes back;
// nothing is marked altered while data files load.
TEST(CellAddReference, DuplicatesPersistentCellMasterFileCellAndLoading) {
  ReportCapture capture;
  DataFolderScope data;
  QRNBoundObject rock(kFormTypeSTAT);
  QRNObjectCELL first;
  QRNObjectCELL second;
  QRNObjectCELL persistentCell;
  persistentCell.SetFlags(persistentCell.GetFlags() | kFlagPersistent);
  for (QRNObjectCELL* cell : {&first, &second, &persistentCell}) cell->SetAltered(false);
  QRNFile master("Base.qdm");
  master.SetStateFlag0(true);

  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(&rock);
  reference->AddFile(&master);
  reference->SetFlags(reference->GetFlags() | kFlagPersistent);
  first.AddReference(reference);
  EXPECT_EQ(reference->GetParentCell(), &first);
  EXPECT_EQ(reference->GetMasterFileCell(), nullptr);
  EXPECT_FALSE(first.IsAltered());  // a persistent reference leaves the cell unchanged
  // A second add: reported, one entry.
  first.AddReference(reference);
  EXPECT_EQ(capture.Count("Duplicate Ref"), 1);
  EXPECT_EQ(first.GetReferenceCount(), 1u);
  // The persistent cell holds it; its parent stays.
  persistentCell.AddReference(reference);
  EXPECT_EQ(reference->GetParentCell(), &first);
  EXPECT_EQ(reference->GetExtraDataList().GetPersistentCell(), &persistentCell);
  EXPECT_EQ(persistentCell.GetReferenceCount(), 1u);
  EXPECT_TRUE(persistentCell.RemoveReference(reference));
  EXPECT_EQ(reference->GetExtraDataList().GetPersistentCell(), nullptr);
  EXPECT_EQ(reference->GetParentCell(), &first);
  // Moved to the second cell: the master-file cell is the first; back again: cleared.
  reference->SetFlags(reference->GetFlags() & ~kFlagPersistent);
  second.AddReference(reference);
  EXPECT_EQ(first.GetReferenceCount(), 0u);
  EXPECT_EQ(second.GetReferenceCount(), 1u);
  EXPECT_EQ(reference->GetMasterFileCell(), &first);
  EXPECT_TRUE(first.IsAltered() && second.IsAltered());
  first.AddReference(reference);
  EXPECT_EQ(reference->GetMasterFileCell(), nullptr);
  // Removing a reference that is not in the cell changes nothing there.
  EXPECT_FALSE(second.RemoveReference(nullptr));
  second.RemoveReference(reference);
  EXPECT_EQ(second.GetReferenceCount(), 0u);
  EXPECT_EQ(first.GetReferenceCount(), 1u);
  // While data files load no cell is marked altered.
  second.SetAltered(false);
  first.SetAltered(false);
  FormThreadMarks::Get().m_busy = true;
  second.AddReference(reference);
  FormThreadMarks::Get().m_busy = false;
  EXPECT_FALSE(first.IsAltered());
  EXPECT_FALSE(second.IsAltered());
  EXPECT_EQ(reference->GetParentCell(), &second);
  second.RemoveReference(reference);
  delete reference;
}

// The placement setters: the first move of a movable reference records where
// it stood, later moves and unchanged values record nothing; an actor's
// heading is brought into 0..2 pi and its rotation uses Z only.
TEST(ReferencePlacement, MovesRecordTheStartOnceAndActorsTurnAboutZ) {
  QRNBoundObject chair(kFormTypeMISC);
  QRNObjectREFR reference;
  reference.SetBaseObject(&chair);
  reference.SetAngle({0.0f, 0.0f, 0.0f});  // unchanged: nothing recorded
  EXPECT_EQ(reference.GetExtraDataList().Find<ExtraStartingPosition>(), nullptr);
  reference.SetPosition({1.0f, 2.0f, 3.0f});
  reference.SetPositionX(5.0f);
  const auto* start = reference.GetExtraDataList().Find<ExtraStartingPosition>();
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->m_position.x, 0.0f);  // where it stood before the first move
  EXPECT_EQ(reference.GetPosition().x, 5.0f);
  EXPECT_EQ(reference.GetPosition().z, 3.0f);

  QRNBoundObject tree(kFormTypeTREE);
  QRNObjectREFR fixed;
  fixed.SetBaseObject(&tree);
  fixed.SetPositionY(4.0f);
  EXPECT_EQ(fixed.GetExtraDataList().Find<ExtraStartingPosition>(), nullptr);

  QRNBoundObject guard(kFormTypeNPC_);
  QRNObjectREFR actor;
  actor.SetBaseObject(&guard);
  actor.SetAngle({0.3f, 0.2f, 0.0f});
  actor.SetAngleZ(-0.5f);
  EXPECT_FLOAT_EQ(actor.GetAngle().z, 6.28318530717958647692f - 0.5f);
  EXPECT_EQ(actor.GetExtraDataList().Find<ExtraStartingPosition>(), nullptr);
  const NiMatrix3 turned = actor.GetRotationMatrix();
  EXPECT_NEAR(turned.GetEntry(2, 2), 1.0f, 1e-6f);  // X and Y angles ignored
  EXPECT_NEAR(turned.GetEntry(0, 0), std::cos(actor.GetAngle().z), 1e-6f);

  // Rx(x) Ry(y) Rz(z) for other references: X alone turns the Y and Z rows.
  QRNObjectREFR tilted;
  tilted.SetBaseObject(&chair);
  tilted.SetAngleX(0.5f);
  const NiMatrix3 rotation = tilted.GetRotationMatrix();
  EXPECT_NEAR(rotation.GetEntry(1, 1), std::cos(0.5f), 1e-6f);
  EXPECT_NEAR(rotation.GetEntry(1, 2), std::sin(0.5f), 1e-6f);
  EXPECT_NEAR(rotation.GetEntry(2, 1), -std::sin(0.5f), 1e-6f);
}

TEST(ReferencePlacement, TheDescriptionNamesTheRecordTheBaseAndTheCell) {
  DataFolderScope data;
  QRNBoundObject guard(kFormTypeNPC_);
  guard.SetFormID(0x900, false);
  guard.SetEditorID("Guard");
  QRNObjectREFR actor;
  actor.SetFormID(0x901, false);
  actor.SetBaseObject(&guard);
  char text[1024];
  actor.GetDescription(text, sizeof(text));
  EXPECT_STREQ(text, "ACHR Form '' (00000901) to NPC_ form 'Guard' (00000900) in Cell ");
}

// The persistent cell hands its references to the loaded exterior cells
// under their positions; NaN and positions beyond the grid go nowhere.
TEST(CellPersistentReferences, DistributeAndCollectPlaceByPositionAndSkipBadPositions) {
  DataFolderScope data;
  QRNWorldSpace world;
  auto* persistentCell = new QRNObjectCELL();
  persistentCell->SetFlags(persistentCell->GetFlags() | kFlagPersistent);
  persistentCell->SetWorldSpace(&world);
  ASSERT_TRUE(world.SetPersistentCell(persistentCell));
  auto* east = new QRNObjectCELL();
  east->SetWorldSpace(&world);
  east->SetGridCoordinates(1, -1);
  ASSERT_TRUE(world.AddCell(east));
  auto* origin = new QRNObjectCELL();
  origin->SetWorldSpace(&world);
  origin->SetGridCoordinates(0, 0);
  ASSERT_TRUE(world.AddCell(origin));
  QRNBoundObject rock(kFormTypeSTAT);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // (4096 * 65536, 0) has grid 65536, which the 16-bit key would take for 0.
  const QRNPoint3 positions[] = {{5000.0f, -10.0f, 0.0f}, {nan, 10.0f, 0.0f}, {268435456.0f, 10.0f, 0.0f},
                                 {10.0f, 1e30f, 0.0f}, {100.0f, 100.0f, 0.0f}};
  std::vector<QRNObjectREFR*> references;
  for (const QRNPoint3& position : positions) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(&rock);
    reference->SetFlags(reference->GetFlags() | kFlagPersistent);
    reference->SetPosition(position);
    persistentCell->AddReference(reference);
    references.push_back(reference);
  }
  ASSERT_EQ(persistentCell->GetReferenceCount(), 5u);
  persistentCell->DistributePersistentReferences(&world);
  EXPECT_EQ(references[0]->GetParentCell(), east);
  EXPECT_EQ(references[1]->GetParentCell(), nullptr);
  EXPECT_EQ(references[2]->GetParentCell(), nullptr);
  EXPECT_EQ(references[3]->GetParentCell(), nullptr);
  EXPECT_EQ(references[4]->GetParentCell(), origin);
  EXPECT_EQ(persistentCell->GetReferenceCount(), 5u);  // the persistent cell keeps them all

  origin->RemoveReference(references[4]);
  EXPECT_EQ(references[4]->GetParentCell(), nullptr);
  persistentCell->CollectPersistentReferences(origin);
  EXPECT_EQ(references[4]->GetParentCell(), origin);
  EXPECT_EQ(origin->GetReferenceCount(), 1u);
  EXPECT_EQ(persistentCell->CountLights(), 0u);
  for (QRNObjectREFR* reference : references) delete reference;
  EXPECT_EQ(persistentCell->GetReferenceCount(), 0u);
  EXPECT_EQ(east->GetReferenceCount(), 0u);
}

// The factory of type 61 and CreateReference serve every reference record type.
TEST(ReferenceFactory, TheReferenceFactoryAndCreateReferenceServeTypes61To70) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeREFR);
  ASSERT_NE(factory, nullptr);
  EXPECT_STREQ(factory->GetName(), "Reference");
  EXPECT_EQ(factory->GetFormType(), kFormTypeREFR);
  EXPECT_EQ(factory->GetObjectName(), nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 103u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 9u);
  QRNForm* created = factory->Create();
  ASSERT_NE(created, nullptr);
  ASSERT_NE(created->AsReference(), nullptr);
  EXPECT_TRUE(created->AsReference()->HasHandle());
  QRNObjectREFR::Release(created->AsReference());

  for (uint32_t type = 60; type <= 71; ++type) {
    QXPointerHandle<QRNObjectREFR> handle;
    QRNObjectREFR::CreateReference(handle, uint8_t(type));
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
    const bool isReferenceType = type >= 61 && type <= 70;
    EXPECT_EQ(reference.Get() != nullptr, isReferenceType) << type;
    if (reference.Get() != nullptr) {
      EXPECT_EQ(reference->GetFormTypeByte(), kFormTypeREFR);
      QRNObjectREFR* made = reference.Get();
      reference = nullptr;
      QRNObjectREFR::Release(made);
    }
  }
}

// A reference of an exterior cell that becomes persistent joins the
// worldspace's persistent cell and leaves it again when it stops being
// persistent (marked altered); an interior reference stays where it is.
TEST(ReferencePersistence, SetPersistentMovesExteriorReferencesInAndOutOfThePersistentCell) {
  ReportCapture capture;
  DataFolderScope data;
  QRNWorldSpace world;
  auto* persistentCell = new QRNObjectCELL();
  persistentCell->SetFlags(persistentCell->GetFlags() | kFlagPersistent);
  persistentCell->SetWorldSpace(&world);
  ASSERT_TRUE(world.SetPersistentCell(persistentCell));
  auto* exterior = new QRNObjectCELL();
  exterior->SetWorldSpace(&world);
  ASSERT_TRUE(world.AddCell(exterior));
  QRNBoundObject rock(kFormTypeSTAT);
  auto* reference = new QRNObjectREFR();
  reference->SetBaseObject(&rock);
  exterior->AddReference(reference);
  reference->SetPersistent(true);
  EXPECT_EQ(persistentCell->GetReferenceCount(), 1u);
  EXPECT_EQ(reference->GetChildCell(), persistentCell);
  EXPECT_EQ(reference->GetParentCell(), exterior);
  reference->SetPersistent(true);  // already persistent: nothing more
  EXPECT_EQ(persistentCell->GetReferenceCount(), 1u);
  EXPECT_EQ(capture.Count("Duplicate Ref"), 0);
  reference->SetAltered(false);
  reference->SetPersistent(false);
  EXPECT_EQ(persistentCell->GetReferenceCount(), 0u);
  EXPECT_EQ(reference->GetChildCell(), exterior);
  EXPECT_TRUE(reference->IsAltered());
  // Interior: the flag only.
  QRNObjectCELL room;
  room.SetInterior(true);
  auto* inside = new QRNObjectREFR();
  inside->SetBaseObject(&rock);
  room.AddReference(inside);
  inside->SetPersistent(true);
  EXPECT_EQ(persistentCell->GetReferenceCount(), 0u);
  EXPECT_EQ(inside->GetParentCell(), &room);
  room.RemoveReference(inside);
  delete inside;
  exterior->RemoveReference(reference);
  delete reference;
}
