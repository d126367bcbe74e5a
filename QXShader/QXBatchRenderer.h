#pragma once
// QXBatchRenderer: the render passes one rendering thread filed during
// accumulation, drawn with as few state changes as possible. Technique
// batches: per technique ID five sub-lists (0 one-sided opaque, 1 one-sided
// alpha-tested, 2 two-sided opaque, 3 two-sided alpha-tested, 4 no
// transparency multisampling), each ordered by material address (the pass
// filed last first among equal materials), drawn in ascending technique
// order. Pass groups 0-19 keep passes that need their own order or state;
// group 19 holds the transparent passes, drawn back to front with the
// grouping entries (whole ordered subtrees). A batch renderer only links
// passes; their properties own them. One rendering thread at a time.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXShader/QXShader.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTScatterTable.h"

class NiCamera;
class QXShaderMaterial;
struct QXRenderPass;

class QXBatchRenderer {
 public:
  static constexpr uint32_t kSubListCount = 5;
  static constexpr uint32_t kGroupCount = 20;
  static constexpr uint32_t kTransparentGroup = 19;
  static constexpr uint32_t kGroupingEntryMax = 512;
  // Creation types: the main renderer (groups 0-19), a group's sub-renderer, the reduced set.
  static constexpr int32_t kCreateMain = 99;
  static constexpr int32_t kCreateSubRenderer = 100;
  static constexpr int32_t kCreateReduced = 101;
  // The highest technique drawn by a walk over everything.
  static constexpr uint32_t kHighestTechnique = 0x4A801875u;

  // A numbered group or a grouping entry: a list (filing order) or, in
  // batch mode, a sub-renderer that files by technique.
  struct PassGroup {
    QXBatchRenderer* m_pSubRenderer = nullptr;
    QXRenderPass* m_pHead = nullptr;
    QXRenderPass* m_pTail = nullptr;
    float m_fDepth = 0.0f;
    uint16_t m_usCount = 0;
    uint8_t m_ucFlags = 0;  // bit 0: list mode

    bool IsListMode() const { return (m_ucFlags & 1) != 0; }
    void SetListMode(bool list) { m_ucFlags = list ? (m_ucFlags | 1) : (m_ucFlags & ~1); }
    // A list pass already in use asserts "Render pass is being registered twice".
    void Add(QXRenderPass* pass, bool atFront);
    void Clear();
    // Removes pass from the list (count lowered, in-use cleared); false when absent.
    bool Remove(QXRenderPass* pass);
    ~PassGroup();
  };

  // The current draw state (process-wide, drawing thread only). The shader
  // is held so that a shader released between frames is not used after it is gone.
  struct DrawState {
    NiPointer<QXShader> m_pShader;
    uint32_t m_uiTechnique = 0;
    const QXShaderMaterial* m_pMaterial = nullptr;
    bool m_bLastBeginSucceeded = false;
  };

  // creationType 99, 100 or 101; any other asserts "Creation type unsupported".
  explicit QXBatchRenderer(int32_t creationType);
  virtual ~QXBatchRenderer();
  QXBatchRenderer(const QXBatchRenderer&) = delete;
  QXBatchRenderer& operator=(const QXBatchRenderer&) = delete;

  // Files pass under technique (sub-list by its property's flags, material order).
  virtual void RegisterPass(QXRenderPass* pass, uint32_t technique);
  // As RegisterPass, pushed at the front of its sub-list.
  virtual void RegisterPassAtFront(QXRenderPass* pass, uint32_t technique);
  // Draws the registered techniques from lowest (0: 1) to highest (0: 0x4A801875).
  virtual void RenderPasses(uint32_t lowest, uint32_t highest, uint32_t flags);

  void AddToGroup(QXRenderPass* pass, uint32_t group, bool atFront);
  // To the open grouping entry while one is open, else to group 19; at the back.
  void AddTransparentPass(QXRenderPass* pass);
  // Empties every technique (report: "Pass still has passes" for non-empty sub-lists) and the sorted list.
  void Clear(bool report);
  void ClearEntry(uint32_t entryIndex, bool report);
  void ClearGroup(uint32_t group);
  PassGroup* GetGroup(uint32_t group) const { return group < kGroupCount ? m_apGroups[group] : nullptr; }

  // Grouping entries (the accumulator's BeginGroupingAlphas/EndGroupingAlphas).
  // Begin with depth: opens an entry when none is open (batchMode: filed by
  // technique); each begin nests once. A 512th entry asserts
  // "uiGroupingAlphasGroupMax is too low." and the subtree files into group 19.
  void BeginGrouping(float depth, bool batchMode);
  void EndGrouping();
  PassGroup* GetOpenGroupingEntry() const { return m_apGroups[kGroupCount]; }
  int32_t GetGroupingNesting() const { return m_iGroupingNesting; }
  // Grouping entries taken (process-wide) and the one at index (1 up).
  static uint32_t GetGroupingEntryCount();
  static PassGroup* GetGroupingEntry(uint32_t index);
  static void ResetGroupingEntries();

  // Transparent passes.
  float NextTransparentDepth(const NiPoint3& viewPosition, const NiPoint3& viewDirection, bool closest) const;
  void SortTransparentPasses(const NiCamera* camera, bool closest);
  void DrawTransparentPasses(const NiPoint3& viewPosition, const NiPoint3& viewDirection, bool closest, float limit);
  // Forgets the grouping entries this renderer drew.
  void ForgetGroupingEntries();

  // Drawing. DrawPass begins the technique when it changes; a failed begin
  // skips the passes of that technique until the next begin.
  static void DrawPass(QXRenderPass* pass, uint32_t technique, bool alphaTest, bool alphaBlend);
  static void DrawPassSameTechnique(QXRenderPass* pass, bool alphaTest, bool alphaBlend);
  // Draws a list group in order (decal, two-sided states per pass) and empties it.
  void DrawPassList(PassGroup* group, bool alphaBlend);
  static void EndCurrentTechnique();
  static DrawState& GetDrawState();

  // The accumulator's merge walk: the first registered (technique, sub-list)
  // at or above lowest and not above highest; false when none.
  bool FirstSubList(uint32_t lowest, uint32_t highest, uint32_t& technique, uint32_t& subList) const;
  // Draws that sub-list, then finds the next; false when no more remain.
  bool DrawNextSubList(uint32_t highest, uint32_t flags, uint32_t& technique, uint32_t& subList);
  bool HasPassesInRange(uint32_t lowest, uint32_t highest) const;

  // The sub-list a pass files into (4 with flag 54; 2 with flag 36; +1 alpha-tested).
  static uint32_t GetSubList(const QXRenderPass* pass);
  // Passes in a technique's sub-list in drawing order (for checks); null when none.
  QXRenderPass* GetSubListHead(uint32_t technique, uint32_t subList) const;
  // The registered techniques in ascending order (for checks).
  uint32_t GetTechniqueCount() const;
  bool GetClearAfterDraw() const { return m_bClearAfterDraw; }
  void SetClearAfterDraw(bool clear) { m_bClearAfterDraw = clear; }

  // A pass cleared while registered: removes it from whichever live
  // renderer holds it and clears its in-use byte.
  static void UnlinkPassEverywhere(QXRenderPass* pass);

 private:
  struct TechniqueEntry {
    QXRenderPass* m_apSubLists[kSubListCount];
    uint32_t m_uiMask;
  };
  struct TechniqueNode {
    uint32_t m_uiTechnique;
    TechniqueNode* m_pNext;
  };

  TechniqueEntry* FindEntry(uint32_t technique) const;
  TechniqueEntry* FindOrAddEntry(uint32_t technique);
  void Register(QXRenderPass* pass, uint32_t technique, bool atFront);
  void RemoveSortedTechnique(uint32_t technique);
  void FreeSortedTechniques();
  void SetSubListStates(uint32_t subList) const;
  static void ResetSubListStates();
  void DrawSubList(TechniqueEntry& entry, uint32_t technique, uint32_t subList, uint32_t flags);
  bool Unlink(QXRenderPass* pass);
  static bool IsGrassShadowTechnique(uint32_t technique) {
    return technique >= 0x4A800058u && technique <= 0x4A80005Bu;
  }
  static bool SkipGrassShadows();
  void DrawGroupingEntry(PassGroup* entry);

  QXTArray<TechniqueEntry> m_kEntries;
  QXTScatterTable<uint32_t, uint32_t, QXTScatterTableIdentityHashPolicy<uint32_t>> m_kTechniqueTable;
  uint32_t m_uiLowestTechnique = 0;
  uint32_t m_uiHighestTechnique = 0;
  TechniqueNode* m_pSortedTechniques = nullptr;
  int32_t m_iGroupingNesting = 0;
  bool m_bGroupingBatchMode = false;
  bool m_bClearAfterDraw = true;
  PassGroup* m_apGroups[kGroupCount + 1] = {};
  // Grouping entries this renderer filed into this frame, sorted before drawing.
  QXTArray<PassGroup*> m_kGroupingEntries;
  bool m_bGroupingEntriesSorted = false;
};
