/*
 * Exercises single package procedures: what the catalogue registers under each name, and how
 * flags, parameter slots and the flag override come through saving, loading, copying and the
 * switch to pointers. A test gets its procedure from Make, fills it through VLTProcedureBase, then
 * compares saved bytes or reads the slots back. A slot holds a one-byte ID into a
 * VLTPackageDataList, with 0xFF for none, until SetPointerMode exchanges the IDs for pointers.
 * Warnings collect in m_reports, so a test that runs several cases has to clear them before it
 * counts again.
 */
#include "QRNShared/AI/VLTProcedureCatalogue.h"

#include "QRNShared/AI/IPackageDataTypeCheck.h"
#include "QRNShared/AI/PackageFlagOverride.h"
#include "QRNShared/AI/VLTPackageDataBool.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/AI/VLTPackageDataLocation.h"
#include "QRNShared/AI/VLTPackageDataObjectList.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/AI/VLTPackageDataSaveableTemplate.h"
#include "QRNShared/AI/VLTProcedureExecStates.h"
#include "QRNShared/FormsTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using record_test::LoadChunks;
using record_test::SavedChunks;
using record_test::SwappedBytes;

// The factory returns a raw pointer that the caller owns. An unknown name gives null, which the
// catalogue test relies on with "Dance".
std::unique_ptr<IProcedure> Make(const char* name) { return std::unique_ptr<IProcedure>(CreateProcedure(QXFixedString(name))); }

class ProcedureTest : public ::testing::Test {
 protected:
  void SetUp() override { m_folder.Write("Data/.keep", ""); }
  void TearDown() override {
    // Byte swapping and the record buffer are not fixture members, so they would outlive the test.
    // A swapped run left switched on would change the bytes the next test saves.
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }

  // Loads procedure from chunks followed by ZZZZ (the sub-records after its
  // PNAM); answers the sub-record the procedure left current.
  uint32_t Load(IProcedure& procedure, const std::string& chunks, bool swap = false) {
    // The closing ZZZZ must be in the same byte order as the chunks before it, or its type would
    // not read back as ZZZZ in a swapped file.
    const std::string all = chunks + (swap ? SwappedBytes().Chunk("ZZZZ", "").Get() : Bytes().Chunk("ZZZZ", "").Get());
    uint32_t next = 0;
    bool done = false;
    LoadChunks(m_folder, "PACK", all, [&](QRNFile* file) {
      // Just the first call of the callback loads. A further call would load into the same
      // procedure again and overwrite next.
      if (done) return;
      done = true;
      procedure.Load(file);
      // ZZZZ here means the procedure consumed its own sub-records and stopped at the first
      // foreign one, without skipping it.
      next = file->GetChunkType();
    }, swap, 0x900, "Package.qdp");
    return next;
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
};

// Built from a count and a char, so that ID 0 becomes a real data byte and not the end of a
// string; 0xFF likewise stays one byte.
std::string Pkc2(uint8_t id) { return Bytes().Chunk("PKC2", std::string(1, char(id))).Get(); }

TEST_F(ProcedureTest, TheThirtyThreeProceduresRegisterWithTheirParameterTablesAndTraits) {
  // The rows are in catalogue index order, which is not quite alphabetical (Wander comes before
  // Wait). The loop below runs to kProcedureCount and indexes this array, so a newly registered
  // procedure needs its row at the same position.
  const std::pair<const char*, uint32_t> counts[] = {
      {"Acquire", 5}, {"Activate", 2}, {"Dialogue", 5}, {"DialogueActivate", 3}, {"Done", 0}, {"Eat", 2},
      {"Escort", 9}, {"Find", 5}, {"Flee", 10}, {"FlightGrab", 2}, {"Follow", 6}, {"FollowTo", 7},
      {"ForceGreet", 3}, {"Guard", 4}, {"HoldPosition", 1}, {"Hover", 2}, {"KeepAnEyeOn", 3}, {"LockDoors", 2},
      {"Orbit", 4}, {"Patrol", 6}, {"Pursue", 4}, {"Sandbox", 11}, {"Say", 5}, {"Shout", 5}, {"Sit", 1},
      {"Sleep", 1}, {"Travel", 3}, {"UnlockDoors", 1}, {"UseIdleMarker", 1}, {"UseMagic", 11}, {"UseWeapon", 19},
      {"Wander", 4}, {"Wait", 2}};
  uint32_t offered = 0;
  for (uint32_t i = 0; i < kProcedureCount; ++i) {
    SCOPED_TRACE(counts[i].first);
    EXPECT_STREQ(GetProcedureNameAt(i), counts[i].first);
    std::unique_ptr<IProcedure> procedure = Make(counts[i].first);
    ASSERT_NE(procedure, nullptr);
    EXPECT_STREQ(procedure->GetName().c_str(), counts[i].first);
    EXPECT_EQ(procedure->GetParamCount(), counts[i].second);
    for (uint32_t row = 0; row < procedure->GetParamCount(); ++row) {
      ASSERT_NE(procedure->QExpectedParamType(row), nullptr);
      EXPECT_STRNE(procedure->QExpectedParamName(row), "");
    }
    const std::string name = counts[i].first;
    // Offering the success flag and having it set are separate: a new procedure has it clear even
    // where it is offered.
    EXPECT_EQ(procedure->OffersSuccessCompletesPackage(), name != "Eat" && name != "Follow");
    EXPECT_EQ(procedure->IsForceGreet(), name == "ForceGreet");
    EXPECT_TRUE(procedure->RuntimeTraitE());
    EXPECT_FALSE(procedure->GetSuccessCompletesPackage());
    if (IsProcedureOfferedInChooser(counts[i].first)) ++offered;
  }
  // Three of the 33 procedures are therefore kept out of the chooser, though CreateProcedure still
  // makes them by name.
  EXPECT_EQ(offered, 30u);
  EXPECT_TRUE(IsProcedureOfferedInChooser(kDefaultChooserProcedure));
  EXPECT_EQ(Make("Dance"), nullptr);

  // Rows as the package dialog shows them.
  struct Row {
    const char* m_procedure;
    // Rows count from 0, so row 18 of UseWeapon is the last of its 19.
    uint32_t m_row;
    const char* m_name;
    const char* m_typeName;
    // The type name shown does not settle which data class is created. Pursue row 1 and Travel row
    // 0 both show "Location", but the first creates a SingleRef and the second a Location.
    const char* m_createdTypeName;
    bool m_required;
  } rows[] = {
      {"Acquire", 0, "目标", "目标", "SingleRef", true},
      {"Acquire", 1, "NumToAcquire", "Int", "Int", false},
      {"UseWeapon", 1, "武器", "TargetSelector", "TargetSelector", true},
      {"UseWeapon", 18, "BlockPercent", "Float", "Float", false},
      {"Escort", 0, "EscortedActor(s)", "目标", "ObjectList", true},
      {"Pursue", 1, "WhileWithinLocation", "Location", "SingleRef", false},
      {"Travel", 0, "Destination", "Location", "Location", true},
      {"Dialogue", 0, "Topic", "Topic", "Topic", true},
      {"UseMagic", 1, "咒术", "TargetSelector", "TargetSelector", true},
      {"UseIdleMarker", 0, "标记", "目标", "SingleRef", true},
      {"Wander", 1, "Preferred Path Only", "Bool", "Bool", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.m_procedure) + " " + row.m_name);
    std::unique_ptr<IProcedure> procedure = Make(row.m_procedure);
    EXPECT_STREQ(procedure->QExpectedParamName(row.m_row), row.m_name);
    EXPECT_STREQ(procedure->QExpectedParamTypeName(row.m_row).c_str(), row.m_typeName);
    EXPECT_STREQ(procedure->QExpectedParamType(row.m_row)->GetCreatedTypeName().c_str(), row.m_createdTypeName);
    EXPECT_EQ(procedure->GetParamRequired(row.m_row), row.m_required);
  }
}

TEST_F(ProcedureTest, TypeChecksAcceptTheirInterfacesAndClasses) {
  VLTPackageDataLocation location;
  VLTPackageDataRef reference;
  VLTPackageDataObjectList objects;
  VLTPackageDataBool flag;
  VLTPackageDataInt number;
  // A location parameter takes locations and targets; a target parameter only targets.
  EXPECT_TRUE(kLocationToRefTypeCheck.Check(&location));
  EXPECT_TRUE(kLocationToRefTypeCheck.Check(&reference));
  EXPECT_FALSE(kLocationToRefTypeCheck.Check(&flag));
  EXPECT_TRUE(kTargetToRefTypeCheck.Check(&reference));
  EXPECT_TRUE(kTargetToRefTypeCheck.Check(&objects));
  EXPECT_FALSE(kTargetToRefTypeCheck.Check(&location));
  EXPECT_TRUE(kBoolTypeCheck.Check(&flag));
  EXPECT_FALSE(kBoolTypeCheck.Check(&number));
  // A check has to refuse null itself, since there is no object to ask for its type.
  EXPECT_FALSE(kIntTypeCheck.Check(nullptr));
  EXPECT_TRUE(kObjectListTypeCheck.Check(&objects));
}

TEST_F(ProcedureTest, IndicesPastTheTableAreReportedAndAnswerNothing) {
  std::unique_ptr<IProcedure> procedure = Make("Wait");
  // Wait has two rows, so 2 is the first index past its table.
  EXPECT_EQ(procedure->QExpectedParamType(2), nullptr);
  EXPECT_STREQ(procedure->QExpectedParamName(2), "");
  EXPECT_FALSE(procedure->GetParamRequired(7));
  EXPECT_STREQ(procedure->QExpectedParamTypeName(2).c_str(), "");
  // One report is expected from each accessor. QExpectedParamTypeName was also called with index
  // 2, so it must not reach its answer through QExpectedParamType, or this count would be 2.
  EXPECT_EQ(m_reports.Count("VLTProcedureTyped<?>::QExpectedParamType() index out of range", -1), 1);
  EXPECT_EQ(m_reports.Count("VLTProcedureTyped<?>::QExpectedParamName() index out of range", -1), 1);
  EXPECT_EQ(m_reports.Count("VLTProcedureTyped<?>::GetParamRequired() index out of range", -1), 1);
  EXPECT_EQ(m_reports.Count("VLTProcedureTyped<?>::QExpectedParamTypeName() index out of range", -1), 1);
  VLTPackageDataList list;
  // Index 0 is in range, but no slot has been set and the list is empty, so the lookup ends in
  // null.
  EXPECT_EQ(static_cast<VLTProcedureBase*>(procedure.get())->GetParameterData(0, list), nullptr);
}

TEST_F(ProcedureTest, ProceduresRecogniseTheExecStateTheyCreate) {
  // LockDoors, UnlockDoors and Pursue create states of other names and must still know them.
  const std::pair<const char*, const char*> cases[] = {
      {"LockDoors", "LockUnlock"}, {"UnlockDoors", "LockUnlock"}, {"Pursue", "Follow"}, {"FollowTo", "Follow"},
      {"ForceGreet", "DialogueActivate"}, {"Sit", "SitSleep"}, {"Travel", "Travel"}};
  for (const auto& [name, stateName] : cases) {
    SCOPED_TRACE(name);
    std::unique_ptr<IProcedure> procedure = Make(name);
    IProcedureTreeExecState* state = procedure->CreateExecState();
    ASSERT_NE(state, nullptr);
    EXPECT_STREQ(state->GetName().c_str(), stateName);
    EXPECT_TRUE(procedure->IsExecStateOf(state));
    // None of the procedures above creates a Wait state, so each must refuse this one. It guards
    // against an IsExecStateOf that accepts whatever it is given.
    IProcedureTreeExecState* other = CreateExecStateByName(QXFixedString("Wait"));
    EXPECT_FALSE(procedure->IsExecStateOf(other));
    DestroyExecState(other);
    DestroyExecState(state);
  }
}

TEST_F(ProcedureTest, ASavedProcedureHasThePartsLayoutAndLoadsBackEqualInBothByteOrders) {
  std::unique_ptr<IProcedure> travel = Make("Travel");
  auto* base = static_cast<VLTProcedureBase*>(travel.get());
  base->SetFlags(0x101);
  base->SetParameter(0, uint8_t(4));
  base->SetParameter(1, uint8_t(0));
  // 0xFF is the ID for no data. It is saved like any other ID, so the row keeps its place in the
  // sequence.
  base->SetParameter(2, uint8_t(0xFF));
  // The record is passed on by raw pointer and not deleted here; the procedure is expected to own
  // it from SetFlagOverride on.
  auto* record = new PackageFlagOverride();
  record->m_flagsOn = 0x11223344;
  record->m_flagsOff = 0x8;
  record->m_interruptFlagsOn = 0x0102;
  record->m_interruptFlagsOff = 0x0300;
  record->m_preferredSpeed = PackageFlagOverride::kSpeedFastWalk;
  travel->SetFlagOverride(record);
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "native");
    std::string expected;
    if (swapped) {
      expected = SwappedBytes().Chunk("PNAM", std::string("Travel") + '\0').Chunk("FNAM", SwappedBytes().U32(0x101)).Get();
      // PKC2 carries no row number, so its position among the others is what ties an ID to its
      // row. The order 4, 0, 0xFF must match rows 0, 1, 2.
      for (uint8_t id : {4, 0, 0xFF}) expected += SwappedBytes().Chunk("PKC2", std::string(1, char(id))).Get();
      expected += SwappedBytes()
                      .Chunk("PFO2", SwappedBytes().U32(0x11223344).U32(0x8).U16(0x0102).U16(0x0300).U8(3).U8(0).U8(0).U8(0))
                      .Get();
    } else {
      // PFO2 holds 16 bytes: two 32-bit flag words, two 16-bit interrupt words, the speed byte (3
      // for kSpeedFastWalk) and three zero bytes.
      expected = Bytes().Chunk("PNAM", std::string("Travel") + '\0').Chunk("FNAM", Bytes().U32(0x101).Get()).Get() +
                 Pkc2(4) + Pkc2(0) + Pkc2(0xFF) +
                 Bytes().Chunk("PFO2", Bytes().U32(0x11223344).U32(0x8).U16(0x0102).U16(0x0300).U8(3).U8(0).U8(0).U8(0).Get()).Get();
    }
    const std::string saved = SavedChunks([&] { travel->Save(); }, swapped);
    EXPECT_EQ(saved, expected);
    std::unique_ptr<IProcedure> loaded = Make("Travel");
    // The tree item reads PNAM; the procedure starts after it.
    const size_t pnam = 6 + 7;
    // The chunk header takes 6 bytes and "Travel" with its terminator 7, so the text passed on
    // starts at byte 13, where FNAM begins.
    EXPECT_EQ(Load(*loaded, saved.substr(pnam), swapped), MakeChunkID("ZZZZ"));
    EXPECT_FALSE(loaded->IsDifferent(travel.get()));
    EXPECT_TRUE(loaded->GetSuccessCompletesPackage());
  }
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(ProcedureTest, LoadReadsMissingSurplusAndOldSubRecordsAsThePartSays) {
  struct Case {
    const char* m_name;
    const char* m_procedure;
    std::string m_chunks;
    // Surplus PKC2 are reported one by one, so Done, which has no rows, gives two warnings for two
    // of them. Missing rows give a single warning, and just when a required row is among them.
    int m_extraWarnings;
    int m_tooFewWarnings;
    // Left empty, it skips the comparison of saved bytes. The others show what loading normalises:
    // a missing FNAM is written as 0, PKCU 0xABCD07 keeps its low byte as PKC2 7, unfilled rows
    // become 0xFF, and PFOR, which has no speed byte, becomes a PFO2 with speed 2.
    std::string m_saved;  // after PNAM
  } cases[] = {
      {"Done without FNAM, two surplus PKC2", "Done", Pkc2(1) + Pkc2(2), 2, 0, Bytes().Chunk("FNAM", Bytes().U32(0).Get()).Get()},
      {"Sandbox without PKC2", "Sandbox", "", 0, 1, ""},
      {"Sandbox with 10 PKC2", "Sandbox", "", 0, 0, ""},
      {"Wait with one PKC2 (row 1 required)", "Wait", Pkc2(3), 0, 1,
       Bytes().Chunk("FNAM", Bytes().U32(0).Get()).Get() + Pkc2(3) + Pkc2(0xFF)},
      {"Travel with PKCU and only optional rows missing", "Travel", Bytes().Chunk("PKCU", Bytes().U32(0xABCD07).Get()).Get(), 0, 0,
       Bytes().Chunk("FNAM", Bytes().U32(0).Get()).Get() + Pkc2(7) + Pkc2(0xFF) + Pkc2(0xFF)},
      {"Wait with PFOR", "Wait",
       Pkc2(0) + Pkc2(1) + Bytes().Chunk("PFOR", Bytes().U32(1).U32(2).U16(3).U16(4).Get()).Get(), 0, 0,
       Bytes().Chunk("FNAM", Bytes().U32(0).Get()).Get() + Pkc2(0) + Pkc2(1) +
           Bytes().Chunk("PFO2", Bytes().U32(1).U32(2).U16(3).U16(4).U8(2).U8(0).U8(0).U8(0).Get()).Get()},
  };
  // Fills the "Sandbox with 10 PKC2" case, found by its position in the array, so a case inserted
  // above it would shift the index. IDs 0 to 9 fill rows 0 to 9 of 11; the missing row 10 is
  // optional and brings no warning.
  for (uint8_t id = 0; id < 10; ++id) cases[2].m_chunks += Pkc2(id);
  for (Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    m_reports.m_reports.clear();
    std::unique_ptr<IProcedure> procedure = Make(c.m_procedure);
    EXPECT_EQ(Load(*procedure, c.m_chunks), MakeChunkID("ZZZZ"));
    EXPECT_EQ(m_reports.Count("\tPackage has procedure with extra, obsolete parameter.", int(WarningCategory::AIPackages)),
              c.m_extraWarnings);
    EXPECT_EQ(m_reports.Count("VLTProcedureBase::ParameterArray::Load: procedure has too few parameters.",
                              int(WarningCategory::MasterFile)),
              c.m_tooFewWarnings);
    // The total must equal the two expected counts, which rules out reports of another kind.
    EXPECT_EQ(int(m_reports.m_reports.size()), c.m_extraWarnings + c.m_tooFewWarnings);
    if (!c.m_saved.empty()) {
      const std::string name = std::string(c.m_procedure) + '\0';
      EXPECT_EQ(SavedChunks([&] { procedure->Save(); }), Bytes().Chunk("PNAM", name).Get() + c.m_saved);
    }
  }
}

TEST_F(ProcedureTest, CopyKeepsTheTargetsSlotsAcrossNamesAndCopiesThemWithinOne) {
  std::unique_ptr<IProcedure> source = Make("Travel");
  auto* sourceBase = static_cast<VLTProcedureBase*>(source.get());
  sourceBase->SetParameter(0, uint8_t(9));
  sourceBase->SetFlags(0x5);
  auto* record = new PackageFlagOverride();
  record->m_preferredSpeed = 1;
  source->SetFlagOverride(record);

  std::unique_ptr<IProcedure> wander = Make("Wander");
  auto* wanderBase = static_cast<VLTProcedureBase*>(wander.get());
  wanderBase->SetParameter(0, uint8_t(3));
  // Flags and override cross between different procedures, but slots do not, because row 0 of
  // Travel and row 0 of Wander stand for different parameters. Wander's slot 0 stays 3 and does
  // not become 9.
  wander->Copy(source.get());
  EXPECT_EQ(wanderBase->GetFlags(), 0x5u);
  ASSERT_NE(wander->GetFlagOverride(), nullptr);
  EXPECT_EQ(wander->GetFlagOverride()->m_preferredSpeed, 1);
  EXPECT_EQ(wanderBase->GetParameters().GetUniqueID(0), 3);

  std::unique_ptr<IProcedure> travel = Make("Travel");
  travel->Copy(source.get());
  EXPECT_FALSE(travel->IsDifferent(source.get()));
  source->SetFlagOverride(nullptr);
  EXPECT_TRUE(travel->IsDifferent(source.get()));
  // A source without an override must also clear the target's, or travel would keep the record
  // from its first copy.
  travel->Copy(source.get());
  EXPECT_EQ(travel->GetFlagOverride(), nullptr);
  EXPECT_TRUE(wander->IsDifferent(source.get()));
}

TEST_F(ProcedureTest, PointerModeConvertsOnceAndTurnsUnknownValuesIntoNone) {
  VLTPackageDataList list;
  std::unique_ptr<IPackageData> value(new VLTPackageDataLocation());
  // Read before Add, which may take the object out of value; the list then keeps it alive for the
  // comparisons below.
  IPackageData* raw = value.get();
  ASSERT_EQ(list.Add(value), 0);
  std::unique_ptr<IProcedure> travel = Make("Travel");
  auto* base = static_cast<VLTProcedureBase*>(travel.get());
  // The casts matter: SetParameter also accepts a pointer, and a plain 0 would fit both overloads
  // equally well.
  base->SetParameter(0, uint8_t(0));
  base->SetParameter(1, uint8_t(5));  // not in the list
  travel->SetPointerMode(list, true);
  // The second switch must change nothing. Converting again would take the stored pointers for IDs
  // and lose them.
  travel->SetPointerMode(list, true);
  EXPECT_EQ(base->GetParameterData(0, list), raw);
  EXPECT_EQ(base->GetParameterData(1, list), nullptr);
  VLTPackageDataList empty;
  EXPECT_EQ(base->GetParameterData(0, empty), raw);  // the pointer, not a UID lookup
  travel->SetPointerMode(list, false);
  EXPECT_EQ(base->GetParameters().GetUniqueID(0), 0);
  // The unknown ID 5 became a null pointer on the way in, so the way back can only give none; the
  // 5 is not remembered.
  EXPECT_EQ(base->GetParameters().GetUniqueID(1), 0xFF);
  EXPECT_EQ(base->GetParameterData(0, list), raw);
  // Saving in pointer mode is reported and writes the UIDs of the last switch.
  travel->SetPointerMode(list, true);
  base->SetParameter(1, raw);
  SavedChunks([&] { travel->Save(); });
  EXPECT_EQ(m_reports.Count("VLTProcedureBase::ParameterArray::Save - can't save param lists in pointer mode!", -1), 1);
  travel->SetPointerMode(list, false);
  // Switching back looks the pointer up in the list and finds raw under ID 0, although this slot
  // held 0xFF before.
  EXPECT_EQ(base->GetParameters().GetUniqueID(1), 0);
}

}  // namespace
