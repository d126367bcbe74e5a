/*
 * Turns the flags, material and geometry of an effect surface into technique bits and render
 * passes. A property starts on the shared default material or is filled by LoadBinary and
 * completed by LinkObject; SetupGeometry then derives the vertex-colour flag, makes light data and
 * replaces missing textures. ComputeTechnique reads that state, and GetRenderPasses builds the
 * pass list from it, keeping the list until the lights, the pass state or the mesh level call for
 * a new one.
 */
#include "QXShader/Shaders/QXEffectShaderProperty.h"

#include <cstdio>

#include "Gamebryo/CoreLibs/NiParticle/QXStripPSysData.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"

const NiRTTI QXEffectShaderProperty::ms_RTTI("QXEffectShaderProperty", &QXShaderProperty::ms_RTTI);

namespace {

constexpr int kMemoryContextShaders = 30;
constexpr int kMemoryContextStream = 58;

// Technique bits (QXEffectShader).
enum Bit : uint32_t {
  // The values must match the bit layout of QXEffectShader, since GetRenderPasses adds them to
  // kFirstTechnique to form the technique ID.
  kVC = 0x1,
  kTexcoord = 0x2,
  kTexcoordIndex = 0x4,
  kSkinned = 0x8,
  kNormals = 0x10,
  kTexture = 0x80,
  kIndexedTexture = 0x100,
  kFalloff = 0x200,
  kAddBlend = 0x800,
  kMultBlend = 0x1000,
  kParticles = 0x2000,
  kStripParticles = 0x4000,
  kBlood = 0x8000,
  kLighting = 0x20000,
  kProjectedUV = 0x40000,
  kSoft = 0x80000,
  kGrayscaleToColor = 0x100000,
  kGrayscaleToAlpha = 0x200000,
  kMultBlendDecal = 0x800000,
  kSkyObject = 0x2000000,
};

bool IsParticleGeometry(NiGeometry* geometry) { return NiDynamicCast<NiParticleSystem>(geometry) != nullptr; }
// Strip particle systems are the particle systems over strip data.
bool IsStripParticleGeometry(NiGeometry* geometry) {
  return IsParticleGeometry(geometry) && NiDynamicCast<QXStripPSysData>(geometry->GetModelData()) != nullptr;
}

// The name a missing texture is reported with: the nearest fade node at or above object, else the root.
const char* ReportName(NiAVObject* object) {
  // root trails the walk, so without a fade node it ends as the topmost ancestor. A fade node
  // without a name gives an empty string; the walk does not go on to a higher one.
  NiAVObject* root = object;
  for (NiAVObject* at = object; at != nullptr; at = at->GetParent()) {
    if (at->IsFadeNode()) return at->GetName().Exists() ? at->GetName().c_str() : "";
    root = at;
  }
  return root != nullptr && root->GetName().Exists() ? root->GetName().c_str() : "";
}

// The result may point into buffer, so it has to be used before the buffer is written again or
// goes out of scope. A texture without a source file name is shown by its address.
const char* TextureName(NiTexture* texture, char* buffer, size_t size) {
  auto* source = NiDynamicCast<NiSourceTexture>(texture);
  if (source != nullptr && source->GetFilename().Exists()) return source->GetFilename().c_str();
  std::snprintf(buffer, size, "%p", static_cast<void*>(texture));
  return buffer;
}

}  // namespace

QXEffectShaderProperty::QXEffectShaderProperty() {
  // GetDefault is null until QXEffectShaderMaterial::CreateDefault has run, so that call belongs
  // before the first property is made.
  SetMaterial(QXEffectShaderMaterial::GetDefault());
  SetFlag(31, true);
  SetFlag(32, true);
}

QXEffectShaderProperty::~QXEffectShaderProperty() {
  // The base drops its plain pointer before the owned light data is deleted, so it is not left
  // pointing at freed memory.
  SetLightData(nullptr);
  m_pLightData.reset();
}

NiObject* QXEffectShaderProperty::Create() {
  MemoryContextTracker tracker(kMemoryContextStream, false, __FILE__, __LINE__);
  auto* property = new QXEffectShaderProperty;
  QX_ASSERT(property != nullptr, "");
  return property;
}

QXEffectShaderProperty* QXEffectShaderProperty::CreateDefault(const uint32_t* flags, uint32_t flagCount) {
  auto* property = new QXEffectShaderProperty;
  // flags lists flag numbers, not a mask, and they add to the two flags the constructor sets. A
  // null list adds nothing, whatever flagCount says.
  for (uint32_t i = 0; flags != nullptr && i < flagCount; ++i) property->SetFlag(flags[i], true);
  return property;
}

QXEffectShaderMaterial* QXEffectShaderProperty::GetEffectMaterial() const {
  QXShaderMaterial* material = GetMaterial();
  // The type check is what makes the cast valid. Null stands both for no material and for one of
  // another type, so callers test the result.
  return material != nullptr && material->GetType() == 1 ? static_cast<QXEffectShaderMaterial*>(material) : nullptr;
}

// --- Clone and stream ------------------------------------------------------------------

NiObject* QXEffectShaderProperty::CreateClone(NiCloningProcess& process) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  auto* clone = new QXEffectShaderProperty;
  CopyCloneFields(clone, process);
  return clone;
}

void QXEffectShaderProperty::CopyCloneFields(QXEffectShaderProperty* clone, NiCloningProcess& process) {
  QXShaderProperty::CopyCloneFields(clone, process);
  clone->m_pfExternalEmittance = m_pfExternalEmittance;
  // The clone gets fresh light data of its own, since each property deletes the object it owns.
  // The emittance pointer above is shared instead: both properties read the same colour.
  if (m_pLightData != nullptr && clone->m_pLightData == nullptr) {
    clone->m_pLightData = std::make_unique<QXShaderPropertyLightData>();
    clone->SetLightData(clone->m_pLightData.get());
  }
}

void QXEffectShaderProperty::LoadBinary(NiStream& stream) {
  // The block's material is kept alone until the link shares it.
  m_pLoadingMaterial = std::make_unique<QXEffectShaderMaterial>();
  // The default from the constructor is given up here. The values read below go into the loading
  // material and reach the property only through LinkObject.
  SetMaterial(nullptr);
  QXEffectShaderMaterial* material = m_pLoadingMaterial.get();
  // From here on the reads must keep the order of the writes in SaveBinary, as the fields carry no
  // tags.
  LoadBlockStart(stream, *material);
  NiFixedString name;
  stream.LoadFixedString(name);
  material->m_kBaseTextureName = name.c_str() != nullptr ? name.c_str() : "";
  // Byte 0 the clamp mode, byte 1 the lighting influence (0 keeps 255); the rest is unused.
  uint32_t clamp = 0;
  stream.Read(clamp);
  // A stored word of 0x8003 gives clamp mode 3 and lighting influence 0x80, or 128.
  material->m_ucTextureClampMode = static_cast<uint8_t>(clamp & 0xFF);
  if (((clamp >> 8) & 0xFF) != 0) material->m_ucLightingInfluence = static_cast<uint8_t>((clamp >> 8) & 0xFF);
  stream.Read(material->m_fFalloffStartAngle);
  stream.Read(material->m_fFalloffStopAngle);
  stream.Read(material->m_fFalloffStartOpacity);
  stream.Read(material->m_fFalloffStopOpacity);
  for (float& component : material->m_afBaseColor) stream.Read(component);
  stream.Read(material->m_fBaseColorScale);
  stream.Read(material->m_fSoftFalloffDepth);
  NiFixedString grayscale;
  stream.LoadFixedString(grayscale);
  material->m_kGrayscaleTextureName = grayscale.c_str() != nullptr ? grayscale.c_str() : "";
}

void QXEffectShaderProperty::LinkObject(NiStream& stream) {
  NiShadeProperty::LinkObject(stream);
  if (!m_pLoadingMaterial) return;
  // The loading material is deleted right after this call, so the material is fetched anew below
  // and the textures go into that one. Filling them in this late does not disturb the cache key,
  // which takes in the texture names but not the references.
  SetMaterial(m_pLoadingMaterial.get());
  m_pLoadingMaterial.reset();
  QXEffectShaderMaterial* material = GetEffectMaterial();
  if (material == nullptr) return;
  // An empty name requests no texture. If a named texture's reference is still null afterwards,
  // SetupGeometry reports it.
  if (material->m_kBaseTextureName.GetLength() > 0)
    QXShaderManager::GetTexture(material->m_kBaseTextureName.c_str(), true, material->m_spBaseTexture, false, 0);
  if (material->m_kGrayscaleTextureName.GetLength() > 0)
    QXShaderManager::GetTexture(material->m_kGrayscaleTextureName.c_str(), true, material->m_spGrayscaleTexture, true,
                                0);
}

bool QXEffectShaderProperty::RegisterStreamables(NiStream& stream) {
  if (!QXShaderProperty::RegisterStreamables(stream)) return false;
  if (const QXEffectShaderMaterial* material = GetEffectMaterial()) {
    stream.RegisterFixedString(NiFixedString(material->m_kBaseTextureName.c_str()));
    stream.RegisterFixedString(NiFixedString(material->m_kGrayscaleTextureName.c_str()));
  }
  return true;
}

void QXEffectShaderProperty::SaveBinary(NiStream& stream) {
  QXShaderProperty::SaveBinary(stream);
  // A property without an effect material still writes every field, with default values, so that
  // LoadBinary finds the layout it expects.
  QXEffectShaderMaterial defaults;
  const QXEffectShaderMaterial* material = GetEffectMaterial();
  if (material == nullptr) material = &defaults;
  stream.SaveFixedString(NiFixedString(material->m_kBaseTextureName.c_str()));
  // The mode fills the low byte and the influence the second: mode 3 with influence 255 gives 3 +
  // 256 * 255 = 65283, or 0xFF03.
  stream.Write(static_cast<uint32_t>(material->m_ucTextureClampMode + 256u * material->m_ucLightingInfluence));
  stream.Write(material->m_fFalloffStartAngle);
  stream.Write(material->m_fFalloffStopAngle);
  stream.Write(material->m_fFalloffStartOpacity);
  stream.Write(material->m_fFalloffStopOpacity);
  for (float component : material->m_afBaseColor) stream.Write(component);
  stream.Write(material->m_fBaseColorScale);
  stream.Write(material->m_fSoftFalloffDepth);
  stream.SaveFixedString(NiFixedString(material->m_kGrayscaleTextureName.c_str()));
}

void QXEffectShaderProperty::GetViewerStrings(NiViewerStringsArray* strings) {
  QXShaderProperty::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back("QXEffectShaderProperty");
  const QXEffectShaderMaterial* material = GetEffectMaterial();
  if (material == nullptr) return;
  // The scale applies to red, green and blue but not to alpha: (0.5, 0.5, 0.5, 1) with scale 2 is
  // shown as (1, 1, 1, 1).
  const float scale = material->m_fBaseColorScale;
  strings->push_back(NiFormatViewerString("Base Color = (%g, %g, %g, %g)", material->m_afBaseColor[0] * scale,
                                          material->m_afBaseColor[1] * scale, material->m_afBaseColor[2] * scale,
                                          material->m_afBaseColor[3]));
  char pointer[32];
  if (material->m_spBaseTexture != nullptr) {
    static const char* const kModes[4] = {"Clamp", "ClampU TileV", "TileU ClampV", "Tile"};
    // Values above 2 are shown as "Tile", which also keeps the index inside the four names.
    strings->push_back(NiGetViewerString("UV Address Mode", kModes[material->m_ucTextureClampMode > 2 ? 3 : material->m_ucTextureClampMode]));
    strings->push_back(
        NiGetViewerString("Base Texture", TextureName(material->m_spBaseTexture, pointer, sizeof(pointer))));
  }
  if (material->m_spGrayscaleTexture != nullptr)
    strings->push_back(
        NiGetViewerString("Grayscale Texture", TextureName(material->m_spGrayscaleTexture, pointer, sizeof(pointer))));
  // Flag 6 here and flag 30 below are the ones that set kFalloff and kSoft in ComputeTechnique, so
  // values the technique does not use are not listed.
  if (GetFlag(6)) {
    strings->push_back(NiGetViewerString("Falloff start angle", material->m_fFalloffStartAngle));
    strings->push_back(NiGetViewerString("Falloff stop angle", material->m_fFalloffStopAngle));
    strings->push_back(NiGetViewerString("Falloff start opacity", material->m_fFalloffStartOpacity));
    strings->push_back(NiGetViewerString("Falloff stop opacity", material->m_fFalloffStopOpacity));
  }
  if (GetFlag(30)) strings->push_back(NiGetViewerString("Soft falloff depth", material->m_fSoftFalloffDepth));
}

// --- Preparation -------------------------------------------------------------------------

bool QXEffectShaderProperty::SetupGeometry(NiGeometry* geometry) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  if (geometry == nullptr) return true;
  NiGeometryData* data = geometry->GetModelData();
  // Flag 37 becomes kVC in ComputeTechnique, so this has to happen before the passes are built.
  // Geometry without colours does not clear the flag.
  if (data != nullptr && data->GetColors() != nullptr && !GetFlag(37)) SetFlag(37, true);
  // Light data is made only for lit properties and only once, so a repeated call keeps the
  // existing object. The unique pointer owns it and the base gets a plain pointer.
  if (GetFlag(62) && m_pLightData == nullptr) {
    m_pLightData = std::make_unique<QXShaderPropertyLightData>();
    SetLightData(m_pLightData.get());
  }
  QXEffectShaderMaterial* material = GetEffectMaterial();
  if (material == nullptr) return true;
  const char* model = ReportName(geometry);
  const char* name = geometry->GetName().Exists() ? geometry->GetName().c_str() : "";
  // A name without a texture means that loading brought none. Once the default texture is in
  // place, a later call finds a reference and does not warn again.
  if (material->m_kBaseTextureName.GetLength() > 0 && material->m_spBaseTexture == nullptr) {
    ReportWarning(WarningCategory::Textures, "TEXTURES: %s :%s is missing base texture %s", model, name,
                  material->m_kBaseTextureName.c_str());
    material->m_spBaseTexture = QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap");
  }
  if (material->m_kGrayscaleTextureName.GetLength() > 0 && material->m_spGrayscaleTexture == nullptr) {
    ReportWarning(WarningCategory::Textures, "TEXTURES: %s :%s is missing grayscale texture %s", model, name,
                  material->m_kGrayscaleTextureName.c_str());
    material->m_spGrayscaleTexture = QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap");
  }
  return true;
}

// --- Techniques and passes -------------------------------------------------------------

uint32_t QXEffectShaderProperty::ComputeTechnique(NiGeometry* geometry, NiAlphaProperty* alpha) const {
  // For example, a textured mesh with flags 37 and 62 and no alpha property gives 0x1 | 0x2 | 0x80
  // | 0x20000 = 0x20083, one of the sets in AddPrecacheTechniques.
  uint32_t bits = 0;
  const QXEffectShaderMaterial* material = GetEffectMaterial();
  const bool texture = material != nullptr && material->HasBaseTexture();
  const bool particles = geometry != nullptr && IsParticleGeometry(geometry);
  if (GetFlag(37)) bits |= kVC;
  if (texture) bits |= kTexcoord | kTexture;
  // The index bits come only on top of a base texture: without one, the offsets of a particle
  // system have nothing to select from.
  if (texture && GetSubTextureAtlasData(geometry) != nullptr) bits |= kTexcoordIndex | kIndexedTexture;
  if (GetFlag(1)) bits |= kSkinned;
  // Falloff compares the surface direction with the view, so it brings in the normals.
  if (GetFlag(6)) bits |= kNormals | kFalloff;
  if (particles) bits |= IsStripParticleGeometry(geometry) ? kStripParticles : kParticles;
  if (alpha != nullptr) {
    // Bits 1-4 of the alpha flags hold the source blend factor and bits 5-8 the destination. Flags
    // 0xE9 give source 4 and destination 7, hence kMultBlendDecal; 0x0D gives source 6 and
    // destination 0, hence kAddBlend. Destination 7 with any other source sets no blend bit.
    const uint32_t source = (alpha->GetFlags() >> 1) & 0xF, destination = (alpha->GetFlags() >> 5) & 0xF;
    if (destination == 0) {
      bits |= kAddBlend;
    } else if (source == 4 && destination == 7) {
      bits |= kMultBlendDecal;
    } else if (destination == 2) {
      bits |= kMultBlend;
    }
  }
  if (GetFlag(49)) bits |= kBlood;
  if (GetFlag(62)) bits |= kLighting;
  // Projected coordinates ask for normals and texture coordinates even when the material has no
  // base texture.
  if (GetFlag(23)) bits |= kProjectedUV | kNormals | kTexcoord;
  if (GetFlag(30)) bits |= kSoft;
  // Both greyscale bits need the palette's name as well as their flag. The name is tested rather
  // than the reference, so the bits do not depend on whether the palette has loaded.
  const bool grayscale = material != nullptr && material->HasGrayscaleName();
  if (GetFlag(4) && grayscale) bits |= kGrayscaleToColor;
  if (GetFlag(5) && grayscale) bits |= kGrayscaleToAlpha;
  if (GetFlag(45)) bits |= kSkyObject;
  return bits;
}

void QXEffectShaderProperty::CollectTechniqueBits(NiGeometry* geometry, NiAlphaProperty* alpha,
                                                  std::vector<uint32_t>& list) const {
  const uint32_t bits = ComputeTechnique(geometry, alpha);
  // Lighting and soft depth are each dropped singly, not together: 0xA0082 yields 0xA0082, 0x80082
  // and 0x20082. The set without kSoft is the one GetRenderPasses uses for the accumulator's
  // alternate group.
  list.push_back(bits);
  if (bits & kLighting) list.push_back(bits & ~kLighting);
  if (bits & kSoft) list.push_back(bits & ~kSoft);
}

void QXEffectShaderProperty::AddPrecacheTechniques(std::vector<uint32_t>& list) {
  for (uint32_t bits : {0x9u, 0x80008Au, 0x800082u, 0x80008Bu, 0x800083u, 0x20083u, 0x2883u}) list.push_back(bits);
  // Membrane overlays: every combination of the ten membrane options.
  static constexpr uint32_t kOptions[10] = {0x1,      0x8,      0x10 | 0x20, 0x40,    0x100000,
                                            0x200000, 0x400000, 0x40000,     0x1000000, 0x800};
  // Each bit of i switches one option, so the 1024 values cover all subsets of the ten. i = 5
  // takes options 0 and 2 and gives 0x10082 | 0x1 | 0x30 = 0x100B3; bits 0x10 and 0x20 count as
  // one option and go together.
  for (uint32_t i = 0; i < 1024; ++i) {
    uint32_t bits = 0x10082u;
    for (uint32_t option = 0; option < 10; ++option)
      if (i & (1u << option)) bits |= kOptions[option];
    list.push_back(bits);
  }
  // Sky-object sets with falloff and additive blending, in two pairs that differ only in kSkinned
  // (0x8).
  for (uint32_t bits : {0x2000A9Bu, 0x2200A1Bu, 0x2000A93u, 0x2200A13u}) list.push_back(bits);
}

QXRenderPass** QXEffectShaderProperty::GetRenderPasses(NiGeometry* geometry, int32_t renderMode,
                                                       QXShaderAccumulator* accumulator) {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  QXShader* shader = QXShaderManager::GetShader(QXShaderManager::kEffectShader);
  if (geometry == nullptr || shader == nullptr) return nullptr;
  QXFadeNode* fadeNode = GetFadeNode();
  QXFadeNode* solo = QXShaderManager::GetSoloFadeNode();
  // While a solo fade node is set, geometry belonging to any other fade node, or to none, gets no
  // passes.
  if (solo != nullptr && solo != fadeNode) return nullptr;
  if (renderMode >= 12 && renderMode <= 17) return nullptr;
  // The mesh level of the model's fade node.
  uint8_t selector = 3;
  bool extra = false;
  const bool meshLOD = (geometry->GetFlags() & QXFadeNode::kMeshLODMask) != 0 && fadeNode != nullptr;
  if (meshLOD) {
    selector = static_cast<uint8_t>(fadeNode->GetMeshLODLevel());
    extra = fadeNode->HasMeshLODChanged();
  }
  const bool altGroup = accumulator != nullptr && accumulator->m_bExtraPassAltGroup;
  const float fade = fadeNode != nullptr ? fadeNode->GetCurrentFade() : 1.0f;
  // The alpha is set before the early return below, so it follows the fade even when the old
  // passes are handed back. For material alpha 0.5 and fade 0.5 it is 0.25, or 0.5 in the
  // alternate group, which leaves the fade out.
  SetAlpha(altGroup ? GetMaterialAlpha() : fade * GetMaterialAlpha());
  QXRenderPass** list = GetRenderPassList();
  const bool lightsChanged = m_pLightData != nullptr && m_pLightData->IsChanged();
  // The existing list is reused unless the lights changed, no pass state is recorded or the fade
  // node's mesh level changed. Anything new that affects the passes has to show up in one of these
  // three.
  if (!lightsChanged && GetLastRenderPassState() != kNoRenderPassState && !extra) return list;
  ClearRenderPasses();
  // Flags 2 and 27 together mean no pass; the list was just cleared, so it goes back empty.
  if (GetFlag(2) && GetFlag(27)) return list;
  auto* alpha = static_cast<NiAlphaProperty*>(geometry->GetProperty(NiProperty::ALPHA));
  uint32_t bits = ComputeTechnique(geometry, alpha);
  if (altGroup) bits &= ~kSoft;
  // The bits are added, not or-ed: kFirstTechnique ends in 0x2C and so shares bits with
  // kTexcoordIndex and kSkinned. Bits 0x82 give 0x400000AE, and subtracting kFirstTechnique
  // returns 0x82.
  QXRenderPass* pass = AddRenderPass(list, shader, this, geometry, kFirstTechnique + bits, 0);
  pass->m_ucLOD = selector;
  const bool blends = alpha != nullptr && alpha->GetAlphaBlending();
  // The order of the tests sets the priority: flag 26 or 27 wins over the sky flag, and both win
  // over the blended type. A blending particle system with flag 26 thus gets type 3, not 1. If no
  // test holds, the type stays as AddRenderPass left it.
  if (GetFlag(26) || GetFlag(27)) {
    pass->m_ucPassType = blends ? 3 : 2;
  } else if (GetFlag(45)) {
    pass->m_ucPassType = 17;
  } else if (GetAlpha() < 1.0f || blends || IsParticleGeometry(geometry) || (bits & kFalloff) != 0) {
    pass->m_ucPassType = 1;
  }
  if ((bits & kLighting) != 0 && m_pLightData != nullptr) {
    ShadowSceneNode* node = accumulator != nullptr ? accumulator->m_pShadowSceneNode : nullptr;
    // The accumulator's own shadow scene is preferred; scene 0 serves when there is no accumulator
    // or it has none.
    if (node == nullptr) node = QXShaderManager::GetShadowSceneNode(0);
    QXLight* lights[kMaxPassLights] = {};
    int32_t shadowed = 0;
    bool sunShadow = false;
    const uint32_t count =
        m_pLightData->GetPassLights(lights, kMaxPassLights, shadowed, node, this, false, sunShadow, false, 0);
    pass->SetLights(static_cast<uint8_t>(count), lights);
    // The change has now been taken into the passes. Left set, the mark would force a rebuild on
    // every call.
    m_pLightData->SetChanged(false);
  }
  // A model changing its mesh level draws every pass again, blended by the transition.
  if (meshLOD && fadeNode->GetMeshLODState() != 2) {
    // The last original pass is fixed before copies are added, because they go into the same list
    // that is being walked. Without this end mark the loop could go on to copy its own copies.
    QXRenderPass* last = *list;
    while (last != nullptr && last->m_pNext != nullptr) last = last->m_pNext;
    for (QXRenderPass* at = *list; at != nullptr;) {
      QXRenderPass* copy = AddRenderPass(list, at->m_pShader, this, geometry, at->m_uiTechniqueID, 0);
      copy->SetLights(at->m_ucLightCount, at->m_ppLights);
      copy->m_ucFade = at->m_ucFade;
      // The high bit marks the copy: level 2 is stored as 0x82, while the original pass keeps the
      // plain level.
      copy->m_ucLOD = static_cast<uint8_t>(fadeNode->GetMeshLODLevel() | 0x80);
      copy->m_ucPassType = 8;
      if (at == last) break;
      at = at->m_pNext;
    }
  }
  // Recording a state is what allows the next call to return this list unchanged.
  SetLastRenderPassState(1);
  return list;
}

void QXEffectShaderProperty::SetMaterialAlpha(float alpha) {
  // A negative alpha is stored as 0, while values above 1 are kept.
  if (QXEffectShaderMaterial* material = GetEffectMaterial()) material->m_afBaseColor[3] = alpha < 0.0f ? 0.0f : alpha;
}

float QXEffectShaderProperty::GetMaterialAlpha() const {
  const QXEffectShaderMaterial* material = GetEffectMaterial();
  return material != nullptr ? material->m_afBaseColor[3] : 1.0f;
}

int32_t QXEffectShaderProperty::ForEachTexture(ForEachVisitor& visitor) {
  QXEffectShaderMaterial* material = GetEffectMaterial();
  if (material == nullptr) return 1;
  int32_t result = visitor.Visit(material->m_spBaseTexture);
  // A result of 1 means go on; any other value from the first visit skips the greyscale texture
  // and is returned as it is.
  if (result == 1) result = visitor.Visit(material->m_spGrayscaleTexture);
  return result;
}

NiTexture* QXEffectShaderProperty::GetBaseTexture() const {
  const QXEffectShaderMaterial* material = GetEffectMaterial();
  return material != nullptr ? static_cast<NiTexture*>(material->m_spBaseTexture) : nullptr;
}

int32_t QXEffectShaderProperty::SetAlphaOnSubtree(NiAVObject* node, float alpha) {
  int32_t changed = 0;
  ForEachGeometry(node, [&](NiGeometry* geometry) {
    auto* property = NiDynamicCast<QXEffectShaderProperty>(geometry->GetShaderProperty());
    if (property == nullptr || property->GetEffectMaterial() == nullptr) return;
    // A stamp of 0 marks a material that is not this property's own. It is made unique before the
    // write, as the new alpha would otherwise show on other users of the same material.
    if (property->GetMaterial()->GetUniqueStamp() == 0) property->SetMaterial(property->GetMaterial(), true);
    // The material is fetched again because the call above may have replaced it.
    property->GetEffectMaterial()->m_afBaseColor[3] = alpha;
    ++changed;
  });
  return changed;
}

void QXEffectShaderProperty::SetExternalEmittance(const float* colour) {
  // Only the pointer is kept, so the colour must outlive its use here. Flag 62 works the other way
  // round: a colour turns lighting off and null turns it on.
  m_pfExternalEmittance = colour;
  SetFlag(62, colour == nullptr);
}

NiParticlesData* QXEffectShaderProperty::GetSubTextureAtlasData(NiGeometry* geometry) {
  auto* system = NiDynamicCast<NiParticleSystem>(geometry);
  NiParticlesData* data = system != nullptr ? system->GetParticleData() : nullptr;
  // Data without any sub-texture offsets counts as no atlas, so ComputeTechnique can test for null
  // alone.
  return data != nullptr && data->GetSubTextureOffsetCount() > 0 ? data : nullptr;
}
