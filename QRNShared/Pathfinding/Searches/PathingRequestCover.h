#pragma once
// PathingRequestCover: the cover search's question: places within a radius
// of the start hidden from a threat behind cover of some height. Only the
// engine part is streamed; a copy carries every field.
#include <cstdint>

#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "Platform/Gamebryo/NiPoint3.h"

class PathingRequestCover : public PathingRequest {
 public:
  PathingRequestCover();
  ~PathingRequestCover() override;

  static uint32_t GetClassTypeKey();
  uint32_t GetTypeKey() const override;
  void CopyTo(QXPathingRequest* destination) const override;

  static constexpr float kDefaultSearchRadius = 1024.0f;
  static constexpr float kDefaultCoverHeight = 64.0f;
  static constexpr float kDefaultHeightDifferenceLimit = 180.0f;
  static constexpr uint32_t kDefaultMaxResults = 50;
  static constexpr float kDefaultActorRadius = 24.0f;
  static constexpr uint32_t kOptionCount = 5;

  NiPoint3 m_threatPosition;
  float m_coverSearchRadius = kDefaultSearchRadius;
  float m_coverHeight = kDefaultCoverHeight;
  float m_heightDifferenceLimit = kDefaultHeightDifferenceLimit;
  uint32_t m_maxResults = kDefaultMaxResults;
  // Edge cover is compared with the cover height, else with the actor height.
  bool m_useCoverHeight = true;
  bool m_options[kOptionCount] = {};
  NiPoint3 m_secondPoint{0.0f, 0.0f, 0.0f};
  // The zero vector stands for the start position.
  NiPoint3 m_thirdPoint{0.0f, 0.0f, 0.0f};
};
