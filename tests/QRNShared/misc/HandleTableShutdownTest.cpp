#include "QRNShared/misc/HandleTableShutdown.h"

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/misc/InventoryChanges.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXPointerHandle.h"

namespace {

// An object of the handle table that is no reference.
class PlainHandleObject : public QXHandleRefObject {};

}  // namespace

TEST(HandleTableShutdown, HeldReferencesWithAnEditorIDAreReportedAndOtherObjectsAsAFailedCast) {
  QRNObjectREFR named;
  named.IncRefCount();
  named.SetFormID(0x00ABC123, false);
  ASSERT_TRUE(named.SetEditorID("HandleShutdownNamedRefQ"));
  QRNObjectREFR unnamed;
  unnamed.IncRefCount();
  unnamed.SetFormID(0x00ABC124, false);
  PlainHandleObject plain;
  plain.IncRefCount();
  const uint32_t handles[] = {QXPointerHandleManager::CreateHandle(&named),
                              QXPointerHandleManager::CreateHandle(&unnamed),
                              QXPointerHandleManager::CreateHandle(&plain)};
  {
    ReportCapture capture;
    ReportHandlesAtShutdown();
    EXPECT_EQ(capture.Count("HandleShutdownNamedRefQ (11256099) is still in the handle manager at shutdown time.",
                            int(WarningCategory::Default)),
              1);
    EXPECT_EQ(capture.Count("11256100"), 0);
    EXPECT_GE(capture.Count("A dynamic cast failed; this would become a static cast and badness in release!"), 1);
  }
  for (uint32_t handle : handles) QXPointerHandleManager::DestroyHandle(handle);
  EXPECT_EQ(named.GetRefCount(), 1u);
  EXPECT_EQ(unnamed.GetRefCount(), 1u);
  EXPECT_EQ(plain.GetRefCount(), 1u);
}

TEST(HandleTableShutdown, SlotBitsStopAtBit31) {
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
