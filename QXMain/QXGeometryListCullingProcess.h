#pragma once
// QXGeometryListCullingProcess: a culling pass that does not draw what it
// finds but collects the visible geometry (and other objects handed to it)
// into a list, with groups of consecutive entries opened by the nodes that
// cull a group of children, so that the list can later be registered with an
// accumulator or culled again by another process.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXMain/QXCullingProcess.h"

class QXGeometryListCullingProcess : public QXCullingProcess {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXGeometryListCullingProcess();
  ~QXGeometryListCullingProcess() override;

  void Append(NiGeometry& geometry) override;
  // Objects not drawn through an accumulator: geometry goes through Append, others are listed.
  void AppendNonRecurse(NiAVObject& object) override;

  // Registers every entry with accumulator, in order.
  void RegisterCollectedGeometry(NiAccumulator* accumulator);
  // Culls the entries again with process: the first as a whole scene (setting
  // up its camera and planes), the others one by one.
  void CullCollectedGeometry(QXCullingProcess* process);
  // Empties the lists (buffers kept).
  void Clear();

  // Grouping, driven by the nodes that cull a group of children.
  void BeginGroup(const NiBound* bound, uint8_t flag);
  void EndGroup() { m_bGrouping = false; }

  uint32_t GetEntryCount() const { return m_kEntries.GetSize(); }
  NiAVObject* GetEntry(uint32_t index) const { return m_kEntries[index]; }
  uint32_t GetGroupCount() const { return m_kGroupFirst.GetSize(); }
  uint32_t GetGroupFirst(uint32_t group) const { return m_kGroupFirst[group]; }
  uint32_t GetGroupLast(uint32_t group) const { return m_kGroupLast[group]; }
  uint8_t GetGroupFlag(uint32_t group) const { return m_kGroupFlag[group]; }
  const NiBound* GetGroupBound(uint32_t group) const { return m_kGroupBound[group]; }

  // What each collected geometry's shadow-accumulation mask gets: 0 nothing,
  // 0xFFFF cleared, n (1 to 14) bit n - 1 set.
  void SetShadowFlag(uint32_t flag) { m_uiShadowFlag = flag; }
  uint32_t GetShadowFlag() const { return m_uiShadowFlag; }

  // Applies a non-zero shadow flag to a geometry's shader property. The
  // shader properties live in the renderer, above this layer, so the
  // renderer installs it at start-up; until then the flag changes nothing.
  using ShadowFlagFunction = void (*)(NiGeometry& geometry, uint32_t shadowFlag);
  static void InstallShadowFlagFunction(ShadowFlagFunction function);

 private:
  QXTArray<NiAVObject*> m_kEntries;
  QXTArray<uint32_t> m_kGroupFirst;
  QXTArray<uint32_t> m_kGroupLast;
  QXTArray<const NiBound*> m_kGroupBound;
  QXTArray<uint8_t> m_kGroupFlag;
  uint32_t m_uiShadowFlag = 0;
  const NiBound* m_pkCurrentGroupBound = nullptr;
  int32_t m_iCurrentGroup = -1;
  uint8_t m_ucCurrentGroupFlag = 0;
  bool m_bGrouping = false;
};
