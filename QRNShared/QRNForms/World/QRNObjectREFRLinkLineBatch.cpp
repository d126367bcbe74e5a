// Link-line batches and the one entry point that redraws a reference's link lines.

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <unordered_set>

#include "QRNShared/QRNForms/World/ReferenceLinkLineBatch.h"

namespace {

struct LinkLineBatch {
  bool m_open = false;
  std::unordered_set<uint32_t> m_redrawn;
  uint32_t m_stamp = 0;

  void Empty() {
    m_redrawn.clear();
    ++m_stamp;
  }
};

LinkLineBatch& Batch() {
  static LinkLineBatch s_batch;
  return s_batch;
}

}  // namespace

void BeginLinkLineBatch() {
  Batch().m_open = true;
  Batch().Empty();
}

void EndLinkLineBatch() {
  Batch().m_open = false;
  Batch().Empty();
}

bool IsLinkLineBatchOpen() { return Batch().m_open; }
uint32_t GetLinkLineBatchStamp() { return Batch().m_stamp; }

void QRNObjectREFR::UpdateLinkLines(bool record) {
  LinkLineBatch& batch = Batch();
  QXPointerHandle<QRNObjectREFR> handle;
  GetHandle(handle);
  if (batch.m_open && batch.m_redrawn.count(handle.GetValue()) != 0) return;
  // The order the lines stack in: links, occlusion planes, rooms and
  // portals, enable lines, water links, activate lines, spawn container.
  RedrawLinkLinesInGraph(true, nullptr);
  DrawPlaneLinkLines(true);
  DrawLinkLines(true);
  DrawEnableLinesWithChildren(true);
  DrawWaterLinkLines();
  DrawActivateLines(true);
  DrawSpawnContainerLine(true);
  if (batch.m_open && record) batch.m_redrawn.insert(handle.GetValue());
}
