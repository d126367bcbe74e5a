/*
 * Implements the state shared by shader properties: two flag words, a reference to a cached
 * material, a fade node, optional light data and two owned lists of render passes.
 * m_iLastRenderPassState records what the passes were last built for, and changes to flags, alpha
 * or the membrane record put it back to kNoRenderPassState to force a rebuild. Materials are
 * counted by QXShaderMaterialCache, so each change of m_pMaterial takes the new reference before
 * it releases the old one. Many of the short methods are neutral defaults. The subtree functions
 * apply a change to the property of each geometry below a node.
 */
#include "QXShader/QXShaderProperty.h"

#include <algorithm>

#include <cstring>

#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXMembraneRecord.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterial.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/QXShaderPropertyLightData.h"

const NiRTTI QXShaderProperty::ms_RTTI("QXShaderProperty", &NiShadeProperty::ms_RTTI);

namespace {

// The index is the flag's bit number, 0 to 31 in the first word and 32 to 63 in the second, so the
// order must not change. "glow map" stands at 38, which is bit 6 of the second word.
constexpr const char* kFlagNames[64] = {
    "specular", "skinned", "temp refraction", "vertex alpha", "grayscale to palette - color",
    "grayscale to palette - alpha", "falloff", "environment mapping", "receive shadows", "cast shadows", "facegen",
    "parallax", "model-space normals", "non-projective shadows", "landscape", "refraction", "fire refraction",
    "eye environment mapping", "hair", "screendoor alpha fade", "localmap hide secret", "facegen rgb tint",
    "own emit", "projected uv", "multiple textures", "remappable textures", "decal", "dynamic decal",
    "parallax occlusion", "external emittance", "soft effect", "zbuffer test", "zbuffer write", "lod landscape",
    "lod objects", "no fade", "two-sided geometry", "vertex colors", "glow map", "assume shadowmask",
    "packed tangent", "multi index snow", "vertex lighting", "uniform scale", "fit slope", "billboard",
    "no lod land blend", "envmap light fade", "wireframe", "weapon blood", "hide on local map", "premult alpha",
    "cloud LOD", "anisotropic lighting", "no transparency multisampling", "unused01", "multi layer parallax",
    "soft lighting", "rim lighting", "back lighting", "unused02", "tree anim", "effect lighting", "hd lod objects"};

// Goes depth first and tolerates null children, which an array with empty slots can contain. A
// geometry ends its branch.
void VisitGeometry(NiAVObject* object, const std::function<void(NiGeometry*)>& visit) {
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    visit(geometry);
    return;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) VisitGeometry(node->GetAt(i), visit);
  }
}

}  // namespace

void ForEachGeometry(NiAVObject* object, const std::function<void(NiGeometry*)>& visit) {
  VisitGeometry(object, visit);
}

const char* QXShaderProperty::GetFlagName(uint32_t bit) { return bit < 64 ? kFlagNames[bit] : nullptr; }

QXShaderProperty::QXShaderProperty() {
  // While this constructor runs, GetMaterialType is this class's own and returns 0, so that is the
  // type SetMaterial checks the default material against.
  SetMaterial(QXShaderMaterial::GetBaseDefault());
  m_pFadeNode = QXFadeNode::GetDefault();
}

// Both pass lists are owned and freed here. SetMaterial(nullptr) gives the reference back to the
// material cache, and SetMembraneRecord(nullptr) releases the record.
QXShaderProperty::~QXShaderProperty() {
  FreeRenderPasses(&m_pRenderPassList);
  m_iLastRenderPassState = kNoRenderPassState;
  SetMaterial(nullptr);
  m_pLightData = nullptr;
  SetMembraneRecord(nullptr);
  FreeRenderPasses(&m_pSecondPassList);
}

NiObject* QXShaderProperty::CreateClone(NiCloningProcess&) {
  QX_REPORT("QXShaderProperty::CreateClone(): Trying to clone an abstract class.");
  return nullptr;
}

// The pass lists are not copied: passes point at their own property and geometry, so the clone has
// to build its own.
void QXShaderProperty::CopyCloneFields(QXShaderProperty* clone, NiCloningProcess& process) {
  CopyMembers(clone, process);
  clone->m_auiFlags[0] = m_auiFlags[0];
  clone->m_auiFlags[1] = m_auiFlags[1];
  // A material that is animated or already unique gets a copy of its own; otherwise a controller
  // running on one property would change the look of the other as well.
  if (m_pMaterial != nullptr && (GetControllers() != nullptr || m_pMaterial->GetUniqueStamp() != 0)) {
    clone->SetMaterial(m_pMaterial, true);
  } else if (m_pMaterial != nullptr) {
    // A shared material stays shared: the clone holds the very same one.
    clone->SetMaterialDirect(m_pMaterial);
  } else {
    clone->SetMaterial(nullptr);
  }
  clone->m_fAlpha = m_fAlpha;
  clone->m_iLastRenderPassState = kNoRenderPassState;
  // Cloned with its model, the property fades with the model's copy.
  if (m_pFadeNode != nullptr) {
    // Without a cloned fade node the clone keeps the one it already has, which after construction
    // is the default node.
    if (auto* fadeNode = NiDynamicCast<QXFadeNode>(process.FindClone(m_pFadeNode))) clone->SetFadeNode(fadeNode);
  }
}

void QXShaderProperty::LoadBinary(NiStream& stream) {
  NiShadeProperty::LoadBinary(stream);
  uint32_t low = 0, high = 0;
  stream.Read(low);
  stream.Read(high);
  // The flags must be in place before SetMaterial runs below, because it passes flag 38 on to the
  // material cache.
  m_auiFlags[0] = low;
  m_auiFlags[1] = high;
  m_iLastRenderPassState = kNoRenderPassState;
  // The four floats are read even when there is no material to take them, so the stream stands at
  // the right place for whatever follows.
  float offset[2] = {0.0f, 0.0f}, scale[2] = {1.0f, 1.0f};
  stream.Read(offset[0]);
  stream.Read(offset[1]);
  stream.Read(scale[0]);
  stream.Read(scale[1]);
  if (m_pMaterial != nullptr) {
    // The values go into a copy that the cache then shares.
    QXShaderMaterial* wanted = m_pMaterial->Create();
    wanted->CopyFrom(m_pMaterial);
    wanted->m_fTexCoordOffsetU = wanted->m_fCurrentOffsetU = offset[0];
    wanted->m_fTexCoordOffsetV = wanted->m_fCurrentOffsetV = offset[1];
    wanted->m_fTexCoordScaleU = wanted->m_fCurrentScaleU = scale[0];
    wanted->m_fTexCoordScaleV = wanted->m_fCurrentScaleV = scale[1];
    // SetMaterial acquires its material from the cache and wanted is deleted right after, so this
    // relies on the cache not handing back the very object it was given.
    SetMaterial(wanted);
    delete wanted;
  }
}

// Writes in the order LoadBinary reads. The stored offset and scale are saved, not the current
// ones. Without a material, offset 0 and scale 1 go out instead, so the block keeps its length.
void QXShaderProperty::SaveBinary(NiStream& stream) {
  NiShadeProperty::SaveBinary(stream);
  stream.Write(m_auiFlags[0]);
  stream.Write(m_auiFlags[1]);
  const float defaults[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  const QXShaderMaterial* material = m_pMaterial;
  stream.Write(material ? material->m_fTexCoordOffsetU : defaults[0]);
  stream.Write(material ? material->m_fTexCoordOffsetV : defaults[1]);
  stream.Write(material ? material->m_fTexCoordScaleU : defaults[2]);
  stream.Write(material ? material->m_fTexCoordScaleV : defaults[3]);
}

// False even for the property itself; CanMerge is the comparison that looks at the contents.
bool QXShaderProperty::IsEqual(NiObject*) { return false; }

void QXShaderProperty::GetViewerStrings(NiViewerStringsArray* strings) {
  NiShadeProperty::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back(NiGetViewerString("FadeNode", m_pFadeNode ? m_pFadeNode->GetName().c_str() : ""));
  for (uint32_t bit = 0; bit < kFlagCount; ++bit) {
    if (GetFlag(bit)) strings->push_back(kFlagNames[bit]);
  }
  // Alpha and fade are listed only below 1, when they have a visible effect.
  if (m_fAlpha < 1.0f) strings->push_back(NiGetViewerString("fAlpha", m_fAlpha));
  if (m_pFadeNode != nullptr && m_pFadeNode->GetCurrentFade() < 1.0f)
    strings->push_back(NiGetViewerString("fFadeAlpha", m_pFadeNode->GetCurrentFade()));
  if (m_pMaterial != nullptr) {
    strings->push_back(NiFormatViewerString("UV offset = (%g, %g)", m_pMaterial->m_fCurrentOffsetU,
                                            m_pMaterial->m_fCurrentOffsetV));
    strings->push_back(NiFormatViewerString("UV scale = (%g, %g)", m_pMaterial->m_fCurrentScaleU,
                                            m_pMaterial->m_fCurrentScaleV));
  }
  strings->push_back(NiGetViewerString("iLastRenderPassState", static_cast<int>(m_iLastRenderPassState)));
  strings->push_back(NiGetViewerString("number of passes", static_cast<int>(CountRenderPasses(&m_pRenderPassList))));
  for (QXRenderPass* pass = m_pRenderPassList; pass != nullptr; pass = pass->m_pNext) {
    if (pass->m_uiTechniqueID < 0x4A801878u)
      strings->push_back(NiGetViewerString("  pass", QXShaderManager::GetTechniqueName(pass->m_uiTechniqueID)));
  }
}

// The default answers for a property without special passes. Null means there is no list at all,
// which differs from the address of an empty list.
QXRenderPass** QXShaderProperty::GetShadowMapPasses(NiGeometry*, int32_t, QXShaderAccumulator*) { return nullptr; }
QXRenderPass** QXShaderProperty::GetLocalMapPasses(NiGeometry*, int32_t, QXShaderAccumulator*) { return nullptr; }
bool QXShaderProperty::AnswersTrue(int32_t) { return true; }
QXRenderPass* QXShaderProperty::GetExtraPass(NiGeometry*) { return nullptr; }

// Alpha, fade node and light data take no part in the comparison. Properties that share a material
// are settled by the pointer test, and so are two without one; the contents are compared only for
// different material objects.
bool QXShaderProperty::CanMerge(const QXShaderProperty* other) const {
  if (other == nullptr || m_auiFlags[0] != other->m_auiFlags[0] || m_auiFlags[1] != other->m_auiFlags[1])
    return false;
  if (m_pMaterial == other->m_pMaterial) return true;
  return m_pMaterial != nullptr && m_pMaterial->IsEqual(other->m_pMaterial);
}

// The base material has no alpha of its own: a new value is ignored and the answer stays 1.
void QXShaderProperty::SetMaterialAlpha(float) {}
float QXShaderProperty::GetMaterialAlpha() const { return 1.0f; }
int32_t QXShaderProperty::ForEachTexture(ForEachVisitor&) { return 1; }

// Frees only the main list. The second list stays, but with the state reset GetDebugViewPass
// computes its shade again.
void QXShaderProperty::ClearRenderPasses() {
  FreeRenderPasses(&m_pRenderPassList);
  m_iLastRenderPassState = kNoRenderPassState;
}

int32_t QXShaderProperty::GetShaderTableIndex() const { return 0; }
QXShaderProperty* QXShaderProperty::GetReplacementProperty(NiGeometry*, int32_t, bool) { return nullptr; }
NiTexture* QXShaderProperty::GetBaseTexture() const { return nullptr; }
QXRenderPass** QXShaderProperty::GetAuxiliaryPasses(NiGeometry*) { return nullptr; }
bool QXShaderProperty::IsNonRefractive() const { return false; }
void QXShaderProperty::PrecacheTextures() {}
void QXShaderProperty::CollectTechniques(void*, void*, void*, NiGeometry*, void*, void*) {}
uint32_t QXShaderProperty::GetUtilityTechnique() const { return 0; }
int32_t QXShaderProperty::GetMaterialType() const { return 0; }

void QXShaderProperty::SetFlag(uint32_t bit, bool on) {
  if (bit >= kFlagCount) {
    QX_REPORT("Invalid shader material flag.");
    return;
  }
  // Bit 37 lands in word 37 >> 5 = 1 under the mask 1 << 5 = 0x20.
  uint32_t& word = m_auiFlags[bit >> 5];
  const uint32_t mask = 1u << (bit & 31);
  const uint32_t updated = on ? (word | mask) : (word & ~mask);
  // Only a real change drops the pass state, so setting a flag to the value it already has costs
  // no rebuild.
  if (updated != word) m_iLastRenderPassState = kNoRenderPassState;
  word = updated;
}

bool QXShaderProperty::GetFlag(uint32_t bit) const {
  if (bit >= kFlagCount) {
    QX_REPORT("Invalid shader material flag.");
    return false;
  }
  return (m_auiFlags[bit >> 5] & (1u << (bit & 31))) != 0;
}

// The property keeps what the cache returns, not the pointer passed in, so the caller still owns
// its argument.
void QXShaderProperty::SetMaterial(const QXShaderMaterial* material, bool unique) {
  QXShaderMaterial* old = m_pMaterial;
  if (material != nullptr) {
    // A property with controllers gets a unique material even if the caller did not ask, so that
    // animating it does not affect others sharing the same values.
    if (GetControllers() != nullptr) unique = true;
    m_pMaterial = QXShaderMaterialCache::Acquire(material, unique, GetFlag(38));
    if (m_pMaterial != nullptr && m_pMaterial->GetType() != GetMaterialType()) QX_REPORT("ShaderProperty has bad material");
  } else {
    m_pMaterial = nullptr;
  }
  // Released last, because material may be the current one, and releasing first could destroy it
  // before Acquire reads it.
  if (old != nullptr) QXShaderMaterialCache::Release(old);
}

bool QXShaderProperty::MakeMaterialUnique() {
  if (m_pMaterial == nullptr) return false;
  QXShaderMaterial* unique = QXShaderMaterialCache::Acquire(m_pMaterial, true, GetFlag(38));
  if (unique == nullptr) return false;
  SetMaterialDirect(unique);
  // Acquire returned one reference and SetMaterialDirect added a second for the member. Dropping
  // the first leaves the property holding exactly one.
  QXShaderMaterialCache::Release(unique);
  return true;
}

void QXShaderProperty::SetMaterialDirect(QXShaderMaterial* material) {
  // The reference is added before the old one is released, so setting the current material again
  // cannot let it drop to zero in between.
  QXShaderMaterialCache::AddReference(material);
  QXShaderMaterial* old = m_pMaterial;
  m_pMaterial = material;
  if (old != nullptr) QXShaderMaterialCache::Release(old);
}

void QXShaderProperty::SetAlpha(float alpha) {
  // Only crossing 1.0 matters to the passes: going from 1.0 to 0.5 resets the state, going from
  // 0.5 to 0.3 just stores the value.
  if ((m_fAlpha < 1.0f) != (alpha < 1.0f)) m_iLastRenderPassState = kNoRenderPassState;
  m_fAlpha = alpha;
}

// A null node is refused and the present one kept, so a node once set is not lost through this
// call.
void QXShaderProperty::SetFadeNode(QXFadeNode* fadeNode) {
  if (fadeNode == nullptr) {
    QX_REPORT("Setting NULL fade node");
    return;
  }
  m_pFadeNode = fadeNode;
}

QXRenderPass* QXShaderProperty::AddRenderPass(QXRenderPass** head, QXShader* shader, QXShaderProperty* property,
                                              NiGeometry* geometry, uint32_t technique, uint32_t lightCount,
                                              QXLight* light0, QXLight* light1, QXLight* light2, QXLight* light3) {
  // A pass holds four lights at most, so larger counts are reported and cut down to the size of
  // the array below.
  if (lightCount > 4) {
    QX_REPORT("Out of range error in the lights.");
    lightCount = 4;
  }
  QXLight* lights[4] = {light0, light1, light2, light3};
  QXRenderPass* pass =
      QXRenderPass::Allocate(shader, property, geometry, technique, static_cast<uint8_t>(lightCount), lights);
  // With a null head the pass is not linked anywhere and the caller has to free it. Otherwise it
  // goes to the end of the list, which keeps passes in the order they were added.
  if (head == nullptr) return pass;
  QXRenderPass** tail = head;
  while (*tail != nullptr) tail = &(*tail)->m_pNext;
  *tail = pass;
  return pass;
}

// Reuses an existing pass in place to save an allocation. Its link and its lights are left as they
// are; only a null pass leads to a new one at the end of the list.
QXRenderPass* QXShaderProperty::SetRenderPass(QXRenderPass** head, QXRenderPass* pass, QXShader* shader,
                                              QXShaderProperty* property, NiGeometry* geometry, uint32_t technique) {
  if (pass == nullptr) return AddRenderPass(head, shader, property, geometry, technique, 0);
  pass->m_pShader = shader;
  pass->m_pShaderProperty = property;
  pass->m_pGeometry = geometry;
  pass->m_uiTechniqueID = technique;
  pass->m_ucPassType = 0;
  pass->m_ucFade = 0;
  pass->m_ucLOD = 3;
  return pass;
}

// Moves one pass to the front of the other list without allocating. With A, B, C here and X there,
// the result is B, C and A, X; repeated calls therefore reverse the order.
void QXShaderProperty::TakeFirstPass(QXRenderPass** head, QXRenderPass** destination) {
  if (head == nullptr || destination == nullptr || *head == nullptr) return;
  QXRenderPass* first = *head;
  *head = first->m_pNext;
  first->m_pNext = *destination;
  *destination = first;
}

void QXShaderProperty::FreeRenderPasses(QXRenderPass** head) { FreeRenderPassesAfter(head, nullptr); }

// The given pass is kept and becomes the last one; with null the whole list goes. The list is cut
// before anything is freed, so it does not point at freed passes.
void QXShaderProperty::FreeRenderPassesAfter(QXRenderPass** head, QXRenderPass* pass) {
  if (head == nullptr) return;
  QXRenderPass* next = pass != nullptr ? pass->m_pNext : *head;
  if (pass != nullptr) {
    pass->m_pNext = nullptr;
  } else {
    *head = nullptr;
  }
  while (next != nullptr) {
    // The link must be read before Free, since the pass may not be touched afterwards.
    QXRenderPass* following = next->m_pNext;
    QXRenderPass::Free(next);
    next = following;
  }
}

int32_t QXShaderProperty::CountRenderPasses(QXRenderPass* const* head) {
  int32_t count = 0;
  for (QXRenderPass* pass = head ? *head : nullptr; pass != nullptr; pass = pass->m_pNext) ++count;
  return count;
}

QXRenderPass** QXShaderProperty::GetUtilityPass(NiGeometry* geometry) {
  const uint32_t descriptor = GetUtilityTechnique();
  // Without a utility technique the list is returned as it stands, possibly empty.
  if (descriptor == 0) return &m_pSecondPassList;
  QXShader* utility = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  // The new pass is only a placeholder. Its null shader differs from a loaded utility shader, and
  // the test below also covers a missing one, so it is filled in right away.
  if (m_pSecondPassList == nullptr) AddRenderPass(&m_pSecondPassList, nullptr, this, geometry, 0, 0);
  if (m_pSecondPassList->m_pShader != utility || utility == nullptr)
    SetRenderPass(&m_pSecondPassList, m_pSecondPassList, utility, this, geometry, (descriptor | 0x100000u) + 0x2Bu);
  return &m_pSecondPassList;
}

QXRenderPass** QXShaderProperty::GetDebugViewPass(NiGeometry* geometry, int32_t viewMode) {
  QXFadeNode* solo = QXShaderManager::GetSoloFadeNode();
  // When a solo fade node is set, only the properties that fade with it are drawn.
  if (solo != nullptr && solo != m_pFadeNode) return nullptr;
  const uint32_t descriptor = GetUtilityTechnique();
  if (descriptor == 0) return &m_pSecondPassList;
  QXShader* utility = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  if (m_pSecondPassList == nullptr) AddRenderPass(&m_pSecondPassList, utility, this, geometry, 0, 0);
  QXRenderPass* pass = m_pSecondPassList;
  if (pass->m_pShader != utility) SetRenderPass(&m_pSecondPassList, pass, utility, this, geometry, 0);
  pass->m_uiTechniqueID = (descriptor | (viewMode == 9 ? 0x80000u : 0x40000u)) + 0x2Bu;
  // Setting and view are packed into one number: setting 2 and view 3 give (2 * 256 + 3) * 256 =
  // 131,840. An equal key means the shade from the last call still holds. Views 7 and 8 are worked
  // out on each call, because texture data and fade can change without resetting the state.
  const int32_t key = ((QXShaderManager::GetDebugViewSetting() * 256) + viewMode) * 256;
  if (key == m_iLastRenderPassState && viewMode != 7 && viewMode != 8) return &m_pSecondPassList;
  // The level d of c the view shows: light counts from the light data
  // (views 1 to 3), passes (4), the base texture's format (7), fade (8); 0 of 1 otherwise.
  uint32_t level = 0, maximum = 1;
  const uint32_t lights = m_pLightData != nullptr ? m_pLightData->GetLightCount() : 0;
  // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
  // number.
  const uint32_t shadowLights =
      m_pLightData != nullptr ? static_cast<uint32_t>(std::max(0, m_pLightData->CountShadowLights(this))) : 0;
  if (viewMode >= 1 && viewMode <= 3 && m_pLightData != nullptr) {
    // View 1 adds both counts, view 2 takes the light count and view 3 the shadow lights.
    level = viewMode == 1 ? shadowLights + lights : viewMode == 2 ? lights : shadowLights;
    maximum = viewMode == 3 ? 4 : 7;
  } else if (viewMode == 4) {
    level = static_cast<uint32_t>(CountRenderPasses(&m_pRenderPassList));
    maximum = 5;
  } else if (viewMode == 7 && m_pLightData != nullptr) {
    // The base texture's format kind, ranked by how much memory it takes.
    static constexpr uint32_t kFormatLevels[8] = {0, 1, 2, 4, 0, 3, 5, 6};
    const NiTexture* base = GetBaseTexture();
    const NiTexture::RendererData* data = base != nullptr ? base->GetRendererData() : nullptr;
    // A missing texture, missing renderer data and a kind outside the table all end up at entry 0,
    // the lowest level.
    const uint32_t kind = data != nullptr ? data->GetFormatKind() : 0;
    level = kFormatLevels[kind < 8 ? kind : 0];
    maximum = 7;
  } else if (viewMode == 8 && m_pFadeNode != nullptr) {
    // Counts how far the object has faded out: a fade of 0.25 gives 0.75 * 255, cut to level 191.
    level = static_cast<uint32_t>((1.0f - m_pFadeNode->GetCurrentFade()) * 255.0f);
    maximum = 255;
  }
  // Capping the level keeps the quotient at 1 or below, so the result fits the byte. Level 3 of 7
  // gives 109, and anything above 7 gives 255.
  if (level > maximum) level = maximum;
  pass->m_ucFade = static_cast<uint8_t>(static_cast<float>(level) / static_cast<float>(maximum) * 255.0f);
  m_iLastRenderPassState = key;
  return &m_pSecondPassList;
}

void QXShaderProperty::SetShadowAccumFlags(uint32_t value) {
  // The shadow-accumulation word lives in the per-geometry light data; a
  // property without light data has none to change.
  if (value == 0 || m_pLightData == nullptr) return;
  // 0xFFFF is a command to clear the word, not a set of flags. The pass state is reset only if
  // there was something to clear.
  if (value == 0xFFFF) {
    if (m_pLightData->GetShadowAccumFlags() != 0) m_iLastRenderPassState = kNoRenderPassState;
    m_pLightData->SetShadowAccumFlags(0);
    return;
  }
  QX_ASSERT(value < 0x4000, "Shadows : invalid shadow accum flag");
  // Flags add up until they are cleared: 0x1 followed by 0x4 leaves 0x5.
  m_pLightData->SetShadowAccumFlags(m_pLightData->GetShadowAccumFlags() | value);
}

// The result tells whether at least one property was reached, not whether a flag changed. With
// lightingOnly, properties whose material type is not 2 are passed over and do not count.
bool QXShaderProperty::SetShaderFlagOnSubtree(NiAVObject* node, uint32_t bit, bool on, bool lightingOnly) {
  bool visited = false;
  ForEachGeometry(node, [&](NiGeometry* geometry) {
    auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
    if (property == nullptr) return;
    if (lightingOnly && property->GetMaterialType() != 2) return;
    property->SetFlag(bit, on);
    visited = true;
  });
  return visited;
}

void QXShaderProperty::SetFadeNodeOnSubtree(NiAVObject* node, QXFadeNode* fadeNode) {
  ForEachGeometry(node, [&](NiGeometry* geometry) {
    if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty())) property->SetFadeNode(fadeNode);
  });
}

// Goes through SetAlpha, so only properties whose alpha crosses 1.0 lose their pass state.
void QXShaderProperty::SetFadeOnSubtree(NiAVObject* node, float fade) {
  ForEachGeometry(node, [&](NiGeometry* geometry) {
    if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty())) property->SetAlpha(fade);
  });
}

// Lights marked for landscape are accepted everywhere, and so is a null light. Any other light is
// turned away if flag 14 or flag 46 is set.
bool QXShaderProperty::AcceptsLight(const QXLight* light) const {
  if (light == nullptr || light->GetLightsLandscape()) return true;
  return !GetFlag(14) && !GetFlag(46);
}

// Resets the state without comparing, unlike SetFlag, so even equal words lead to a rebuild.
void QXShaderProperty::SetFlagWords(uint32_t low, uint32_t high) {
  m_auiFlags[0] = low;
  m_auiFlags[1] = high;
  m_iLastRenderPassState = kNoRenderPassState;
}

void QXShaderProperty::SetMembraneRecord(QXMembraneRecord* record) {
  if (record == m_pMembraneRecord) return;
  // The new record is referenced before the old one is released, so a record that depends on the
  // old one cannot vanish in between.
  if (record != nullptr) record->AddRef();
  if (m_pMembraneRecord != nullptr) m_pMembraneRecord->Release();
  m_pMembraneRecord = record;
  m_iLastRenderPassState = kNoRenderPassState;
}

// Reads the same fields as LoadBinary, but into the caller's material, and leaves m_pMaterial
// alone. The caller has to hand the finished material to the property itself; the flags are
// already set by then, as SetMaterial needs them.
void QXShaderProperty::LoadBlockStart(NiStream& stream, QXShaderMaterial& material) {
  NiShadeProperty::LoadBinary(stream);
  uint32_t low = 0, high = 0;
  stream.Read(low);
  stream.Read(high);
  SetFlagWords(low, high);
  stream.Read(material.m_fTexCoordOffsetU);
  stream.Read(material.m_fTexCoordOffsetV);
  stream.Read(material.m_fTexCoordScaleU);
  stream.Read(material.m_fTexCoordScaleV);
  // The current transform starts out equal to the stored one.
  material.m_fCurrentOffsetU = material.m_fTexCoordOffsetU;
  material.m_fCurrentOffsetV = material.m_fTexCoordOffsetV;
  material.m_fCurrentScaleU = material.m_fTexCoordScaleU;
  material.m_fCurrentScaleV = material.m_fTexCoordScaleV;
}

// Dropping the passes is enough here, because the reset state has them built anew.
void QXShaderProperty::UpdateForGeometry(NiGeometry*) { ClearRenderPasses(); }

void QXShaderProperty::RefreshSubtree(NiAVObject* node) {
  // Geometries whose shader property is of another class are skipped.
  ForEachGeometry(node, [](NiGeometry* geometry) {
    if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty()))
      property->UpdateForGeometry(geometry);
  });
}
