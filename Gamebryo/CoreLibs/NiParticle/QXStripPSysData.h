#pragma once
// QXStripPSysData: particle data whose particles each trail a strip of
// points (time and position), newest last, at most the strip capacity per
// strip (the oldest point goes first). Strips move with their particles when
// the data removes or sorts particles. A loaded block carries the strip
// settings: the point count (capacity = stored count + 3, point lifetime =
// stored count / 60 s), the cap sizes and the depth pre-pass switch.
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

  // Block: the kit data's, then usMaxPointCount (u16, the capacity less 3),
  // fStartCapSize, fEndCapSize (floats) and bDoZPrePass (u8).
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

  // The points a strip holds at most: usMaxPointCount, kMaxPoints before any is set.
  uint32_t GetStripCapacity() const { return m_usMaxPointCount != 0 ? m_usMaxPointCount : kMaxPoints; }
  // In memory: the stored count + 3 (at most 65,535).
  uint16_t GetMaxPointCount() const { return m_usMaxPointCount; }
  // Seconds a point lives: the stored count / 60.
  float GetPointLifetime() const { return m_fPointLifetime; }
  float GetStartCapSize() const { return m_fStartCapSize; }
  float GetEndCapSize() const { return m_fEndCapSize; }
  bool GetDoZPrePass() const { return m_bDoZPrePass; }
  // Sets the settings as a block stores them (stored point count as in the file).
  void SetStripSettings(uint16_t storedPointCount, float startCapSize, float endCapSize, bool doZPrePass);

 protected:
  void SwapParticles(uint16_t a, uint16_t b) override;

 private:
  std::vector<std::vector<StripPoint>> m_kStrips;
  float m_fStartCapSize = 0.0f;
  float m_fEndCapSize = 0.0f;
  float m_fPointLifetime = 0.0f;
  uint16_t m_usMaxPointCount = 0;
  bool m_bDoZPrePass = false;
};
