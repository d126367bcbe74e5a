/*
 * Checks what is reported for objects still held in the handle table at shutdown, which bit a slot
 * number yields, how a flagged visit passes on its answer, and that deleting a reference removes
 * its table entry. The table is shared by the whole test program, so the report test hands its
 * objects straight to the reporting function, and the deletion test searches for one address
 * instead of expecting an empty table.
 */
#include "QRNShared/misc/HandleTableShutdown.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/QXPointerHandle.h"
#include "QXSystem/QXPointerHandleManager.h"

#include <utility>
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/InventoryChanges.h"
#include "QXMain/MessageHandler.h"

namespace {

// An object of the handle table that is no reference.
class PlainHandleObject : public QXHandleRefObject {};

}  // namespace

TEST(HandleTableShutdown, HeldReferencesWithAnEditorIDAreReportedAndOtherObjectsAsAFailedCast) {
  // One entry's report at a time: the test program's table holds other tests' entries.
  QRNObjectREFR named;
  named.SetFormID(0x00ABC123, false);
  ASSERT_TRUE(named.SetEditorID("HandleShutdownNamedRefQ"));
  QRNObjectREFR unnamed;
  unnamed.SetFormID(0x00ABC124, false);
  PlainHandleObject plain;
  ReportCapture capture;
  ReportHandleAtShutdown(&named);
  ReportHandleAtShutdown(&unnamed);
  ReportHandleAtShutdown(nullptr);
  // The reference without an editor ID and the null pointer add no report.
  ASSERT_EQ(capture.m_reports.size(), 1u);
  // The form ID is printed in decimal: 0x00ABC123 is 11256099.
  EXPECT_EQ(capture.Count("HandleShutdownNamedRefQ (11256099) is still in the handle manager at shutdown time.",
                          int(WarningCategory::Default)),
            1);
  ReportHandleAtShutdown(&plain);
  ASSERT_EQ(capture.m_reports.size(), 2u);
  EXPECT_EQ(capture.m_reports[1].m_text, "A dynamic cast failed; this would become a static cast and badness in release!");
}

TEST(HandleTableShutdown, SlotBitsStopAtBit31) {
  // Slot 5 gives 1 << 5 = 0x20. From 32 on the answer must be 0, as C++ leaves shifting a 32-bit
  // value by its width or more undefined.
  struct Case {
    uint32_t n, bit;
  } const cases[] = {{0, 1u}, {5, 0x20u}, {31, 0x80000000u}, {32, 0u}, {33, 0u}, {0xFFFFFFFFu, 0u}};
  for (const Case& c : cases) EXPECT_EQ(GetSlotBit(c.n), c.bit) << c.n;
}

TEST(HandleTableShutdown, AFlaggedVisitSetsTheFlagAndAnswersTheVisit) {
  struct CountingVisitor : InventoryChanges::IItemChangeVisitor {
    uint32_t Visit(InventoryEntryData&) override {
      ++m_visits;
      return 7;
    }
    int m_visits = 0;
  } visitor;
  InventoryEntryData entry(nullptr, 2);
  bool flag = false;
  EXPECT_EQ(visitor.VisitFlagged(entry, nullptr, &flag), 7u);
  EXPECT_TRUE(flag);
  EXPECT_EQ(visitor.m_visits, 1);
}

TEST(HandleTableShutdown, ADeletedReferenceLeavesNoEntryInTheTable) {
  QRNObjectCELL cell;
  auto* reference = new QRNObjectREFR();
  cell.AddReference(reference);
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  ASSERT_TRUE(reference->HasHandle());
  // Converted before the delete, while the object still exists; afterwards the address is only
  // compared, not followed.
  QXHandleRefObject* object = reference;
  delete reference;
  std::pair<QXHandleRefObject*, bool> search{object, false};
  QXPointerHandleManager::VisitHandles(
      [](QXHandleRefObject* held, void* context) {
        auto* wanted = static_cast<std::pair<QXHandleRefObject*, bool>*>(context);
        if (held == wanted->first) wanted->second = true;
      },
      &search);
  EXPECT_FALSE(search.second);
  EXPECT_EQ(cell.GetReferenceCount(), 0u);
}
