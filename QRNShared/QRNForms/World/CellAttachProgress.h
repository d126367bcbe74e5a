#pragma once
// Where a cell's FinishAttach spread over several calls stands
// (QRNObjectCELL::FinishAttachPart).

#include <cstdint>

struct CellAttachProgress {
  enum Stage : uint32_t { kBegin, kObjects, kActors, kCulling, kActivate, kDone };
  uint32_t m_stage = kBegin;
  uint32_t m_next = 0;  // references of the stage still to visit, counted down
};
