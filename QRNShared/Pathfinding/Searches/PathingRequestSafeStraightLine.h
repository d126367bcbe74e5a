#pragma once
// PathingRequestSafeStraightLine: a stand-off place from which straight
// lines reach the goal. Only the engine part is streamed; a copy takes the
// engine part and the safe line flag, not the close-point fields.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"

class PathingRequestSafeStraightLine : public PathingRequestClosePoint {
 public:
  PathingRequestSafeStraightLine();
  ~PathingRequestSafeStraightLine() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;
  bool Save(QXPathingStreamWrite& stream) const override;
  bool Load(QXPathingStreamRead& stream) override;

  uint32_t m_safeLineFlag = 0;
};
