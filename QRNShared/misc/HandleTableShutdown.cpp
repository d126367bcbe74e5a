/*
 * Reports what the handle table still holds and then releases it. The report must come first,
 * because after the release there is nothing left to name.
 */
#include "QRNShared/misc/HandleTableShutdown.h"

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXPointerHandleManager.h"

void ReportHandleAtShutdown(QXHandleRefObject* object) {
  if (object == nullptr) return;
  // The cast is checked at run time, so an object of another type is reported instead of being
  // read as a reference.
  auto* reference = dynamic_cast<QRNObjectREFR*>(object);
  if (reference == nullptr) {
    ReportAssertionFailure("QXCoreTypes", __LINE__, "A dynamic cast failed; this would become a static cast and badness in release!");
    return;
  }
  // A reference without an editor ID is not named.
  const char* editorID = reference->GetEditorID().c_str();
  if (editorID == nullptr || editorID[0] == '\0') return;
  ReportWarning(WarningCategory::Default, "%s (%d) is still in the handle manager at shutdown time.", editorID,
                int32_t(reference->GetFormID()));
}

void ReportHandlesAtShutdown() {
  QXPointerHandleManager::VisitHandles([](QXHandleRefObject* object, void*) { ReportHandleAtShutdown(object); }, nullptr);
}

void ShutdownHandleTable() {
  ReportHandlesAtShutdown();
  QXPointerHandleManager::ReleaseAllHandles();
}

// Shifting a 32-bit value by 32 or more is undefined, hence the test; 5 gives 32.
uint32_t GetSlotBit(uint32_t n) { return n < 32 ? 1u << n : 0u; }
