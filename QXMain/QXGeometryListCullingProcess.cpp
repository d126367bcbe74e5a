/*
 * Gathers what a culling pass finds into a flat list of raw pointers, with groups kept as index
 * ranges in parallel arrays. BeginGroup only notes a bound and a flag; the first Append after it
 * opens the range and later ones lengthen it. RegisterCollectedGeometry replays the list into an
 * accumulator with the group brackets, while CullCollectedGeometry feeds the entries to another
 * culling process. Neither empties the list, so Clear must be called before an unrelated
 * collection.
 */
#include "QXMain/QXGeometryListCullingProcess.h"

#include <atomic>
#include <cstring>

#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/QXAssert.h"

#define QX_GEOMETRY_LIST_FILE "QXMain\\QXGeometryListCullingProcess"

const NiRTTI QXGeometryListCullingProcess::ms_RTTI("QXGeometryListCullingProcess", &QXCullingProcess::ms_RTTI);

namespace {

// Shared by all instances. It is atomic so that installing it on one thread and reading it in
// Append on another is no data race.
std::atomic<QXGeometryListCullingProcess::ShadowFlagFunction> s_shadowFlagFunction{nullptr};

// The renderer's accumulator is above this layer: recognised by its type name.
bool IsShaderAccumulator(const NiAccumulator& accumulator) {
  // The walk goes from the object's own type up through its bases, so a type derived from the
  // named one is accepted too.
  for (const NiRTTI* rtti = accumulator.GetRTTI(); rtti; rtti = rtti->GetBaseRTTI()) {
    if (std::strcmp(rtti->GetName(), "QXShaderAccumulator") == 0) return true;
  }
  return false;
}

}  // namespace

// Passing null switches the flag handling off again, since Append skips a null function.
void QXGeometryListCullingProcess::InstallShadowFlagFunction(ShadowFlagFunction function) {
  s_shadowFlagFunction.store(function);
}

QXGeometryListCullingProcess::QXGeometryListCullingProcess() : QXCullingProcess(nullptr) {}

QXGeometryListCullingProcess::~QXGeometryListCullingProcess() = default;

// Nothing is recorded here, so a group that collects nothing leaves no trace. The bound is kept as
// a pointer and read at registration, so it must live until then. Groups do not nest: a second
// call starts a new one.
void QXGeometryListCullingProcess::BeginGroup(const NiBound* bound, uint8_t flag) {
  m_iCurrentGroup = -1;
  m_pkCurrentGroupBound = bound;
  m_ucCurrentGroupFlag = flag;
  m_bGrouping = true;
}

void QXGeometryListCullingProcess::Append(NiGeometry& geometry) {
  // Grouping: the first entry opens the group, later ones extend it.
  if (m_bGrouping) {
    if (m_iCurrentGroup == -1) {
      m_iCurrentGroup = static_cast<int32_t>(m_kGroupFirst.GetSize());
      // Taken before the entry is added, so the current size is the index the entry will get. With
      // 5 entries listed, the first append records 5 to 5 and two more make it 5 to 7, both ends
      // inclusive.
      m_kGroupFirst.Add(m_kEntries.GetSize());
      m_kGroupLast.Add(m_kEntries.GetSize());
      m_kGroupBound.Add(m_pkCurrentGroupBound);
      m_kGroupFlag.Add(m_ucCurrentGroupFlag);
    } else {
      ++m_kGroupLast[static_cast<uint32_t>(m_iCurrentGroup)];
    }
  }
  m_kEntries.Add(&geometry);
  if (m_uiShadowFlag != 0) {
    if (ShadowFlagFunction apply = s_shadowFlagFunction.load()) apply(geometry, m_uiShadowFlag);
  }
  // With an accumulator the geometry is registered as well.
  if (GetAccumulator()) QXCullingProcess::Append(geometry);
}

// An entry that is not geometry can be culled again later, but RegisterCollectedGeometry reports
// it instead of registering it.
void QXGeometryListCullingProcess::AppendNonRecurse(NiAVObject& object) {
  if (NiGeometry* geometry = object.IsGeometry()) {
    Append(*geometry);
    return;
  }
  m_kEntries.Add(&object);
  if (GetAccumulator()) {
    ReportAssertionFailure(QX_GEOMETRY_LIST_FILE, __LINE__,
                           "QXGeometryListCullingProcess::AppendNonAccum called with an accumulator - invalid culling setup");
  }
}

void QXGeometryListCullingProcess::RegisterCollectedGeometry(NiAccumulator* accumulator) {
  if (!accumulator) {
    ReportAssertionFailure(QX_GEOMETRY_LIST_FILE, __LINE__,
                           "QXGeometryListCullingProcess::RegisterCollectedGeometry passed a NULL accumulator.");
  }
  if (!GetRecursive()) {
    ReportAssertionFailure(QX_GEOMETRY_LIST_FILE, __LINE__,
                           "QXGeometryListCullingProcess::RegisterCollectedGeometry attempting to register when not culling to geometry.");
  }
  if (!accumulator) return;  // nothing can be registered without one
  if (!IsShaderAccumulator(*accumulator)) {
    ReportAssertionFailure(QX_GEOMETRY_LIST_FILE, __LINE__, "Accumulator is not a QXShaderAccumulator");
  }
  // Each group is bracketed by the accumulator's group calls.
  const uint32_t groupCount = m_kGroupFirst.GetSize();
  // One cursor is enough because groups are recorded in rising order of their first entry.
  uint32_t group = 0;
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) {
    if (group < groupCount && m_kGroupFirst[group] == i) {
      const NiBound* bound = m_kGroupBound[group];
      // A group without a bound gets a default one, as the call takes a bound by value or
      // reference and not a pointer.
      accumulator->BeginGroupingAlphas(bound ? *bound : NiBound(), m_kGroupFlag[group] != 0);
    }
    NiAVObject* entry = m_kEntries[i];
    NiGeometry* geometry = entry ? entry->IsGeometry() : nullptr;
    if (geometry) {
      (void)accumulator->RegisterObject(geometry);
    } else {
      ReportAssertionFailure(QX_GEOMETRY_LIST_FILE, __LINE__,
                             "QXGeometryListCullingProcess::RegisterCollectedGeometry, attempting to register a NULL geometry.");
    }
    // Tested after registration, so the last entry still falls inside the bracket. A group of one
    // opens and closes in the same pass of the loop.
    if (group < groupCount && m_kGroupLast[group] == i) {
      accumulator->EndGroupingAlphas();
      ++group;
    }
  }
}

void QXGeometryListCullingProcess::CullCollectedGeometry(QXCullingProcess* process) {
  if (!process) {
    ReportAssertionFailure(QX_GEOMETRY_LIST_FILE, __LINE__,
                           "QXGeometryListCullingProcess::CullCollectedGeometry passed a NULL culling process.");
    return;
  }
  const uint32_t count = m_kEntries.GetSize();
  // An empty list must stop here, before entry 0 is read.
  if (count == 0) return;
  // Has to come before the ProcessObject calls, which rely on the camera and planes it sets up.
  // Groups are ignored on this route.
  process->CullScene(process->GetCamera(), m_kEntries[0], nullptr);
  for (uint32_t i = 1; i < count; ++i) {
    if (!m_kEntries[i]) {
      ReportAssertionFailure(QX_GEOMETRY_LIST_FILE, __LINE__,
                             "QXGeometryListCullingProcess::CullCollectedGeometry, attempting to cull a NULL object.");
      continue;
    }
    process->ProcessObject(m_kEntries[i]);
  }
}

// The listed objects are not deleted. The current group's index is not reset either, so call
// BeginGroup again before appending more grouped entries.
void QXGeometryListCullingProcess::Clear() {
  m_kEntries.SetSize(0);
  m_kGroupFirst.SetSize(0);
  m_kGroupLast.SetSize(0);
  m_kGroupBound.SetSize(0);
  m_kGroupFlag.SetSize(0);
}
