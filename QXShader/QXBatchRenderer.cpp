/*
 * Files render passes and draws them with few changes of technique and material. Registered passes
 * go to per-technique entries, split into sub-lists by state and walked through a list of
 * technique numbers in rising order. Groups hold passes in plain lists or in a sub-renderer of
 * their own, and transparent passes are drawn farthest first, merged with the grouping entries. A
 * filed pass is chained through its own m_pBatchNext and marked by m_ucInUse, so it can sit in one
 * list at a time. Drawing goes through one static draw state, which EndCurrentTechnique closes.
 */
#include "QXShader/QXBatchRenderer.h"

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <mutex>
#include <vector>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/Shaders/QXSimpleLitPasses.h"

namespace {

// The grouping entries: index 0 is never handed out.
QXBatchRenderer::PassGroup s_groupingEntries[QXBatchRenderer::kGroupingEntryMax];
// Entries 1 up to this number are taken. The array serves all batch renderers, so the count is
// atomic.
std::atomic<uint32_t> s_groupingCount{0};

// Live batch renderers, for unlinking a pass cleared while registered. Kept
// for the whole run: renderers held by process-wide owners go at exit.
std::mutex s_liveLock;
std::vector<QXBatchRenderer*>& LiveRenderers() {
  static auto* s_live = new std::vector<QXBatchRenderer*>;
  return *s_live;
}

// Shared by all batch renderers: a technique left open by one would be continued or closed by
// another.
QXBatchRenderer::DrawState s_drawState;

NiDX9RenderState* RenderState() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetRenderState() : nullptr;
}

// Unlinks a chain of passes (batch links), clearing their in-use bytes; the head becomes null.
void ReleaseChain(QXRenderPass*& head) {
  for (QXRenderPass* pass = head; pass != nullptr;) {
    // Read before the pass's own link is cleared, or the rest of the chain would be lost.
    QXRenderPass* next = pass->m_pBatchNext;
    pass->m_ucInUse = 0;
    pass->m_pBatchNext = nullptr;
    pass = next;
  }
  head = nullptr;
}

bool HasAlphaTest(const NiGeometry* geometry) {
  auto* alpha = geometry ? static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA)) : nullptr;
  return alpha != nullptr && (alpha->GetFlags() & 0x200) != 0;
}

// Depth of a geometry's world bound along the view direction.
float PassDepth(const QXRenderPass* pass, const NiPoint3& position, const NiPoint3& direction, bool closest) {
  const NiBound& bound = pass->m_pGeometry->GetWorldBound();
  float depth = direction.Dot(bound.GetCenter() - position);
  // Measures to the near side of the bound: a centre 100 units ahead with radius 30 gives 70.
  if (closest) depth -= bound.GetRadius();
  return depth;
}

// Depth bias and the two-sided state of a pass drawn out of a list.
void SetListPassStates(const QXRenderPass* pass, NiDX9RenderState* state) {
  const QXShaderProperty* property = pass->m_pShaderProperty;
  if (property == nullptr || state == nullptr) return;
  if (property->GetFlag(26) || property->GetFlag(27)) {
    state->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    const float bias = QXShaderManager::GetDepthBiasOn() ? QXShaderManager::GetDepthBiasConstant() : 0.0f;
    uint32_t bits;
    // Direct3D 9 takes the bias as a DWORD holding the float's bit pattern. Converting the number
    // instead would turn a bias such as 0.001 into 0.
    std::memcpy(&bits, &bias, 4);
    state->SetRenderState(D3DRS_DEPTHBIAS, bits);
  }
  // The same flag and cull mode as sub-lists 2 and 3; here the state is set per pass, since a
  // plain list mixes both kinds.
  if (property->GetFlag(36)) state->SetCullMode(3);
}

void RestoreListPassStates(NiDX9RenderState* state) {
  if (state == nullptr) return;
  // Fixed values are written, not the ones found before the pass. A caller that needs other states
  // has to set them again after a list is drawn.
  state->SetCullMode(1);
  state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  state->SetRenderState(D3DRS_DEPTHBIAS, 0);
}

}  // namespace

// --- Pass groups -------------------------------------------------------------

QXBatchRenderer::PassGroup::~PassGroup() { delete m_pSubRenderer; }

// A list-mode group keeps the order of the calls. Otherwise the pass goes to a sub-renderer, made
// on first use, which files it by technique and sub-list.
void QXBatchRenderer::PassGroup::Add(QXRenderPass* pass, bool atFront) {
  if (pass == nullptr) return;
  if (IsListMode()) {
    if (pass->m_ucInUse != 0) {
      QX_REPORT("Render pass is being registered twice");
      return;
    }
    pass->m_ucInUse = 1;
    pass->m_pBatchNext = nullptr;
    // The first pass becomes head and tail at once. Adding at the front later moves the head and
    // leaves the tail alone.
    if (m_pHead == nullptr) {
      m_pHead = m_pTail = pass;
    } else if (atFront) {
      pass->m_pBatchNext = m_pHead;
      m_pHead = pass;
    } else {
      m_pTail->m_pBatchNext = pass;
      m_pTail = pass;
    }
  } else {
    if (m_pSubRenderer == nullptr) m_pSubRenderer = new QXBatchRenderer(kCreateSubRenderer);
    if (atFront) {
      m_pSubRenderer->RegisterPassAtFront(pass, pass->m_uiTechniqueID);
    } else {
      m_pSubRenderer->RegisterPass(pass, pass->m_uiTechniqueID);
    }
  }
  ++m_usCount;
}

void QXBatchRenderer::PassGroup::Clear() {
  ReleaseChain(m_pHead);
  m_pTail = nullptr;
  // The sub-renderer is emptied but kept, so the group can be filled again without a new one.
  if (m_pSubRenderer != nullptr) m_pSubRenderer->Clear(false);
  m_usCount = 0;
}

// Looks through the plain list and then the sub-renderer; false means the pass is not filed in
// this group.
bool QXBatchRenderer::PassGroup::Remove(QXRenderPass* pass) {
  QXRenderPass* previous = nullptr;
  for (QXRenderPass* current = m_pHead; current != nullptr; previous = current, current = current->m_pBatchNext) {
    if (current != pass) continue;
    (previous ? previous->m_pBatchNext : m_pHead) = current->m_pBatchNext;
    // Taking out the last pass moves the tail back to the one before it, or to null when the list
    // has become empty, so that the next Add does not link to a removed pass.
    if (m_pTail == current) m_pTail = previous;
    current->m_pBatchNext = nullptr;
    current->m_ucInUse = 0;
    if (m_usCount > 0) --m_usCount;
    return true;
  }
  if (m_pSubRenderer != nullptr && m_pSubRenderer->Unlink(pass)) {
    if (m_usCount > 0) --m_usCount;
    return true;
  }
  return false;
}

// --- Construction ------------------------------------------------------------

QXBatchRenderer::QXBatchRenderer(int32_t creationType) {
  auto makeGroup = [this](uint32_t index, bool listMode) {
    m_apGroups[index] = new PassGroup;
    m_apGroups[index]->SetListMode(listMode);
  };
  switch (creationType) {
    case kCreateMain:
      // Groups 0, 5, 6, 18 and 19 keep plain lists; the others file their passes through a
      // sub-renderer.
      for (uint32_t i = 0; i < kGroupCount; ++i) makeGroup(i, i == 0 || i == 5 || i == 6 || i == 18 || i == 19);
      break;
    // A sub-renderer files by technique alone and gets no groups, so groups do not nest.
    case kCreateSubRenderer:
      break;
    case kCreateReduced:
      makeGroup(9, false);
      makeGroup(10, false);
      makeGroup(16, false);
      makeGroup(19, true);
      break;
    default:
      QX_REPORT("Creation type unsupported");
      break;
  }
  // Sub-renderers come through here as well, so UnlinkPassEverywhere searches them directly.
  std::lock_guard<std::mutex> guard(s_liveLock);
  LiveRenderers().push_back(this);
}

QXBatchRenderer::~QXBatchRenderer() {
  {
    // Leaving the live list first keeps UnlinkPassEverywhere from reaching a half-destroyed
    // renderer. The lock has to be dropped before the groups are deleted: their sub-renderers take
    // the same mutex in their destructors, and std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> guard(s_liveLock);
    auto& live = LiveRenderers();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
  }
  Clear(false);
  for (PassGroup*& group : m_apGroups) {
    if (group == nullptr) continue;
    if (group >= s_groupingEntries && group < s_groupingEntries + kGroupingEntryMax) {
      group = nullptr;  // a grouping entry belongs to the shared array
      continue;
    }
    group->Clear();
    delete group;
    group = nullptr;
  }
  m_kEntries.Clear(true);
  m_kTechniqueTable.Clear();
}

// --- Registration ------------------------------------------------------------

uint32_t QXBatchRenderer::GetSubList(const QXRenderPass* pass) {
  // The number packs two choices, 2 for flag 36 and 1 for alpha test, so a pass with both goes to
  // sub-list 3. Flag 54 overrides them with 4. SetSubListStates reads the same numbers back, so
  // the two must change together.
  const QXShaderProperty* property = pass->m_pShaderProperty;
  if (property != nullptr && property->GetFlag(54)) return 4;
  uint32_t subList = property != nullptr && property->GetFlag(36) ? 2 : 0;
  if (HasAlphaTest(pass->m_pGeometry)) ++subList;
  return subList;
}

QXBatchRenderer::TechniqueEntry* QXBatchRenderer::FindEntry(uint32_t technique) const {
  uint32_t index = 0;
  // The table gives a position in m_kEntries; a position beyond the array counts as not found.
  if (!m_kTechniqueTable.Lookup(technique, index) || index >= m_kEntries.GetSize()) return nullptr;
  return &m_kEntries[index];
}

QXBatchRenderer::TechniqueEntry* QXBatchRenderer::FindOrAddEntry(uint32_t technique) {
  if (TechniqueEntry* entry = FindEntry(technique)) return entry;
  // The new entry has an empty mask, which Register takes as the sign to put the technique in the
  // sorted list. Clearing empties an entry but keeps it for the next use of its technique.
  TechniqueEntry blank{};
  const uint32_t index = m_kEntries.Add(blank);
  m_kTechniqueTable.Insert(technique, index);
  return &m_kEntries[index];
}

void QXBatchRenderer::RegisterPass(QXRenderPass* pass, uint32_t technique) { Register(pass, technique, false); }

void QXBatchRenderer::RegisterPassAtFront(QXRenderPass* pass, uint32_t technique) {
  Register(pass, technique, true);
}

void QXBatchRenderer::Register(QXRenderPass* pass, uint32_t technique, bool atFront) {
  // While the shader manager is frozen nothing is filed; RenderPasses in turn does not clear what
  // it has drawn, so the registered set can be drawn again.
  if (QXShaderManager::IsFrozen()) return;
  if (pass == nullptr || pass->m_pGeometry == nullptr) {
    QX_REPORT(nullptr);
    return;
  }
  const uint32_t subList = GetSubList(pass);
  TechniqueEntry* entry = FindOrAddEntry(technique);
  if (entry->m_uiMask == 0) {
    // First pass of the technique since it was cleared: into the sorted list.
    TechniqueNode** link = &m_pSortedTechniques;
    while (*link != nullptr && (*link)->m_uiTechnique < technique) link = &(*link)->m_pNext;
    // Unlink can empty an entry and leave its node behind, so a node with this number is used
    // again instead of being doubled.
    if (*link == nullptr || (*link)->m_uiTechnique != technique) *link = new TechniqueNode{technique, *link};
  }
  if (pass->m_ucInUse != 0) {
    QX_REPORT("Render pass is being registered twice");
    return;
  }
  pass->m_ucInUse = 1;
  QXRenderPass** link = &entry->m_apSubLists[subList];
  // Passes are ordered by material address so that those sharing a material are neighbours and
  // DrawPassSameTechnique sets it up once for the run. With materials at 0x10, 0x20 and 0x20, a
  // new pass for 0x20 goes in second, before its equals. A pass for the front skips this and
  // becomes the head.
  if (!atFront) {
    const void* material = pass->m_pShaderProperty ? pass->m_pShaderProperty->GetMaterial() : nullptr;
    auto address = [](const QXRenderPass* p) {
      return reinterpret_cast<uintptr_t>(p->m_pShaderProperty ? p->m_pShaderProperty->GetMaterial() : nullptr);
    };
    while (*link != nullptr && address(*link) < reinterpret_cast<uintptr_t>(material)) link = &(*link)->m_pBatchNext;
  }
  pass->m_pBatchNext = *link;
  *link = pass;
  // The draw functions look at this bit, not at the sub-list, to decide whether there is something
  // to draw.
  entry->m_uiMask |= 1u << subList;
}

void QXBatchRenderer::AddToGroup(QXRenderPass* pass, uint32_t group, bool atFront) {
  if (QXShaderManager::IsFrozen()) return;
  PassGroup* target = GetGroup(group);
  if (target == nullptr) {
    QX_REPORT("Pass group does not exist in this batch renderer");
    return;
  }
  target->Add(pass, atFront);
}

void QXBatchRenderer::AddTransparentPass(QXRenderPass* pass) {
  if (QXShaderManager::IsFrozen()) return;
  // Inside BeginGrouping and EndGrouping the slot past the normal groups holds the open entry. If
  // none could be had, the slot is null and the pass goes to the transparent group.
  PassGroup* target = m_iGroupingNesting > 0 && m_apGroups[kGroupCount] != nullptr ? m_apGroups[kGroupCount]
                                                                                    : m_apGroups[kTransparentGroup];
  if (target != nullptr) target->Add(pass, false);
}

// --- Clearing ----------------------------------------------------------------

void QXBatchRenderer::ClearEntry(uint32_t entryIndex, bool report) {
  if (entryIndex >= m_kEntries.GetSize()) return;
  TechniqueEntry& entry = m_kEntries[entryIndex];
  for (QXRenderPass*& head : entry.m_apSubLists) {
    // Reporting changes nothing about the outcome: the passes are released either way.
    if (report && head != nullptr) QXShaderManager::ReportError("Pass still has passes");
    ReleaseChain(head);
  }
  entry.m_uiMask = 0;
}

// Covers the technique entries alone. Passes in groups stay filed until ClearGroup, a draw or the
// destructor releases them.
void QXBatchRenderer::Clear(bool report) {
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) ClearEntry(i, report);
  FreeSortedTechniques();
}

void QXBatchRenderer::ClearGroup(uint32_t group) {
  if (PassGroup* target = GetGroup(group)) target->Clear();
}

void QXBatchRenderer::FreeSortedTechniques() {
  while (m_pSortedTechniques != nullptr) {
    TechniqueNode* next = m_pSortedTechniques->m_pNext;
    delete m_pSortedTechniques;
    m_pSortedTechniques = next;
  }
}

void QXBatchRenderer::RemoveSortedTechnique(uint32_t technique) {
  for (TechniqueNode** link = &m_pSortedTechniques; *link != nullptr; link = &(*link)->m_pNext) {
    // Register keeps one node per technique, so the search can end at the first match.
    if ((*link)->m_uiTechnique != technique) continue;
    TechniqueNode* node = *link;
    *link = node->m_pNext;
    delete node;
    return;
  }
}

bool QXBatchRenderer::Unlink(QXRenderPass* pass) {
  for (uint32_t e = 0; e < m_kEntries.GetSize(); ++e) {
    TechniqueEntry& entry = m_kEntries[e];
    for (uint32_t s = 0; s < kSubListCount; ++s) {
      for (QXRenderPass** link = &entry.m_apSubLists[s]; *link != nullptr; link = &(*link)->m_pBatchNext) {
        if (*link != pass) continue;
        *link = pass->m_pBatchNext;
        pass->m_pBatchNext = nullptr;
        pass->m_ucInUse = 0;
        // The mask must follow the lists. The sorted node may stay: with mask 0 RenderPasses draws
        // nothing for it and FirstSubList steps over it.
        if (entry.m_apSubLists[s] == nullptr) entry.m_uiMask &= ~(1u << s);
        return true;
      }
    }
  }
  for (PassGroup* group : m_apGroups) {
    if (group != nullptr && group->Remove(pass)) return true;
  }
  return false;
}

void QXBatchRenderer::UnlinkPassEverywhere(QXRenderPass* pass) {
  if (pass == nullptr) return;
  {
    std::lock_guard<std::mutex> guard(s_liveLock);
    // A pass is in one list at most, so the first hit ends the search.
    for (QXBatchRenderer* renderer : LiveRenderers()) {
      if (renderer->Unlink(pass)) return;
    }
  }
  // The clamp matters because BeginGrouping raises the count before it checks the result, so
  // another thread can briefly see a number past the last entry. The taken entries are searched
  // separately, since a closed one is no longer in a renderer's groups.
  const uint32_t count = std::min<uint32_t>(s_groupingCount.load(), kGroupingEntryMax - 1);
  for (uint32_t i = 1; i <= count; ++i) {
    if (s_groupingEntries[i].Remove(pass)) return;
  }
  // The pass was in no list, but its mark and link are still reset so that it can be registered
  // again.
  pass->m_ucInUse = 0;
  pass->m_pBatchNext = nullptr;
}

// --- Grouping entries --------------------------------------------------------

void QXBatchRenderer::BeginGrouping(float depth, bool batchMode) {
  // The outermost call alone takes an entry. Nested calls add to the nesting count, and their
  // passes join the outer entry with its depth and mode.
  if (m_iGroupingNesting == 0 && m_apGroups[kGroupCount] == nullptr) {
    const uint32_t before = s_groupingCount.load();
    if (before >= kGroupingEntryMax - 1) {
      // No entry left: the subtree's passes go to group 19 like any others.
      QX_REPORT("uiGroupingAlphasGroupMax is too low.");
    } else {
      // Two renderers can pass the check above together, so the number drawn is checked again and
      // given back if too high. fetch_add returns the old count: with 4 taken the index is 5, and
      // the first one handed out is 1.
      const uint32_t index = s_groupingCount.fetch_add(1) + 1;
      if (index >= kGroupingEntryMax) {
        s_groupingCount.fetch_sub(1);
        QX_REPORT("uiGroupingAlphasGroupMax is too low.");
      } else {
        PassGroup* entry = &s_groupingEntries[index];
        // Entries are used again after a reset, so leftover passes are released before the new
        // depth and mode apply.
        entry->Clear();
        entry->m_fDepth = depth;
        entry->SetListMode(!batchMode);
        m_bGroupingBatchMode = batchMode;
        m_apGroups[kGroupCount] = entry;
      }
    }
  }
  // Counted even when no entry was free, so that each EndGrouping still meets its own
  // BeginGrouping.
  ++m_iGroupingNesting;
}

void QXBatchRenderer::EndGrouping() {
  if (m_iGroupingNesting <= 0) return;
  if (--m_iGroupingNesting != 0) return;
  PassGroup* entry = m_apGroups[kGroupCount];
  // The slot is emptied first, so later transparent passes go to the transparent group again and a
  // new grouping can begin.
  m_apGroups[kGroupCount] = nullptr;
  if (entry == nullptr) return;
  if (entry->m_usCount == 0) {
    // Nothing was filed: the entry is given back when it was the last one taken.
    if (entry == &s_groupingEntries[std::min<uint32_t>(s_groupingCount.load(), kGroupingEntryMax - 1)])
      s_groupingCount.fetch_sub(1);
    // An empty entry that was not the last one taken stays taken until ResetGroupingEntries.
    return;
  }
  m_kGroupingEntries.Add(entry);
  m_bGroupingEntriesSorted = false;
}

uint32_t QXBatchRenderer::GetGroupingEntryCount() { return s_groupingCount.load(); }

QXBatchRenderer::PassGroup* QXBatchRenderer::GetGroupingEntry(uint32_t index) {
  return index < kGroupingEntryMax ? &s_groupingEntries[index] : nullptr;
}

// Renderers keep pointers to these entries. Each one that filed some must also call
// ForgetGroupingEntries, or it could draw an entry since handed to another.
void QXBatchRenderer::ResetGroupingEntries() {
  const uint32_t count = std::min<uint32_t>(s_groupingCount.load(), kGroupingEntryMax - 1);
  for (uint32_t i = 1; i <= count; ++i) s_groupingEntries[i].Clear();
  s_groupingCount.store(0);
}

void QXBatchRenderer::ForgetGroupingEntries() {
  m_kGroupingEntries.Clear(false);
  m_bGroupingEntriesSorted = false;
}

// --- Transparent passes ------------------------------------------------------

void QXBatchRenderer::SortTransparentPasses(const NiCamera* camera, bool closest) {
  PassGroup* group = m_apGroups[kTransparentGroup];
  if (group == nullptr || camera == nullptr || group->m_pHead == nullptr) return;
  // The chain is copied to an array, sorted farthest first and linked again: depths 10, 50 and 30
  // become 50, 30 and 10. Blending needs the far passes drawn before the near ones. Equal depths
  // keep their order, and the count stays right because no pass is added or dropped.
  std::vector<QXRenderPass*> passes;
  for (QXRenderPass* pass = group->m_pHead; pass != nullptr; pass = pass->m_pBatchNext) passes.push_back(pass);
  const NiPoint3 position = camera->GetWorldLocation();
  const NiPoint3 direction = camera->GetWorldDirection();
  std::stable_sort(passes.begin(), passes.end(), [&](const QXRenderPass* a, const QXRenderPass* b) {
    return PassDepth(a, position, direction, closest) > PassDepth(b, position, direction, closest);
  });
  group->m_pHead = passes.front();
  for (size_t i = 0; i + 1 < passes.size(); ++i) passes[i]->m_pBatchNext = passes[i + 1];
  passes.back()->m_pBatchNext = nullptr;
  group->m_pTail = passes.back();
}

// Gives the greatest depth still waiting to be drawn, or -FLT_MAX when nothing is. The head is
// taken as the farthest pass, which holds once SortTransparentPasses has run with the same camera
// and the same choice of closest.
float QXBatchRenderer::NextTransparentDepth(const NiPoint3& position, const NiPoint3& direction, bool closest) const {
  float depth = -FLT_MAX;
  const PassGroup* group = m_apGroups[kTransparentGroup];
  if (group != nullptr && group->m_pHead != nullptr) depth = PassDepth(group->m_pHead, position, direction, closest);
  if (m_kGroupingEntries.GetSize() > 0) {
    const float entryDepth = m_kGroupingEntries[m_kGroupingEntries.GetSize() - 1]->m_fDepth;
    // Before sorting, the last entry need not be the farthest, so all of them are compared;
    // afterwards the last one is enough.
    if (!m_bGroupingEntriesSorted) {
      float largest = -FLT_MAX;
      for (uint32_t i = 0; i < m_kGroupingEntries.GetSize(); ++i)
        largest = std::max(largest, m_kGroupingEntries[i]->m_fDepth);
      return std::max(depth, largest);
    }
    depth = std::max(depth, entryDepth);
  }
  return depth;
}

void QXBatchRenderer::DrawGroupingEntry(PassGroup* entry) {
  if (entry->IsListMode()) {
    DrawPassList(entry, true);
  } else if (entry->m_pSubRenderer != nullptr) {
    // The last argument has bit 1 set, which DrawSubList reads as alpha blending on.
    entry->m_pSubRenderer->RenderPasses(1, kHighestTechnique, 1);
  }
  // A list entry has already been emptied by DrawPassList. A sub-renderer's passes are released
  // here unless the manager is frozen.
  if (!QXShaderManager::IsFrozen()) entry->Clear();
}

void QXBatchRenderer::DrawTransparentPasses(const NiPoint3& position, const NiPoint3& direction, bool closest,
                                            float limit) {
  // Sorted with the nearest first, so that the farthest entry is at the end and can be dropped by
  // shortening the array. The transparent group must already be in order from
  // SortTransparentPasses.
  if (!m_bGroupingEntriesSorted) {
    std::sort(m_kGroupingEntries.GetData(), m_kGroupingEntries.GetData() + m_kGroupingEntries.GetSize(),
              [](const PassGroup* a, const PassGroup* b) { return a->m_fDepth < b->m_fDepth; });
    m_bGroupingEntriesSorted = true;
  }
  PassGroup* group = m_apGroups[kTransparentGroup];
  NiDX9RenderState* state = RenderState();
  // The margin lets items lying at the limit itself through in spite of rounding: a limit of 50
  // draws down to 49.999 and leaves a pass at 49.9 for a later call.
  const float threshold = limit - 0.001f;
  for (;;) {
    bool drew = false;
    QXRenderPass* next = group != nullptr ? group->m_pHead : nullptr;
    while (m_kGroupingEntries.GetSize() > 0) {
      PassGroup* last = m_kGroupingEntries[m_kGroupingEntries.GetSize() - 1];
      // Merges the two sequences by depth. With a pass at 40 and entries at 60 and 30, the order
      // is 60, 40, 30; at equal depth the pass goes before the entry.
      const bool entryFirst = next == nullptr || PassDepth(next, position, direction, closest) < last->m_fDepth;
      if (!entryFirst || threshold > last->m_fDepth) break;
      DrawGroupingEntry(last);
      m_kGroupingEntries.SetSize(m_kGroupingEntries.GetSize() - 1);
      drew = true;
    }
    next = group != nullptr ? group->m_pHead : nullptr;
    if (next != nullptr && PassDepth(next, position, direction, closest) >= threshold) {
      // In render mode 18 a pass with material type 1 is not drawn, but it is still removed below;
      // otherwise it would stay at the head and the loop would not end.
      const bool skip = QXShaderManager::GetRenderMode() == 18 && next->m_pShaderProperty != nullptr &&
                        next->m_pShaderProperty->GetMaterialType() == 1;
      if (!skip) {
        SetListPassStates(next, state);
        DrawPass(next, next->m_uiTechniqueID, true, true);
        RestoreListPassStates(state);
      }
      group->Remove(next);
      drew = true;
    }
    // Neither source had something at or beyond the threshold. What remains is nearer and stays
    // filed for the next call.
    if (!drew) break;
  }
  EndCurrentTechnique();
}

// --- Drawing -----------------------------------------------------------------

QXBatchRenderer::DrawState& QXBatchRenderer::GetDrawState() { return s_drawState; }

void QXBatchRenderer::EndCurrentTechnique() {
  // A technique whose setup failed is not restored. A second call in a row does nothing more, as
  // the shader is null by then.
  if (s_drawState.m_pShader != nullptr && s_drawState.m_bLastBeginSucceeded)
    s_drawState.m_pShader->RestoreTechnique(s_drawState.m_uiTechnique);
  s_drawState.m_pShader = nullptr;
  s_drawState.m_uiTechnique = 0;
  s_drawState.m_pMaterial = nullptr;
  s_drawState.m_bLastBeginSucceeded = false;
}

void QXBatchRenderer::DrawPass(QXRenderPass* pass, uint32_t technique, bool alphaTest, bool alphaBlend) {
  if (pass == nullptr) {
    QX_REPORT("Render Error :  Render pass is NULL");
    return;
  }
  QXShaderManager::SetCurrentPass(pass, technique);
  // A technique already open on the same shader is kept. 0x4A801877 is the exception and is set up
  // again for each pass drawn here.
  if (technique != s_drawState.m_uiTechnique || technique == 0x4A801877u || pass->m_pShader != s_drawState.m_pShader) {
    EndCurrentTechnique();
    s_drawState.m_pShader = pass->m_pShader;
    s_drawState.m_uiTechnique = technique;
    // A failed setup is remembered with its technique and shader, so following passes of that pair
    // are skipped without another attempt.
    s_drawState.m_bLastBeginSucceeded = pass->m_pShader != nullptr && pass->m_pShader->SetupTechnique(technique);
  }
  DrawPassSameTechnique(pass, alphaTest, alphaBlend);
}

void QXBatchRenderer::DrawPassSameTechnique(QXRenderPass* pass, bool alphaTest, bool alphaBlend) {
  // Relies on DrawPass having opened the technique. The pass's shader is not compared with the
  // open one, so callers must pass on passes that share it.
  if (!s_drawState.m_bLastBeginSucceeded || pass == nullptr) return;
  QXShaderManager::SetCurrentPass(pass, s_drawState.m_uiTechnique);
  QXShader* shader = pass->m_pShader;
  NiGeometry* geometry = pass->m_pGeometry;
  if (geometry == nullptr) {
    QX_REPORT("Render Error : Render pass geometry is NULL");
    return;
  }
  if (shader == nullptr) {
    QX_REPORT("Render Error :  There is no QXShader attached to the geometry");
    return;
  }
  QXShaderProperty* property = pass->m_pShaderProperty;
  const QXShaderMaterial* material = property != nullptr ? property->GetMaterial() : nullptr;
  // Compared by address. EndCurrentTechnique resets it to null, so the first pass with a material
  // sets it up anew, while a null material right after that makes no setup call.
  if (material != s_drawState.m_pMaterial) {
    shader->SetupMaterial(material);
    s_drawState.m_pMaterial = material;
  }
  geometry->SetLODByte(pass->m_ucLOD);
  if (geometry->GetSkinInstance() != nullptr && property == nullptr) {
    QX_REPORT("Don't have a shader property when we expected one.");
    return;
  }
  // The pass render state.
  NiAlphaProperty* alpha = pass->GetAlphaProperty();
  // Blending is set up even when the pass has no alpha property, alpha test just when it has one.
  // Grass shadow techniques get no blending setup even if the caller asks for it.
  if (alphaBlend && !IsGrassShadowTechnique(s_drawState.m_uiTechnique)) shader->SetupAlphaBlending(alpha, property);
  if (alphaTest && alpha != nullptr) shader->SetupAlphaTest(alpha, property);
  shader->SetupGeometry(pass);
  if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer())
    renderer->PrepareDeclaration(geometry, shader->GetVertexDeclaration(geometry, property));
  QXRenderer::DrawGeometry(geometry, shader);
  shader->RestoreGeometry(pass);
}

// Draws a group's plain list and empties it on the way, frozen or not; a sub-renderer of the group
// is not touched. The technique is closed on both ends so that the list neither inherits one nor
// leaves one open.
void QXBatchRenderer::DrawPassList(PassGroup* group, bool alphaBlend) {
  EndCurrentTechnique();
  if (group == nullptr) return;
  NiDX9RenderState* state = RenderState();
  for (QXRenderPass* pass = group->m_pHead; pass != nullptr;) {
    QXRenderPass* next = pass->m_pBatchNext;
    if (pass->m_pGeometry != nullptr) {
      SetListPassStates(pass, state);
      // A plain list is not split into sub-lists, so alpha test is taken from the geometry of each
      // pass.
      DrawPass(pass, pass->m_uiTechniqueID, HasAlphaTest(pass->m_pGeometry), alphaBlend);
      RestoreListPassStates(state);
    }
    // Released even when the pass had no geometry to draw, so that it can be registered again.
    pass->m_ucInUse = 0;
    pass->m_pBatchNext = nullptr;
    pass = next;
  }
  group->m_pHead = group->m_pTail = nullptr;
  group->m_usCount = 0;
  EndCurrentTechnique();
}

// Culling, alpha test and alpha to coverage of a sub-list.
void QXBatchRenderer::SetSubListStates(uint32_t subList) const {
  NiDX9RenderState* state = RenderState();
  if (state == nullptr) return;
  // Reads back the numbers from GetSubList: 2 and 3 get cull mode 3, while 1, 3 and 4 get alpha
  // test.
  state->SetCullMode(subList == 2 || subList == 3 ? 3 : 1);
  const bool alphaTest = subList == 1 || subList == 3 || subList == 4;
  state->SetRenderState(D3DRS_ALPHATESTENABLE, alphaTest ? 1 : 0);
  // Direct3D 9 has no render state for alpha to coverage. Drivers watch for special codes written
  // to unrelated states, and which state and code apply depends on the vendor. Sub-list 4 uses
  // alpha test but stays out of this.
  const bool coverage = (subList == 1 || subList == 3) && QXShaderManager::GetTransparencyMultisampling();
  const int32_t vendor = QXShaderManager::GetVendor();
  if (vendor == 1 || vendor == 3) {
    if (!state->IsRenderStateLocked(D3DRS_ADAPTIVETESS_Y))
      state->SetRenderState(D3DRS_ADAPTIVETESS_Y, coverage ? kD3DFourCCAlphaToCoverage : 0);
  } else if (vendor == 2) {
    // When coverage is off the state gets 1.0 as float bits, not 0, because it is also the real
    // point size. A locked state is left as it is.
    if (!state->IsRenderStateLocked(D3DRS_POINTSIZE))
      state->SetRenderState(D3DRS_POINTSIZE, coverage ? kD3DFourCCAlphaToMask : kD3DFloatOne);
  }
}

// Undoes what SetSubListStates left behind, with the same vendor and lock conditions, so code that
// draws next finds cull mode 1 and no alpha test.
void QXBatchRenderer::ResetSubListStates() {
  NiDX9RenderState* state = RenderState();
  if (state == nullptr) return;
  const int32_t vendor = QXShaderManager::GetVendor();
  if ((vendor == 1 || vendor == 3) && !state->IsRenderStateLocked(D3DRS_ADAPTIVETESS_Y))
    state->SetRenderState(D3DRS_ADAPTIVETESS_Y, 0);
  if (vendor == 2 && !state->IsRenderStateLocked(D3DRS_POINTSIZE)) state->SetRenderState(D3DRS_POINTSIZE, kD3DFloatOne);
  state->SetCullMode(1);
  state->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
}

bool QXBatchRenderer::SkipGrassShadows() {
  QXShaderAccumulator* accumulator = QXShaderManager::GetCurrentAccumulator();
  // Without a current accumulator grass shadows are drawn.
  return accumulator != nullptr && (accumulator->m_bWaterReflectionView || accumulator->m_bSkipGrassShadows);
}

void QXBatchRenderer::DrawSubList(TechniqueEntry& entry, uint32_t technique, uint32_t subList, uint32_t flags) {
  SetSubListStates(subList);
  const bool alphaTest = subList == 1 || subList == 3 || subList == 4;
  const bool alphaBlend = (flags & 1) != 0;
  QXRenderPass* pass = entry.m_apSubLists[subList];
  if (pass != nullptr && !alphaBlend && QXSimpleLitPasses::IsSimpleLitTechnique(technique)) {
    QXSimpleLitPasses::DrawSimpleLitPasses(pass, alphaTest);
  } else if (pass != nullptr) {
    // The head opens the technique and the rest of the chain is drawn under it, which is why the
    // passes filed for one technique need the same shader.
    DrawPass(pass, technique, alphaTest, alphaBlend);
    for (pass = pass->m_pBatchNext; pass != nullptr; pass = pass->m_pBatchNext)
      DrawPassSameTechnique(pass, alphaTest, alphaBlend);
  }
  // Closed before the next sub-list changes the render states, so the shader restores its
  // technique under the states it was drawn with.
  EndCurrentTechnique();
}

void QXBatchRenderer::RenderPasses(uint32_t lowest, uint32_t highest, uint32_t flags) {
  // A zero bound means no bound on that side: 0 and 0 cover technique 1 up to kHighestTechnique.
  if (lowest == 0) lowest = 1;
  if (highest == 0) highest = kHighestTechnique;
  m_uiLowestTechnique = lowest;
  m_uiHighestTechnique = highest;
  EndCurrentTechnique();
  const bool skipGrassShadows = SkipGrassShadows();
  for (TechniqueNode* node = m_pSortedTechniques; node != nullptr;) {
    // Taken now, because RemoveSortedTechnique may delete this node below.
    TechniqueNode* next = node->m_pNext;
    const uint32_t technique = node->m_uiTechnique;
    // The list rises, so nothing further can be in range. With techniques 5, 9 and 20 and a range
    // of 6 to 15, 5 is stepped over, 9 is drawn and 20 ends the loop.
    if (technique > highest) break;
    uint32_t index = 0;
    if (technique >= lowest && m_kTechniqueTable.Lookup(technique, index)) {
      TechniqueEntry& entry = m_kEntries[index];
      if (IsGrassShadowTechnique(technique) && skipGrassShadows) {
        // Skipped grass shadows are released even when clearing after drawing is off or the
        // manager is frozen.
        ClearEntry(index, false);
        RemoveSortedTechnique(technique);
      } else {
        for (uint32_t subList = 0; subList < kSubListCount; ++subList) {
          if (entry.m_uiMask & (1u << subList)) DrawSubList(entry, technique, subList, flags);
        }
        // With clearing off or the manager frozen, the passes and the node stay for another draw.
        if (m_bClearAfterDraw && !QXShaderManager::IsFrozen()) {
          ClearEntry(index, false);
          RemoveSortedTechnique(technique);
        }
      }
    }
    node = next;
  }
  ResetSubListStates();
}

// Finds the lowest technique in range that has passes, and its lowest filled sub-list: with bits 2
// and 3 set in the mask it gives 2. On false, technique and subList are left as they were.
bool QXBatchRenderer::FirstSubList(uint32_t lowest, uint32_t highest, uint32_t& technique, uint32_t& subList) const {
  for (TechniqueNode* node = m_pSortedTechniques; node != nullptr; node = node->m_pNext) {
    if (node->m_uiTechnique < lowest) continue;
    if (node->m_uiTechnique > highest) return false;
    const TechniqueEntry* entry = FindEntry(node->m_uiTechnique);
    if (entry == nullptr || entry->m_uiMask == 0) continue;
    technique = node->m_uiTechnique;
    for (subList = 0; subList < kSubListCount && (entry->m_uiMask & (1u << subList)) == 0; ++subList) {
    }
    return true;
  }
  return false;
}

// Does the work of RenderPasses one sub-list per call. The technique and subList arguments are the
// position: the caller keeps them between calls, and they move on to the next filled sub-list,
// here or in a later technique. False means nothing is left up to highest.
bool QXBatchRenderer::DrawNextSubList(uint32_t highest, uint32_t flags, uint32_t& technique, uint32_t& subList) {
  TechniqueEntry* entry = FindEntry(technique);
  if (entry != nullptr && subList < kSubListCount) {
    if (IsGrassShadowTechnique(technique) && SkipGrassShadows()) {
      // Cleared without drawing.
      for (uint32_t s = subList; s < kSubListCount; ++s) ReleaseChain(entry->m_apSubLists[s]);
      entry->m_uiMask = 0;
      subList = kSubListCount;
    } else {
      DrawSubList(*entry, technique, subList, flags);
      // Just the sub-list drawn is released, since the others of this technique wait for later
      // calls.
      if (m_bClearAfterDraw && !QXShaderManager::IsFrozen()) {
        ReleaseChain(entry->m_apSubLists[subList]);
        entry->m_uiMask &= ~(1u << subList);
      }
      // The caller may draw other things between two calls, so the states are put back after each
      // sub-list.
      ResetSubListStates();
      // The next non-empty sub-list of this technique.
      for (++subList; subList < kSubListCount && (entry->m_uiMask & (1u << subList)) == 0; ++subList) {
      }
      if (subList < kSubListCount) return true;
    }
  }
  // The next registered technique not above highest.
  const uint32_t current = technique;
  // The node can go before the search, which continues by number and not from the node. An entry
  // that still has passes keeps its node.
  if (entry != nullptr && entry->m_uiMask == 0) RemoveSortedTechnique(current);
  return FirstSubList(current + 1, highest, technique, subList);
}

bool QXBatchRenderer::HasPassesInRange(uint32_t lowest, uint32_t highest) const {
  uint32_t technique = 0, subList = 0;
  return FirstSubList(lowest, highest, technique, subList);
}

QXRenderPass* QXBatchRenderer::GetSubListHead(uint32_t technique, uint32_t subList) const {
  // Null stands for an unknown technique, a sub-list number out of range and an empty sub-list
  // alike.
  const TechniqueEntry* entry = FindEntry(technique);
  return entry != nullptr && subList < kSubListCount ? entry->m_apSubLists[subList] : nullptr;
}

uint32_t QXBatchRenderer::GetTechniqueCount() const {
  uint32_t count = 0;
  // Counts the nodes, so a technique that Unlink has emptied is included until a draw or a clear
  // removes its node.
  for (TechniqueNode* node = m_pSortedTechniques; node != nullptr; node = node->m_pNext) ++count;
  return count;
}
