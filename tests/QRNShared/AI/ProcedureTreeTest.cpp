/*
 * Builds trees of branches and procedure items and checks that saving, loading, copying, visiting
 * and pointer switching reach down through the levels. MakeItem and MakeProcedureItem create the
 * items, AddChild hangs them under a branch, and the tests hold just the root in a unique_ptr. A
 * branch is saved as ANAM (its kind), CITC (its condition count) and PRCB (its child count and
 * flags), followed by its children and then its own override. Nothing marks the end of a group, so
 * a loader has to stop at exactly the right sub-record; the Load helper appends ZZZZ to show where
 * it did.
 */
#include "QRNShared/AI/IProcedureTreeItem.h"

#include "QRNShared/AI/IProcedureTreeVisitor.h"
#include "QRNShared/AI/PackageFlagOverride.h"
#include "QRNShared/AI/VLTPackageDataBool.h"
#include "QRNShared/AI/VLTPackageDataList.h"
#include "QRNShared/AI/VLTProcedureCatalogue.h"
#include "QRNShared/AI/VLTProcedureTreeProcedure.h"
#include "QRNShared/AI/VLTProcedureTreeRandom.h"
#include "QRNShared/AI/VLTProcedureTreeSequence.h"
#include "QRNShared/AI/VLTProcedureTreeSimultaneous.h"
#include "QRNShared/AI/VLTProcedureTreeStacked.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using record_test::LoadChunks;
using record_test::SavedChunks;
using record_test::SwappedBytes;

class ProcedureTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_folder.Write("Data/.keep", "");
    // The same ID that Load gives the record. The owner is what InitItem and Copy receive as the
    // package around the tree.
    m_owner.SetFormID(0x900, false);
    m_owner.SetEditorID("TreePackage");
  }
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }

  // Loads one item from chunks followed by ZZZZ; next is the sub-record left current.
  std::unique_ptr<IProcedureTreeItem> Load(const std::string& chunks, bool swap, uint32_t* next = nullptr) {
    const std::string all = chunks + (swap ? SwappedBytes().Chunk("ZZZZ", "").Get() : Bytes().Chunk("ZZZZ", "").Get());
    std::unique_ptr<IProcedureTreeItem> item;
    bool done = false;
    LoadChunks(m_folder, "PACK", all, [&](QRNFile* file) {
      if (done) return;
      done = true;
      // May be null when no item could be made. The current sub-record is still passed back in
      // that case, if the caller asked for it.
      item.reset(LoadProcedureTreeItem(file));
      if (next != nullptr) *next = file->GetChunkType();
    }, swap, 0x900, "Package.qdp");
    return item;
  }

  // The cast is unchecked and relies on the factory creating a T for T's own static name. The
  // caller owns the result until it is put in a unique_ptr or given to AddChild.
  template <class T>
  static T* MakeItem() {
    return static_cast<T*>(CreateProcedureTreeItem(T::GetStaticName()));
  }
  // Gives each row its own ID, counting up from firstUID, so that swapped or shifted rows show in
  // a comparison. Done has no rows and is left as created.
  static VLTProcedureTreeProcedure* MakeProcedureItem(const char* name, uint8_t firstUID = 0) {
    auto* item = MakeItem<VLTProcedureTreeProcedure>();
    IProcedure* procedure = CreateProcedure(QXFixedString(name));
    auto* base = static_cast<VLTProcedureBase*>(procedure);
    for (uint32_t i = 0; i < procedure->GetParamCount(); ++i) base->SetParameter(i, uint8_t(firstUID + i));
    item->SetProcedure(procedure);
    return item;
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x800};
  QRNPlaceholderForm m_owner{kFormTypePACK};
};

// The name is stored with its terminator, which std::string has to be given explicitly to count it
// in the chunk's size.
std::string Anam(const char* kind) { return Bytes().Chunk("ANAM", std::string(kind) + '\0').Get(); }
std::string Citc(uint32_t count) { return Bytes().Chunk("CITC", Bytes().U32(count).Get()).Get(); }
// The child count comes first, then the flags: Prcb(1, 2) is one child with
// kRunUntilAllChildrenComplete.
std::string Prcb(uint32_t count, uint32_t flags) { return Bytes().Chunk("PRCB", Bytes().U32(count).U32(flags).Get()).Get(); }

TEST_F(ProcedureTreeTest, ATreeOfEveryKindAndAllProceduresSavesAndLoadsBackEqualInBothByteOrders) {
  std::unique_ptr<VLTProcedureTreeSequence> root(MakeItem<VLTProcedureTreeSequence>());
  root->SetFlags(VLTProcedureTreeBranch::kRepeatWhenComplete);
  // The order matters further down, where index 1 is taken to be the Random branch and index 2 the
  // Simultaneous.
  IProcedureTreeItem* branches[] = {MakeItem<VLTProcedureTreeStacked>(), MakeItem<VLTProcedureTreeRandom>(),
                                    MakeItem<VLTProcedureTreeSimultaneous>()};
  for (IProcedureTreeItem* branch : branches) root->AddChild(branch);
  for (uint32_t i = 0; i < kProcedureCount; ++i) {
    VLTProcedureTreeProcedure* item = MakeProcedureItem(GetProcedureNameAt(i), uint8_t(i));
    // Alternates, so that both states of the flag go through the file.
    item->SetSuccessCompletesPackage(i % 2 == 0);
    QRNConditionItem condition;
    // A different value for each procedure, so that a condition loaded onto the wrong item makes
    // the trees differ.
    condition.m_comparisonValue = float(i);
    item->GetConditions().AppendItem(condition);
    // Deals the 33 procedures out in turn, 11 to a branch. The Simultaneous gets 2, 5, 8 and so on
    // up to 32.
    static_cast<VLTProcedureTreeBranch*>(branches[i % 3])->AddChild(item);
  }
  auto* record = new PackageFlagOverride();
  record->m_flagsOn = 0x40;
  record->m_preferredSpeed = PackageFlagOverride::kSpeedJog;
  branches[2]->SetFlagOverride(record);
  // The Simultaneous's PFO2 follows its last child's own (one PFO2 alone would be read by that child).
  auto* lastChild = static_cast<VLTProcedureTreeBranch*>(branches[2])->GetChild(10);
  auto* childRecord = new PackageFlagOverride();
  childRecord->m_flagsOff = 0x3;
  lastChild->SetFlagOverride(childRecord);
  static_cast<VLTProcedureTreeBranch*>(branches[2])->SetFlags(VLTProcedureTreeBranch::kRunUntilAllChildrenComplete);
  // The loaded tree gets the same call with the same owner before it is compared, so both sides
  // have been through InitItem.
  root->InitItem(&m_owner);
  EXPECT_TRUE(root->OffersSuccessCompletesPackage());

  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "swapped" : "native");
    const std::string saved = SavedChunks([&] { root->Save(); }, swapped);
    uint32_t next = 0;
    std::unique_ptr<IProcedureTreeItem> loaded = Load(saved, swapped, &next);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(next, MakeChunkID("ZZZZ"));
    loaded->InitItem(&m_owner);
    EXPECT_FALSE(loaded->IsDifferent(root.get()));
    // Asked from both sides, because a difference that one tree overlooks in itself may show from
    // the other.
    EXPECT_FALSE(root->IsDifferent(loaded.get()));
    // Saving again must give the same bytes, which also covers anything IsDifferent does not look
    // at.
    EXPECT_EQ(SavedChunks([&] { loaded->Save(); }, swapped), saved);
  }
  // The streamed text is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(m_reports.m_reports.empty()) << m_reports.m_reports.front().m_text;

  // A copy is equal until one nested condition changes.
  std::unique_ptr<IProcedureTreeItem> copy(CreateProcedureTreeItem(root->GetName()));
  copy->Copy(root.get(), &m_owner);
  EXPECT_FALSE(copy->IsDifferent(root.get()));
  auto* copiedBranch = static_cast<VLTProcedureTreeBranch*>(static_cast<VLTProcedureTreeBranch*>(copy.get())->GetChild(1));
  // Child 3 of the Random branch is procedure 1 + 3 * 3 = 10, whose condition was given the value
  // 10. Changing it to 99 must leave root's condition alone, so the copy has to go through the
  // whole depth.
  auto* nested = static_cast<VLTProcedureTreeProcedure*>(copiedBranch->GetChild(3));
  nested->GetConditions().GetItem(0)->m_comparisonValue = 99.0f;
  EXPECT_TRUE(copy->IsDifferent(root.get()));
  ASSERT_NE(copy.get(), nullptr);
  // Compares addresses, not contents: the copy needs a record of its own, or a change to one tree
  // would reach the other.
  EXPECT_NE(static_cast<VLTProcedureTreeBranch*>(copy.get())->GetChild(2)->GetFlagOverride(), branches[2]->GetFlagOverride());
}

TEST_F(ProcedureTreeTest, BranchesWriteThePartsBytes) {
  std::unique_ptr<VLTProcedureTreeSequence> sequence(MakeItem<VLTProcedureTreeSequence>());
  sequence->SetFlags(0x81);
  EXPECT_EQ(SavedChunks([&] { sequence->Save(); }), Anam("Sequence") + Citc(0) + Prcb(0, 0x81));
  // Numbers and chunk headers are swapped, while the name keeps its byte order.
  EXPECT_EQ(SavedChunks([&] { sequence->Save(); }, true),
            SwappedBytes()
                .Chunk("ANAM", std::string("Sequence") + '\0')
                .Chunk("CITC", SwappedBytes().U32(0))
                .Chunk("PRCB", SwappedBytes().U32(0).U32(0x81))
                .Get());

  // Simultaneous: its PFO2 after its children's groups (a Done procedure: PNAM and FNAM only).
  std::unique_ptr<VLTProcedureTreeSimultaneous> simultaneous(MakeItem<VLTProcedureTreeSimultaneous>());
  simultaneous->SetFlags(VLTProcedureTreeBranch::kRunUntilAllChildrenComplete);
  simultaneous->AddChild(MakeProcedureItem("Done"));
  auto* record = new PackageFlagOverride();
  record->m_flagsOff = 0x20;
  record->m_interruptFlagsOn = 0x4;
  simultaneous->SetFlagOverride(record);
  const std::string doneGroup = Anam("Procedure") + Citc(0) + Bytes().Chunk("PNAM", std::string("Done") + '\0').Get() +
                                Bytes().Chunk("FNAM", Bytes().U32(0).Get()).Get();
  const std::string expected =
      Anam("Simultaneous") + Citc(0) + Prcb(1, 2) + doneGroup +
      Bytes().Chunk("PFO2", Bytes().U32(0).U32(0x20).U16(4).U16(0).U8(0).U8(0).U8(0).U8(0).Get()).Get();
  EXPECT_EQ(SavedChunks([&] { simultaneous->Save(); }), expected);
  // A lone PFO2 after a last Procedure child is that procedure's as the file reads it:
  // the bytes stay the same on the next save.
  uint32_t next = 0;
  // Loading moves the PFO2 from the branch to its Done child. Since the child is the last thing
  // the branch writes, the record lands at the same place in the file, and the bytes match even
  // though its holder changed.
  std::unique_ptr<IProcedureTreeItem> loaded = Load(expected, false, &next);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(next, MakeChunkID("ZZZZ"));
  EXPECT_EQ(SavedChunks([&] { loaded->Save(); }), expected);

  // Old PKCU and PFOR are read and written as PKC2 and PFO2.
  const std::string old = Anam("Procedure") + Citc(0) + Bytes().Chunk("PNAM", std::string("HoldPosition") + '\0').Get() +
                          Bytes().Chunk("PKCU", Bytes().U32(6).Get()).Get() +
                          Bytes().Chunk("PFOR", Bytes().U32(1).U32(2).U16(3).U16(4).Get()).Get();
  loaded = Load(old, false, &next);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(next, MakeChunkID("ZZZZ"));
  ASSERT_NE(loaded->GetFlagOverride(), nullptr);
  // PFOR has no speed byte, so the speed comes from the loader: run, which PFO2 then stores as 2.
  EXPECT_EQ(loaded->GetFlagOverride()->m_preferredSpeed, PackageFlagOverride::kSpeedRun);
  EXPECT_EQ(SavedChunks([&] { loaded->Save(); }),
            Anam("Procedure") + Citc(0) + Bytes().Chunk("PNAM", std::string("HoldPosition") + '\0').Get() +
                Bytes().Chunk("FNAM", Bytes().U32(0).Get()).Get() + Bytes().Chunk("PKC2", "\x06").Get() +
                Bytes().Chunk("PFO2", Bytes().U32(1).U32(2).U16(3).U16(4).U8(2).U8(0).U8(0).U8(0).Get()).Get());
  EXPECT_TRUE(m_reports.m_reports.empty());
}

TEST_F(ProcedureTreeTest, BadGroupsAreReportedAndTheirSubRecordsAreNotLeftToThePackage) {
  // One condition's worth of data, used behind a CITC of 1 in the groups that have to be skipped.
  const std::string ctda = Bytes().Chunk("CTDA", std::string(32, '\0')).Get();
  const std::string travel = Anam("Procedure") + Citc(0) + Bytes().Chunk("PNAM", std::string("Travel") + '\0').Get() +
                             Bytes().Chunk("PKC2", "\x01").Get();
  struct Case {
    const char* m_name;
    std::string m_chunks;
    // Compared as part of a report's text: the last case gives only a middle piece, with three of
    // its 300 letters.
    const char* m_warning;
    // 0xFFFFFFFE stands for a Procedure item that was created but has no procedure in it. An
    // unknown kind is dropped from its branch, so 3 announced children become 2, while an unknown
    // procedure keeps its item, so the count stays 1. With 4000000000 announced, loading must end
    // at the first missing item, with one warning.
    uint32_t m_children;  // of the loaded Sequence; 0xFFFFFFFF: no item
  } cases[] = {
      {"unknown kind between two children", Anam("Sequence") + Citc(0) + Prcb(3, 0) + travel + Anam("Wobble") + Citc(1) + ctda +
                                                 Prcb(0, 0) + travel,
       "LoadProcedureTreeItem:  File 'Package.qdp' contains procedure tree item of unknown type Wobble.", 2},
      {"unknown procedure", Anam("Sequence") + Citc(0) + Prcb(1, 0) + Anam("Procedure") + Citc(1) + ctda +
                                Bytes().Chunk("PNAM", std::string("Dance") + '\0').Get() +
                                Bytes().Chunk("FNAM", Bytes().U32(1).Get()).Get() + Bytes().Chunk("PKC2", "\x01").Get(),
       "VLTProcedureTreeProcedure::Load:  File 'Package.qdp' contains procedure of unknown type Dance.", 1},
      {"a count past the items", Anam("Sequence") + Citc(0) + Prcb(4000000000u, 0) + travel,
       "LoadProcedureTreeItem:  File 'Package.qdp' has package with missing procedure tree item.", 1},
      {"no PRCB", Anam("Sequence") + Citc(0), "VLTProcedureTreeBranch: invalid chunk ID loading procedure tree item in Package.qdp", 0},
      {"no PNAM", Anam("Procedure") + Citc(0), "VLTProcedureTreeProcedure::Load:  File 'Package.qdp' has package with missing procedure.",
       0xFFFFFFFE},
      {"no ANAM", Citc(0), "LoadProcedureTreeItem:  File 'Package.qdp' has package with missing procedure tree item.", 0xFFFFFFFF},
      {"a kind name past 259 characters", Anam(std::string(300, 'S').c_str()) + Citc(0),
       "contains procedure tree item of unknown type SSS", 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    m_reports.m_reports.clear();
    uint32_t next = 0;
    std::unique_ptr<IProcedureTreeItem> item = Load(c.m_chunks, false, &next);
    EXPECT_EQ(m_reports.Count(c.m_warning, int(WarningCategory::MasterFile)), 1);
    if (c.m_children == 0xFFFFFFFF) {
      EXPECT_EQ(item, nullptr);
      continue;
    }
    // The sub-records of a bad group, such as the CTDA and PRCB after "Wobble", must have been
    // consumed too. Left over, they would be read as belonging to the package.
    EXPECT_EQ(next, MakeChunkID("ZZZZ"));
    ASSERT_NE(item, nullptr);
    if (c.m_children == 0xFFFFFFFE) {
      EXPECT_EQ(static_cast<VLTProcedureTreeProcedure*>(item.get())->GetProcedure(), nullptr);
      continue;
    }
    auto* sequence = static_cast<VLTProcedureTreeBranch*>(item.get());
    // An assertion that ends the test, because the loop below uses the children up to this count.
    ASSERT_EQ(sequence->GetChildCount(), c.m_children);
    for (uint32_t i = 0; i < c.m_children; ++i) {
      auto* child = static_cast<VLTProcedureTreeProcedure*>(sequence->GetChild(i));
      // Chosen by the case's name, so renaming that row sends it to the other branch, which
      // dereferences the procedure.
      if (std::string(c.m_name) == "unknown procedure") {
        EXPECT_EQ(child->GetProcedure(), nullptr);
      } else {
        EXPECT_STREQ(child->GetProcedure()->GetName().c_str(), "Travel");
      }
    }
  }
}

// Counts the procedures the ForceGreet visitor is shown.
class CountingVisitor final : public IProcedureTreeVisitor {
 public:
  // The calls are passed on to m_inner, and ShouldStop answers from it alone, so counting does not
  // change where the walk ends.
  void VisitItem(IProcedureTreeItem* item) override { m_inner.VisitItem(item); }
  void VisitProcedure(IProcedure* procedure) override {
    // Counted before passing on, so the procedure that triggers the stop is included.
    ++m_procedures;
    m_inner.VisitProcedure(procedure);
  }
  bool ShouldStop() const override { return m_inner.ShouldStop(); }
  CustomUtils::HasForceGreetVisitor m_inner;
  int m_procedures = 0;
};

TEST_F(ProcedureTreeTest, TheForceGreetVisitorStopsAtTheFirstForceGreet) {
  std::unique_ptr<VLTProcedureTreeSequence> root(MakeItem<VLTProcedureTreeSequence>());
  auto* stacked = MakeItem<VLTProcedureTreeStacked>();
  stacked->AddChild(MakeProcedureItem("Travel"));
  stacked->AddChild(MakeProcedureItem("ForceGreet"));
  stacked->AddChild(MakeProcedureItem("Wait"));
  root->AddChild(stacked);
  root->AddChild(MakeProcedureItem("Sandbox"));
  CountingVisitor visitor;
  root->Visit(visitor);
  EXPECT_TRUE(visitor.m_inner.HasForceGreet());
  // Travel and ForceGreet are counted. Wait, next in the same branch, and Sandbox, one level up,
  // are not, so the stop has to end the outer loop as well as the inner one.
  EXPECT_EQ(visitor.m_procedures, 2);
  CustomUtils::HasForceGreetVisitor none;
  // A walk can also start at a single procedure item, here the ForceGreet itself.
  static_cast<VLTProcedureTreeBranch*>(root->GetChild(0))->GetChild(1)->Visit(none);
  EXPECT_TRUE(none.HasForceGreet());
  CustomUtils::HasForceGreetVisitor other;
  root->GetChild(1)->Visit(other);
  EXPECT_FALSE(other.HasForceGreet());
}

TEST_F(ProcedureTreeTest, PointerModeReachesEveryProcedureOfTheTree) {
  VLTPackageDataList list;
  std::unique_ptr<IPackageData> value(new VLTPackageDataBool());
  IPackageData* raw = value.get();
  ASSERT_EQ(list.Add(value), 0);
  std::unique_ptr<VLTProcedureTreeSequence> root(MakeItem<VLTProcedureTreeSequence>());
  auto* simultaneous = MakeItem<VLTProcedureTreeSimultaneous>();
  // The pointer is kept to look inside the procedure later, while the tree takes over the item.
  // The list below holds ID 0 only, so slot 0 resolves and slot 1 does not.
  VLTProcedureTreeProcedure* wait = MakeProcedureItem("Wait");  // UIDs 0 and 1
  simultaneous->AddChild(wait);
  root->AddChild(simultaneous);
  root->SetPointerMode(list, true);
  auto* base = static_cast<VLTProcedureBase*>(wait->GetProcedure());
  EXPECT_TRUE(base->GetParameters().IsPointerMode());
  EXPECT_EQ(base->GetParameters().GetPointer(0), raw);
  EXPECT_EQ(base->GetParameters().GetPointer(1), nullptr);
  root->SetPointerMode(list, false);
  EXPECT_FALSE(base->GetParameters().IsPointerMode());
  EXPECT_EQ(base->GetParameters().GetUniqueID(0), 0);
  EXPECT_EQ(base->GetParameters().GetUniqueID(1), 0xFF);
  // An ID missing from the list turns into none without a warning.
  EXPECT_TRUE(m_reports.m_reports.empty());
}

}  // namespace
