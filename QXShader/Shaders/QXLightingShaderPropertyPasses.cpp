// QXLightingShaderProperty: the render passes of every render mode, the
// LOD fade test, the shadow-map and shadow-mask passes, the local-map and
// extra passes and the technique lists for precaching.

#include "QXShader/Shaders/QXLightingShaderProperty.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXMembraneRecord.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShadowLight.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXUtilityShader.h"

namespace {

using INI = SettingT<INISettingCollection>;
// Each start/end pair is compared with the fade node's shader LOD level by FadeTest: at or below
// the start the effect is untouched, between the two it weakens, above the end it is dropped. With
// these defaults, refraction goes first at 0.03, then decals at 0.06, then envmap and specular at
// 0.1.
INI fSpecularLODFadeStart(0.09f, "fSpecularLODFadeStart:LightingShader");
INI fSpecularLODFadeEnd(0.1f, "fSpecularLODFadeEnd:LightingShader");
INI fEnvmapLODFadeStart(0.09f, "fEnvmapLODFadeStart:LightingShader");
INI fEnvmapLODFadeEnd(0.1f, "fEnvmapLODFadeEnd:LightingShader");
INI fDecalLODFadeStart(0.05f, "fDecalLODFadeStart:LightingShader");
INI fDecalLODFadeEnd(0.06f, "fDecalLODFadeEnd:LightingShader");
INI fRefractionLODFadeStart(0.025f, "fRefractionLODFadeStart:LightingShader");
INI fRefractionLODFadeEnd(0.03f, "fRefractionLODFadeEnd:LightingShader");
// Forces feature 0 on the lighting pass built in GetRenderPasses. The technique queries and
// CollectTechniques do not read it, so they still report the feature the flags give.
INI bSimpleLighting(false, "bSimpleLighting:Display");

// Utility descriptors are assembled as plain bits and this offset is added last. Code that edits
// the bits of a finished technique number must subtract it first and add it back, as
// GetShadowMapPasses does.
constexpr uint32_t kUtilityOffset = QXUtilityShader::kFirstTechnique;
constexpr uint32_t kFirstEffectTechnique = 0x4000002Cu;
// The render window copies "bDrawShadows:Display" into this view flag.
constexpr uint32_t kViewShadows = 0x10;

// The flags a pass is built from: the property's, less what faded out.
class LocalFlags {
 public:
  // Copies both flag words, so an effect that faded out can be cleared for one build without
  // changing the property itself.
  explicit LocalFlags(const QXShaderProperty& property) : m_auiWords{property.GetFlagWord(0), property.GetFlagWord(1)} {}
  // The upper bits of the number choose the word and the low five the position: flag 41 is bit 9
  // of word 1. Numbers of 64 and above read as not set instead of indexing past the array.
  bool Has(uint32_t bit) const { return bit < 64 && (m_auiWords[bit >> 5] & (1u << (bit & 31))) != 0; }
  void Clear(uint32_t bit) {
    if (bit < 64) m_auiWords[bit >> 5] &= ~(1u << (bit & 31));
  }

 private:
  uint32_t m_auiWords[2];
};

// The geometry data's render-flag word. Its bit 0 is set on every prepared
// geometry (the preparation ORs in 0x33), so it cannot tell a blended one and
// is not read as such.
uint32_t DataRenderFlags(NiGeometry* geometry) {
  // Geometry without data yields 0, so the callers' 0x200 tests simply fail for it.
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  return data != nullptr ? data->GetRenderFlags() : 0u;
}

// The result can still be null when neither source has a camera, so the caller has to test it.
const NiCamera* AccumulationCamera(const QXShaderAccumulator* accumulator) {
  const NiCamera* camera = accumulator != nullptr ? accumulator->GetAccumulationCamera() : nullptr;
  return camera != nullptr ? camera : QXShaderManager::GetCurrentCamera();
}

ShadowSceneNode* SceneNode(const QXShaderAccumulator* accumulator) {
  ShadowSceneNode* node = accumulator != nullptr ? accumulator->m_pShadowSceneNode : nullptr;
  return node != nullptr ? node : QXShaderManager::GetShadowSceneNode(0);
}

// The feature number of flags: the first link of chain that holds, else
// parallax, glow map and envmap in that order; 41 with 23 gives 14 and 17 gives 16.
template <size_t N>
uint32_t FeatureOf(const LocalFlags& flags, const uint32_t (&chain)[N][2]) {
  // This fallback is worked out first and survives only when no link of the chain matches. Flag 11
  // counts only without flag 28.
  uint32_t feature = flags.Has(11) && !flags.Has(28) ? 3 : flags.Has(38) ? 2 : flags.Has(7) ? 1 : 0;
  // The first match ends the search, so the order of a chain is its priority and moving a link
  // changes which shader is picked.
  for (const auto& link : chain) {
    if (flags.Has(link[0])) {
      feature = link[1];
      break;
    }
  }
  // These two overrides must follow the chain because they beat whatever it found. Flag 17 is
  // tested last, so it also wins over the 41 with 23 case.
  if (flags.Has(41) && flags.Has(23)) feature = 14;
  if (flags.Has(17)) feature = 16;
  return feature;
}
// The two chains hold the same links in a different order, which matters when several flags are
// set: with both 61 and 63 this one gives feature 12, while kCollectChain gives 15.
constexpr uint32_t kPassChain[][2] = {{61, 12}, {56, 11}, {63, 15}, {34, 13}, {33, 18}, {46, 19},
                                      {14, 8},  {28, 7},  {18, 6},  {21, 5},  {10, 4}};
constexpr uint32_t kCollectChain[][2] = {{63, 15}, {34, 13}, {61, 12}, {56, 11}, {33, 18}, {46, 19},
                                         {14, 8},  {28, 7},  {18, 6},  {21, 5},  {10, 4}};

// The lighting technique bits of flags with the light counts and shadow bits.
uint32_t TechniqueOf(const LocalFlags& flags, NiGeometry* geometry, uint32_t points, uint32_t shadowed,
                     bool deferred, bool sunShadow, uint32_t feature) {
  // Packs everything into one number: switches in the low bits, point lights in bits 4 to 6,
  // shadowed lights in bits 7 to 9 and the feature from bit 21. Two points, one shadowed light and
  // feature 4 give 0x20 + 0x80 + 0x800000 = 0x8000A0, before any switches.
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  uint32_t technique = 0;
  // The flag alone is not enough: without a colour array in the data, or a skin instance in the
  // next test, the matching bit stays off, so the technique does not ask for input the geometry
  // lacks.
  if (flags.Has(37) && data != nullptr && data->GetColors() != nullptr) technique |= 0x1;
  if (flags.Has(1) && geometry != nullptr && geometry->GetSkinInstance() != nullptr) technique |= 0x2;
  if (flags.Has(12)) technique |= 0x4;
  if (flags.Has(40)) technique |= 0x8;
  // The clamps keep each count inside its own three bits. An unclamped count of 8 points would
  // spill into the shadowed-light field.
  technique |= std::min<uint32_t>(points, 7) << 4;
  technique |= std::min<uint32_t>(shadowed, 4) << 7;
  // Flag 41 sets the same bit as flag 0, so the bit stays on for such a property even after
  // GetRenderPasses has cleared flag 0 for distance.
  if (flags.Has(0) || flags.Has(41)) technique |= 0x400;
  if (flags.Has(57)) technique |= 0x800;
  if (flags.Has(58)) technique |= 0x1000;
  if (flags.Has(59)) technique |= 0x2000;
  if (sunShadow) technique |= 0x4000;
  if (deferred) technique |= 0x8000;
  if (flags.Has(23)) technique |= 0x10000;
  if (flags.Has(53)) technique |= 0x20000;
  // These three flags rule out the deferred bit, whatever the caller asked for, and are the only
  // case in which flag 55 is looked at.
  if (flags.Has(63) || flags.Has(33) || flags.Has(34)) {
    technique &= ~0x8000u;
    if (flags.Has(55)) technique |= 0x80000;
  }
  return technique | (feature << 21);
}

// Writes a pass over the next node of the list (a new one at the end).
QXRenderPass* NextPass(QXRenderPass** list, QXRenderPass*& cursor, QXRenderPass*& last, QXShader* shader,
                       QXShaderProperty* property, NiGeometry* geometry, uint32_t technique) {
  // The cursor names the node to overwrite and moves on with each call, so a rebuild reuses the
  // list's nodes in order. Lights are reset because a reused node may still hold those of its
  // former pass. The last pass written is kept so the caller knows where to cut off leftovers.
  QXRenderPass* pass = QXShaderProperty::SetRenderPass(list, cursor, shader, property, geometry, technique);
  pass->SetLights(0, nullptr);
  cursor = pass->m_pNext;
  last = pass;
  return pass;
}

// Counts every light combination of one technique: 8 point counts, 5 shadow counts and 2 settings
// of bit 0x40000 make 80 entries. The fields are ORed in, so the technique must arrive with its
// light-count bits clear. A null set is skipped.
void AddVariants(std::map<uint32_t, uint32_t>* set, uint32_t technique) {
  if (set == nullptr) return;
  for (uint32_t points = 0; points <= 7; ++points) {
    for (uint32_t shadows = 0; shadows <= 4; ++shadows) {
      for (uint32_t ambientSpecular = 0; ambientSpecular < 2; ++ambientSpecular) {
        const uint32_t id = technique | (points << 4) | (shadows << 7) | (shadows > 0 ? 0x8000u : 0u) |
                            (ambientSpecular ? 0x40000u : 0u);
        ++(*set)[id];
      }
    }
  }
}

}  // namespace

// --- Fades and keys ---------------------------------------------------------------------

QXLightingShaderProperty::FadeResult QXLightingShaderProperty::FadeTest(float value, float previous, float start,
                                                                        float end) {
  // A value at or below the start returns the result as constructed. Rebuild is requested when the
  // value crosses the end in either direction between the previous and current level, because that
  // is where the effect enters or leaves the technique.
  FadeResult result;
  if (value > end) {
    result.m_bPass = false;
    result.m_fFade = 0.0f;
    result.m_bRebuild = previous <= end;
  } else if (value > start) {
    // Falls from 1 at the start to 0 at the end. With 0.09 and 0.1, a value of 0.095 gives -0.005
    // / -0.01 = 0.5.
    result.m_fFade = start != end ? std::min(1.0f, std::max(0.0f, (value - end) / (start - end))) : 1.0f;
    result.m_bRebuild = previous > end;
  }
  return result;
}

// The final shift leaves the low eight bits clear, and callers OR the shadow accumulation word
// onto the key. Mode 27 with view flags 0x10 gives 0x101B, shifted to 0x101B00.
int32_t QXLightingShaderProperty::GetPassKey(int32_t renderMode) {
  return static_cast<int32_t>((static_cast<uint32_t>(renderMode) | (QXShaderManager::GetViewFlags() << 8)) << 8);
}

// Builds the descriptor from the property's own flags, not from the copy reduced by LOD fades. The
// base 26 is 2 plus 0x18, so flag 12 takes away the 0x18 part. Callers add their mode bits and
// then kUtilityOffset.
uint32_t QXLightingShaderProperty::GetUtilityTechnique() const {
  uint32_t descriptor = GetFlag(12) ? 2u : 26u;
  if (GetFlag(40)) descriptor |= 0x20;
  if (GetFlag(1)) descriptor |= 0x4;
  if (GetFlag(37)) descriptor |= 0x1;
  if (GetFlag(14) || GetFlag(46)) descriptor |= 0x40;
  if (GetFlag(33)) descriptor |= 0x200;
  if (GetFlag(17)) descriptor |= 0x80;
  if (GetFlag(61)) descriptor |= 0x8000000;
  return descriptor;
}

// List 0 holds the pass most recently handed out for a shadow map, list 3 the shadow-mask passes,
// and the A and B indices name the two lists between which shadow-map passes are recycled.
void QXLightingShaderProperty::RotatePassLists() {
  // Parks the pass handed out by the last shadow-map call in list B, so list 0 is free for the
  // next one. A caller must therefore be done with list 0 before asking this property for passes
  // again.
  if (m_apPassLists[0] != nullptr) TakeFirstPass(&m_apPassLists[0], &m_apPassLists[m_ucListIndexB]);
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  const uint32_t frame = renderer != nullptr ? renderer->GetFrameID() : 0;
  if (frame != GetLastAccumulatedFrame()) {
    // On a new frame the spares left in A are freed, last frame's passes in B become the new
    // spares, and the emptied list becomes B. The xor with 3 turns 1 into 2 and 2 into 1, which
    // keeps both indices off lists 0 and 3.
    FreeRenderPasses(&m_apPassLists[m_ucListIndexA]);
    m_ucListIndexA = m_ucListIndexB;
    m_ucListIndexB = static_cast<uint8_t>(m_ucListIndexB ^ 3);
    // One rotation a frame: the passes that the frame's earlier shadow maps
    // registered stay in their list until the next frame.
    SetLastAccumulatedFrame(frame);
  }
}

// While a solo fade node is set, properties under any other node, or under none, produce no
// passes.
bool QXLightingShaderProperty::IsHiddenBySoloFadeNode() const {
  QXFadeNode* solo = QXShaderManager::GetSoloFadeNode();
  return solo != nullptr && solo != GetFadeNode();
}

uint8_t QXLightingShaderProperty::GetLODByte(NiGeometry* geometry, bool* forcedRebuild) const {
  QXFadeNode* fadeNode = GetFadeNode();
  // 3 is the value for geometry outside mesh LOD. The out flag is not written on this path, so
  // callers must initialise it to false.
  if (fadeNode == nullptr || geometry == nullptr || (geometry->GetFlags() & QXFadeNode::kMeshLODMask) == 0) return 3;
  if (forcedRebuild != nullptr) *forcedRebuild = fadeNode->HasMeshLODChanged();
  return static_cast<uint8_t>(fadeNode->GetMeshLODLevel());
}

void QXLightingShaderProperty::AddLODFadeCopies(QXRenderPass** list, NiGeometry* geometry, QXRenderPass*& cursor,
                                                QXRenderPass*& last) {
  // Adds a second copy of each pass written so far, marked with 0x80 in its LOD byte and given
  // type 9, while a mesh LOD change is in progress. State 2 needs no copies.
  QXFadeNode* fadeNode = GetFadeNode();
  if (fadeNode == nullptr || (geometry->GetFlags() & QXFadeNode::kMeshLODMask) == 0 ||
      fadeNode->GetMeshLODState() == 2)
    return;
  // The end is saved first because NextPass moves last forward. Without it the loop would walk on
  // into the copies it is adding.
  QXRenderPass* end = last;
  for (QXRenderPass* pass = *list; pass != nullptr; pass = pass->m_pNext) {
    // A pass that already has type 9 ends the walk, so neither it nor anything behind it is
    // duplicated.
    if (pass->m_ucPassType == 9) break;
    QXRenderPass* copy = NextPass(list, cursor, last, pass->m_pShader, this, geometry, pass->m_uiTechniqueID);
    copy->SetLights(pass->m_ucLightCount, pass->m_ppLights);
    copy->m_ucFade = pass->m_ucFade;
    copy->m_ucLOD = static_cast<uint8_t>(fadeNode->GetMeshLODLevel() | 0x80);
    copy->m_ucPassType = 9;
    if (pass == end) break;
  }
}

// --- The main passes -------------------------------------------------------------------

QXRenderPass** QXLightingShaderProperty::GetRenderPasses(NiGeometry* geometry, int32_t renderMode,
                                                         QXShaderAccumulator* accumulator) {
  // Builds the property's own pass list, or returns it unchanged when nothing relevant moved since
  // the last build. LOD fades come first because they decide flags, alpha and whether the cached
  // state still holds. A null result means nothing to draw; a list whose head is null means the
  // same.
  QXFadeNode* fadeNode = GetFadeNode();
  if (geometry == nullptr || IsHiddenBySoloFadeNode()) return nullptr;
  RotatePassLists();
  if (renderMode == 27) return GetUtilityPass(geometry);
  const int32_t viewMode = QXShaderManager::GetDebugViewMode();
  if (viewMode >= 1 && viewMode <= 10) return GetDebugViewPass(geometry, viewMode);
  QXRenderPass** list = GetRenderPassList();
  LocalFlags flags(*this);
  uint8_t lodByte = 3;
  bool forcedRebuild = false;
  float fade = 1.0f;
  // In the alternate extra-pass group no fading is applied: fade stays 1, the LOD byte stays 3 and
  // no flag is cleared.
  const bool preDepth = accumulator != nullptr && accumulator->m_bExtraPassAltGroup;
  if (!preDepth && fadeNode != nullptr) {
    fade = fadeNode->GetCurrentFade();
    lodByte = GetLODByte(geometry, &forcedRebuild);
    const float value = fadeNode->GetShaderLODLevel();
    const float previous = fadeNode->GetPreviousShaderLODLevel();
    // Resetting the stored state makes the comparison further down fail, which forces a rebuild
    // once an effect has crossed its end threshold.
    auto test = [&](INI& start, INI& end) {
      const FadeResult result = FadeTest(value, previous, start.GetFloat(), end.GetFloat());
      if (result.m_bRebuild) SetLastRenderPassState(kNoRenderPassState);
      return result;
    };
    if (flags.Has(0) || flags.Has(41)) {
      const FadeResult result = test(fSpecularLODFadeStart, fSpecularLODFadeEnd);
      m_fSpecularLODFade = result.m_fFade;
      if (!result.m_bPass) flags.Clear(0);
    }
    // Decals fade through alpha instead of losing a flag. Flags 41 and 35 exempt a property from
    // this.
    if ((flags.Has(26) || flags.Has(27)) && !flags.Has(41) && !flags.Has(35)) {
      FadeResult result;
      if (fadeNode == QXFadeNode::GetDefault()) {
        // Shared fade node: by the distance past the geometry's bound.
        const NiCamera* camera = AccumulationCamera(accumulator);
        const NiBound& bound = geometry->GetWorldBound();
        float distance = 0.0f;
        if (camera != nullptr) {
          const NiPoint3 d = bound.GetCenter() - camera->GetWorldLocation();
          distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        }
        // Scales the distance beyond the bound to 0..1 over 30000 units. With the default
        // thresholds a decal starts to fade 1500 units past the bound and is gone beyond 1800.
        const float decalValue = std::min(1.0f, std::max(0.0f, (distance - bound.GetRadius()) / 30000.0f));
        result = FadeTest(decalValue, decalValue, fDecalLODFadeStart.GetFloat(), fDecalLODFadeEnd.GetFloat());
      } else {
        result = test(fDecalLODFadeStart, fDecalLODFadeEnd);
      }
      fade = result.m_bPass ? fade * result.m_fFade : 0.0f;
    }
    if (flags.Has(7)) {
      const FadeResult result = test(fEnvmapLODFadeStart, fEnvmapLODFadeEnd);
      m_fEnvmapLODFade = result.m_fFade;
      if (!result.m_bPass) flags.Clear(7);
    }
    if ((flags.Has(15) || flags.Has(2)) && !flags.Has(35)) {
      const FadeResult result = test(fRefractionLODFadeStart, fRefractionLODFadeEnd);
      m_fEnvmapLODFade = result.m_fFade;
      // Past the end threshold the geometry is not drawn at all, so the call stops here and leaves
      // the existing list and state alone.
      if (!result.m_bPass) return nullptr;
    }
  }
  const float alpha = GetMaterialAlpha() * fade;
  // Pass types and shadow use depend on whether alpha is below 1, not on its exact value. So only
  // a switch between opaque and blended invalidates the list; a change from 0.8 to 0.7 keeps it.
  // The comparison needs the old alpha and must precede SetAlpha.
  if ((alpha < 1.0f) != (GetAlpha() < 1.0f)) SetLastRenderPassState(kNoRenderPassState);
  SetAlpha(alpha);
  const int32_t key = GetPassKey(renderMode);
  const uint32_t shadowWord = m_kLightData.GetShadowAccumFlags();
  const int32_t state = static_cast<int32_t>(shadowWord | static_cast<uint32_t>(key));
  // The list is reused only when no shadow light is accumulated, mesh LOD and lights are unchanged
  // and mode and view flags match the last build. Mode 22 always rebuilds.
  if (shadowWord == 0 && !forcedRebuild && GetLastRenderPassState() == state && renderMode != 22 &&
      !m_kLightData.IsChanged())
    return list;
  // Rebuild over the existing nodes.
  m_kLightData.SetChanged(false);
  // Nothing is visible here, so the list is emptied. Storing the state lets the next call return
  // the empty list without repeating the work.
  if ((flags.Has(20) && !QXShaderManager::GetBrightLight()) || alpha == 0.0f) {
    FreeRenderPasses(list);
    SetLastRenderPassState(state);
    return list;
  }
  QXShader* lighting = QXShaderManager::GetShader(QXShaderManager::kLightingShader);
  QXShader* utility = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  // Starting at the head overwrites the old nodes; the trim at the end of the method removes those
  // not used again.
  QXRenderPass* cursor = *list;
  QXRenderPass* last = nullptr;
  const bool decal = flags.Has(26) || flags.Has(27);
  const bool blended = alpha < 1.0f;
  const uint32_t viewFlags = QXShaderManager::GetViewFlags();
  const bool shadowsWanted = (viewFlags & kViewShadows) != 0;
  // The renderer keeps no directional-shadow-off switch: the sun's shadow stays wanted.
  bool sunShadow = shadowsWanted && (!blended || decal || flags.Has(39));
  ShadowSceneNode* node = SceneNode(accumulator);
  // The deferred mask, while the accumulator asks for it and the frame holds one; blended and LOD
  // landscape geometry reads it only as a decal or with "assume shadowmask".
  bool deferred = accumulator != nullptr && accumulator->m_bDeferredShadows && node != nullptr &&
                  node->GetDeferredShadowMask() != nullptr && (!(blended || flags.Has(33)) || decal || flags.Has(39));
  bool extraDepth = false;
  // With either flag a single utility pass of type 4 replaces the lighting pass.
  if (flags.Has(15) || flags.Has(2)) {
    // The additions act like ORs because the values share no bits: with flags 37 and 1 set and 12,
    // 40, 16 and 13 clear, 26 + 1 + 4 + 1024 = 1055.
    uint32_t descriptor = flags.Has(12) ? 2u : 26u;
    if (flags.Has(37)) descriptor += 1;
    if (flags.Has(1)) descriptor += 4;
    if (flags.Has(40)) descriptor += 0x20;
    descriptor += flags.Has(16) ? 3072u : 1024u;
    if (flags.Has(13)) descriptor |= 4096u;
    QXRenderPass* pass = NextPass(list, cursor, last, utility, this, geometry, descriptor + kUtilityOffset);
    pass->m_ucPassType = 4;
  } else {
    // The depth pass is written ahead of the lighting pass, so it stands first in the list.
    if (preDepth) {
      uint32_t descriptor = flags.Has(37) ? 3u : 2u;
      if (flags.Has(1)) descriptor |= 0x4;
      if (!flags.Has(12)) descriptor |= 0x18;
      if (flags.Has(40)) descriptor |= 0x20;
      QXRenderPass* pass = NextPass(list, cursor, last, utility, this, geometry, descriptor + 0x202Bu);
      pass->m_ucPassType = 5;
    }
    QXLight* lights[kMaxPassLights] = {};
    int32_t shadowed = 0;
    const uint32_t count = m_kLightData.GetPassLights(lights, kMaxPassLights, shadowed, node, this, shadowsWanted,
                                                      sunShadow, renderMode == 22,
                                                      node != nullptr ? node->GetForcedSlotMask() : 0);
    // The technique is passed as 0 for now, because the shadow and type decisions below still
    // change it; the real number is stored once they are settled.
    QXRenderPass* pass = NextPass(list, cursor, last, lighting, this, geometry, 0);
    pass->SetLights(static_cast<uint8_t>(count), lights);
    pass->m_ucLOD = lodByte;
    uint32_t shadowedCount = shadowed > 0 ? static_cast<uint32_t>(shadowed) : 0u;
    // Brings the three shadow values into agreement: without the deferred mask no shadow bits may
    // remain, and with a mask but nothing shadowed the mask is not read.
    if (!deferred) {
      sunShadow = false;
      shadowedCount = 0;
    } else if (!sunShadow && shadowedCount == 0) {
      deferred = false;
    }
    // List 3 is filled by GetShadowMapPasses for geometry that receives shadows. If it is empty
    // and no decal or flag overrides this, the pass is built without shadows.
    if (!decal && !flags.Has(8) && !flags.Has(39) && m_apPassLists[3] == nullptr) {
      sunShadow = deferred = false;
      shadowedCount = 0;
    }
    uint8_t type = 0;
    // The branches run by priority: decal, then blended, then the special features, then plain
    // opaque. A blended decal must be caught here, or it would get a type meant for ordinary
    // blended surfaces.
    if (decal) {
      // A decal blending by its alpha property is drawn after the surface it
      // lies on (type 3): drawn before it (type 2) it would blend with what
      // the frame held and write its depth over the surface's.
      auto* alphaProperty = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
      const bool alphaBlends = alphaProperty != nullptr && alphaProperty->GetAlphaBlending();
      type = blended || alphaBlends ? 3 : 2;
    } else if (blended) {
      type = 1;
      // Tells a surface that is fading out from one whose material is transparent. Flag 19 selects
      // type 9 without shadows; otherwise type 8 is paired with the extra depth pass added below.
      if (fade < 1.0f) {
        if (flags.Has(19)) {
          type = 9;
          sunShadow = deferred = false;
          shadowedCount = 0;
        } else {
          type = 8;
          extraDepth = true;
        }
      }
    } else if (flags.Has(63) || flags.Has(33) || flags.Has(34)) {
      type = flags.Has(33) ? 6 : 7;
    } else if (flags.Has(61)) {
      type = 10;
    } else if (!sunShadow && !deferred && shadowedCount == 0) {
      // Opaque geometry with no shadow input gets its own type; with any shadow input it keeps
      // type 0.
      type = 14;
    }
    pass->m_ucPassType = type;
    const uint32_t feature = bSimpleLighting.GetBool() ? 0 : FeatureOf(flags, kPassChain);
    // One light is left out of the point count, so three lights give 2. The test for zero stops
    // the unsigned subtraction from wrapping round.
    const uint32_t technique =
        TechniqueOf(flags, geometry, count > 0 ? count - 1 : 0, shadowedCount, deferred, sunShadow, feature);
    pass->m_uiTechniqueID = kFirstTechnique + technique;
    pass->m_ucFade = 0;
  }
  // Must run before the depth and membrane passes are added, since it duplicates everything
  // written up to this point.
  AddLODFadeCopies(list, geometry, cursor, last);
  if (extraDepth) {
    uint32_t descriptor = GetUtilityTechnique() | 0x4000;
    if (DataRenderFlags(geometry) & 0x200) descriptor |= 0x4100;
    QXRenderPass* pass = NextPass(list, cursor, last, utility, this, geometry, descriptor + kUtilityOffset);
    pass->m_ucPassType = 13;
  }
  // The membrane overlay, with the effect shader (none is made until that shader is in the table).
  QXMembraneRecord* membrane = GetMembraneRecord();
  QXShader* effect = QXShaderManager::GetShader(QXShaderManager::kEffectShader);
  if (membrane != nullptr && !flags.Has(17) && effect != nullptr) {
    QXRenderPass* pass = NextPass(list, cursor, last, effect, this, geometry,
                                 GetMembraneEffectBits(geometry) + kFirstEffectTechnique);
    pass->m_ucPassType = fade < 1.0f ? 1 : 3;
    if (membrane->m_uiCounter != 0) {
      // A nonzero counter moves the surface's passes of types 0, 3 and 14 to type 15. The loop
      // stops at the membrane pass, so that one keeps its type.
      for (QXRenderPass* at = *list; at != pass; at = at->m_pNext) {
        if (at->m_ucPassType == 0 || at->m_ucPassType == 3 || at->m_ucPassType == 14) at->m_ucPassType = 15;
      }
      uint32_t descriptor = flags.Has(37) ? 0x204103u : 0x204102u;
      if (flags.Has(1)) descriptor |= 0x4;
      if (!flags.Has(12)) descriptor |= 0x18;
      if (flags.Has(40)) descriptor |= 0x20;
      QXRenderPass* overlay = NextPass(list, cursor, last, utility, this, geometry, descriptor + kUtilityOffset);
      overlay->m_ucPassType = 13;
    }
  }
  // A shorter rebuild leaves nodes of the former list behind the last pass written; they would
  // otherwise still be drawn.
  FreeRenderPassesAfter(list, last);
  SetLastRenderPassState(state);
  return list;
}

// --- Shadow maps and masks -------------------------------------------------------------

QXRenderPass** QXLightingShaderProperty::GetShadowMapPasses(NiGeometry* geometry, int32_t renderMode,
                                                            QXShaderAccumulator* accumulator) {
  // Serves two jobs: modes 12 to 15 return one caster pass in list 0, and the other modes return
  // the receiver's mask passes in list 3.
  QXFadeNode* fadeNode = GetFadeNode();
  if (geometry == nullptr || IsHiddenBySoloFadeNode()) return nullptr;
  RotatePassLists();
  bool lodChanged = false;
  const uint8_t lodByte = GetLODByte(geometry, &lodChanged);
  const float alpha = GetMaterialAlpha() * (fadeNode != nullptr ? fadeNode->GetCurrentFade() : 1.0f);
  QXShader* utility = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  ShadowSceneNode* node = SceneNode(accumulator);
  const uint32_t shadowWord = m_kLightData.GetShadowAccumFlags();
  if (renderMode >= 12 && renderMode <= 15) {
    // This geometry as a caster.
    if (alpha < 1.0f || GetFlag(26) || GetFlag(27) || GetFlag(15) || GetFlag(2)) return nullptr;
    const bool modeTwelveSwitch = node != nullptr && node->GetModeTwelveSwitch();
    if (GetFlag(33) && !(renderMode == 12 && modeTwelveSwitch)) return nullptr;
    const bool altGroup = accumulator != nullptr && accumulator->m_bExtraPassAltGroup;
    const QXMembraneRecord* membrane = GetMembraneRecord();
    // Modes 13 to 15 need flag 9 and no membrane with a running counter. Mode 12 ignores both and
    // depends on the node's switch, the shadow word or the alternate group.
    const bool casts = (GetFlag(9) && (membrane == nullptr || membrane->m_uiCounter == 0) && renderMode != 12) ||
                       (renderMode == 12 && (modeTwelveSwitch || shadowWord != 0 || altGroup));
    if (!casts) return nullptr;
    static constexpr uint32_t kModeBits[4] = {0x4000, 0x8000, 0x18000, 0x28000};
    QXRenderPass** listA = &m_apPassLists[m_ucListIndexA];
    QXRenderPass** listB = &m_apPassLists[m_ucListIndexB];
    // A spare pass from an earlier frame is moved to list 0 and retargeted, which avoids an
    // allocation.
    if (*listA != nullptr) {
      TakeFirstPass(listA, &m_apPassLists[0]);
      QXRenderPass* pass = m_apPassLists[0];
      pass->m_ucLOD = lodByte;
      // Only the mode bits are replaced. A spare with descriptor 0x401A used for mode 14 becomes
      // 0x1A, then 0x1801A.
      pass->m_uiTechniqueID =
          (((pass->m_uiTechniqueID - kUtilityOffset) & ~0x3C000u) | kModeBits[renderMode - 12]) + kUtilityOffset;
      return &m_apPassLists[0];
    }
    uint32_t descriptor = 0;
    // Without a spare, a pass already registered this frame supplies the descriptor; failing that,
    // it is built from the flags.
    if (*listB != nullptr) {
      descriptor = ((*listB)->m_uiTechniqueID - kUtilityOffset) & ~0x30000u;
    } else {
      descriptor = GetUtilityTechnique() | (renderMode == 12 ? 0x4000u : 0x8000u);
      if (DataRenderFlags(geometry) & 0x200) descriptor |= 0x100;
    }
    if (renderMode == 14) descriptor |= 0x10000;
    if (renderMode == 15) descriptor |= 0x20000;
    if (descriptor == 0) return nullptr;
    QXRenderPass* pass = AddRenderPass(&m_apPassLists[0], utility, this, geometry, descriptor + kUtilityOffset, 0);
    pass->m_ucLOD = lodByte;
    if (GetFlag(61)) pass->m_ucPassType = 10;
    return &m_apPassLists[0];
  }
  // The receiver's shadow-mask passes.
  QXRenderPass** list = &m_apPassLists[3];
  const QXMembraneRecord* membrane = GetMembraneRecord();
  if (alpha < 1.0f || GetFlag(15) || GetFlag(2) || GetFlag(33) || !GetFlag(8) ||
      (membrane != nullptr && membrane->m_uiCounter != 0)) {
    // Freeing the list also matters to GetRenderPasses, which takes an empty list 3 as a sign that
    // this geometry has no shadow mask.
    FreeRenderPasses(list);
    return nullptr;
  }
  const int32_t state = static_cast<int32_t>(shadowWord | static_cast<uint32_t>(GetPassKey(renderMode)));
  if (*list != nullptr && !lodChanged && !m_kLightData.IsChanged() && state == GetLastRenderPassState()) return list;
  uint32_t descriptor = GetUtilityTechnique();
  FreeRenderPasses(list);
  if (descriptor == 0) return nullptr;
  if (DataRenderFlags(geometry) & 0x200) descriptor |= 0x100;
  QXShadowDirectionalLight* sun = node != nullptr ? node->GetSunShadowLight() : nullptr;
  if (sun == nullptr) {
    QX_REPORT("Rendering deferred shadow mask with no shadow casting lights");
    return nullptr;
  }
  QXRenderPass* last = nullptr;
  // The loop bound is inclusive: three splits give 3 + 4 = 7, so slots 0 to 7 are visited, unless
  // the slot table ends earlier.
  const uint32_t slots = std::min<uint32_t>(sun->GetSplitCount() + 4, ShadowSceneNode::kShadowSlotCount - 1);
  for (uint32_t i = 0; i <= slots; ++i) {
    const uint32_t bit = 1u << i;
    // In mode 17 the node can force a slot even if this geometry's shadow word does not contain
    // it.
    const bool forced = renderMode == 17 && (node->GetForcedSlotMask() & bit) != 0;
    if (!forced && (shadowWord & bit) == 0) continue;
    QXLight* light = node->GetShadowSlotLight(i);
    if (light == nullptr || !light->IsShadowLight()) continue;
    auto* shadow = static_cast<QXShadowLight*>(light);
    if (shadow->GetMaskIndex() >= 4) {
      QX_REPORT("Shadow light pass : light has invalid mask index");
      continue;
    }
    // One pass a light: the sun's splits share its pass.
    bool done = false;
    // The light is compared with the first light of every pass made so far, so a sun occupying
    // several slots gets one pass.
    for (QXRenderPass* pass = *list; pass != nullptr && !done; pass = pass->m_pNext)
      done = pass->m_ucLightCount > 0 && pass->m_ppLights[0] == light;
    if (done) continue;
    const uint32_t kind = shadow->IsFrustumLight()     ? 0x800000u
                          : shadow->IsDualParabolic()  ? 0x2000000u
                          : shadow->IsParabolicLight() ? 0x1000000u
                                                       : 0x400000u;
    QXRenderPass* pass = AddRenderPass(list, utility, this, geometry, (kind | descriptor) + kUtilityOffset, 1, light);
    pass->m_ucLOD = lodByte;
    if (GetFlag(61)) pass->m_ucPassType = 10;
    uint32_t mask = 0;
    if (kind == 0x400000u) {
      // Mode 16 collects the splits that touch this geometry, so splits 0 and 2 give 1 + 4 = 5.
      // Other modes use 1.
      if (renderMode == 16) {
        for (uint32_t s = 0; s < sun->GetSplitCount() && s < 8; ++s) mask |= shadowWord & (1u << s);
      } else {
        mask = 1;
      }
    } else {
      mask = shadow->GetShadowMapIndex(i);
    }
    QX_ASSERT(mask <= 30, "Probably a bad shadow pass being generated");
    // In these passes the fade byte carries the split mask or shadow-map index, not an opacity.
    pass->m_ucFade = static_cast<uint8_t>(mask);
    last = pass;
  }
  QXRenderPass* cursor = nullptr;
  // The null cursor makes the copies new nodes at the end of the list, since no old ones are left
  // to overwrite.
  if (last != nullptr) AddLODFadeCopies(list, geometry, cursor, last);
  return *list != nullptr ? list : nullptr;
}

// --- Local map, extra pass, technique lists ---------------------------------------------

QXRenderPass** QXLightingShaderProperty::GetLocalMapPasses(NiGeometry* geometry, int32_t renderMode,
                                                           QXShaderAccumulator* accumulator) {
  QXFadeNode* fadeNode = GetFadeNode();
  if (geometry == nullptr || IsHiddenBySoloFadeNode()) return nullptr;
  // Flag 14 sends the property through the normal lighting path even for the local map.
  if (GetFlag(14)) return GetRenderPasses(geometry, renderMode, accumulator);
  RotatePassLists();
  QXRenderPass** list = GetRenderPassList();
  QXShader* utility = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  const int32_t key = GetPassKey(renderMode);
  if (renderMode == 19) {
    // The list and stored state are shared with GetRenderPasses. The key includes the render mode,
    // so going from one use to the other causes a rebuild.
    if (key != GetLastRenderPassState()) {
      SetLastRenderPassState(key);
      FreeRenderPasses(list);
      AddRenderPass(list, utility, this, geometry, (GetUtilityTechnique() | 0x20000000u) + kUtilityOffset, 0);
    }
    return list;
  }
  const float alpha = GetMaterialAlpha() * (fadeNode != nullptr ? fadeNode->GetCurrentFade() : 1.0f);
  // Skinned, blended and flag 15 properties are left out of the remaining modes, though mode 19
  // above still accepts them.
  if (GetFlag(15) || GetFlag(1) || alpha < 1.0f) return nullptr;
  if (key != GetLastRenderPassState()) {
    SetLastRenderPassState(key);
    FreeRenderPasses(list);
    uint32_t descriptor = GetUtilityTechnique();
    if (DataRenderFlags(geometry) & 0x200) descriptor |= 0x100;
    AddRenderPass(list, utility, this, geometry, (descriptor | 0x4000000u) + kUtilityOffset, 0);
  }
  return list;
}

QXRenderPass* QXLightingShaderProperty::GetExtraPass(NiGeometry* geometry) {
  // Needs flag 32 and is refused for flags 15 and 2. The descriptor follows GetUtilityTechnique
  // with 0x4000 added, plus one more bit for flags 34 or 63.
  if (GetFlag(15) || GetFlag(2) || !GetFlag(32)) return nullptr;
  uint32_t descriptor = GetFlag(12) ? 0x4002u : 0x401Au;
  if (GetFlag(40)) descriptor |= 0x20;
  if (GetFlag(1)) descriptor |= 0x4;
  if (GetFlag(37)) descriptor |= 0x1;
  if (DataRenderFlags(geometry) & 0x200) descriptor |= 0x100;
  if (GetFlag(14) || GetFlag(46)) descriptor |= 0x40;
  if (GetFlag(33)) descriptor |= 0x200;
  if (GetFlag(17)) descriptor |= 0x80;
  if (GetFlag(61)) descriptor |= 0x8000000;
  if (GetFlag(34) || GetFlag(63)) descriptor |= 0x10000000;
  QXShader* utility = QXShaderManager::GetShader(QXShaderManager::kUtilityShader);
  // The property keeps one pass and refills it, so each call overwrites what an earlier caller was
  // given.
  if (m_pSinglePass == nullptr) {
    m_pSinglePass = QXRenderPass::Allocate(utility, this, geometry, descriptor + kUtilityOffset, 0, nullptr);
  } else {
    m_pSinglePass->Set(utility, this, geometry, descriptor + kUtilityOffset, 0, nullptr);
  }
  return m_pSinglePass;
}

uint32_t QXLightingShaderProperty::GetMembraneEffectBits(NiGeometry* geometry) const {
  const QXMembraneRecord* membrane = GetMembraneRecord();
  uint32_t bits = 0x10082;  // MEMBRANE, TEXTURE, TEXCOORD
  if (GetFlag(37)) bits |= 0x1;
  if (GetFlag(1)) bits |= 0x8;
  if (!GetFlag(12)) bits |= 0x30;
  if (GetFlag(40)) bits |= 0x40;
  // Without a membrane record only the geometry-dependent bits are returned.
  if (membrane == nullptr) return bits;
  if (membrane->m_iSourceBlend == 0) bits |= 0x800;
  const uint8_t* on = membrane->m_aucSwitches;
  if (on[0]) bits |= 0x100000;
  if (on[1]) bits |= 0x200000;
  if (on[2]) bits |= 0x400000;
  if (on[3]) bits |= 0x40000;
  // This switch works in reverse: the bit is set when it is off, and only if the geometry data
  // also has 0x200.
  if (on[4] == 0 && (DataRenderFlags(geometry) & 0x200)) bits |= 0x1000000;
  if (on[5]) bits |= 0x20000;
  return bits;
}

uint32_t QXLightingShaderProperty::GetFeatureFromFlags() const { return FeatureOf(LocalFlags(*this), kPassChain); }

uint32_t QXLightingShaderProperty::GetTechnique(NiGeometry* geometry, uint32_t pointLights,
                                                uint32_t shadowLights) const {
  // Uses the flags before any LOD fade and returns the bits without kFirstTechnique, which
  // GetRenderPasses adds itself.
  LocalFlags flags(*this);
  return TechniqueOf(flags, geometry, pointLights, shadowLights, false, false, FeatureOf(flags, kPassChain));
}

uint32_t QXLightingShaderProperty::GetNominalTechnique(NiGeometry* geometry) const {
  // Zero light counts keep those fields clear, as AddVariants requires.
  LocalFlags flags(*this);
  return TechniqueOf(flags, geometry, 0, 0, false, false, FeatureOf(flags, kCollectChain));
}

void QXLightingShaderProperty::CollectTechniques(void* lists, void* techniques, void*, NiGeometry* geometry, void*,
                                                 void*) {
  // Both untyped pointers must refer to maps from technique to use count. Either may be null, and
  // that half is then skipped.
  auto* lighting = static_cast<std::map<uint32_t, uint32_t>*>(lists);
  auto* utility = static_cast<std::map<uint32_t, uint32_t>*>(techniques);
  constexpr uint32_t kFeatureMask = 0x3Fu << 21;
  auto withFeature = [](uint32_t technique, uint32_t feature) { return (technique & ~kFeatureMask) | (feature << 21); };
  auto addAll = [&](uint32_t technique) {
    AddVariants(lighting, technique);
    AddVariants(lighting, technique | 0x4000 | 0x8000);
    // GetRenderPasses can clear flag 0 with distance, so the technique without its bit is counted
    // too.
    if (technique & 0x400) {
      AddVariants(lighting, technique & ~0x400u);
      AddVariants(lighting, (technique | 0x4000 | 0x8000) & ~0x400u);
    }
  };
  const uint32_t technique = GetNominalTechnique(geometry);
  addAll(technique);
  const uint32_t feature = (technique & kFeatureMask) >> 21;
  if (feature == 4) addAll(withFeature(technique, 5));
  // Feature 1 comes from flag 7, which distance clears, leaving feature 0 as the one actually
  // drawn.
  if (feature == 1) addAll(withFeature(technique, 0));
  if (utility != nullptr) {
    uint32_t descriptor = GetUtilityTechnique();
    if (DataRenderFlags(geometry) & 0x200) descriptor |= 0x100;
    if (GetFlag(61)) descriptor |= 0x8000000;
    // The key is stored without kUtilityOffset, just as the lighting keys lack kFirstTechnique.
    ++(*utility)[descriptor];
  }
}
