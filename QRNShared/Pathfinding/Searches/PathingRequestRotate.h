/*
 * A PathingRequest that differs from its base in its type key and one constructor-set flag;
 * copying and streaming are inherited unchanged.
 */
#pragma once
// PathingRequestRotate: turning in place (movement flag 0x200).
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"

class PathingRequestRotate : public PathingRequest {
 public:
  PathingRequestRotate();
  ~PathingRequestRotate() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;

  static constexpr uint32_t kInPlace = 0x200;
};
