#pragma once
// QXStripPSysData: particle data whose particles each trail a strip: a ring
// of segments (position, cross-section corners, frame, colour, size, radius,
// time) with room for usMaxPointCount points. Each update appends a point at
// the particle's position (or moves the newest one when the last point is
// younger than 1/60 s) and trims points older than the point lifetime, the
// oldest sliding toward the next so the trail shortens smoothly. Strip
// records move with their particles when the data removes or sorts them; a
// dead particle keeps its slot until its trail is down to one point.
// A loaded block carries the strip settings: the point count (capacity =
// stored count + 3, point lifetime = stored count / 60 s), the cap sizes and
// the depth pre-pass switch.
#include <cstdint>
#include <memory>
#include <vector>

#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiParticlesData.h"

class QXStripPSysData : public NiParticlesData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  // The ring capacity of data made in code before any settings.
  static constexpr uint32_t kMaxPoints = 32;

  struct Segment {
    NiPoint3 m_kPosition;
    NiPoint3 m_akCorners[4];      // the cross-section at this point
    NiPoint3 m_akFirstCorners[4];  // the corners as first computed (the tail slides from them)
    NiPoint3 m_akFrame[3];        // direction, normal, binormal: the next point continues from them
    float m_afUnused[3] = {0.0f, 0.0f, 0.0f};
    NiColorA m_kColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fSize = 1.0f;
    float m_fRadius = 1.0f;
    float m_fTime = 0.0f;
  };

  struct StripRecord {
    std::unique_ptr<Segment[]> m_pkSegments;  // made on the particle's first use
    int32_t m_iCount = 0;
    int32_t m_iLongestCount = 0;
    int32_t m_iCapacity = 0;
    int32_t m_iTail = -1;
    int32_t m_iHead = 0;
    float m_fLastUpdateTime = -3.40282347e38f;
    float m_fLastPointTime = 0.0f;
  };

  QXStripPSysData() = default;
  QXStripPSysData(uint16_t maxCount, bool hasSizes, bool hasSubTextures);

  // Empties the strip of particle index (a new particle).
  void ResetStrip(uint16_t index);
  // Adds (or moves) the newest point of particle index's strip at its
  // position for time, then trims old points. colors, when given, is the
  // particle colour array.
  void UpdateStrip(uint16_t index, float time, const NiColorA* colors);

  // Keeps the particle while its trail still holds more than one point.
  void FreeParticleSlot(uint16_t index) override;

  // Accessors by particle index and ring position.
  uint32_t GetPointCount(uint16_t index) const;
  const StripRecord* GetStrip(uint16_t index) const { return index < m_kStrips.size() ? &m_kStrips[index] : nullptr; }
  // The time the strip was last updated (the strip-update modifier's
  // interval test); -FLT_MAX after a reset.
  float GetLastUpdateTime(uint16_t index) const;
  const Segment* GetSegment(uint16_t index, int32_t ring) const;
  float GetSegmentSize(uint16_t index, int32_t ring) const;
  float GetSegmentRadius(uint16_t index, int32_t ring) const;
  const NiPoint3* GetSegmentCorners(uint16_t index, int32_t ring) const;
  const NiPoint3* GetSegmentFrame(uint16_t index, int32_t ring) const;
  // White when the data has no colour array.
  NiColorA GetSegmentColor(uint16_t index, int32_t ring) const;
  // 1 / (longest count - 1): the texture step from one point to the next.
  float GetInverseLongestSpan(uint16_t index) const;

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
  // One empty record per particle slot.
  void MakeRecords();
  // The record of index with its ring made (null past the slots).
  StripRecord* PrepareStrip(uint16_t index);
  void Trim(StripRecord& strip, float time);

  std::vector<StripRecord> m_kStrips;
  float m_fStartCapSize = 0.0f;
  float m_fEndCapSize = 0.0f;
  float m_fPointLifetime = 0.0f;
  uint16_t m_usMaxPointCount = 0;
  bool m_bDoZPrePass = false;
};
