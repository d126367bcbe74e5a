/*
 * Splits a triangle shape into segments that can be shown or hidden one by one, and joins
 * neighbouring shown segments into runs to save draw calls. The setters change segments and raise
 * a dirty flag, UpdateRuns works out which segments start a run and how long it is, and
 * GetDrawCalls turns the runs into start and count pairs. A run is known only by its first start
 * and its total count, so segments must follow each other in triangle order without gaps.
 */
#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"

#include <string>

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "Platform/Gamebryo/NiMessages.h"

const NiRTTI QXSegmentedTriShape::ms_RTTI("QXSegmentedTriShape", &NiTriShape::ms_RTTI);

namespace {
constexpr int kMemoryContextGeometry = 58;
constexpr int kMemoryContextCulling = 64;
// Bytes of one stored segment: flag byte, start, count.
constexpr uint32_t kSegmentBytes = 9;
}  // namespace

NiObject* QXSegmentedTriShape::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextGeometry, false, __FILE__, __LINE__);
  return new QXSegmentedTriShape;
}

QXSegmentedTriShape::QXSegmentedTriShape(NiTriShapeData* data, uint32_t segmentCount)
    : NiTriShape(data), m_kSegments(segmentCount) {}

namespace {
// A separate helper, so that the constructor below can build the data inside its delegating call.
NiTriShapeData* MakeTriShapeData(uint16_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                                 const NiColorA* colors, const NiPoint2* textures, uint16_t textureSets,
                                 uint16_t triangleCount, const uint16_t* indices) {
  auto* data = new NiTriShapeData;
  data->SetData(vertexCount, positions, normals, colors, textures, textureSets);
  data->SetTriangles(triangleCount, indices);
  return data;
}
}  // namespace

QXSegmentedTriShape::QXSegmentedTriShape(uint16_t vertexCount, const NiPoint3* positions, const NiPoint3* normals,
                                         const NiColorA* colors, const NiPoint2* textures, bool /*flag*/,
                                         uint16_t textureSets, uint16_t triangleCount, const uint16_t* indices,
                                         uint32_t segmentCount)
    : QXSegmentedTriShape(
          MakeTriShapeData(vertexCount, positions, normals, colors, textures, textureSets, triangleCount, indices),
          segmentCount) {}

// The shown state is left alone: a hidden segment given new triangles stays hidden until
// ShowSegment or ShowAll.
void QXSegmentedTriShape::SetSegment(uint32_t index, uint32_t start, uint32_t count) {
  if (index >= m_kSegments.size()) return;
  Segment& segment = m_kSegments[index];
  segment.m_uiStart = start;
  segment.m_uiCount = count;
  segment.m_uiRunCount = count;
  m_bDirty = true;
}

void QXSegmentedTriShape::ClearSegment(uint32_t index) {
  if (index >= m_kSegments.size()) return;
  Segment& segment = m_kSegments[index];
  segment.m_uiStart = segment.m_uiCount = segment.m_uiRunCount = 0;
  segment.m_bShown = false;
  m_bDirty = true;
}

void QXSegmentedTriShape::ShowSegment(uint32_t index) {
  if (index >= m_kSegments.size()) return;
  // An empty segment is not marked as shown, so SetSegment has to supply the count before this
  // call can have an effect.
  if (m_kSegments[index].m_uiCount > 0) m_kSegments[index].m_bShown = true;
  m_bDirty = true;
}

void QXSegmentedTriShape::HideSegment(uint32_t index) {
  if (index >= m_kSegments.size()) return;
  m_kSegments[index].m_bShown = false;
  m_bDirty = true;
}

void QXSegmentedTriShape::ShowAll() {
  if (m_kSegments.empty()) return;
  for (Segment& segment : m_kSegments) {
    segment.m_bStartsRun = false;
    segment.m_bShown = segment.m_uiCount > 0;
  }
  // The first segment starts a single run over the shape's whole triangle count, and clearing the
  // dirty flag makes UpdateRuns keep it. The segments' own counts are untouched, so the next
  // change rebuilds the runs from them.
  m_kSegments[0].m_bStartsRun = true;
  m_kSegments[0].m_uiRunCount = GetTriangleCount();
  m_uiDrawnRuns = static_cast<uint32_t>(m_kSegments.size());
  m_bDirty = false;
}

// Works from the last segment to the first, so that each segment can absorb the finished run
// behind it. Take counts 10, 0, 5 and 4 with the first and third shown: the fourth starts nothing,
// the third starts a run of 5, the empty second takes that run over, and the first extends it to
// 15. One draw call is left.
void QXSegmentedTriShape::UpdateRuns() {
  if (!m_bDirty) return;
  m_bDirty = false;
  m_uiDrawnRuns = 0;
  if (m_kSegments.empty()) return;
  // The last segment.
  Segment& last = m_kSegments.back();
  if (last.m_uiCount == 0) {
    last.m_bStartsRun = false;
  } else {
    last.m_uiRunCount = last.m_uiCount;
    last.m_bStartsRun = last.m_bShown;
  }
  m_uiDrawnRuns = last.m_bStartsRun ? 1 : 0;
  // Earlier segments, each joined with the run that follows it when it is shown or empty.
  for (size_t i = m_kSegments.size() - 1; i-- > 0;) {
    Segment& segment = m_kSegments[i];
    Segment& next = m_kSegments[i + 1];
    const bool empty = segment.m_uiCount == 0;
    if (next.m_bStartsRun && (segment.m_bShown || empty)) {
      // The run only moves its start from next to this segment, so the number of runs does not
      // change.
      next.m_bStartsRun = false;
      segment.m_bStartsRun = true;
      segment.m_uiRunCount = segment.m_uiCount + next.m_uiRunCount;
      // An empty segment has no useful start of its own; without this the run would be drawn from
      // the wrong place.
      if (empty) segment.m_uiStart = next.m_uiStart;
    } else if (!empty) {
      segment.m_bStartsRun = segment.m_bShown;
      segment.m_uiRunCount = segment.m_uiCount;
      if (segment.m_bStartsRun) ++m_uiDrawnRuns;
    } else {
      segment.m_bStartsRun = false;
    }
  }
}

void QXSegmentedTriShape::GetDrawCalls(std::vector<DrawCall>& calls) {
  calls.clear();
  // Done even when the whole shape is drawn, because OnVisible depends on the run count being up
  // to date.
  UpdateRuns();
  if (m_bDrawWhole) {
    calls.push_back(DrawCall{0, GetTriangleCount()});
    return;
  }
  if (m_uiDrawnRuns == 0) return;
  for (const Segment& segment : m_kSegments) {
    if (segment.m_bStartsRun) calls.push_back(DrawCall{segment.m_uiStart, segment.m_uiRunCount});
  }
}

void QXSegmentedTriShape::OnVisible(NiCullingProcess& process) {
  MemoryContextTracker tracker(kMemoryContextCulling, false, __FILE__, __LINE__);
  // Uses the count left by the last UpdateRuns or ShowAll and does not recompute it. LoadBinary
  // leaves it at 0, so one of the two must run before a loaded shape is passed on.
  if (m_uiDrawnRuns != 0) NiTriShape::OnVisible(process);
}

void QXSegmentedTriShape::LoadBinary(NiStream& stream) {
  NiTriShape::LoadBinary(stream);
  uint32_t count = 0;
  stream.Read(count);
  // Rejects a count the block cannot hold before any memory is taken for it; with 20 bytes left,
  // 20 / 9 allows 2 segments. Dividing avoids the overflow that count * 9 could cause.
  if (count > stream.GetRemainingBlockBytes() / kSegmentBytes) {
    stream.MarkReadFailed();
    return;
  }
  m_kSegments.assign(count, Segment());
  for (Segment& segment : m_kSegments) {
    uint8_t flags = 0;  // stored, not used
    stream.Read(flags);
    stream.Read(segment.m_uiStart);
    stream.Read(segment.m_uiCount);
    segment.m_uiRunCount = segment.m_uiCount;
    // The stored start of an empty segment may be one that UpdateRuns borrowed from its neighbour,
    // so it is reset.
    if (segment.m_uiCount == 0) segment.m_uiStart = 0;
  }
  // This is only logged; the segments are kept as read and loading goes on.
  if (!m_kSegments.empty() && m_kSegments[0].m_uiStart != 0) {
    const std::string line =
        std::string("First segment of segmented tri shape has a start index other than zero. File: ") +
        stream.GetFileName();
    NiMessages::Log(line.c_str());
  }
  m_uiDrawnRuns = 0;
  // The runs are not stored, so they have to be worked out anew from the loaded segments.
  m_bDirty = true;
}

void QXSegmentedTriShape::SaveBinary(NiStream& stream) {
  NiTriShape::SaveBinary(stream);
  stream.Write(static_cast<uint32_t>(m_kSegments.size()));
  for (const Segment& segment : m_kSegments) {
    // Fills the flag byte that LoadBinary skips; the shown state is therefore not saved.
    stream.Write(uint8_t(0));
    stream.Write(segment.m_uiStart);
    stream.Write(segment.m_uiCount);
  }
}

void QXSegmentedTriShape::GetViewerStrings(NiViewerStringsArray* strings) {
  NiTriShape::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(ms_RTTI.GetName());
  strings->push_back(NiGetViewerString("Num Segments", static_cast<unsigned int>(m_kSegments.size())));
  unsigned int empty = 0;
  for (size_t i = 0; i < m_kSegments.size(); ++i) {
    // Empty segments are only counted, and reported as one total after the list.
    if (m_kSegments[i].m_uiCount == 0) {
      ++empty;
      continue;
    }
    strings->push_back(NiGetViewerString(m_kSegments[i].m_bShown ? "Enabled Segment" : "Disabled Segment",
                                         static_cast<unsigned int>(i)));
  }
  strings->push_back(NiGetViewerString("Empty Segments", empty));
}

NiObject* QXSegmentedTriShape::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextGeometry, false, __FILE__, __LINE__);
  auto* clone = new QXSegmentedTriShape;
  CopyMembers(clone, process);
  // The segments carry their run state with them, so the run count and dirty flag must be copied
  // too: a clone of a dirty shape then recomputes its runs by itself.
  clone->m_kSegments = m_kSegments;
  clone->m_uiDrawnRuns = m_uiDrawnRuns;
  clone->m_bDirty = m_bDirty;
  return clone;
}
