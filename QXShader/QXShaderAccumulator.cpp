/*
 * Sorts the render passes of one view's geometry into technique batches, numbered groups and a
 * transparent list, then draws them in an order fixed by the render mode. RegisterObject hands
 * each geometry to the accumulate function of the current mode, and FinishAccumulating draws what
 * was filed and clears up; FillRenderModeTables pairs the functions of both ends. The filing and
 * drawing sides share the one or two batch renderers, so a pass is drawn only if the finish
 * function covers the group or technique range it was filed under. Drawing changes cached device
 * states that the next stage relies on, which makes the order of the calls part of the result. A
 * separate path draws geometry inside occlusion queries and turns the pixel counts into hidden
 * fractions.
 */
#include "QXShader/QXShaderAccumulator.h"

#include <algorithm>
#include <cfloat>
#include <cstring>

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"
#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXThreadRecord.h"
#include "QXMain/QXOcclusionQuery.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXUtilityShader.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShaderPropertyLightData.h"
#include "QXShader/ShadowSceneNode.h"

const NiRTTI QXShaderAccumulator::ms_RTTI("QXShaderAccumulator", &NiAlphaAccumulator::ms_RTTI);

namespace {

// Both markers are negative so that they cannot collide with a real group number, which starts at
// 0. FilePass has to test for them before it casts the group to unsigned.
constexpr int32_t kBatches = -1;
constexpr int32_t kTransparent = -2;

// Gives null while there is no renderer, so callers test the result before they touch a state.
NiDX9RenderState* RenderState() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetRenderState() : nullptr;
}

// Direct3D takes the depth bias as a DWORD holding the bits of a float: 1.0f has to be passed as
// 0x3F800000, not as 1. The memcpy copies the bits without breaking the aliasing rules.
uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  return bits;
}

// Gives 0 when depth bias is switched off, so callers can set the state without testing the switch
// themselves.
float DepthBias(float multiple) {
  return QXShaderManager::GetDepthBiasOn() ? multiple * QXShaderManager::GetDepthBiasConstant() : 0.0f;
}

// Blending on with the engine's blend entries 6 and 7 (source alpha, inverse source alpha).
void SetStandardBlending(NiDX9RenderState* state, bool on) {
  if (state == nullptr) return;
  state->SetRenderState(D3DRS_ALPHABLENDENABLE, on ? 1 : 0);
  // Switching off leaves the blend factors as they were; they have no effect until blending is
  // enabled again.
  if (!on) return;
  state->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  state->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// The second shader property a geometry is drawn with over its own passes:
// its linked object's, or a multi-index shape's directional-material
// property while the shape has its list of the triangles facing the material.
QXShaderProperty* LinkedShaderProperty(NiGeometry* geometry) {
  // A linked object takes precedence: when it has no shader property the result is null, and the
  // multi-index case below is not tried.
  if (NiAVObject* linked = geometry->GetLinkedObject())
    return NiDynamicCast<QXShaderProperty>(linked->GetProperty(NiProperty::SHADE));
  auto* multi = NiDynamicCast<QXMultiIndexTriShape>(geometry);
  if (multi == nullptr || multi->GetAdditionalIndexBuffer() == nullptr) return nullptr;
  return NiDynamicCast<QXShaderProperty>(multi->GetDirectionalMaterialProperty());
}

// True only when the skin has partition records and each of them is disabled; a single enabled one
// keeps the geometry visible.
bool IsHiddenDismembered(NiGeometry* geometry) {
  auto* dismember = NiDynamicCast<QXDismemberSkinInstance>(geometry->GetSkinInstance());
  // Without this test for zero records the loop would find nothing enabled and report such a skin
  // as hidden.
  if (dismember == nullptr || dismember->GetPartitionRecordCount() == 0) return false;
  for (uint32_t i = 0; i < dismember->GetPartitionRecordCount(); ++i) {
    if (dismember->GetPartitionRecord(i)->m_ucEnabled != 0) return false;
  }
  return true;
}

}  // namespace

QXShaderAccumulator::QXShaderAccumulator(int32_t creationType, uint32_t rendererCount) {
  // Any count other than 2 gives a single renderer, so the loops over m_uiRendererCount stay
  // within the two slots.
  m_uiRendererCount = rendererCount == 2 ? 2 : 1;
  for (uint32_t i = 0; i < m_uiRendererCount; ++i) m_apRenderers[i] = new QXBatchRenderer(creationType);
  // Only records 0 to 2 ever get a query of their own; the ones after them are marked with -1.
  for (uint32_t i = 3; i < kQueryRecordCount; ++i) m_akQueries[i].m_iReserved = -1;
}

// Sets up an accumulator with one batch renderer for counting pixels. The capacity is the number
// of counted draws that RenderGeometry accepts before Reset has to be called.
QXShaderAccumulator::QXShaderAccumulator(uint32_t passCapacity) : QXShaderAccumulator(99, 1) {
  m_uiPassCapacity = passCapacity;
}

QXShaderAccumulator::~QXShaderAccumulator() {
  ReleaseOcclusionQueries();
  // Walks the whole array instead of the renderer count; deleting a null slot does nothing.
  for (QXBatchRenderer*& renderer : m_apRenderers) {
    delete renderer;
    renderer = nullptr;
  }
}

// Picks the batch renderer by the render index of the calling thread, so two threads with indices
// 0 and 1 file into separate renderers. An index beyond the count falls back to renderer 0, which
// with a single renderer means that threads share it.
QXBatchRenderer* QXShaderAccumulator::GetThreadBatchRenderer() const {
  const uint32_t index = QXThreadRecord::Get().m_uiRenderIndex;
  return m_apRenderers[index < m_uiRendererCount ? index : 0];
}

void QXShaderAccumulator::StartAccumulating(const NiCamera* camera) {
  QX_ASSERT(camera != nullptr, "A shader accumulator needs a camera.");
  NiAccumulator::StartAccumulating(camera);
  // The finish functions sort and draw with this camera, so it has to stay alive until
  // accumulation is finished.
  m_pkCamera = camera;
}

void QXShaderAccumulator::FinishAccumulating() {
  // Runs both halves back to back. The second one empties the item list, so the base class
  // finishes with nothing left in it.
  FinishBeforeDepthResolve(m_bEarlyTransparency);
  FinishAfterDepthResolve(m_bEarlyTransparency);
  NiAccumulator::FinishAccumulating();
}

// Returns true on each path, also for geometry that is skipped; the result does not tell whether a
// pass was filed.
bool QXShaderAccumulator::RegisterObject(NiGeometry* geometry) {
  if (geometry == nullptr) return true;
  // While frozen, nothing new is filed and ClearAll(false) keeps what is there, so the passes of
  // the frozen frame stay in use.
  if (IsHiddenDismembered(geometry) || QXShaderManager::IsFrozen()) return true;
  auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
  if (property == nullptr) return true;
  // A mode without an accumulate function files nothing, but the shadow flags below are still set
  // on the property.
  if (QXShaderManager::AccumulateFunction accumulate = QXShaderManager::GetAccumulateFunction(m_iRenderMode))
    accumulate(this, geometry, property);
  property->SetShadowAccumFlags(m_auiShadowAccumArguments[0]);
  property->SetShadowAccumFlags(m_auiShadowAccumArguments[1]);
  return true;
}

void QXShaderAccumulator::BeginGroupingAlphas(const NiBound& bound, bool batchMode) {
  if (m_pkCamera == nullptr) return;
  // The depth is the distance along the view direction, not the straight distance. With the camera
  // at the origin looking along (1,0,0), a bound centred at (100,30,0) with radius 20 has depth
  // 100, or 80 when sorting by the closest point.
  float depth = m_pkCamera->GetWorldDirection().Dot(bound.GetCenter() - m_pkCamera->GetWorldLocation());
  if (GetSortByClosestPoint()) depth -= bound.GetRadius();
  GetThreadBatchRenderer()->BeginGrouping(depth, batchMode);
}

void QXShaderAccumulator::EndGroupingAlphas() { GetThreadBatchRenderer()->EndGrouping(); }

// --- Filing ------------------------------------------------------------------

int32_t QXShaderAccumulator::GetGroupForPassType(uint8_t passType, bool* atFront) {
  // Maps a pass type to its group or to one of the two negative markers. Types 2 and 17 ask for
  // the front; 17 shares group 18 with type 16 and so goes ahead of it. The atFront pointer may be
  // null when only the group is wanted.
  bool front = false;
  int32_t group = kBatches;
  switch (passType) {
    case 1: group = kTransparent; break;
    case 2: group = 3; front = true; break;
    case 3: group = 4; break;
    case 4: group = 7; break;
    case 5: group = 8; break;
    case 6: group = 0; break;
    case 7: group = 1; break;
    case 8: group = 9; break;
    case 10: group = 14; break;
    case 12: group = 15; break;
    case 13: group = 16; break;
    case 14: group = 10; break;
    case 15: group = 17; break;
    case 16: group = 18; break;
    case 17: group = 18; front = true; break;
    default: group = kBatches; break;  // 0, 9, 11 and the rest: technique batches
  }
  if (atFront != nullptr) *atFront = front;
  return group;
}

void QXShaderAccumulator::FilePass(QXRenderPass* pass) {
  QXBatchRenderer* renderer = GetThreadBatchRenderer();
  bool atFront = false;
  const int32_t group = GetGroupForPassType(pass->m_ucPassType, &atFront);
  if (group == kTransparent) {
    renderer->AddTransparentPass(pass);
  } else if (group == kBatches) {
    // Filed under the technique ID, because RenderBatches later picks these passes by ID range.
    renderer->RegisterPass(pass, pass->m_uiTechniqueID);
  } else if ((group == 3 || group == 4) && !m_bDecalsOn) {
    // Groups 3 and 4 hold decals, so their passes are dropped while decals are off.
    return;
  } else {
    renderer->AddToGroup(pass, static_cast<uint32_t>(group), atFront);
  }
}

// Adds one pass to the statistics. The triangle categories exclude each other and the first match
// wins: a skinned pass of type 1 counts as skinned, not as alpha. The pass must have a geometry.
void QXShaderAccumulator::CountPass(const QXRenderPass* pass) {
  const uint32_t triangles = QXRenderer::GetTriangleCount(pass->m_pGeometry, pass->m_ucLOD);
  ++m_kStatistics.m_uiPassesRegistered;
  m_kStatistics.m_uiTrianglesAccumulated += triangles;
  // A fixed 36 bytes and 4 for each light, so a pass with three lights adds 48.
  m_kStatistics.m_uiPassBytes += 36 + 4 * pass->m_ucLightCount;
  if (pass->m_pGeometry->GetSkinInstance() != nullptr) {
    m_kStatistics.m_uiSkinnedTriangles += triangles;
  } else if (pass->m_pShaderProperty != nullptr && pass->m_pShaderProperty->GetFlag(61)) {
    m_kStatistics.m_uiTreeAnimTriangles += triangles;
  } else if (pass->m_ucPassType == 1 || pass->m_ucPassType == 8) {
    m_kStatistics.m_uiAlphaTriangles += triangles;
  } else if (pass->m_ucPassType == 6 || pass->m_ucPassType == 7) {
    m_kStatistics.m_uiTwoGroupTriangles += triangles;
  }
}

void QXShaderAccumulator::AccumulateMain(QXShaderAccumulator* self, NiGeometry* geometry, QXShaderProperty* property) {
  if (!self->m_bDecalsOn && property->GetFlag(26)) return;
  // Water is left out of the view that renders its own reflection.
  if (self->m_bWaterReflectionView && property->GetShaderTableIndex() == QXShaderManager::kWaterShader) return;
  if (self->m_bExtraPassesOn) {
    auto* alpha = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
    const bool blends = alpha != nullptr && alpha->GetAlphaBlending();
    // Geometry that blends gets no extra pass, since it should not hide what lies behind it in the
    // depth picture; grass is the exception and gets one even when it blends.
    if (!blends || property->GetShaderTableIndex() == QXShaderManager::kGrassShader) {
      if (QXRenderPass* extra = property->GetExtraPass(geometry)) {
        // The alternative group wins over the other two. Otherwise decals and geometry with a
        // linked property go to group 13, which DrawDepthByExtraPasses can draw with a depth bias,
        // and the rest to group 11.
        const uint32_t group = self->m_bExtraPassAltGroup                          ? 12
                               : property->GetFlag(26) || LinkedShaderProperty(geometry) ? 13
                                                                                    : 11;
        self->GetThreadBatchRenderer()->AddToGroup(extra, group, false);
      }
    }
  }
  // The linked object's property takes the in-use byte of this one's light data.
  const bool linked = LinkedShaderProperty(geometry) != nullptr;
  // Read before GetRenderPasses runs, so that the linked property receives the value as it was on
  // entry, whatever that call does to the light data.
  const bool inUse = linked && property->GetLightData() != nullptr && property->GetLightData()->IsChanged();
  QXRenderPass** passes = property->GetRenderPasses(geometry, self->m_iRenderMode, self);
  // The frame is stamped on the property even when it returned no passes.
  if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer()) property->SetLastAccumulatedFrame(renderer->GetFrameID());
  if (passes != nullptr && *passes != nullptr) {
    ++self->m_kStatistics.m_uiPropertiesAsked;
    for (QXRenderPass* pass = *passes; pass != nullptr; pass = pass->m_pNext) {
      // Technique 0 marks an entry with nothing to draw. The walk goes on, as later entries of the
      // list may still be in use.
      if (pass->m_uiTechniqueID == 0) continue;
      self->FilePass(pass);
      self->CountPass(pass);
    }
  }
  if (linked) self->AccumulateLinkedObject(geometry, inUse, false);
}

// Files the passes of the second shader property. The flag localMap selects both the list that is
// asked for and the place it is filed in, and has to match the accumulate function that calls
// this.
void QXShaderAccumulator::AccumulateLinkedObject(NiGeometry* geometry, bool inUse, bool localMap) {
  QXShaderProperty* property = LinkedShaderProperty(geometry);
  if (property == nullptr) return;
  // Handed over before the passes are requested, so that the property already has it when it
  // builds them.
  if (QXShaderPropertyLightData* data = property->GetLightData()) data->SetChanged(inUse);
  QXRenderPass** passes = localMap ? property->GetLocalMapPasses(geometry, m_iRenderMode, this)
                                   : property->GetRenderPasses(geometry, m_iRenderMode, this);
  if (passes == nullptr) return;
  for (QXRenderPass* pass = *passes; pass != nullptr; pass = pass->m_pNext) {
    if (pass->m_uiTechniqueID == 0) continue;
    if (localMap) {
      GetThreadBatchRenderer()->RegisterPassAtFront(pass, pass->m_uiTechniqueID);
    } else {
      // Drawn over the geometry's own passes: pass type 11 in group 2, at the front.
      pass->m_ucPassType = 11;
      // Filed directly instead of through FilePass, which would send type 11 to the technique
      // batches and lose its place on top of the geometry's own passes.
      GetThreadBatchRenderer()->AddToGroup(pass, 2, true);
    }
    CountPass(pass);
  }
}

void QXShaderAccumulator::AccumulateShadowMap(QXShaderAccumulator* self, NiGeometry* geometry,
                                              QXShaderProperty* property) {
  // Decals are left out of shadow maps whatever m_bDecalsOn says.
  if (property->GetFlag(26)) return;
  QXRenderPass** passes = property->GetShadowMapPasses(geometry, self->m_iRenderMode, self);
  if (passes == nullptr) return;
  for (QXRenderPass* pass = *passes; pass != nullptr; pass = pass->m_pNext) {
    if (pass->m_uiTechniqueID == 0) continue;
    // Type 10 goes to group 14, which FinishShadowMap draws with its own anisotropy. The other
    // passes are drawn only if their technique lies in the range that function renders, and are
    // cleared undrawn otherwise.
    if (pass->m_ucPassType == 10) {
      self->GetThreadBatchRenderer()->AddToGroup(pass, 14, false);
    } else {
      self->GetThreadBatchRenderer()->RegisterPass(pass, pass->m_uiTechniqueID);
    }
    self->CountPass(pass);
  }
}

void QXShaderAccumulator::AccumulateLocalMap(QXShaderAccumulator* self, NiGeometry* geometry,
                                             QXShaderProperty* property) {
  NiGeometryData* data = geometry->GetModelData();
  // Small geometry is left out: a bound radius of 49.9 is skipped and one of exactly 50 is kept.
  // The radius is that of the geometry's data, before any scale of its node.
  if (data == nullptr || data->GetBound().GetRadius() < 50.0f) return;
  // Flag 50 keeps a property out of the local map altogether, whereas flag 26 does so only while
  // decals are off.
  if (property->GetFlag(50) || (!self->m_bDecalsOn && property->GetFlag(26))) return;
  if (self->m_bWaterReflectionView && property->GetShaderTableIndex() == QXShaderManager::kWaterShader) return;
  const bool linked = LinkedShaderProperty(geometry) != nullptr;
  const bool inUse = linked && property->GetLightData() != nullptr && property->GetLightData()->IsChanged();
  QXRenderPass** passes = property->GetLocalMapPasses(geometry, self->m_iRenderMode, self);
  if (passes != nullptr) {
    for (QXRenderPass* pass = *passes; pass != nullptr; pass = pass->m_pNext) {
      if (pass->m_uiTechniqueID == 0) continue;
      // These go to the technique batches whatever their pass type, so no group is filled from the
      // local map.
      self->GetThreadBatchRenderer()->RegisterPassAtFront(pass, pass->m_uiTechniqueID);
      self->CountPass(pass);
    }
  }
  if (linked) self->AccumulateLinkedObject(geometry, inUse, true);
}

void QXShaderAccumulator::AccumulateCollect(QXShaderAccumulator* self, NiGeometry* geometry, QXShaderProperty*) {
  // The qualified call matters: a virtual RegisterObject would come back to this accumulator and
  // recurse without end. The geometry goes into the kit's item list, which FinishCollect draws,
  // and the list stops growing as soon as a freeze is requested.
  if (!QXShaderManager::GetFreezeRequested() && !QXShaderManager::GetFrozen())
    (void)self->NiBackToFrontAccumulator::RegisterObject(geometry);
}

void QXShaderAccumulator::AccumulateKitList(QXShaderAccumulator* self, NiGeometry*, QXShaderProperty*) {
  if (QXShaderManager::IsFrozen()) self->RemoveAllItems();
}

void QXShaderAccumulator::AccumulateTechnique(QXShaderAccumulator* self, NiGeometry* geometry,
                                              QXShaderProperty* property) {
  // Ignores the pass type and files each used technique into the batches, without counting
  // statistics.
  QXRenderPass** passes = property->GetRenderPasses(geometry, self->m_iRenderMode, self);
  if (passes == nullptr) return;
  for (QXRenderPass* pass = *passes; pass != nullptr; pass = pass->m_pNext) {
    if (pass->m_uiTechniqueID != 0) self->GetThreadBatchRenderer()->RegisterPass(pass, pass->m_uiTechniqueID);
  }
}

void QXShaderAccumulator::AccumulateAuxiliary(QXShaderAccumulator* self, NiGeometry* geometry,
                                              QXShaderProperty* property) {
  if (!self->m_bSkipGrassShadows) return;
  QXRenderPass** passes = property->GetAuxiliaryPasses(geometry);
  if (passes == nullptr) return;
  for (QXRenderPass* pass = *passes; pass != nullptr; pass = pass->m_pNext) {
    if (pass->m_uiTechniqueID != 0) self->GetThreadBatchRenderer()->RegisterPass(pass, pass->m_uiTechniqueID);
  }
}

void QXShaderAccumulator::AccumulateTwoGroup(QXShaderAccumulator* self, NiGeometry* geometry,
                                             QXShaderProperty* property) {
  QXRenderPass** passes = property->GetRenderPasses(geometry, self->m_iRenderMode, self);
  if (passes == nullptr) return;
  for (QXRenderPass* pass = *passes; pass != nullptr; pass = pass->m_pNext) {
    if (pass->m_uiTechniqueID == 0) continue;
    // Types 6 and 7 land in groups 0 and 1, the two that FinishTwoGroup draws. Passes of other
    // types are not filed in this mode.
    if (pass->m_ucPassType == 6) self->GetThreadBatchRenderer()->AddToGroup(pass, 0, false);
    if (pass->m_ucPassType == 7) self->GetThreadBatchRenderer()->AddToGroup(pass, 1, false);
  }
}

// --- Drawing -----------------------------------------------------------------

bool QXShaderAccumulator::HasPassesInRange(uint32_t lowest, uint32_t highest) const {
  // Looks at the technique batches of the renderers, and one renderer with a pass in the range is
  // enough.
  for (uint32_t i = 0; i < m_uiRendererCount; ++i) {
    if (m_apRenderers[i]->HasPassesInRange(lowest, highest)) return true;
  }
  return false;
}

void QXShaderAccumulator::ClearGroup(uint32_t group) {
  for (uint32_t i = 0; i < m_uiRendererCount; ++i) m_apRenderers[i]->ClearGroup(group);
}

// A group either is a plain pass list, drawn renderer by renderer, or holds a sub-renderer with
// technique batches, which RenderBatches merges across both renderers.
void QXShaderAccumulator::RenderGroup(uint32_t group, uint32_t flag) {
  for (uint32_t i = 0; i < m_uiRendererCount; ++i) {
    QXBatchRenderer::PassGroup* target = m_apRenderers[i]->GetGroup(group);
    if (target != nullptr && target->IsListMode()) m_apRenderers[i]->DrawPassList(target, flag != 0);
  }
  // Renderer 0 alone decides whether the batch path is taken; RenderBatches then fetches the group
  // from each renderer itself.
  QXBatchRenderer::PassGroup* first = m_apRenderers[0]->GetGroup(group);
  if (first != nullptr && !first->IsListMode())
    RenderBatches(1, QXBatchRenderer::kHighestTechnique, flag, static_cast<int32_t>(group));
}

// Draws a technique range as a merge of up to two sorted sequences. Each renderer has a cursor of
// technique and sub-list, and the lower cursor draws next, so equal techniques from both renderers
// end up side by side. A negative group means the main batches, otherwise the sub-renderer of that
// group is walked.
void QXShaderAccumulator::RenderBatches(uint32_t lowest, uint32_t highest, uint32_t flag, int32_t group) {
  QXBatchRenderer* walkers[2] = {nullptr, nullptr};
  uint32_t techniques[2] = {0, 0}, subLists[2] = {0, 0};
  bool hasMore[2] = {false, false};
  // Closes the technique left open by an earlier draw before the walk starts.
  QXBatchRenderer::EndCurrentTechnique();
  for (uint32_t i = 0; i < m_uiRendererCount; ++i) {
    if (group >= 0) {
      QXBatchRenderer::PassGroup* target = m_apRenderers[i]->GetGroup(static_cast<uint32_t>(group));
      walkers[i] = target != nullptr ? target->m_pSubRenderer : nullptr;
    } else {
      walkers[i] = m_apRenderers[i];
    }
    // Places the cursor on the first sub-list in the range; a renderer with none there takes no
    // part in the merge.
    if (walkers[i] != nullptr) hasMore[i] = walkers[i]->FirstSubList(lowest, highest, techniques[i], subLists[i]);
  }
  for (;;) {
    // With cursors at technique 50, sub-list 2 and technique 50, sub-list 1, the second renderer
    // draws first. Its cursor moves on and the two are compared again.
    int32_t chosen = -1;
    for (uint32_t i = 0; i < m_uiRendererCount; ++i) {
      if (!hasMore[i]) continue;
      // The smaller technique, then the smaller sub-list; a complete tie goes to the later renderer.
      if (chosen < 0 || techniques[i] < techniques[chosen] ||
          (techniques[i] == techniques[chosen] && subLists[i] <= subLists[chosen]))
        chosen = static_cast<int32_t>(i);
    }
    if (chosen < 0) break;
    // Draws one sub-list and moves the cursor in place; a false result takes this renderer out of
    // the merge.
    hasMore[chosen] = walkers[chosen]->DrawNextSubList(highest, flag, techniques[chosen], subLists[chosen]);
  }
  // A group is used up by drawing it. The main batches stay until ClearAll, because one frame
  // draws them in several ranges.
  if (group >= 0) ClearGroup(static_cast<uint32_t>(group));
}

void QXShaderAccumulator::RenderGroupWithAnisotropy(uint32_t group, uint32_t anisotropy) {
  NiDX9RenderState* state = RenderState();
  uint32_t previous = 0;
  if (state != nullptr) {
    // The old value is read back and restored, so the limit holds for this group and for sampler 0
    // only.
    previous = state->GetSamplerState(0, D3DSAMP_MAXANISOTROPY);
    state->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, anisotropy);
  }
  RenderGroup(group, 0);
  if (state != nullptr) state->SetSamplerState(0, D3DSAMP_MAXANISOTROPY, previous);
}

void QXShaderAccumulator::ClearAll(bool force) {
  // A frozen frame keeps its passes for the next draw unless the caller forces the clear.
  if (QXShaderManager::IsFrozen() && !force) return;
  for (uint32_t i = 0; i < m_uiRendererCount; ++i) {
    m_apRenderers[i]->Clear(false);
    for (uint32_t group = 0; group < QXBatchRenderer::kGroupCount; ++group) m_apRenderers[i]->ClearGroup(group);
    m_apRenderers[i]->ForgetGroupingEntries();
  }
}

void QXShaderAccumulator::ResetStatistics() { m_kStatistics = Statistics(); }

void QXShaderAccumulator::ClearItemList() {
  if (!QXShaderManager::GetFreezeRequested()) RemoveAllItems();
}

void QXShaderAccumulator::DrawTransparentPasses() {
  // An early return leaves the transparent group filled; ClearAll drops it later.
  if (QXShaderManager::GetSkipTransparency() || m_pkCamera == nullptr) return;
  QXBatchRenderer::EndCurrentTechnique();
  if (NiDX9RenderState* state = RenderState()) state->SetCullMode(1);
  const NiPoint3 position = m_pkCamera->GetWorldLocation();
  const NiPoint3 direction = m_pkCamera->GetWorldDirection();
  const bool closest = GetSortByClosestPoint();
  // Two renderers are merged by their next depths: the farther side draws
  // everything down to the other's next depth.
  for (;;) {
    // The lowest float stands for a renderer with nothing left to draw, and when no depth lies
    // above it the loop ends.
    float depths[2] = {-FLT_MAX, -FLT_MAX};
    for (uint32_t i = 0; i < m_uiRendererCount; ++i)
      depths[i] = m_apRenderers[i]->NextTransparentDepth(position, direction, closest);
    // With next depths 900 and 700, renderer 0 draws its passes down to 700 and then the depths
    // are compared again. Equal depths go to renderer 0.
    const uint32_t farther = m_uiRendererCount == 2 && depths[1] > depths[0] ? 1 : 0;
    if (depths[farther] <= -FLT_MAX) break;
    // A single renderer has no other side to respect, so its limit lies below any real depth and
    // one call draws everything.
    const float limit = m_uiRendererCount == 2 ? depths[1 - farther] : -FLT_MAX;
    m_apRenderers[farther]->DrawTransparentPasses(position, direction, closest, limit);
    if (m_uiRendererCount == 1) break;
  }
  for (uint32_t i = 0; i < m_uiRendererCount; ++i) {
    // The passes have been drawn, so a later call in the same frame must not find them again.
    m_apRenderers[i]->ClearGroup(QXBatchRenderer::kTransparentGroup);
    m_apRenderers[i]->ForgetGroupingEntries();
  }
  QXBatchRenderer::ResetGroupingEntries();
}

void QXShaderAccumulator::DrawDecals() {
  NiDX9RenderState* state = RenderState();
  if (state != nullptr) {
    state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    // Group 2 gets twice the bias and group 3 the single one, which keeps the layers apart from
    // each other and from the surface they lie on.
    state->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(DepthBias(2.0f)));
  }
  RenderGroup(2, 0);
  if (state != nullptr) state->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(DepthBias(1.0f)));
  RenderGroup(3, 0);
  if (state != nullptr) {
    state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    // Zero needs no conversion, as the bits of 0.0f are all zero.
    state->SetRenderState(D3DRS_DEPTHBIAS, 0);
  }
}

// Group 4 with depth writes off and depth bias 3x, both held while it draws.
// Its decals blend (that is why they are drawn here, over the surfaces under
// them): each takes the blending of its alpha property.
void QXShaderAccumulator::DrawHeldDecalGroup() {
  NiDX9RenderState* state = RenderState();
  if (state != nullptr) {
    // Locked rather than just set, so that the state changes made while the passes are set up
    // cannot turn depth writes back on or alter the bias.
    state->LockRenderState(D3DRS_ZWRITEENABLE, 0);
    state->LockRenderState(D3DRS_DEPTHBIAS, FloatBits(DepthBias(3.0f)));
  }
  RenderGroup(4, 1);
  if (state != nullptr) {
    // The decals leave the blending of the last alpha property behind, so it is switched off for
    // what follows.
    state->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // The locks come off first; the normal values set afterwards would not take effect on a held
    // state.
    state->ReleaseRenderState(D3DRS_ZWRITEENABLE);
    state->ReleaseRenderState(D3DRS_DEPTHBIAS);
    state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    state->SetRenderState(D3DRS_DEPTHBIAS, 0);
  }
}

// Group 16 without colour writes, group 17 with RGB writes.
void QXShaderAccumulator::DrawColorWriteGroups() {
  NiDX9RenderState* state = RenderState();
  if (state != nullptr) state->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  RenderGroup(16, 0);
  // The mask 0x7 is red 1, green 2 and blue 4, and leaves out alpha 8. It is still in force on
  // return, so the callers put 0xF back once their blended passes are done.
  if (state != nullptr) state->SetRenderState(D3DRS_COLORWRITEENABLE, 0x7);
  RenderGroup(17, 0);
}

void QXShaderAccumulator::FinishMainFirstHalf(bool drawTransparent) {
  // Draws the scene up to the point where its depth can be read. The technique ranges drawn here
  // adjoin each other, with groups fitted in between, so moving a range limit means moving its
  // neighbour too. Surfaces come first, then the held decals that blend over them, and the
  // transparent passes last.
  NiDX9RenderState* state = RenderState();
  // A requested freeze starts with this frame.
  if (QXShaderManager::GetFreezeRequested() && !QXShaderManager::GetFrozen() && m_iRenderMode == 0)
    QXShaderManager::SetFrozen(true);
  // Decals.
  DrawDecals();
  // Utility, effect, lighting and distant-tree techniques.
  RenderBatches(1, 0x4A80002Fu, 0, -1);
  RenderGroupWithAnisotropy(14, 2);
  // Grass.
  RenderBatches(0x4A800030u, 0x4A80005Cu, 0, -1);
  RenderGroup(10, 0);
  RenderGroupWithAnisotropy(0, 1);
  RenderGroupWithAnisotropy(1, 1);
  // The sky up to the cloud blends, and group 18.
  RenderBatches(0x4A80005Du, 0x4A800065u, 0, -1);
  RenderGroup(18, 0);
  // Group 4 with depth writes off and depth bias 3x, both held.
  DrawHeldDecalGroup();
  // Transparent passes sorted back to front.
  SetStandardBlending(state, false);
  // Sorted even when drawTransparent is false: the second half may draw the list later and does
  // not sort it again.
  for (uint32_t i = 0; i < m_uiRendererCount; ++i) m_apRenderers[i]->SortTransparentPasses(m_pkCamera, GetSortByClosestPoint());
  if (drawTransparent) DrawTransparentPasses();
  // The transparent passes may leave blending on, so it is switched off again.
  SetStandardBlending(state, false);
}

void QXShaderAccumulator::FinishMainSecondHalf() {
  // Draws what needs or follows the scene's depth: first the depth texture, then water, the
  // blended groups, the glare and the debug geometry. It relies on the first half having sorted
  // the transparent passes.
  NiDX9RenderState* state = RenderState();
  // The frame's depth into a texture: the resolve draw where INTZ is
  // supported, else the extra passes drawn into the scene depth target.
  if (m_bDepthTextureOn && !QXShaderManager::IsINTZSupported()) DrawDepthByExtraPasses();
  if (m_bDepthTextureOn && QXShaderManager::IsINTZSupported() && state != nullptr) {
    QXShaderManager::SetDepthTextureOverride(nullptr);
    // The resolve copies the depth buffer into the texture on stage 0: the
    // INTZ texture of the target's size, made at the first resolve.
    NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
    // Without a current target group the size is passed as 0 by 0, and the texture is bound only
    // when one comes back.
    NiRenderTargetGroup* group = renderer != nullptr ? renderer->GetCurrentRenderTargetGroup() : nullptr;
    NiTexture* depth = QXShaderManager::GetINTZDepthTexture(group != nullptr ? group->GetWidth() : 0,
                                                            group != nullptr ? group->GetHeight() : 0);
    if (depth != nullptr) QXShader::SetSamplerTexture(0, depth, 1);
    // Depth test, depth writes and colour writes are all off, so nothing in the scene can change
    // while the copy is requested.
    state->SetRenderState(D3DRS_ZENABLE, 0);
    state->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    state->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
    // The point size serves as a command channel to the driver here: writing the request value
    // starts the copy. The next line puts an ordinary size of 1.0 back, which also makes the
    // request a real change of value the next time.
    state->SetRenderState(D3DRS_POINTSIZE, kD3DDepthResolveRequest);
    state->SetRenderState(D3DRS_POINTSIZE, kD3DFloatOne);
    state->SetRenderState(D3DRS_ZENABLE, 1);
    state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
    state->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  }
  // Groups 11 to 13 hold only the extra depth passes. They are dropped here whether or not they
  // were drawn, since the resolve path does not use them.
  ClearGroup(11);
  ClearGroup(12);
  ClearGroup(13);
  // Stencil water: the stencil starts clear for the bits the stencil passes write.
  if (HasPassesInRange(0x4A800070u, 0x4A800071u)) {
    // Done only when stencil passes are waiting, which saves the clear in frames without such
    // water.
    PrepareWaterStencil();
    RenderBatches(0x4A800070u, 0x4A800071u, 0, -1);
  }
  // Group 15 and the water techniques.
  RenderGroup(15, 0);
  RenderBatches(0x4A800072u, 0x4A801872u, 0, -1);
  // Colour writes off for group 16, back to RGB for group 17.
  DrawColorWriteGroups();
  // Group 9 blended, without depth writes.
  SetStandardBlending(state, true);
  // Blended passes are tested against the scene's depth but must not write it, or they would hide
  // the transparent passes drawn after them.
  if (state != nullptr) state->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  RenderGroup(9, 1);
  if (state != nullptr) state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  // Taken only when the first half has not drawn them. Blending is still on here, and colour
  // writes are still limited to RGB.
  if (!m_bEarlyTransparency) DrawTransparentPasses();
  SetStandardBlending(state, false);
  if (state != nullptr) state->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  // The sun glare alone.
  RenderBatches(0x4A801873u, 0x4A801873u, 0, -1);
  // Debug geometry is left out of reflection views and of views that use the alternative
  // extra-pass group.
  if (!m_bWaterReflectionView && !m_bExtraPassAltGroup) DrawDebugGeometry();
  ClearAll(false);
}

void QXShaderAccumulator::DrawDepthByExtraPasses() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  // The depth target exists only once the image space manager is initialised; without it the
  // method returns before it has changed anything.
  QXRenderTargetGroup* target = manager != nullptr && manager->IsInitialized() ? manager->GetDepthBuffer() : nullptr;
  NiRenderTargetGroup* buffer = target != nullptr ? target->GetCurrentBuffer() : nullptr;
  if (renderer == nullptr || buffer == nullptr) return;
  QXShaderManager::SetDepthTextureOverride(nullptr);
  // The scene's group is left for the draw and taken up again, uncleared.
  NiPointer<NiRenderTargetGroup> scene = renderer->GetCurrentRenderTargetGroup();
  // The smart pointer holds a reference to the scene's group while it is not in use, so it can be
  // taken up again below.
  if (scene != nullptr) renderer->EndUsingRenderTargetGroup();
  // Cleared to the farthest depth where no pass draws.
  const uint32_t background = renderer->GetBackgroundColor();
  // The clear fills the target with the background colour, so the far depth is put there for the
  // moment and the real colour comes back afterwards.
  renderer->SetBackgroundColor(kFarDepthColour);
  if (renderer->BeginUsingRenderTargetGroup(buffer, NiRenderTargetGroup::CLEAR_ALL)) {
    if (m_pkCamera != nullptr) renderer->SetCameraData(m_pkCamera);
    NiDX9RenderState* state = RenderState();
    // With the alternative group on, AccumulateMain files each extra pass into group 12, so groups
    // 11 and 13 have nothing to draw.
    if (m_bExtraPassAltGroup) {
      RenderGroup(12, 0);
    } else {
      // The single bias that group 3 gets in DrawDecals, applied here to group 13 so that biased
      // surfaces also win in the depth picture.
      if (m_bDecalsOn && state != nullptr) state->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(DepthBias(1.0f)));
      RenderGroup(13, 0);
      if (state != nullptr) state->SetRenderState(D3DRS_DEPTHBIAS, 0);
      RenderGroup(11, 0);
    }
    QXBatchRenderer::EndCurrentTechnique();
    renderer->EndUsingRenderTargetGroup();
  }
  // Outside the branch on purpose: background, scene group and camera are restored even when the
  // depth target could not be begun.
  renderer->SetBackgroundColor(background);
  if (scene != nullptr) renderer->BeginUsingRenderTargetGroup(scene, 0);
  if (m_pkCamera != nullptr) renderer->SetCameraData(m_pkCamera);
}

void QXShaderAccumulator::PrepareWaterStencil() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  NiDX9RenderState* state = RenderState();
  if (device == nullptr || state == nullptr) return;
  IDirect3DSurface9* depth = nullptr;
  // GetDepthStencilSurface adds a reference, so Release has to follow once the format has been
  // read, whatever the format is.
  if (device->GetDepthStencilSurface(&depth) != D3D_OK || depth == nullptr) return;
  D3DSURFACE_DESC description{};
  // Direct3D 9 rejects a stencil clear on a surface without stencil bits, so only the two listed
  // formats go on.
  const bool stencil = depth->GetDesc(&description) == D3D_OK && (description.Format == D3DFMT_D24S8 || description.Format == D3DFMT_INTZ);
  depth->Release();
  if (!stencil) return;
  state->SetRenderState(D3DRS_STENCILWRITEMASK, 0xFF);
  // Only the stencil flag is given, so the depth argument of 1.0 is ignored and the scene's depth
  // survives.
  device->Clear(0, nullptr, D3DCLEAR_STENCIL, 0, 1.0f, 0);
}

void QXShaderAccumulator::DrawDebugGeometry() {
  // The manager's node 0 comes first, and the accumulator's own node is the fallback.
  ShadowSceneNode* node = QXShaderManager::GetShadowSceneNode(0);
  if (node == nullptr) node = m_pShadowSceneNode;
  NiNode* debug = node != nullptr ? node->GetDebugGeometry() : nullptr;
  NiDX9RenderState* state = RenderState();
  if (debug == nullptr || state == nullptr) return;
  const NiCamera* frameCamera = QXShaderManager::GetCurrentCamera();
  if (frameCamera == nullptr) frameCamera = m_pkCamera;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  D3DVIEWPORT9 viewport{};
  // The height test protects the division that gives the aspect ratio. When any of these
  // conditions fails, only the normal view below is drawn.
  if (QXShaderManager::GetShadowDebugView() && frameCamera != nullptr && device != nullptr &&
      device->GetViewport(&viewport) == D3D_OK && viewport.Height > 0) {
    // First from above: an orthographic camera 3000 units over the frame's camera, looking down
    // (up +y, right +x), into the top-left quarter of the viewport.
    NiPointer<NiCamera> above = new NiCamera;
    NiMatrix3 rotation;
    // Column 0 of a camera's rotation is its view direction, column 1 its up vector and column 2
    // its right vector.
    const NiPoint3 columns[3] = {NiPoint3(0.0f, 0.0f, -1.0f), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(1.0f, 0.0f, 0.0f)};
    for (int c = 0; c < 3; ++c) {
      rotation.SetEntry(0, c, columns[c].x);
      rotation.SetEntry(1, c, columns[c].y);
      rotation.SetEntry(2, c, columns[c].z);
    }
    above->SetRotate(rotation);
    above->SetTranslate(frameCamera->GetWorldLocation() + NiPoint3(0.0f, 0.0f, kDebugViewHeight));
    // In a 1600 by 900 viewport the aspect is about 1.78, so the view spans about 5333 units to
    // each side and 3000 up and down.
    const float aspect = float(viewport.Width) / float(viewport.Height);
    above->SetViewFrustum(NiFrustum(-kDebugViewHeight * aspect, kDebugViewHeight * aspect, kDebugViewHeight,
                                    -kDebugViewHeight, 5.0f, 10000.0f, true));
    // Brings the world transform up to date, which the renderer needs for the new rotation and
    // position.
    above->Update(0.0f);
    D3DVIEWPORT9 corner = viewport;
    // Halving a one-pixel viewport would give 0, so the size is kept at 1 or more.
    corner.Width = std::max<DWORD>(viewport.Width / 2, 1);
    corner.Height = std::max<DWORD>(viewport.Height / 2, 1);
    device->SetViewport(&corner);
    renderer->SetCameraData(above);
    QXShaderManager::SetCurrentCamera(above);
    DrawDebugEntries(debug, state);
    // Viewport, renderer camera and current camera go back together, or the full-size draw below
    // would use the view from above.
    device->SetViewport(&viewport);
    renderer->SetCameraData(frameCamera);
    QXShaderManager::SetCurrentCamera(frameCamera);
  }
  DrawDebugEntries(debug, state);
  if (renderer != nullptr && frameCamera != nullptr) renderer->SetCameraData(frameCamera);
}

// Expects two levels: the children of the debug node are nodes, and their children are the
// geometries. Empty slots and other objects are skipped at both levels. The passes are drawn at
// once, not filed.
void QXShaderAccumulator::DrawDebugEntries(NiNode* debug, NiDX9RenderState* state) {
  for (uint32_t i = 0; i < debug->GetArrayCount(); ++i) {
    NiNode* entry = debug->GetAt(i) != nullptr ? debug->GetAt(i)->IsNode() : nullptr;
    for (uint32_t j = 0; entry != nullptr && j < entry->GetArrayCount(); ++j) {
      NiGeometry* geometry = entry->GetAt(j) != nullptr ? entry->GetAt(j)->IsGeometry() : nullptr;
      auto* property = geometry != nullptr ? NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty()) : nullptr;
      QXRenderPass** passes = property != nullptr ? property->GetRenderPasses(geometry, 0, this) : nullptr;
      if (passes == nullptr) continue;
      for (QXRenderPass* pass = *passes; pass != nullptr; pass = pass->m_pNext) {
        // Each property chooses its own depth test (flag 31) and depth write (flag 32), so both
        // are set before a pass and switched on again after it.
        state->SetRenderState(D3DRS_ZENABLE, property->GetFlag(31) ? 1 : 0);
        state->SetRenderState(D3DRS_ZWRITEENABLE, property->GetFlag(32) ? 1 : 0);
        // Two-sided geometry (flag 36) is drawn without face culling.
        const uint32_t cull = state->GetRenderState(D3DRS_CULLMODE);
        if (property->GetFlag(36)) state->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        QXBatchRenderer::DrawPass(pass, pass->m_uiTechniqueID, false, true);
        state->SetRenderState(D3DRS_CULLMODE, cull);
        state->SetRenderState(D3DRS_ZENABLE, 1);
        state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
      }
    }
  }
  QXBatchRenderer::EndCurrentTechnique();
  SetStandardBlending(state, false);
}

void QXShaderAccumulator::FinishBeforeDepthResolve(bool drawTransparent) {
  QXShaderManager::SetRenderMode(m_iRenderMode);
  // The current accumulator is saved and put back, so finishing one view inside another leaves the
  // outer one current.
  QXShaderAccumulator* previous = QXShaderManager::GetCurrentAccumulator();
  QXShaderManager::SetCurrentAccumulator(this);
  // Mode 0 is split over this method and FinishAfterDepthResolve, so it does not use its table
  // entry. The other modes do all of their drawing here, or none when they have no finish
  // function.
  if (m_iRenderMode == 0) {
    FinishMainFirstHalf(drawTransparent);
  } else if (QXShaderManager::FinishFunction finish = QXShaderManager::GetFinishFunction(m_iRenderMode)) {
    finish(this, drawTransparent);
  }
  QXShaderManager::SetCurrentAccumulator(previous);
}

void QXShaderAccumulator::FinishAfterDepthResolve(bool) {
  // The other modes were finished completely before the resolve, so only the item list is left to
  // empty.
  if (m_iRenderMode == 0) {
    QXShaderAccumulator* previous = QXShaderManager::GetCurrentAccumulator();
    QXShaderManager::SetCurrentAccumulator(this);
    FinishMainSecondHalf();
    QXShaderManager::SetCurrentAccumulator(previous);
  }
  RemoveAllItems();
}

void QXShaderAccumulator::FinishMain(QXShaderAccumulator* self, bool drawTransparent) {
  // Runs the two halves in one go, for the table-driven modes that have no stop in between.
  self->FinishMainFirstHalf(drawTransparent);
  self->FinishMainSecondHalf();
}

void QXShaderAccumulator::FinishMode22(QXShaderAccumulator* self, bool) {
  NiDX9RenderState* state = RenderState();
  // A shorter form of the main frame: no depth texture, no stencil water and no debug geometry,
  // and one run over the techniques up to 0x4A80006F. It ignores the bool argument and takes the
  // time for the transparent passes from m_bEarlyTransparency.
  self->DrawDecals();
  self->RenderBatches(1, 0x4A80006Fu, 0, -1);
  self->RenderGroup(10, 0);
  self->DrawHeldDecalGroup();
  for (uint32_t i = 0; i < self->m_uiRendererCount; ++i)
    self->m_apRenderers[i]->SortTransparentPasses(self->m_pkCamera, self->GetSortByClosestPoint());
  // Drawn either here or after group 9, never at both places; the sort above serves both.
  if (self->m_bEarlyTransparency) self->DrawTransparentPasses();
  self->DrawColorWriteGroups();
  SetStandardBlending(state, true);
  if (state != nullptr) state->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(DepthBias(1.0f)));
  self->RenderGroup(9, 1);
  if (state != nullptr) state->SetRenderState(D3DRS_DEPTHBIAS, 0);
  if (!self->m_bEarlyTransparency) self->DrawTransparentPasses();
  SetStandardBlending(state, false);
  if (state != nullptr) state->SetRenderState(D3DRS_COLORWRITEENABLE, 0xF);
  self->RenderBatches(0x4A801873u, 0x4A801873u, 0, -1);
  self->ClearAll(false);
}

void QXShaderAccumulator::FinishShadowMap(QXShaderAccumulator* self, bool) {
  // Passes outside this range and outside group 14 are not drawn; the clear at the end removes
  // them.
  self->RenderBatches(0x2Bu, 0x4000002Bu, 0, -1);
  self->RenderGroupWithAnisotropy(14, 2);
  self->ClearAll(false);
}

void QXShaderAccumulator::FinishCollect(QXShaderAccumulator* self, bool) {
  // The kit's sorted item list, last to first, each drawn with a temporary tile pass.
  self->NiBackToFrontAccumulator::FinishAccumulating();
  self->NiAccumulator::StartAccumulating(self->m_pkCamera);
  QXShader* shader = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  // The index is tested before it is lowered: three items are visited as 2, 1, 0, and an empty
  // list runs no step even though the index is unsigned.
  for (uint32_t i = self->GetItemCount(); i-- > 0;) {
    NiGeometry* geometry = self->GetItem(i);
    if (geometry == nullptr || shader == nullptr) continue;
    // The pass lives on the stack for one draw, with no lights, and is cleared before it goes out
    // of scope.
    QXRenderPass pass;
    pass.Init(shader, NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty()), geometry, 0x4A801876u, 0,
              nullptr);
    QXBatchRenderer::DrawPass(&pass, 0x4A801876u, false, false);
    pass.Clear();
  }
  QXBatchRenderer::EndCurrentTechnique();
  if (!QXShaderManager::IsFrozen()) self->RemoveAllItems();
  SetStandardBlending(RenderState(), false);
}

// Draws nothing, so passes filed in this mode have to be drawn before the finish.
void QXShaderAccumulator::FinishClearOnly(QXShaderAccumulator* self, bool) { self->ClearAll(false); }

void QXShaderAccumulator::FinishTwoGroup(QXShaderAccumulator* self, bool) {
  self->RenderGroupWithAnisotropy(0, 1);
  self->RenderGroupWithAnisotropy(1, 1);
  self->ClearAll(false);
}

void QXShaderAccumulator::FillRenderModeTables() {
  // Each slot is emptied first, so a mode that gets no entry below has neither function, and
  // objects registered in it are not filed.
  for (int32_t mode = 0; mode < QXShaderManager::kRenderModeCount; ++mode)
    QXShaderManager::SetRenderModeFunctions(mode, nullptr, nullptr);
  for (int32_t mode = 0; mode <= 11; ++mode) QXShaderManager::SetRenderModeFunctions(mode, &AccumulateMain, &FinishMain);
  QXShaderManager::SetRenderModeFunctions(22, &AccumulateMain, &FinishMode22);
  QXShaderManager::SetRenderModeFunctions(27, &AccumulateMain, &FinishMain);
  for (int32_t mode = 12; mode <= 17; ++mode)
    QXShaderManager::SetRenderModeFunctions(mode, &AccumulateShadowMap, &FinishShadowMap);
  QXShaderManager::SetRenderModeFunctions(18, &AccumulateLocalMap, &FinishMain);
  QXShaderManager::SetRenderModeFunctions(19, &AccumulateLocalMap, &FinishMain);
  QXShaderManager::SetRenderModeFunctions(20, &AccumulateCollect, &FinishCollect);
  QXShaderManager::SetRenderModeFunctions(21, &AccumulateKitList, &FinishMain);
  // Without a finish function these passes stay in the batches after accumulation, until something
  // else draws or clears them.
  QXShaderManager::SetRenderModeFunctions(23, &AccumulateTechnique, nullptr);
  QXShaderManager::SetRenderModeFunctions(24, &AccumulateAuxiliary, &FinishClearOnly);
  QXShaderManager::SetRenderModeFunctions(25, &AccumulateTwoGroup, &FinishTwoGroup);
  QXShaderManager::SetRenderModeFunctions(26, &AccumulateTwoGroup, &FinishTwoGroup);
}

// --- Occlusion queries -------------------------------------------------------

void QXShaderAccumulator::IssueOcclusionQuery(NiGeometry* geometry, uint32_t index, const NiCamera* camera) {
  // Refused while the last collection still waits for an answer, or while this record has a query
  // under way, since a new Begin would discard the earlier count.
  if (m_bQueriesPending || index >= 3 || m_akQueries[index].m_bBusy || geometry == nullptr) return;
  // The query draws through the utility shader; without it nothing is issued.
  QXShader* utility = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (utility == nullptr || renderer == nullptr) return;
  QueryRecord& record = m_akQueries[index];
  // The query is created on first use and kept. If the device gives none, the record is reset and
  // the next call tries again.
  if (record.m_pQuery == nullptr) {
    record.m_pQuery = new QXOcclusionQuery;
    record.m_pQuery->CreateQuery(renderer->GetD3DDevice());
    if (!record.m_pQuery->HasQuery()) {
      delete record.m_pQuery;
      record = QueryRecord();
      return;
    }
  }
  if (!record.m_pQuery->Begin()) return;
  QXShaderManager::SetCurrentCamera(camera);
  // Utility descriptor 2 (position and texture coordinate): its technique ID is 2 + 43, the first
  // 43 IDs being no utility technique.
  constexpr uint32_t kQueryTechnique = 2 + QXUtilityShader::kFirstTechnique;
  QXRenderPass pass;
  pass.Init(utility, NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty()), geometry, kQueryTechnique, 0,
            nullptr);
  // Drawn at once instead of being filed, because only draws between Begin and End are counted.
  QXBatchRenderer::DrawPass(&pass, kQueryTechnique, false, false);
  QXBatchRenderer::EndCurrentTechnique();
  pass.Clear();
  record.m_pQuery->End();
  record.m_bBusy = true;
}

void QXShaderAccumulator::Reset() {
  // Starts a new tally, which also makes the full capacity of RenderGeometry available again.
  m_uiPassesRendered = 0;
  m_ulVisiblePixels = 0;
  m_ulTotalPixels = 0;
}

void QXShaderAccumulator::AddQueryPixels(uint32_t visible, uint32_t total) {
  ++m_uiPassesRendered;
  // The two counts come from separate draws, so visible is capped at total: 120 visible of 100
  // counts as 100, and the fraction stays within 0 to 1.
  m_ulVisiblePixels += std::min(visible, total);
  m_ulTotalPixels += total;
}

// Gives the hidden share of the counted pixels: 25 visible of 100 gives 0.75. Without a counted
// draw the result is 0, and when the draws covered no pixel at all it is 1.
float QXShaderAccumulator::GetResultValue() const {
  if (m_uiPassesRendered == 0) return 0.0f;
  if (m_ulTotalPixels == 0) return 1.0f;
  return 1.0f - static_cast<float>(static_cast<double>(m_ulVisiblePixels) / static_cast<double>(m_ulTotalPixels));
}

namespace {

// One occlusion query's pixel count for a draw; false when none could be made or read.
template <class Draw>
bool CountPixels(IDirect3DDevice9* device, Draw draw, uint32_t& pixels) {
  QXOcclusionQuery query;
  query.CreateQuery(device);
  if (!query.HasQuery() || !query.Begin()) return false;
  draw();
  query.End();
  // The answer is waited for: the sun's glare of this frame needs it.
  for (int attempt = 0; attempt < 100000; ++attempt) {
    // The wait is bounded by the number of attempts, so a query that never answers ends in false
    // instead of hanging the frame.
    if (query.GetResult(pixels, true)) return true;
  }
  return false;
}

}  // namespace

void QXShaderAccumulator::RenderGeometry(NiGeometry* geometry, const NiCamera* camera) {
  // Once the capacity is reached, further geometry is ignored until Reset.
  if (geometry == nullptr || m_uiPassesRendered >= m_uiPassCapacity) return;
  QXShader* utility = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiDX9RenderState* state = RenderState();
  if (utility == nullptr || renderer == nullptr || state == nullptr) return;
  if (camera != nullptr) QXShaderManager::SetCurrentCamera(camera);
  constexpr uint32_t kQueryTechnique = 2 + QXUtilityShader::kFirstTechnique;
  QXRenderPass pass;
  pass.Init(utility, NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty()), geometry, kQueryTechnique, 0,
            nullptr);
  // The same draw runs twice, with and without the depth test. The technique is closed inside it
  // so that the second run begins it afresh.
  const auto draw = [&] {
    QXBatchRenderer::DrawPass(&pass, kQueryTechnique, false, false);
    QXBatchRenderer::EndCurrentTechnique();
  };
  // Counted only: neither colour nor depth is written.
  const uint32_t colourWrite = state->GetRenderState(D3DRS_COLORWRITEENABLE);
  const uint32_t depthWrite = state->GetRenderState(D3DRS_ZWRITEENABLE);
  const uint32_t depthTest = state->GetRenderState(D3DRS_ZENABLE);
  state->SetRenderState(D3DRS_COLORWRITEENABLE, 0);
  state->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  uint32_t visible = 0, total = 0;
  // With the depth test on, only pixels in front of the scene are counted; with it off, each pixel
  // the geometry covers is. The ratio of the two is what GetResultValue uses.
  state->SetRenderState(D3DRS_ZENABLE, 1);
  const bool tested = CountPixels(renderer->GetD3DDevice(), draw, visible);
  state->SetRenderState(D3DRS_ZENABLE, 0);
  // The second count is skipped when the first failed, as one number without the other is of no
  // use.
  const bool all = tested && CountPixels(renderer->GetD3DDevice(), draw, total);
  state->SetRenderState(D3DRS_ZENABLE, depthTest);
  state->SetRenderState(D3DRS_ZWRITEENABLE, depthWrite);
  state->SetRenderState(D3DRS_COLORWRITEENABLE, colourWrite);
  pass.Clear();
  // A failed count leaves the tally untouched and does not use up capacity.
  if (all) AddQueryPixels(visible, total);
}

void QXShaderAccumulator::ApplyOcclusionResult(uint32_t index, uint32_t pixels) {
  if (index >= kQueryRecordCount) return;
  QueryRecord& record = m_akQueries[index];
  record.m_iPixelCount = static_cast<int32_t>(pixels);
  // The value falls as more pixels are seen: 0 pixels give 1.0, 300 give 0.8, and 1500 or more
  // give 0.
  record.m_fVisibility = 1.0f - static_cast<float>(std::min<uint32_t>(pixels, 1500)) / 1500.0f;
  record.m_bBusy = false;
}

// Polls the three queries without waiting. Results are combined only once none is outstanding, so
// until then m_fVisibility and m_iOcclusionPixels keep their previous values.
void QXShaderAccumulator::CollectOcclusionQueries() {
  bool busy = false;
  for (uint32_t i = 0; i < 3; ++i) {
    QueryRecord& record = m_akQueries[i];
    if (!record.m_bBusy) continue;
    uint32_t pixels = 0;
    if (record.m_pQuery != nullptr && record.m_pQuery->GetResult(pixels, false)) {
      ApplyOcclusionResult(i, pixels);
    } else if (record.m_pQuery == nullptr || !record.m_pQuery->HasQuery()) {
      // The record lost its query and will never get an answer. It is reset so that it does not
      // keep the others waiting.
      delete record.m_pQuery;
      record = QueryRecord();
    } else {
      busy = true;
    }
  }
  // Also stops IssueOcclusionQuery from starting new queries until the outstanding ones are in.
  m_bQueriesPending = busy;
  if (busy) return;
  float visibility = 0.0f;
  int32_t smallest = INT32_MAX;
  for (uint32_t i = 0; i < 3; ++i) {
    // Takes the most hidden record: pixel counts of 1500, 300 and 600 give 0, 0.8 and 0.6, so the
    // result is 0.8 with 300 as the smallest count.
    visibility = std::max(visibility, m_akQueries[i].m_fVisibility);
    smallest = std::min(smallest, m_akQueries[i].m_iPixelCount);
  }
  // Fewer than 10 pixels in any one record count as fully hidden, whatever the other records say.
  m_fVisibility = smallest < 10 ? 1.0f : visibility;
  m_iOcclusionPixels = smallest;
  for (uint32_t i = 1; i < 3; ++i) {
    m_akQueries[i].m_fVisibility = 1.0f;
    m_akQueries[i].m_iPixelCount = 0;
  }
}

void QXShaderAccumulator::ReleaseOcclusionQueries() {
  for (uint32_t i = 0; i < 3; ++i) {
    delete m_akQueries[i].m_pQuery;
    // Set to null because the destructor comes through here too, and so that the next issue
    // creates a new query.
    m_akQueries[i].m_pQuery = nullptr;
    m_akQueries[i].m_bBusy = false;
  }
  // With no query left nothing can be outstanding, and a flag left on would block new queries.
  m_bQueriesPending = false;
}
