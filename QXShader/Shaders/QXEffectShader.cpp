/*
 * Draws effect geometry (particles, glows, soft and projected effects) and the membrane overlays
 * laid over other shaders' geometry. A technique ID is an offset plus a word of feature bits;
 * SetupTechnique stores that word, and the material, geometry and restore steps all branch on it,
 * so they must follow it in that order. Values reach the programs in two ways: staged ones wait
 * for CommitSpans at the end of SetupGeometry, while the SetVertexNow and SetPixelNow helpers
 * write at once. The same bits choose the macros, and the low seven the vertex declaration.
 */
#include "QXShader/Shaders/QXEffectShader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiLight.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"
#include "QXCore/QXAssert.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXFogProperty.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXMembraneRecord.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXVertexShader.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXUtilityShader.h"
#include "QXShader/Shaders/QXShaderStaging.h"
#include "QXShader/Shaders/QXTechniqueNameBuilder.h"

const NiRTTI QXEffectShader::ms_RTTI("QXEffectShader", &QXShader::ms_RTTI);

namespace {

using namespace QXShaderStaging;

QXEffectShader* s_pShader = nullptr;
// The camera's near and far distances of the last SOFT technique (SetupMaterial reads them).
float s_fSoftNear = 0.0f;
// Kept from one technique to the next: a SOFT technique set up without a current camera goes on
// with the last distances found.
float s_fSoftFar = 0.0f;
// The two blood values (nothing changes them).
float s_afBlood[2] = {0.0f, 0.0f};

// The position is the constant's index. This array, kVertexSizes and the VertexConstant enum must
// be changed together, or values land in the wrong constant.
const char* const kVertexConstants[QXEffectShader::kVertexConstantCount] = {
    "WorldViewProj", "World",          "Bones",        "EyePosition", "FogParam",  "FogNearColor",
    "FogFarColor",   "FalloffData",    "TexcoordOffset", "SubTexOffset", "PosAdjust", "MatProj"};
// Registers per constant in the upload block. A size of 0 keeps a constant out of the block: the
// fog values, FalloffData, TexcoordOffset and SubTexOffset are therefore written with
// SetVertexNow. World and MatProj need only 3 registers, as the last row of an affine matrix is
// fixed.
constexpr uint32_t kVertexSizes[QXEffectShader::kVertexConstantCount] = {4, 3, 0, 1, 0, 0, 0, 0, 0, 0, 1, 3};
const char* const kPixelConstants[QXEffectShader::kPixelConstantCount] = {
    "PropertyColor", "AlphaTestRef",  "MembraneRimColor", "MembraneVars",     "PLightPositionX", "PLightPositionY",
    "PLightPositionZ", "PLightingRadiusInverseSquared", "PLightColorR", "PLightColorG", "PLightColorB",
    "DLightColor",   "VPOSOffset",    "CameraData",       "BaseColor",        "BaseColorScale",  "LightingInfluence"};
const char* const kSamplers[QXEffectShader::kSamplerCount] = {"BaseSampler", "NormalSampler", "NoiseSampler",
                                                               "DepthSampler", "GrayscaleSampler"};

// These values are the technique's bits after kFirstTechnique is subtracted, and each bit's
// position is also its place in the macro table of GetMacros. The low seven bits describe the
// vertex layout and double as a declaration index.
enum VertexConstant : uint32_t {
  kWorldViewProj = 0,
  kWorld = 1,
  kEyePosition = 3,
  kFogParam = 4,
  kFogNearColor = 5,
  kFogFarColor = 6,
  kFalloffData = 7,
  kTexcoordOffset = 8,
  kSubTexOffset = 9,
  kPosAdjust = 10,
  kMatProj = 11,
};
enum PixelConstant : uint32_t {
  kPropertyColor = 0,
  kAlphaTestRef = 1,
  kMembraneRimColor = 2,
  kMembraneVars = 3,
  kPLightPositionX = 4,
  kPLightColorR = 8,
  kPLightingRadiusInverseSquared = 7,
  kDLightColor = 11,
  kVPOSOffset = 12,
  kCameraData = 13,
  kBaseColor = 14,
  kBaseColorScale = 15,
  kLightingInfluence = 16,
};
enum Sampler : uint32_t { kBaseSampler = 0, kNormalSampler = 1, kNoiseSampler = 2, kDepthSampler = 3, kGrayscaleSampler = 4 };

enum Bit : uint32_t {
  kVC = 0x1,
  kSkinned = 0x8,
  kNormals = 0x10,
  kTexture = 0x80,
  kIndexedTexture = 0x100,
  kFalloff = 0x200,
  kParticles = 0x2000,
  kStripParticles = 0x4000,
  kBlood = 0x8000,
  kMembrane = 0x10000,
  kLighting = 0x20000,
  kProjectedUV = 0x40000,
  kSoft = 0x80000,
  kGrayscaleToColor = 0x100000,
  kGrayscaleToAlpha = 0x200000,
  kAlphaTest = 0x1000000,
};

// Null while there is no renderer, so each caller has to test the result.
NiDX9RenderState* RenderState() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetRenderState() : nullptr;
}

// Constants outside the upload block go to the device at once.
void SetVertexNow(uint32_t index, const float* values, uint32_t registers) {
  // Writes to whichever program is current at the call, so it must not run before the technique
  // has begun; with no current program the value is dropped. Note that the register count and the
  // values change places in the call.
  if (QXVertexShader* program = QXShader::GetCurrentVertexShader()) program->SetVertexConstant(index, registers, values);
}
void SetPixelNow(uint32_t index, const float* values, uint32_t registers) {
  if (QXPixelShader* program = QXShader::GetCurrentPixelShader()) program->SetPixelConstant(index, registers, values);
}

// A negative stage or a null texture leaves the device untouched, which means that the stage keeps
// what was bound before.
void BindSampler(uint32_t sampler, NiTexture* texture, uint32_t anisotropy, uint32_t clampMode) {
  const int32_t stage = SamplerStage(sampler);
  if (stage < 0 || texture == nullptr) return;
  QXShader::SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), texture, anisotropy, clampMode);
}
void FilterSampler(uint32_t sampler, uint32_t mode) {
  const int32_t stage = SamplerStage(sampler);
  if (stage >= 0) QXShader::SetSamplerFilterMode(static_cast<uint32_t>(stage), mode);
}

// Direct3D 9 takes every render state as a 32-bit word, and for the depth bias it reads that word
// as the bits of a float. A plain conversion would pass 1.0f as 1 instead of 0x3F800000. The copy
// avoids reading the float through a pointer of another type.
uint32_t FloatBits(float value) {
  uint32_t word;
  std::memcpy(&word, &value, 4);
  return word;
}

// Null for a membrane pass over lighting geometry too, since the property is then of another
// class.
QXEffectShaderProperty* EffectProperty(QXRenderPass* pass) {
  return pass != nullptr ? NiDynamicCast<QXEffectShaderProperty>(pass->m_pShaderProperty) : nullptr;
}

}  // namespace

// --- Names, macros, keys ---------------------------------------------------------------

void QXEffectShader::GetTechniqueName(uint32_t bits, char* buffer, size_t size) {
  // Parts are added in table order, not in bit order: I (0x100) comes before Tex (0x80), and Tex
  // before Sk (0x8). Bits 0x2, 0x4, 0x400 and 0x4000000 have no part, so techniques that differ
  // only in those get the same name.
  struct Part {
    uint32_t m_bit;
    const char* m_name;
  };
  // The BLOOD part is the two-character word the effect name table uses.
  static constexpr Part kFirst[] = {{0x1, "Vc"},     {0x100, "I"},     {0x80, "Tex"},     {0x8, "Sk"},
                                    {0x10, "N"},     {0x20, "BT"},     {0x40, "Pt"},      {0x200, "Fo"},
                                    {0x800, "Ab"},   {0x1000, "Mb"},   {0x2000, "Ptcl"},  {0x4000, "Sptcl"},
                                    {0x8000, "血液"}, {0x10000, "Mem"}, {0x20000, "Lit"},  {0x40000, "Projuv"},
                                    {0x80000, "Soft"}};
  static constexpr Part kLast[] = {{0x400000, "Notexa"}, {0x800000, "Mbdecal"}, {0x1000000, "At"}, {0x2000000, "Sky"}};
  QXTechniqueNameBuilder name(buffer, size, "QXEffect");
  for (const Part& part : kFirst) {
    if (bits & part.m_bit) name.Append(part.m_name);
  }
  // The two greyscale bits make one part between them: 0x300000 gives Grayca, not Grayc followed
  // by Graya.
  const bool color = (bits & 0x100000) != 0, alpha = (bits & 0x200000) != 0;
  if (color && alpha) {
    name.Append("Grayca");
  } else if (color) {
    name.Append("Grayc");
  } else if (alpha) {
    name.Append("Graya");
  }
  for (const Part& part : kLast) {
    if (bits & part.m_bit) name.Append(part.m_name);
  }
}

uint32_t QXEffectShader::GetMacros(uint32_t bits, D3DXMACRO* list) {
  if (list == nullptr) return 0;
  // Indexed by bit number, so the null at place 10 must stay: without it every later macro would
  // move to the wrong bit.
  static const char* const kMacros[27] = {
      "VC",        "TEXCOORD",        "TEXCOORD_INDEX", "SKINNED",     "NORMALS",     "BINORMAL_TANGENT",
      "PACKED_TANGENT", "TEXTURE",     "INDEXED_TEXTURE", "FALLOFF",    nullptr,       "ADDBLEND",
      "MULTBLEND", "PARTICLES",       "STRIP_PARTICLES", "BLOOD",      "MEMBRANE",    "LIGHTING",
      "PROJECTED_UV", "SOFT",         "GRAYSCALE_TO_COLOR", "GRAYSCALE_TO_ALPHA", "IGNORE_TEX_ALPHA",
      "MULTBLEND_DECAL", "ALPHA_TEST", "SKY_OBJECT",   "MSN_SPU_SKINNED"};
  uint32_t count = 0;
  // Bits 0x88 give SKINNED and TEXTURE, a count of 2 and the terminator in list[2]. With all bits
  // set there are 26 macros, so the caller's list needs room for 27 entries.
  for (uint32_t bit = 0; bit < 27; ++bit) {
    if ((bits & (1u << bit)) != 0 && kMacros[bit] != nullptr) list[count++] = {kMacros[bit], ""};
  }
  list[count] = {nullptr, nullptr};
  return count;
}

const char* QXEffectShader::GetVertexConstantName(uint32_t index) {
  // An index out of range yields a readable message instead of null, so the result can be used as
  // a string without a test.
  return index < kVertexConstantCount ? kVertexConstants[index]
                                      : "Add-your-constant-to-QXXShaderVertexConstants::GetString()";
}
const char* QXEffectShader::GetPixelConstantName(uint32_t index) {
  return index < kPixelConstantCount ? kPixelConstants[index]
                                     : "Add-your-constant-to-QXXShaderPixelConstants::GetString()";
}
const char* QXEffectShader::GetSamplerName(uint32_t index) {
  return index < kSamplerCount ? kSamplers[index] : "Add-your-constant-to-QXXShaderSamplers::GetString()";
}
uint32_t QXEffectShader::GetVertexConstantSize(uint32_t index) {
  return index < kVertexConstantCount ? kVertexSizes[index] : 0;
}
// Constants up to VPOSOffset (12) take one register each in the upload block. From CameraData (13)
// on the size is 0, and SetupMaterial writes those values with SetPixelNow.
uint32_t QXEffectShader::GetPixelConstantSize(uint32_t index, uint32_t) { return index <= 12 ? 1 : 0; }

// --- Declarations ---------------------------------------------------------------------

std::vector<QXLightingShaderDeclarations::Entry> QXEffectShader::GetDeclarationEntries(uint32_t index) {
  // Each bit of the index adds its vertex elements to the position that all layouts have. Index 11
  // (1 + 2 + 8) gives the position, the two skinning entries, the four-float entry of bit 0x1 and
  // the two-float entry of bit 0x2.
  constexpr uint8_t kFloat1 = 0, kFloat2 = 1, kFloat3 = 2, kFloat4 = 3, kIndices = 4;
  std::vector<QXLightingShaderDeclarations::Entry> entries;
  entries.push_back({0, kFloat3});
  if (index & 0x8) {
    entries.push_back({1, kFloat4});
    entries.push_back({2, kIndices});
  }
  if (index & 0x1) entries.push_back({4, kFloat4});
  if (index & 0x2) entries.push_back({5, kFloat2});
  if (index & 0x4) entries.push_back({6, kFloat1});
  if (index & 0x10) entries.push_back({3, kFloat3});
  if (index & 0x20) {
    // Bit 0x40 counts only together with 0x20: it replaces the two three-float entries by a single
    // four-float one. Alone it adds nothing, so indices 0x00 and 0x40 describe the same layout.
    if (index & 0x40) {
      entries.push_back({14, kFloat4});
    } else {
      entries.push_back({14, kFloat3});
      entries.push_back({13, kFloat3});
    }
  }
  return entries;
}

void QXEffectShader::CreateVertexDeclarations() {
  // The index runs over all layouts, and only empty slots are filled, so a repeated call leaks
  // nothing.
  for (uint32_t i = 0; i < kDeclarationCount; ++i) {
    if (m_apDeclarations[i] == nullptr)
      m_apDeclarations[i] = QXLightingShaderDeclarations::CreateDeclaration(GetDeclarationEntries(i));
  }
}

// Slots are set to null after the release, which lets CreateVertexDeclarations fill them again and
// makes a second release harmless.
void QXEffectShader::ReleaseVertexDeclarations() {
  for (IDirect3DVertexDeclaration9*& declaration : m_apDeclarations) {
    if (declaration != nullptr) declaration->Release();
    declaration = nullptr;
  }
}

IDirect3DVertexDeclaration9* QXEffectShader::GetVertexDeclaration(NiGeometry* geometry, QXShaderProperty* property) {
  if (property == nullptr) return nullptr;
  // A membrane overlay reads another shader's geometry with the declaration of its own technique bits.
  if ((m_uiCurrentBits & kMembrane) != 0 && NiDynamicCast<QXEffectShaderProperty>(property) == nullptr)
    return GetDeclaration(m_uiCurrentBits & 0x7F);
  // Rebuilds the low technique bits from what the property and geometry really have. Each step
  // adds a different power of two, so the sum equals the combined bits: flag 37, a base texture
  // and a skin give 1 + 2 + 8 = 11. The numbers must match the bits read by GetDeclarationEntries.
  uint32_t index = property->GetFlag(37) ? 1 : 0;
  auto* effect = NiDynamicCast<QXEffectShaderProperty>(property);
  const QXEffectShaderMaterial* material = effect != nullptr ? effect->GetEffectMaterial() : nullptr;
  if (material != nullptr && material->m_spBaseTexture != nullptr) index += 2;
  if (QXEffectShaderProperty::GetSubTextureAtlasData(geometry) != nullptr) index += 4;
  if (geometry != nullptr && geometry->GetSkinInstance() != nullptr) index += 8;
  if (property->GetFlag(6)) index += 16;
  return GetDeclaration(index);
}

IDirect3DVertexDeclaration9* QXEffectShader::GetActiveVertexDeclaration() const {
  // Particle techniques store -1, since their vertices follow no declaration of this table; the
  // caller then gets null.
  return m_iCurrentDeclaration >= 0 ? GetDeclaration(static_cast<uint32_t>(m_iCurrentDeclaration)) : nullptr;
}

// --- Life -------------------------------------------------------------------------------

QXEffectShader::QXEffectShader() : QXShader(kShaderType) {
  CreateVertexDeclarations();
  s_pShader = this;
}

QXEffectShader::~QXEffectShader() {
  // Leaves the pointer alone when a shader constructed later has taken it over.
  if (s_pShader == this) s_pShader = nullptr;
  ReleaseVertexDeclarations();
}

QXEffectShader* QXEffectShader::GetShader() { return s_pShader; }

namespace {
// Tells the shared compile code how to turn a key into macros, names and register counts. Both
// program kinds use this one table, so a key is read with the same bit meanings for vertex and
// pixel programs.
const ProgramTables kEffectPrograms = {"Effect",
                                       QXEffectShader::kPackageVersion,
                                       &QXEffectShader::GetMacros,
                                       QXEffectShader::kMaxMacros,
                                       QXEffectShader::kVertexConstantCount,
                                       &QXEffectShader::GetVertexConstantName,
                                       &QXEffectShader::GetVertexConstantSize,
                                       QXEffectShader::kPixelConstantCount,
                                       &QXEffectShader::GetPixelConstantName,
                                       &QXEffectShader::GetPixelConstantSize,
                                       QXEffectShader::kSamplerCount,
                                       &QXEffectShader::GetSamplerName};
}  // namespace

const QXShaderStaging::ProgramTables& QXEffectShader::GetProgramTables() { return kEffectPrograms; }

void QXEffectShader::CreateVertexShader(uint32_t vertexKey) { CompileProgram(*this, true, vertexKey, kEffectPrograms); }

void QXEffectShader::CreatePixelShader(uint32_t pixelKey) { CompileProgram(*this, false, pixelKey, kEffectPrograms); }

// --- Drawing ----------------------------------------------------------------------------

bool QXEffectShader::SetupTechnique(uint32_t techniqueID) {
  const uint32_t bits = techniqueID - kFirstTechnique;
  if (techniqueID < kFirstTechnique || bits > kMaxBits) QX_REPORT("Bad technique id in effect shader.");
  // Must come first: the stage lookups and the immediate constant writes below depend on the
  // programs of this technique. On failure the bits of the previous technique are kept.
  if (!BeginTechnique(GetVertexKey(bits), GetPixelKey(bits))) return false;
  m_uiCurrentBits = bits;
  const bool particles = (bits & (kParticles | kStripParticles)) != 0;
  // The low seven bits index the declaration table directly, for instance 0x93 & 0x7F = 0x13.
  m_iCurrentDeclaration = particles ? -1 : static_cast<int32_t>(bits & 0x7F);
  // Particle geometry builds its vertices as it draws (strip ribbons): the
  // renderer's immediate draw mode lets it, until the technique ends.
  if (NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer(); renderer != nullptr && particles)
    renderer->SetImmediateDrawMode(1);
  // Skinned vertices come in world space: the bones carry the world transform.
  if (bits & kSkinned) StageColumns(kWorldViewProj, ViewProjection(), 4);
  // Fog of the current shadow scene node.
  ShadowSceneNode* node = QXShaderManager::GetShadowSceneNode(0);
  // These constants have size 0 in kVertexSizes and so are written at once. Without a fog property
  // nothing is written, and the programs keep what they had.
  if (QXFogProperty* fog = node != nullptr ? node->GetFogProperty() : nullptr) {
    const NiColor& near = fog->GetFogColor();
    const NiColor& far = fog->GetFarColor();
    const float start = fog->GetStartDistance(), end = fog->GetEndDistance();
    // The free fourth component of the near colour carries the colour range.
    const float nearColour[4] = {near.r, near.g, near.b, QXShaderManager::GetColorRange()};
    const float farColour[4] = {far.r, far.g, far.b, 0.0f};
    // These defaults hold when both distances are zero or equal, where the division below would
    // fail. Otherwise the first two values are the offset and slope of a linear ramp: start 1000
    // and end 5000 give 0.25 and 0.00025, so distance * slope - offset is 0 at the start and 1 at
    // the end.
    float parameters[4] = {5000000.0f, 0.1f, 1.0f, 0.0f};
    if ((start != 0.0f || end != 0.0f) && end != start)
      parameters[0] = start / (end - start), parameters[1] = 1.0f / (end - start),
      parameters[2] = fog->GetFactor(0), parameters[3] = fog->GetFactor(1);
    SetVertexNow(kFogNearColor, nearColour, 1);
    SetVertexNow(kFogFarColor, farColour, 1);
    SetVertexNow(kFogParam, parameters, 1);
  }
  if (bits & kSoft) {
    const NiCamera* camera = QXShaderManager::GetCurrentCamera();
    if (camera != nullptr) {
      s_fSoftNear = camera->GetViewFrustum().m_fNear;
      s_fSoftFar = camera->GetViewFrustum().m_fFar;
    }
    // Near, far minus near, and their product, the terms for turning a depth-buffer value back
    // into a distance. Near 10 and far 1000 give 10, 990 and 10000. The fourth value depends on
    // the material and is filled in by SetupMaterial.
    const float cameraData[4] = {s_fSoftNear, s_fSoftFar - s_fSoftNear, s_fSoftFar * s_fSoftNear, 0.0f};
    StagePixel(kCameraData, cameraData, 1);
    NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
    NiRenderTargetGroup* group = renderer != nullptr ? renderer->GetCurrentRenderTargetGroup() : nullptr;
    // A zero width or height is caught here because the next step divides by both.
    if (group == nullptr || group->GetWidth() == 0 || group->GetHeight() == 0) {
      QX_REPORT("Renderer, vpos adjust : Rendering without a valid render target group.");
    } else {
      // The size of one pixel in texture coordinates: a target of 1280 by 720 gives about 0.00078
      // and 0.00139.
      const float offset[4] = {1.0f / group->GetWidth(), 1.0f / group->GetHeight(), 0.0f, 0.0f};
      StagePixel(kVPOSOffset, offset, 1);
    }
    NiTexture* depth = QXShaderManager::GetDepthTexture();
    // A default texture stands in when there is no depth texture, so the sampler does not keep one
    // from an earlier draw.
    if (depth == nullptr) depth = QXShaderManager::GetDefaultTexture("QXShader_DefGlowMap");
    const int32_t stage = SamplerStage(kDepthSampler);
    if (stage >= 0 && depth != nullptr) {
      SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), depth, 1, 0);
      SetSamplerFilterMode(static_cast<uint32_t>(stage), 0);
    }
  }
  if (bits & kTexture) {
    // Only the filter is set here; the texture itself belongs to the material and is bound in
    // SetupMaterial.
    FilterSampler(kBaseSampler, 6);
  } else if ((bits & kSoft) == 0) {
    // An untextured technique empties the base stage so that no earlier texture stays bound. A
    // SOFT technique is left out of this.
    const int32_t stage = SamplerStage(kBaseSampler);
    if (stage >= 0) SetSamplerTexture(static_cast<uint32_t>(stage), nullptr, 1);
  }
  return true;
}

void QXEffectShader::RestoreTechnique(uint32_t) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  // Decided from the stored bits, not from the argument, so it has to run before another
  // SetupTechnique replaces them. The condition must match the one that switched the mode on.
  if (renderer != nullptr && (m_uiCurrentBits & (kParticles | kStripParticles)) != 0) renderer->SetImmediateDrawMode(0);
  EndTechnique();
}

void QXEffectShader::SetupMaterial(const QXShaderMaterial* material) {
  const uint32_t bits = m_uiCurrentBits;
  if (bits & kMembrane) {
    // A membrane overlays geometry of the lighting shader: without vertex
    // normals its normal map gives the rim its normals. (A lighting material
    // has no noise texture for the alpha test.)
    if ((bits & kNormals) == 0 && material != nullptr && material->GetType() == 2) {
      const auto* lighting = static_cast<const QXLightingShaderMaterial*>(material);
      BindSampler(kNormalSampler, lighting->m_spNormalTexture, 16, 3);
    }
    // A membrane takes its colours and textures from the record in SetupMembrane, so the effect
    // values below are not wanted.
    return;
  }
  // The type test is what makes the static_cast below valid: type 1 is the effect material, type 2
  // the lighting material used above.
  if (material == nullptr || material->GetType() != 1) return;
  const auto* effect = static_cast<const QXEffectShaderMaterial*>(material);
  if (bits & kTexture) {
    BindSampler(kBaseSampler, effect->m_spBaseTexture, 16, effect->m_ucTextureClampMode);
    // The pair of the frame parity: the first pair, or the copy a controller may write for the next frame.
    const bool second = QXShaderManager::GetFrameParity() != 0;
    // Offset in the first two components, scale in the last two. All four come from the same pair,
    // so the controller's writes to the other pair cannot mix into this frame.
    const float texcoord[4] = {second ? effect->m_fCurrentOffsetU : effect->m_fTexCoordOffsetU,
                               second ? effect->m_fCurrentOffsetV : effect->m_fTexCoordOffsetV,
                               second ? effect->m_fCurrentScaleU : effect->m_fTexCoordScaleU,
                               second ? effect->m_fCurrentScaleV : effect->m_fTexCoordScaleV};
    SetVertexNow(kTexcoordOffset, texcoord, 1);
  }
  if (bits & (kGrayscaleToColor | kGrayscaleToAlpha)) {
    BindSampler(kGrayscaleSampler, effect->m_spGrayscaleTexture, 1, 0);
    FilterSampler(kGrayscaleSampler, 1);
  }
  const float scale = effect->m_fBaseColorScale;
  // With the greyscale palette for colour the scale is sent apart and the base colour unscaled, so
  // that the scale does not shift the palette lookup.
  if (bits & kGrayscaleToColor) {
    const float scaleValue[4] = {scale, 0.0f, 0.0f, 0.0f};
    SetPixelNow(kBaseColorScale, scaleValue, 1);
    SetPixelNow(kBaseColor, effect->m_afBaseColor, 1);
  } else {
    // Scales the colour but not the alpha: a scale of 2 turns (0.5, 0.25, 1, 0.8) into (1, 0.5, 2,
    // 0.8).
    const float colour[4] = {effect->m_afBaseColor[0] * scale, effect->m_afBaseColor[1] * scale,
                             effect->m_afBaseColor[2] * scale, effect->m_afBaseColor[3]};
    SetPixelNow(kBaseColor, colour, 1);
  }
  if (bits & kSoft) {
    // A falloff depth of zero becomes 1 for the division only; the unchanged value is still sent
    // below. With near 10, far 1000 and a depth of 100, the fourth component is 10000 / 100 = 100.
    const float depth = effect->m_fSoftFalloffDepth != 0.0f ? effect->m_fSoftFalloffDepth : 1.0f;
    const float cameraData[4] = {s_fSoftNear, s_fSoftFar - s_fSoftNear, s_fSoftFar * s_fSoftNear,
                                 s_fSoftFar * s_fSoftNear / depth};
    SetPixelNow(kCameraData, cameraData, 1);
    // In a SOFT technique this register carries the falloff depth in its fourth component and
    // replaces the fog colour that SetupTechnique wrote, so it has to come later.
    const float farColour[4] = {0.0f, 0.0f, 0.0f, effect->m_fSoftFalloffDepth};
    SetVertexNow(kFogFarColor, farColour, 1);
  }
  if (bits & kFalloff) {
    const float falloff[4] = {effect->m_fFalloffStartAngle, effect->m_fFalloffStopAngle,
                              effect->m_fFalloffStartOpacity, effect->m_fFalloffStopOpacity};
    SetVertexNow(kFalloffData, falloff, 1);
  }
  // The stored byte is mapped from 0..255 to 0..1; 128 becomes about 0.502.
  const float influence[4] = {effect->m_ucLightingInfluence / 255.0f, 0.0f, 0.0f, 0.0f};
  SetPixelNow(kLightingInfluence, influence, 1);
}

void QXEffectShader::SetupGeometry(QXRenderPass* pass) {
  if (pass == nullptr || pass->m_pGeometry == nullptr) return;
  NiGeometry* geometry = pass->m_pGeometry;
  QXEffectShaderProperty* property = EffectProperty(pass);
  const uint32_t bits = m_uiCurrentBits;
  const NiTransform& world = geometry->GetWorldTransform();
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  const Matrix worldMatrix = WorldMatrix(world, offset);
  // For skinned geometry SetupTechnique has already staged the view projection alone; staging the
  // world matrix here would apply the transform twice.
  if ((bits & kSkinned) == 0) StageColumns(kWorldViewProj, worldMatrix * ViewProjection(), 4);
  if (bits & kMembrane) {
    SetupMembrane(pass, worldMatrix);
    // Runs after SetupMembrane, so for a property with flag 45 the depth bias and blending set
    // here replace those of the membrane.
    SetPassStates(pass);
    // The count passed as third entry is an index no constant has, so no vertex constant is
    // singled out, unlike InstanceData in the distant-tree shader.
    const ConstantTables tables = {kVertexConstantCount, &GetVertexConstantSize, kVertexConstantCount,
                                   kPixelConstantCount, &GetPixelConstantSize, true};
    CommitSpans(tables, bits);
    return;
  }
  if (bits & kFalloff) {
    StageColumns(kWorld, worldMatrix, 3);
    // Used when there is no camera; the staged eye then becomes the origin of the offset space.
    NiPoint3 eye = offset;
    if (const NiCamera* camera = QXShaderManager::GetCurrentCamera()) eye = camera->GetWorldLocation();
    // The world matrix is built relative to the camera offset, so the eye has to be moved by the
    // same amount or the view angles would be wrong.
    const float eyePosition[4] = {eye.x - offset.x, eye.y - offset.y, eye.z - offset.z, 1.0f};
    StageVertex(kEyePosition, eyePosition, 1);
  }
  // In this mode the sun and the point lights all get a factor of zero, though their positions are
  // still staged.
  const bool bright = QXShaderManager::GetBrightLight();
  if (bits & kLighting) {
    // The sun's effect-lighting colour, then up to four point lights, one per component.
    float sun[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The first light of the pass is taken as the sun; a pass without lights leaves the colour
    // black.
    QXLight* sunLight = pass->m_ucLightCount > 0 && pass->m_ppLights != nullptr ? pass->m_ppLights[0] : nullptr;
    if (NiLight* kit = sunLight != nullptr ? sunLight->GetLight() : nullptr) {
      const float k = bright ? 0.0f : kit->GetDimmer() * QXShaderManager::GetImageSpaceData().m_afData[6];
      const NiColor& colour = kit->GetEffectLightingColor();
      sun[0] = colour.r * k;
      sun[1] = colour.g * k;
      sun[2] = colour.b * k;
    }
    StagePixel(kDLightColor, sun, 1);
    // Stored by component rather than by light: points[0] holds the x of all four lights,
    // points[4] the red of all four. Slots that are not filled stay zero and so add no colour.
    float points[7][4] = {};
    // One sun and at most four point lights: a pass with eight lights uses numbers 1 to 4 and
    // ignores the rest.
    const uint32_t count = std::min<uint32_t>(pass->m_ucLightCount, 5);
    for (uint32_t j = 1; j < count; ++j) {
      const uint32_t slot = j - 1;
      QXLight* light = pass->m_ppLights[j];
      NiLight* kit = light != nullptr ? light->GetLight() : nullptr;
      if (kit == nullptr) {
        QX_REPORT("If the SSL is non-null, the NiLight should also be non-NULL.");
        continue;
      }
      const float q = bright ? 0.0f : kit->GetDimmer() * light->GetFade();
      const NiColor& diffuse = kit->GetDiffuseColor();
      points[4][slot] = diffuse.r * q;
      points[5][slot] = diffuse.g * q;
      points[6][slot] = diffuse.b * q;
      NiPoint3 position = kit->GetWorldTranslate();
      const int32_t mode = QXShaderManager::GetRenderMode();
      ShadowSceneNode* main = QXShaderManager::GetShadowSceneNode(0);
      // In these two modes the light has to be moved by the scene node's origin offset before it
      // is brought into vertex space.
      if ((mode == 17 || mode == 22) && main != nullptr) position = position + main->GetOriginOffset();
      // The radius is read from the red specular component of the light.
      float radius = kit->GetSpecularColor().r;
      // The light must be in the same space as the vertices. Skinned ones are in world space less
      // the camera offset; others are in model space, where the radius shrinks with the scale:
      // radius 100 at scale 2 becomes 50.
      if (bits & kSkinned) {
        position = position - offset;
      } else {
        position = ToModel(world, position);
        if (world.m_fScale != 0.0f) radius /= world.m_fScale;
      }
      points[0][slot] = position.x;
      points[1][slot] = position.y;
      points[2][slot] = position.z;
      // Storing 1 / (radius * radius) spares the program a division per pixel; radius 50 gives
      // 0.0004. A zero radius stores 0 instead of dividing by zero.
      points[3][slot] = radius != 0.0f ? 1.0f / (radius * radius) : 0.0f;
    }
    // X, Y, Z, inverse squared radius, then R, G, B: the seven constants from PLightPositionX on.
    for (uint32_t c = 0; c < 7; ++c) StagePixel(kPLightPositionX + c, points[c], 1);
  }
  if (bits & kIndexedTexture) SetSubTextureOffsets(geometry);
  // The property colour: the external emittance (white without one) and the property's alpha.
  const float* emittance = property != nullptr ? property->GetExternalEmittance() : nullptr;
  // White with the property's alpha, or fully opaque when the pass has no effect property.
  float propertyColour[4] = {1.0f, 1.0f, 1.0f, property != nullptr ? property->GetAlpha() : 1.0f};
  // Copies just the three colour values, so the alpha set above survives.
  if (emittance != nullptr) std::memcpy(propertyColour, emittance, 3 * sizeof(float));
  if (bits & kBlood) {
    NiAlphaProperty* alpha = pass->GetAlphaProperty();
    // The alpha property's threshold of 0..255 is brought to 0..1; without such a property it is
    // 0.
    const float reference[4] = {alpha != nullptr ? alpha->GetTestRef() / 255.0f : 0.0f, s_afBlood[0], s_afBlood[1],
                                0.0f};
    StagePixel(kAlphaTestRef, reference, 1);
  }
  if (bits & kProjectedUV) {
    auto* multiIndex = NiDynamicCast<QXMultiIndexTriShape>(geometry);
    // Other geometry stores no material projection. It is reported and drawn without a new matrix
    // or noise texture.
    if (multiIndex == nullptr) {
      QX_REPORT("Projected texture coordinates only work with multi-index tri-shape's currently.");
    } else {
      // The noise follows the shape's stored material projection (model space to material space).
      Matrix projection;
      std::memcpy(projection.m, multiIndex->GetMaterialProjection(), sizeof(projection.m));
      StageColumns(kMatProj, projection, 3);
      BindSampler(kNoiseSampler, QXShaderManager::GetDefaultTexture("Data\\Textures\\Effects\\ProjectedNoise.dds"), 2,
                  3);
    }
  }
  if ((pass->m_ucLOD & 0x80) != 0 && property != nullptr && property->GetFadeNode() != nullptr)
    propertyColour[3] *= property->GetFadeNode()->GetLODTransition();
  // Staged only now because the LOD transition above may still lower the alpha of a geometry that
  // is fading.
  StagePixel(kPropertyColor, propertyColour, 1);
  SetPassStates(pass);
  const ConstantTables tables = {kVertexConstantCount, &GetVertexConstantSize, kVertexConstantCount,
                                 kPixelConstantCount, &GetPixelConstantSize, true};
  // Sends everything staged since SetupTechnique, so each staged value has to be set above this
  // line.
  CommitSpans(tables, bits);
}

void QXEffectShader::RestoreGeometry(QXRenderPass* pass) {
  // The flags of the pass's property, an effect property's or (under a membrane) a lighting property's.
  QXShaderProperty* property = pass != nullptr ? pass->m_pShaderProperty : nullptr;
  NiDX9RenderState* state = RenderState();
  if (property == nullptr || state == nullptr) return;
  // Undoes SetPassStates and tests the same flags of the same property; a state added there needs
  // its counterpart here, or it leaks into later draws.
  if (!property->GetFlag(32)) state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  if (!property->GetFlag(31)) state->SetRenderState(D3DRS_ZENABLE, 1);
  // 3 is the Direct3D value for solid fill; SetPassStates uses 2, wireframe.
  if (property->GetFlag(48)) state->SetRenderState(D3DRS_FILLMODE, 3);
  // Resets the blending, depth bias and depth writes that SetupMembrane switched, which do not
  // depend on the property's flags.
  if (m_uiCurrentBits & kMembrane) {
    state->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    state->SetRenderState(D3DRS_DEPTHBIAS, 0);
    state->SetRenderState(D3DRS_ZWRITEENABLE, 1);
  }
  if (property->GetFlag(45)) {
    state->SetRenderState(D3DRS_DEPTHBIAS, 0);
    state->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
  }
}

void QXEffectShader::SetPassStates(QXRenderPass* pass) {
  QXShaderProperty* property = pass->m_pShaderProperty;
  NiDX9RenderState* state = RenderState();
  if (state == nullptr || property == nullptr) return;
  // Flags 32 and 31 allow depth writes and the depth test, so the states are changed only when a
  // flag is missing; the defaults are taken to be on.
  if (!property->GetFlag(32)) state->SetRenderState(D3DRS_ZWRITEENABLE, 0);
  if (!property->GetFlag(31)) state->SetRenderState(D3DRS_ZENABLE, 0);
  if (property->GetFlag(48)) state->SetRenderState(D3DRS_FILLMODE, 2);
  if (property->GetFlag(45)) {
    // A fifth of the bias that a membrane gets. The product is passed as raw float bits, which is
    // how this state is read.
    state->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(QXShaderManager::GetDepthBiasConstant() * 0.2f));
    SetupAlphaBlending(pass->GetAlphaProperty(), property);
  }
}

void QXEffectShader::SetupMembrane(QXRenderPass* pass, const QXShaderStaging::Matrix& worldMatrix) {
  QXShaderProperty* property = pass->m_pShaderProperty;
  const QXMembraneRecord* membrane = property != nullptr ? property->GetMembraneRecord() : nullptr;
  // Without a record nothing is staged or changed here, and the caller still goes on to the pass
  // states and the commit.
  if (membrane == nullptr) return;
  const uint32_t bits = m_uiCurrentBits;
  const NiTransform& world = pass->m_pGeometry->GetWorldTransform();
  const NiPoint3 offset = NiDX9Renderer::GetCameraOffset();
  // The fill colour; the greyscale palette takes the colour scale apart.
  const float scale = membrane->m_fColorScale;
  // Same split as in SetupMaterial: with the palette the colour goes out unscaled and the scale
  // separately.
  if (bits & kGrayscaleToColor) {
    StagePixel(kPropertyColor, membrane->m_afFillColor, 1);
    const float scaleValue[4] = {scale, 0.0f, 0.0f, 0.0f};
    SetPixelNow(kBaseColorScale, scaleValue, 1);
  } else {
    // Here the alpha is scaled too, unlike the base colour in SetupMaterial: an alpha of 0.5 at
    // scale 2 is sent as 1.
    const float fill[4] = {membrane->m_afFillColor[0] * scale, membrane->m_afFillColor[1] * scale,
                           membrane->m_afFillColor[2] * scale, membrane->m_afFillColor[3] * scale};
    StagePixel(kPropertyColor, fill, 1);
  }
  // The rim, the world matrix, the texture scroll and the eye (in the vertices' space).
  StagePixel(kMembraneRimColor, membrane->m_afRimColor, 1);
  const float vars[4] = {membrane->m_fMembraneValue, 0.0f, 0.0f, 0.0f};
  StagePixel(kMembraneVars, vars, 1);
  StageColumns(kWorld, worldMatrix, 3);
  SetVertexNow(kTexcoordOffset, membrane->m_afTexcoordOffset, 1);
  NiPoint3 eye = offset;
  if (const NiCamera* camera = QXShaderManager::GetCurrentCamera()) eye = camera->GetWorldLocation();
  // Skinned vertices come in world space relative to the camera offset, the others in model space.
  eye = (bits & kSkinned) ? eye - offset : ToModel(world, eye);
  // The eye is already in the vertices' space, so it can be compared with a vertex position
  // directly.
  const float eyePosition[4] = {eye.x, eye.y, eye.z, 1.0f};
  StageVertex(kEyePosition, eyePosition, 1);
  // The camera offset, with the bottom and height of the fade node's bound.
  float adjust[4] = {offset.x, offset.y, offset.z, 0.0f};
  if (const QXFadeNode* fade = property->GetFadeNode()) {
    const NiBound& bound = fade->GetWorldBound();
    // Replaces the x and y of the offset: a bound centred at height 100 with radius 30 gives a
    // bottom of 70 and a height of 60. The third component stays the camera offset's z in either
    // case.
    adjust[0] = bound.GetCenter().z - bound.GetRadius();
    adjust[1] = 2.0f * bound.GetRadius();
  }
  // Render mode 22 gets neither the bound nor the offset in the first two components, so this test
  // has to follow the block above.
  if (QXShaderManager::GetRenderMode() == 22) adjust[0] = adjust[1] = 0.0f;
  StageVertex(kPosAdjust, adjust, 1);
  // The fill texture (wrapped) and the greyscale palette.
  BindSampler(kBaseSampler, membrane->m_spFillTexture, 16, 3);
  if (bits & (kGrayscaleToColor | kGrayscaleToAlpha)) {
    BindSampler(kGrayscaleSampler, membrane->m_spGrayscaleTexture, 1, 0);
    FilterSampler(kGrayscaleSampler, 1);
  }
  // The alpha test of the geometry's alpha property.
  if (bits & kAlphaTest) {
    NiAlphaProperty* alpha = pass->GetAlphaProperty();
    // The threshold goes through the utility shader's helper instead of a plain division by 255; a
    // missing alpha property counts as 0.
    const float reference[4] = {
        QXUtilityShader::ComputeAlphaTestRef(-1, false, alpha != nullptr ? alpha->GetTestRef() : 0), 0.0f, 0.0f, 0.0f};
    StagePixel(kAlphaTestRef, reference, 1);
  }
  // Blended by the record's functions over the model, without depth writes.
  if (NiDX9RenderState* state = RenderState()) {
    // Set directly on the device state, not staged, so RestoreGeometry has to put back the
    // blending, bias and depth writes after the draw.
    state->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
    state->SetRenderState(D3DRS_SRCBLEND, GetBlendFactor(static_cast<uint32_t>(membrane->m_iSourceBlend)));
    state->SetRenderState(D3DRS_DESTBLEND, GetBlendFactor(static_cast<uint32_t>(membrane->m_iDestinationBlend)));
    // The bias separates the overlay from the model's own surface, which lies at the same depth
    // and would otherwise flicker through it.
    state->SetRenderState(D3DRS_DEPTHBIAS, FloatBits(QXShaderManager::GetDepthBiasConstant()));
    state->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    state->SetRenderState(D3DRS_ZWRITEENABLE, 0);
    state->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
  }
}

void QXEffectShader::SetSubTextureOffsets(NiGeometry* geometry) {
  NiParticlesData* data = QXEffectShaderProperty::GetSubTextureAtlasData(geometry);
  // Geometry without atlas data keeps the register contents as they were.
  if (data == nullptr) return;
  // One register per entry; the programs keep room for kMaxSubTextureOffsets.
  const uint32_t count = std::min<uint32_t>(data->GetSubTextureOffsetCount(), kMaxSubTextureOffsets);
  // Flattens the entries into one run of floats, four per register, so that a single call can
  // upload them: 16 entries make 64 floats.
  std::vector<float> registers;
  registers.reserve(size_t(count) * 4);
  const NiSubTextureOffset* offsets = data->GetSubTextureOffsets();
  for (uint32_t i = 0; i < count; ++i)
    registers.insert(registers.end(),
                     {offsets[i].m_fOffsetU, offsets[i].m_fOffsetV, offsets[i].m_fScaleU, offsets[i].m_fScaleV});
  // Written at once because SubTexOffset has size 0 in kVertexSizes; only the registers in use are
  // sent, not the whole room.
  SetVertexNow(kSubTexOffset, registers.data(), count);
}
