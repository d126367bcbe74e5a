#pragma once
// QXSegmentedTriShape: a triangle shape whose triangle list is cut into
// consecutive segments that can be shown or hidden one by one (the distant
// terrain hides parts of a block this way). Shown segments that touch are
// drawn as one run; empty segments bridge runs, hidden ones break them.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiTriShape.h"

class QXSegmentedTriShape : public NiTriShape {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model-stream create function (memory context 58).
  static NiObject* CreateObject();

  struct Segment {
    uint32_t m_uiStart = 0;     // position of the first index in the triangle list
    uint32_t m_uiCount = 0;     // triangles; 0 = empty segment
    bool m_bShown = false;      // asked to be shown
    uint32_t m_uiRunCount = 0;  // when it starts a run: triangles drawn from its start
    bool m_bStartsRun = false;  // first segment of a drawn run
    bool operator==(const Segment& other) const {
      return m_uiStart == other.m_uiStart && m_uiCount == other.m_uiCount && m_bShown == other.m_bShown &&
             m_uiRunCount == other.m_uiRunCount && m_bStartsRun == other.m_bStartsRun;
    }
  };
  // One indexed draw: start position in the index list and triangle count.
  struct DrawCall {
    uint32_t m_uiStartIndex = 0;
    uint32_t m_uiPrimitiveCount = 0;
  };

  QXSegmentedTriShape() = default;
  // The kit shape on data, with segmentCount empty, hidden segments.
  QXSegmentedTriShape(NiTriShapeData* data, uint32_t segmentCount);
  // The same over new triangle data built from the arrays (normals, colours
  // and textures may be null; textures holds textureSets * vertexCount
  // entries). The flag is not used.
  QXSegmentedTriShape(uint16_t vertexCount, const NiPoint3* positions, const NiPoint3* normals, const NiColorA* colors,
                      const NiPoint2* textures, bool flag, uint16_t textureSets, uint16_t triangleCount,
                      const uint16_t* indices, uint32_t segmentCount);
  ~QXSegmentedTriShape() override = default;

  // The kit's query whether an object is a segmented shape.
  QXSegmentedTriShape* IsSegmentedTriShape() { return this; }

  uint32_t GetSegmentCount() const { return static_cast<uint32_t>(m_kSegments.size()); }
  const Segment* GetSegment(uint32_t index) const { return index < m_kSegments.size() ? &m_kSegments[index] : nullptr; }
  // Segment edits (indices past the count are ignored); each marks the runs dirty.
  void SetSegment(uint32_t index, uint32_t start, uint32_t count);
  void ClearSegment(uint32_t index);
  // Shown only when the segment is not empty.
  void ShowSegment(uint32_t index);
  void HideSegment(uint32_t index);
  // Shows every non-empty segment and draws the whole list as one run from segment 0's start.
  void ShowAll();

  uint32_t GetDrawnRunCount() const { return m_uiDrawnRuns; }
  bool IsDirty() const { return m_bDirty; }
  bool GetDrawWhole() const { return m_bDrawWhole; }
  // When set, the renderer draws the whole triangle list in one call.
  void SetDrawWhole(bool whole) { m_bDrawWhole = whole; }
  // The process-wide pass filter the distant water sets around one of its
  // render calls (off at start). UI thread.
  static void SetPassFilter(bool on) { ms_bPassFilter = on; }
  static bool GetPassFilter() { return ms_bPassFilter; }
  // Recomputes the runs from the segments when dirty.
  void UpdateRuns();
  // The drawing step: recomputes the runs when dirty, then fills calls with
  // one draw per run (or one of the whole list when draw-whole is set).
  void GetDrawCalls(std::vector<DrawCall>& calls);

  // The kit's visibility step, only while at least one run is drawn (memory context 64).
  void OnVisible(NiCullingProcess& process) override;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  std::vector<Segment> m_kSegments;
  inline static bool ms_bPassFilter = false;
  uint32_t m_uiDrawnRuns = 0;
  bool m_bDirty = false;
  bool m_bDrawWhole = false;
};

using QXSegmentedTriShapePtr = NiPointer<QXSegmentedTriShape>;
