#pragma once
// QXStripPSysData: particle data whose particles each trail a strip of
// points (time and position), newest last, at most kMaxPoints per strip (the
// oldest point goes first). Strips move with their particles when the data
// removes or sorts particles.
#include <vector>
#include "Platform/Gamebryo/NiParticlesData.h"

class QXStripPSysData : public NiParticlesData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  static constexpr uint32_t kMaxPoints = 32;

  struct StripPoint {
    float m_fTime = 0.0f;
    NiPoint3 m_kPosition;
  };

  QXStripPSysData() = default;
  QXStripPSysData(uint16_t maxCount, bool hasSizes, bool hasSubTextures);

  // Forgets the points of particle index.
  void ResetStrip(uint16_t index);
  // Appends a point to particle index's strip.
  void AddStripPoint(uint16_t index, float time, const NiPoint3& position);
  // The time of the newest point of particle index; the most negative float for an empty strip.
  float GetLastPointTime(uint16_t index) const;
  uint32_t GetPointCount(uint16_t index) const {
    return index < m_kStrips.size() ? static_cast<uint32_t>(m_kStrips[index].size()) : 0;
  }
  const StripPoint* GetPoints(uint16_t index) const {
    return index < m_kStrips.size() && !m_kStrips[index].empty() ? m_kStrips[index].data() : nullptr;
  }

  void LoadBinary(NiStream& stream) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 protected:
  void SwapParticles(uint16_t a, uint16_t b) override;

 private:
  std::vector<std::vector<StripPoint>> m_kStrips;
};
