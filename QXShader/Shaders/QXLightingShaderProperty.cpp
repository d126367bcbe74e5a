/*
 * Keeps the state of lit meshes: the lighting material, the emit colour and the pass lists.
 * Loading takes two steps: LoadBinary fills a private material, then LinkObject gives it the
 * texture set and exchanges it for the shared one. SaveBinary writes the fields in the order
 * LoadBinary reads them. ValidateGeometry later compares flags, geometry and material, and repairs
 * or warns. Flag 22 decides who frees the emit colour, so the flag and the pointer have to change
 * together.
 */
#include "QXShader/Shaders/QXLightingShaderProperty.h"

#include "Platform/Gamebryo/NiDX9Renderer.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderMaterialLandscape.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

// CanMerge compares the address of this object to require exactly this class.
const NiRTTI QXLightingShaderProperty::ms_RTTI("QXLightingShaderProperty", &QXShaderProperty::ms_RTTI);

namespace {

// The process-wide debug colour palette (editor thread).
std::vector<std::array<float, 3>>& DebugPalette() {
  // Built on the first call and kept until the process ends, so it does not depend on the order of
  // static initialisation.
  static std::vector<std::array<float, 3>> s_palette;
  return s_palette;
}

// Written by SaveBinary when the property has no emit colour.
const float kBlack[3] = {0.0f, 0.0f, 0.0f};

// A null colour counts as black, so a caller that gets false may read the three components. Black
// is judged after scaling: (1, 1, 1) with scale 0 is black.
bool IsBlack(const float* colour, float scale) {
  return colour == nullptr ||
         (colour[0] * scale == 0.0f && colour[1] * scale == 0.0f && colour[2] * scale == 0.0f);
}

// The model name: the first fade node at or above geometry.
const char* ModelName(NiAVObject* object) {
  // The object itself is tested before its parents. The nearest fade node ends the search even
  // when it has no name, and the result is then an empty string, not null.
  for (NiAVObject* at = object; at != nullptr; at = at->GetParent()) {
    if (at->IsFadeNode()) return at->GetName().Exists() ? at->GetName().c_str() : "";
  }
  return "";
}

}  // namespace

QXLightingShaderProperty::QXLightingShaderProperty() {
  // Starts on the default material, which other properties can share; LinkObject makes a copy
  // before it changes such a material.
  SetMaterial(QXLightingShaderMaterial::GetDefault());
  SetFlag(22, true);
  SetFlag(31, true);
  SetFlag(32, true);
  // Matches flag 22 set above: the flag says this array is the property's to free.
  m_pfEmitColor = new float[3]{0.0f, 0.0f, 0.0f};
  SetLightData(&m_kLightData);
}

QXLightingShaderProperty::~QXLightingShaderProperty() {
  // With flag 22 clear the colour belongs to someone else and must not be freed here.
  if (GetFlag(22)) delete[] m_pfEmitColor;
  m_pfEmitColor = nullptr;
  if (m_pSinglePass != nullptr) QXRenderPass::Free(m_pSinglePass);
  m_pSinglePass = nullptr;
  // Detaches the light data while the member still exists; members are destroyed before the base
  // destructor runs.
  SetLightData(nullptr);
  for (int list = 3; list >= 0; --list) FreeRenderPasses(&m_apPassLists[list]);
}

NiObject* QXLightingShaderProperty::CreateObject() { return new QXLightingShaderProperty; }

QXLightingShaderMaterial* QXLightingShaderProperty::GetLightingMaterial() const {
  QXShaderMaterial* material = GetMaterial();
  // The type test is what permits the static_cast; any other material type gives null, which
  // callers have to handle.
  return material != nullptr && material->GetType() == 2 ? static_cast<QXLightingShaderMaterial*>(material) : nullptr;
}

// --- Clone and stream --------------------------------------------------------------

NiObject* QXLightingShaderProperty::CreateClone(NiCloningProcess& process) {
  // The constructor gives the clone flag 22 and an array of its own, and CopyCloneFields builds on
  // that.
  auto* clone = new QXLightingShaderProperty;
  CopyCloneFields(clone, process);
  return clone;
}

void QXLightingShaderProperty::CopyCloneFields(QXLightingShaderProperty* clone, NiCloningProcess& process) {
  // Read before the base copy overwrites the clone's flags.
  const bool cloneOwned = clone->GetFlag(22);
  QXShaderProperty::CopyCloneFields(clone, process);
  // The base copied the flags; the clone's own colour is still its own.
  clone->SetFlag(22, cloneOwned);
  // An own colour is copied by value, an external one is shared by pointer. In the second case
  // SetExternalEmitColor first frees the clone's array, which works because flag 22 was put back
  // to the clone's own state.
  if (GetFlag(22)) {
    clone->SetEmitColor(m_pfEmitColor);
  } else {
    clone->SetExternalEmitColor(m_pfEmitColor);
  }
  std::memcpy(clone->m_afProjectedUVValues, m_afProjectedUVValues, sizeof(m_afProjectedUVValues));
  std::memcpy(clone->m_afProjectedUVColor, m_afProjectedUVColor, sizeof(m_afProjectedUVColor));
  clone->m_fEmissiveMultiple = m_fEmissiveMultiple;
}

void QXLightingShaderProperty::LoadBinary(NiStream& stream) {
  // The material of the block's feature.
  uint32_t feature = 0;
  // Comes first in the block because the number decides which material class reads the rest.
  stream.Read(feature);
  m_pLoadingMaterial.reset(QXLightingShaderMaterial::CreateOnScrapHeap(feature));
  // The property holds it alone until the link.
  SetMaterial(nullptr);
  // A feature without a class refuses the block. The material stays null, and LinkObject later
  // returns at its own test of m_pLoadingMaterial.
  if (!m_pLoadingMaterial) {
    char reason[96];
    std::snprintf(reason, sizeof(reason), "material feature %u has no material class.", feature);
    stream.RefuseBlock(reason);
    return;
  }
  // The kit data, the flags, the texture-coordinate offset and scale.
  QXLightingShaderMaterial* material = m_pLoadingMaterial.get();
  // Taken before LoadBlockStart, which replaces the flags with those of the block.
  const bool ownedEmit = GetFlag(22);
  LoadBlockStart(stream, *material);
  // Flags that clear "own emit" leave no own colour behind: the
  // constructor's would otherwise never be freed, nor read as absent.
  if (ownedEmit && !GetFlag(22)) {
    delete[] m_pfEmitColor;
    m_pfEmitColor = nullptr;
  }
  // The texture set.
  stream.ReadLinkID();
  // The emit colour, kept only with an own colour.
  float emit[3] = {0.0f, 0.0f, 0.0f};
  // The three floats are in the block whether or not the colour is kept, so they are read in
  // either case; skipping them would shift every later value.
  for (float& component : emit) stream.Read(component);
  if (GetFlag(22) && m_pfEmitColor != nullptr) std::memcpy(m_pfEmitColor, emit, sizeof(emit));
  stream.Read(m_fEmissiveMultiple);
  // The material's values end the block, and the virtual call reads as many as its class needs.
  material->LoadFromStream(stream);
}

void QXLightingShaderProperty::LinkObject(NiStream& stream) {
  NiShadeProperty::LinkObject(stream);
  QXShaderTextureSet* textureSet = stream.GetObjectFromLinkIDAs<QXShaderTextureSet>();
  if (!m_pLoadingMaterial) return;
  // The linked set, the cache's shared copy of the material.
  m_pLoadingMaterial->SetTextureSet(textureSet);
  // The texture set goes in before this call so that the material handed over already has it. The
  // loading copy can be deleted right after, since the property does not keep it.
  SetMaterial(m_pLoadingMaterial.get());
  m_pLoadingMaterial.reset();
  // The textures.
  QXLightingShaderMaterial* material = GetLightingMaterial();
  // Asked for again because the loading copy is gone. With flag 24 set the textures are not loaded
  // here.
  if (material == nullptr || GetFlag(24)) return;
  if (material->GetTextureSet() == nullptr) {
    // The shared copy (the default material, say) stays as it is: the
    // property takes its own copy before the empty set goes on.
    if (!MakeMaterialUnique()) return;
    // MakeMaterialUnique has replaced the material, so the earlier pointer must not be used for
    // the write below.
    material = GetLightingMaterial();
    material->SetTextureSet(QXShaderTextureSet::Create());
  }
  // Flag 12 is the one ValidateGeometry passes on as modelSpaceNormals.
  material->OnLoadTextureSet(&stream, nullptr, GetFlag(12));
}

bool QXLightingShaderProperty::RegisterStreamables(NiStream& stream) {
  // A false from the base ends the call before the texture set is registered.
  if (!QXShaderProperty::RegisterStreamables(stream)) return false;
  QXLightingShaderMaterial* material = GetLightingMaterial();
  // The set has to be registered with the stream because SaveBinary refers to it by link ID.
  if (material != nullptr && material->GetTextureSet() != nullptr) material->GetTextureSet()->RegisterStreamables(stream);
  return true;
}

void QXLightingShaderProperty::SaveBinary(NiStream& stream) {
  QXLightingShaderMaterial* material = GetLightingMaterial();
  // Without a lighting material feature 0 is written, and the default values at the end of the
  // block go with it.
  stream.Write(static_cast<uint32_t>(material != nullptr ? material->GetFeature() : 0));
  QXShaderProperty::SaveBinary(stream);
  stream.SaveLinkID(material != nullptr ? material->GetTextureSet() : nullptr);
  // Keeps the three floats in the block even when there is no colour.
  const float* emit = m_pfEmitColor != nullptr ? m_pfEmitColor : kBlack;
  for (int i = 0; i < 3; ++i) stream.Write(emit[i]);
  stream.Write(m_fEmissiveMultiple);
  if (material != nullptr) {
    material->SaveToStream(stream);
  } else {
    // A temporary base material supplies default values, so the block does not end short.
    QXLightingShaderMaterial defaults;
    defaults.SaveToStream(stream);
  }
}

void QXLightingShaderProperty::GetViewerStrings(NiViewerStringsArray* strings) {
  QXShaderProperty::GetViewerStrings(strings);
  if (strings == nullptr) return;
  strings->push_back("QXLightingShaderProperty");
  QXLightingShaderMaterial* material = GetLightingMaterial();
  if (material == nullptr) return;
  // Prefers the file name; a texture without one is shown by its address, and null as an empty
  // string.
  auto name = [](NiTexture* texture) -> std::string {
    if (texture == nullptr) return "";
    char pointer[32];
    auto* source = NiDynamicCast<NiSourceTexture>(texture);
    if (source != nullptr && source->GetFilename().Exists()) return source->GetFilename().c_str();
    std::snprintf(pointer, sizeof(pointer), "%p", static_cast<void*>(texture));
    return pointer;
  };
  if (!GetFlag(14)) {
    strings->push_back("Textures:");
    strings->push_back(NiGetViewerString("  Diffuse", name(material->m_spDiffuseTexture).c_str()));
    strings->push_back(NiGetViewerString("  Normal", name(material->m_spNormalTexture).c_str()));
    if (GetFlag(0) && GetFlag(12))
      strings->push_back(NiGetViewerString("  Specular", name(material->m_spFourthTexture).c_str()));
  }
  // The index works as two bits, 1 for tiling V and 2 for tiling U: mode 2 is TileU ClampV and
  // mode 3 tiles both. Values from 4 up show an empty string.
  static const char* const kModes[4] = {"Clamp", "ClampU TileV", "TileU ClampV", "Tile"};
  strings->push_back(NiGetViewerString("UV Address Mode", material->m_uiClampMode < 4 ? kModes[material->m_uiClampMode] : ""));
  if (GetFlag(15) || GetFlag(2)) strings->push_back(NiGetViewerString("Refraction Power", material->m_fRefractionPower));
  if (GetFlag(0)) {
    // Shows the scaled colour: a component of 0.5 with scale 2 appears as 1.
    const float scale = material->m_fSpecularColorScale;
    strings->push_back(NiGetViewerString("Specular Power", material->m_fSpecularPower));
    strings->push_back(NiFormatViewerString("Specular Color = (%g, %g, %g)", material->m_afSpecularColor[0] * scale,
                                            material->m_afSpecularColor[1] * scale,
                                            material->m_afSpecularColor[2] * scale));
    strings->push_back(NiGetViewerString("Specular LOD Fade", m_fSpecularLODFade));
  }
  if (material->m_fMaterialAlpha < 1.0f) strings->push_back(NiGetViewerString("Alpha", material->m_fMaterialAlpha));
  // IsBlack is also the null guard for the component reads below.
  if (!IsBlack(m_pfEmitColor, m_fEmissiveMultiple))
    strings->push_back(NiFormatViewerString("%s = (%g, %g, %g)", GetFlag(22) ? "Emit Color" : "External Emit Color",
                                            m_pfEmitColor[0] * m_fEmissiveMultiple,
                                            m_pfEmitColor[1] * m_fEmissiveMultiple,
                                            m_pfEmitColor[2] * m_fEmissiveMultiple));
  if (GetFlag(7)) strings->push_back(NiGetViewerString("Envmap LOD Fade", m_fEnvmapLODFade));
  // The default index 0xFFFF lies outside a palette of ordinary size, so GetDebugColor returns
  // null and no line is added.
  if (const float* tint = GetDebugColor(m_usDebugColorIndex))
    strings->push_back(NiFormatViewerString("Tint Color = (%g, %g, %g)", tint[0], tint[1], tint[2]));
  // The virtual call adds the lines of the material's own class.
  material->GetDebugStrings(strings);
}

// --- Geometry checks ----------------------------------------------------------------

bool QXLightingShaderProperty::SetupGeometry(NiGeometry* geometry) {
  ValidateGeometry(geometry);
  return true;
}

// The feature and map checks come before the steps that clear flags, so they see the flags as
// stored. A tree animation flag that is cleared further down still counts as a unique feature, for
// example.
void QXLightingShaderProperty::ValidateGeometry(NiGeometry* geometry) {
  if (geometry == nullptr) return;
  NiGeometryData* data = geometry->GetModelData();
  if (data != nullptr && data->GetColors() != nullptr && !GetFlag(37)) QX_REPORT("");
  const char* model = ModelName(geometry);
  const char* name = geometry->GetName().Exists() ? geometry->GetName().c_str() : "";
  CheckUniqueFeatures(model, name);
  QXLightingShaderMaterial* material = GetLightingMaterial();
  // Flag 0 or flag 41 asks for the specular check; flags 58, 57 and 59 stand for rim, soft and
  // back.
  if (material != nullptr)
    material->CheckMissingMaps(GetFlag(0) || GetFlag(41), GetFlag(58), GetFlag(57), GetFlag(59), GetFlag(12), model, name);
  // Follows the map check, so this texture replaces the diffuse map whether it was loaded or a
  // default. Mode 3 is Tile.
  if (GetFlag(20) && material != nullptr) {
    material->m_spDiffuseTexture = QXShaderManager::GetDefaultTexture("QXShader_HideSecretMap");
    material->m_uiClampMode = 3;
  }
  // Zero and negative powers become 1, and the material itself is changed.
  if (GetFlag(0) && material != nullptr && material->m_fSpecularPower <= 0.0f) {
    ReportWarning(WarningCategory::Models, "%s : %s has a specular power of <= 0.0 which will cause HDR errors on ps3.",
                  model, name);
    material->m_fSpecularPower = 1.0f;
  }
  // Flutter animation needs flag 37, so flag 61 is dropped without it.
  if (GetFlag(61) && !GetFlag(37)) {
    ReportWarning(WarningCategory::Models,
                  "%s : %s marked for flutter animation, but has no vertex colors.  Animation will be disabled.", model,
                  name);
    SetFlag(61, false);
  }
  if (GetFlag(17) && geometry->GetSkinInstance() == nullptr) {
    ReportWarning(WarningCategory::Models, "%s : %s marked for eye reflection, but is not skinned.", model, name);
    SetFlag(17, false);
  }
  // Specular light that comes out black has no effect, so the flag is cleared. A white colour with
  // scale 0 is such a case.
  if (GetFlag(0) && material != nullptr && IsBlack(material->m_afSpecularColor, material->m_fSpecularColorScale))
    SetFlag(0, false);
}

// Walks a table of flags, collects the names of those that are set and warns from two upwards. No
// flag is changed.
void QXLightingShaderProperty::CheckUniqueFeatures(const char* modelName, const char* geometryName) {
  struct Feature {
    uint32_t m_flag;
    const char* m_name;
  };
  static constexpr Feature kFeatures[15] = {
      {7, "Envmap, "},          {38, "Glowmap, "},        {11, "Parallax, "},
      {10, "Facegen, "},        {21, "Facegen RGB Tint, "}, {18, "Hair Tint, "},
      {28, "Parllax Occlusion, "}, {14, "Multitexture Landscape, "}, {33, "LOD landscape, "},
      {56, "Multilayer Parallax, "}, {61, "Tree Anim, "},  {34, "LOD objects, "},
      {41, "MultiIndex, "},     {63, "LOD objects HD, "}, {46, "Multitexture Landscape (LOD blend), "}};
  // Has to start as an empty string, because the first strlen below looks for its end.
  char buffer[260] = "";
  int count = 0;
  for (const Feature& feature : kFeatures) {
    if (!GetFlag(feature.m_flag)) continue;
    // Flag 41 counts as a feature only together with flag 23.
    if (feature.m_flag == 41 && !GetFlag(23)) continue;
    // Both landscape flags together are one feature.
    if (feature.m_flag == 46 && GetFlag(14)) continue;
    // Appends at the present end. With flags 7 and 11 set, "Envmap, " fills 8 characters and
    // "Parallax, " starts at index 8. Text that does not fit is cut off by snprintf, which still
    // ends the string.
    const size_t used = std::strlen(buffer);
    std::snprintf(buffer + used, sizeof(buffer) - used, "%s", feature.m_name);
    ++count;
  }
  if (count >= 2)
    ReportWarning(WarningCategory::Shaders,
                  "%s : %s has multiple unique features. Only one can be enabled at a time and its undefined which "
                  "will be used: %s",
                  modelName != nullptr ? modelName : "", geometryName != nullptr ? geometryName : "", buffer);
}

// --- Landscape, emit colour, debug palette ----------------------------------------------

int32_t QXLightingShaderProperty::SetLandscapeTextureSet(uint32_t slot, QXShaderTextureSet* textureSet) {
  // The cast gives null for a missing material or one that is not a landscape material; the slot
  // then comes back with nothing changed.
  auto* land = dynamic_cast<QXLightingShaderMaterialLandscape*>(GetMaterial());
  if (slot >= kLandscapeSlots || land == nullptr) return static_cast<int32_t>(slot);
  // References, so the writes below go straight into the material. Slot 0 is the base pair and
  // slot 3 is layer index 2.
  NiPointer<NiTexture>& diffuse = slot == 0 ? land->m_spDiffuseTexture : land->m_aspDiffuseLayers[slot - 1];
  NiPointer<NiTexture>& normal = slot == 0 ? land->m_spNormalTexture : land->m_aspNormalLayers[slot - 1];
  if (textureSet != nullptr) {
    textureSet->GetTexture(0, diffuse);
    textureSet->GetTexture(1, normal);
    // A missing normal map is replaced only when there is a diffuse texture to go with it.
    if (diffuse != nullptr && normal == nullptr) {
      auto* source = NiDynamicCast<NiSourceTexture>(static_cast<NiTexture*>(diffuse));
      ReportWarning(WarningCategory::Textures, "Landscape texture set with diffuse texture %s is missing a normal map.",
                    source != nullptr && source->GetFilename().Exists() ? source->GetFilename().c_str() : "");
      normal = QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap");
    }
  } else {
    diffuse = nullptr;
    normal = nullptr;
  }
  if (diffuse != nullptr) {
    // Filling a slot can raise the count but not lower it: slot 3 lifts a count of 1 to 3, and
    // slot 0 leaves it alone.
    if (land->m_uiLayerCount < slot) land->m_uiLayerCount = slot;
    return static_cast<int32_t>(slot);
  }
  // Reached when the slot ends up without a diffuse texture. The count becomes the unbroken run of
  // layers from index 0: with layers 0, 1 and 3 filled and 2 released it is 2, and 2 is returned.
  // With no leading layer the slot number is returned instead.
  uint32_t leading = 0;
  while (leading < QXLightingShaderMaterialLandscape::kLayerCount && land->m_aspDiffuseLayers[leading] != nullptr)
    ++leading;
  land->m_uiLayerCount = leading;
  return leading == 0 ? static_cast<int32_t>(slot) : static_cast<int32_t>(leading);
}

void QXLightingShaderProperty::SetLODSnowParameters(NiAVObject* object, const float vector[4], const float colour[4]) {
  ForEachGeometry(object, [&](NiGeometry* geometry) {
    // Shapes whose shader property is missing or of another class are passed over.
    auto* lighting = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(geometry->GetShaderProperty()));
    if (lighting == nullptr) return;
    std::memcpy(lighting->m_afLODSnowVector, vector, sizeof lighting->m_afLODSnowVector);
    std::memcpy(lighting->m_afLODSnowColor, colour, sizeof lighting->m_afLODSnowColor);
    // Tells readers that the two arrays hold real parameters and not their initial zeros.
    lighting->m_bHasLODSnow = true;
  });
}

void QXLightingShaderProperty::SetEmitColor(const float colour[3]) {
  if (!GetFlag(22)) {
    QX_REPORT("Trying to change an external emittance source");
    return;
  }
  // Covers flag 22 being set while no array exists yet. A null colour then leaves the new array
  // black, or an existing one as it was.
  if (m_pfEmitColor == nullptr) m_pfEmitColor = new float[3]{0.0f, 0.0f, 0.0f};
  if (colour != nullptr) std::memcpy(m_pfEmitColor, colour, 3 * sizeof(float));
}

void QXLightingShaderProperty::SetExternalEmitColor(const float* colour) {
  // Must run before flag 22 is cleared, since the flag is what marks the old array as the
  // property's own.
  if (GetFlag(22)) delete[] m_pfEmitColor;
  // Just the pointer is kept, so the colour has to outlive its use here. The const_cast fits the
  // member's type.
  m_pfEmitColor = const_cast<float*>(colour);
  SetFlag(22, false);
}

uint16_t QXLightingShaderProperty::FindOrAddDebugColor(const float colour[3]) {
  std::vector<std::array<float, 3>>& palette = DebugPalette();
  // A linear search with exact float comparison, so nearly equal colours get separate entries.
  // Starting empty, red gets 0, blue gets 1, and red again gets 0.
  for (size_t i = 0; i < palette.size(); ++i) {
    if (palette[i][0] == colour[0] && palette[i][1] == colour[1] && palette[i][2] == colour[2])
      return static_cast<uint16_t>(i);
  }
  palette.push_back({colour[0], colour[1], colour[2]});
  return static_cast<uint16_t>(palette.size() - 1);
}

const float* QXLightingShaderProperty::GetDebugColor(uint16_t index) {
  const std::vector<std::array<float, 3>>& palette = DebugPalette();
  // The pointer leads into the vector's storage and can become invalid when FindOrAddDebugColor
  // appends a colour.
  return index < palette.size() ? palette[index].data() : nullptr;
}

// --- Shader property operations ------------------------------------------------------

bool QXLightingShaderProperty::CanMerge(const QXShaderProperty* other) const {
  // Requires exactly this class, not a derived one; the static_cast below relies on it.
  if (!QXShaderProperty::CanMerge(other) || other->GetRTTI() != &ms_RTTI) return false;
  const auto* lighting = static_cast<const QXLightingShaderProperty*>(other);
  if (m_fEmissiveMultiple != lighting->m_fEmissiveMultiple) return false;
  const float* mine = m_pfEmitColor;
  const float* theirs = lighting->m_pfEmitColor;
  // If either colour is missing, the two match only when both are missing.
  if (mine == nullptr || theirs == nullptr) return mine == theirs;
  // Compares values, not addresses, so an own and an external colour with equal components can
  // match.
  return mine[0] == theirs[0] && mine[1] == theirs[1] && mine[2] == theirs[2];
}

void QXLightingShaderProperty::SetMaterialAlpha(float alpha) {
  if (QXLightingShaderMaterial* material = GetLightingMaterial()) material->m_fMaterialAlpha = alpha;
}

float QXLightingShaderProperty::GetMaterialAlpha() const {
  QXLightingShaderMaterial* material = GetLightingMaterial();
  // Without a lighting material the answer is 1, fully opaque, while SetMaterialAlpha does
  // nothing.
  return material != nullptr ? material->m_fMaterialAlpha : 1.0f;
}

int32_t QXLightingShaderProperty::ForEachTexture(ForEachVisitor& visitor) {
  QXLightingShaderMaterial* material = GetLightingMaterial();
  if (material == nullptr) return 1;
  NiTexture* textures[QXLightingShaderMaterial::kCallerTextures] = {};
  const uint32_t count = material->GetTextures(textures, QXLightingShaderMaterial::kCallerTextures);
  int32_t result = 1;
  // A result of 0 or less from the visitor stops the walk and is returned; with no textures the
  // result stays 1.
  for (uint32_t i = 0; i < count && result > 0; ++i) result = visitor.Visit(textures[i]);
  return result;
}

void QXLightingShaderProperty::ClearRenderPasses() {
  // The loop variable is a reference to the pointer, so FreeRenderPasses receives the address of
  // the member and not of a loop copy.
  for (QXRenderPass*& list : m_apPassLists) FreeRenderPasses(&list);
  if (m_pSinglePass != nullptr) QXRenderPass::Free(m_pSinglePass);
  // Set to null so that the destructor or a second call does not free the pass again.
  m_pSinglePass = nullptr;
  QXShaderProperty::ClearRenderPasses();
}

NiTexture* QXLightingShaderProperty::GetBaseTexture() const {
  QXLightingShaderMaterial* material = GetLightingMaterial();
  // A plain pointer is returned; the material keeps its own reference.
  return material != nullptr ? static_cast<NiTexture*>(material->m_spDiffuseTexture) : nullptr;
}

// The same two flags make GetViewerStrings show the refraction power.
bool QXLightingShaderProperty::IsNonRefractive() const { return !GetFlag(15) && !GetFlag(2); }

void QXLightingShaderProperty::PrecacheTextures() {
  QXLightingShaderMaterial* material = GetLightingMaterial();
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  // Without a renderer there is nothing to hand the textures to, so the call ends quietly.
  if (material == nullptr || renderer == nullptr) return;
  NiTexture* textures[QXLightingShaderMaterial::kCallerTextures] = {};
  const uint32_t count = material->GetTextures(textures, QXLightingShaderMaterial::kCallerTextures);
  for (uint32_t i = 0; i < count && i < QXLightingShaderMaterial::kCallerTextures; ++i) renderer->PrecacheTexture(textures[i]);
}
