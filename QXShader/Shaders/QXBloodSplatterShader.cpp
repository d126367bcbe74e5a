/*
 * Draws blood over the frame with two blended techniques, a multiplied splatter and an added
 * flare. A draw goes through SetupTechnique, which sets the blending and notes the local
 * technique, then SetupGeometry for each pass, which uses that note to choose the opacity and
 * textures, and last RestoreTechnique, which resets the states. The light location, control value,
 * flare multiplier and fallback flare texture are shared by the whole process and read as drawing
 * goes on, so a new control value or multiplier shows from the next pass set up. Both kinds of
 * program are compiled from one table built on the name and size functions.
 */
#include "QXShader/Shaders/QXBloodSplatterShader.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/QXAssert.h"
#include "QXShader/ImageSpaceEffectHDR.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/Shaders/QXBloodSplatterShaderProperty.h"
#include "QXShader/Shaders/QXKitDeclaration.h"

const NiRTTI QXBloodSplatterShader::ms_RTTI("QXBloodSplatterShader", &QXShader::ms_RTTI);

namespace {

using namespace QXShaderStaging;

// Not counted: the constructor sets it and the same object's destructor clears it.
QXBloodSplatterShader* s_pShader = nullptr;
NiPointer<NiTexture> s_spFlareTexture;
// Zeros until the constructor fills in the real location.
float s_afLightLocation[4] = {0.0f, 0.0f, 0.0f, 0.0f};
float s_fControlValue = 0.0f;
// At its starting value of 0 the flare's alpha comes out as 0, so it must be set before the flare
// can have any opacity.
float s_fFlareAlphaMultiplier = 0.0f;

// These numbers also index the vertex constant name and size tables, so the orders must stay the
// same.
enum VertexConstant : uint32_t { kWorldViewProj = 0, kLightLoc = 1, kCtrl = 2 };
constexpr uint32_t kAlpha = 0;
// The order must match the names in GetSamplerName.
enum Sampler : uint32_t { kBloodColor = 0, kBloodAlpha = 1, kFlareColor = 2, kFlareHDR = 3 };

NiDX9RenderState* RenderState() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  // Null when there is no renderer, so callers test the result before setting states.
  return renderer != nullptr ? renderer->GetRenderState() : nullptr;
}

// Clamp/clamp, filter mode 1 (linear), anisotropy 1.
void BindClamped(uint32_t sampler, NiTexture* texture) {
  const int32_t stage = SamplerStage(sampler);
  // Must come before the casts, which would turn a negative stage into a huge index.
  if (stage < 0) return;
  QXShader::SetSamplerTextureAndClampMode(static_cast<uint32_t>(stage), texture, 1, 0);
  QXShader::SetSamplerFilterMode(static_cast<uint32_t>(stage), 1);
}

const ProgramTables kBloodSplatterPrograms = {"BloodSplatter",
                                              QXBloodSplatterShader::kPackageVersion,
                                              &QXBloodSplatterShader::GetMacros,
                                              1,
                                              QXBloodSplatterShader::kVertexConstantCount,
                                              &QXBloodSplatterShader::GetVertexConstantName,
                                              &QXBloodSplatterShader::GetVertexConstantSize,
                                              QXBloodSplatterShader::kPixelConstantCount,
                                              &QXBloodSplatterShader::GetPixelConstantName,
                                              &QXBloodSplatterShader::GetPixelConstantSize,
                                              QXBloodSplatterShader::kSamplerCount,
                                              &QXBloodSplatterShader::GetSamplerName};

}  // namespace

// --- Names ------------------------------------------------------------------------------

const char* QXBloodSplatterShader::GetTechniqueName(uint32_t local) {
  static const char* const kNames[2] = {"Splatter", "Flare"};
  // Numbers out of range get a text and not null, so the result can be printed as it is.
  return local < 2 ? kNames[local] : "Add-your-constant-to-QXLightingShaderTechniques::GetString()";
}
const char* QXBloodSplatterShader::GetVertexConstantName(uint32_t index) {
  static const char* const kNames[kVertexConstantCount] = {"WorldViewProj", "LightLoc", "Ctrl"};
  return index < kVertexConstantCount ? kNames[index]
                                      : "Add-your-constant-to-QXLightingShaderVertexConstants::GetString()";
}
const char* QXBloodSplatterShader::GetPixelConstantName(uint32_t index) {
  return index == kAlpha ? "Alpha" : "Add-your-constant-to-QXLightingShaderPixelConstants::GetString()";
}
const char* QXBloodSplatterShader::GetSamplerName(uint32_t index) {
  static const char* const kNames[kSamplerCount] = {"BloodColor", "BloodAlpha", "FlareColor", "FlareHDR"};
  return index < kSamplerCount ? kNames[index] : "Add-your-constant-to-QXLightingShaderSamplers::GetString()";
}
uint32_t QXBloodSplatterShader::GetVertexConstantSize(uint32_t index) {
  // Sizes in four-float registers: four for the matrix, matching the 4 that SetupGeometry stages
  // for it, and one for each vector.
  static constexpr uint32_t kSizes[kVertexConstantCount] = {4, 1, 1};
  return index < kVertexConstantCount ? kSizes[index] : 0;
}
uint32_t QXBloodSplatterShader::GetPixelConstantSize(uint32_t index, uint32_t) { return index == kAlpha ? 1 : 0; }
uint32_t QXBloodSplatterShader::GetMacros(uint32_t, D3DXMACRO* list) {
  // The null pair is what ends a D3DX macro list. A list passed in needs room for this one entry,
  // which the returned count of 0 leaves out.
  if (list != nullptr) list[0] = {nullptr, nullptr};
  return 0;
}

const QXShaderStaging::ProgramTables& QXBloodSplatterShader::GetProgramTables() { return kBloodSplatterPrograms; }

NiTexture* QXBloodSplatterShader::GetFlareTexture() { return s_spFlareTexture; }
const float* QXBloodSplatterShader::GetLightLocation() { return s_afLightLocation; }
float QXBloodSplatterShader::GetControlValue() { return s_fControlValue; }
float QXBloodSplatterShader::GetFlareAlphaMultiplier() { return s_fFlareAlphaMultiplier; }
void QXBloodSplatterShader::SetControlValue(float value) { s_fControlValue = value; }
void QXBloodSplatterShader::SetFlareAlphaMultiplier(float multiplier) { s_fFlareAlphaMultiplier = multiplier; }

// --- Life -------------------------------------------------------------------------------

QXBloodSplatterShader::QXBloodSplatterShader() : QXShader(kShaderType) {
  const float location[4] = {0.9f, 0.9f, 0.0f, 0.1f};
  for (int i = 0; i < 4; ++i) s_afLightLocation[i] = location[i];
  QXShaderManager::GetTexture(kFlareTexturePath, true, s_spFlareTexture, false, 0);
  // A missing texture is reported but does not stop construction; GetFlareTexture then answers
  // null.
  if (s_spFlareTexture == nullptr)
    QXShaderManager::ReportError("QXBloodSplatterShader: Unable to load Textures\\Blood\\FXBloodFlare.dds");
  // Kit types 1 and 2 are FLOAT2 and FLOAT3.
  m_pDeclaration = CreateKitDeclaration({{0, 2}, {5, 1}});
  // A second pointer to the same declaration without a reference of its own, so the destructor
  // releases only m_pDeclaration.
  m_pCurrentDeclaration = m_pDeclaration;
  s_pShader = this;
}

QXBloodSplatterShader::~QXBloodSplatterShader() {
  // Cleared only if it still points here, so destroying an older object leaves a newer one
  // registered.
  if (s_pShader == this) s_pShader = nullptr;
  // A static pointer would otherwise keep its reference until the process ends.
  s_spFlareTexture = nullptr;
  ClearShaders(true);
  if (m_pDeclaration != nullptr) m_pDeclaration->Release();
}

QXBloodSplatterShader* QXBloodSplatterShader::GetShader() { return s_pShader; }

void QXBloodSplatterShader::CreateVertexShader(uint32_t local) {
  // The flag tells the program kinds apart: true here for vertex, false below for pixel.
  CompileProgram(*this, true, local, kBloodSplatterPrograms, GetTechniqueName(local));
}

void QXBloodSplatterShader::CreatePixelShader(uint32_t local) {
  CompileProgram(*this, false, local, kBloodSplatterPrograms, GetTechniqueName(local));
}

// --- Drawing ----------------------------------------------------------------------------

bool QXBloodSplatterShader::SetupTechnique(uint32_t techniqueID) {
  uint32_t local = kSplatter;
  if (techniqueID == kTechniqueFlare) {
    local = kFlare;
  } else if (techniqueID != kTechniqueSplatter) {
    QX_REPORT("QXBloodSplatterShader: bad technique ID");
  }
  // On failure this leaves before a render state or m_uiCurrentLocal has changed.
  if (!BeginTechnique(local, local)) return false;
  m_pCurrentDeclaration = m_pDeclaration;
  NiDX9RenderState* state = RenderState();
  if (local == kFlare) {
    // The frame's adapted luminance when the HDR effect holds one, else the flare texture.
    NiTexture* hdr = ImageSpaceEffectHDR::GetAdaptedLuminance().GetTexture();
    // The HDR sampler depends on the frame and not on the geometry, so it is bound once here and
    // SetupGeometry leaves it alone.
    BindClamped(kFlareHDR, hdr != nullptr ? hdr : static_cast<NiTexture*>(s_spFlareTexture));
  }
  if (state != nullptr) {
    // With depth testing and writing off, the blood covers whatever is already drawn and leaves
    // the depth buffer as it was.
    state->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    state->SetRenderState(D3DRS_ZENABLE, FALSE);
    state->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Splatter: destination times source colour (kit functions 1 and 2); flare: added (0 and 0).
    state->SetRenderState(D3DRS_SRCBLEND, local == kFlare ? D3DBLEND_ONE : D3DBLEND_ZERO);
    state->SetRenderState(D3DRS_DESTBLEND, local == kFlare ? D3DBLEND_ONE : D3DBLEND_SRCCOLOR);
  }
  // SetupGeometry goes by this value, so it has to be set before a pass is set up.
  m_uiCurrentLocal = local;
  return true;
}

void QXBloodSplatterShader::RestoreTechnique(uint32_t) {
  // Sets fixed values, not those in force before SetupTechnique. Without this, later draws that do
  // not set these states themselves would still blend and ignore depth.
  if (NiDX9RenderState* state = RenderState()) {
    state->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    state->SetRenderState(D3DRS_ZENABLE, TRUE);
    state->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    state->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
    state->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ZERO);
  }
  // Runs even when there is no render state, to close what BeginTechnique opened.
  EndTechnique();
}

void QXBloodSplatterShader::SetupGeometry(QXRenderPass* pass) {
  if (pass == nullptr || pass->m_pGeometry == nullptr) return;
  auto* property = NiDynamicCast<QXBloodSplatterShaderProperty>(pass->m_pShaderProperty);
  // A pass with another kind of property is left alone: nothing is staged, committed or bound for
  // it.
  if (property == nullptr) return;
  // The transform.
  StageColumns(kWorldViewProj,
               WorldMatrix(pass->m_pGeometry->GetWorldTransform(), NiDX9Renderer::GetCameraOffset()) * ViewProjection(), 4);
  // The opacity: the property's alpha times its source's value (the flare's times the multiplier).
  const float* source = property->GetAlphaSource();
  // A missing source is reported and then counts as 0, which makes the opacity 0.
  if (source == nullptr) QX_REPORT("QXBloodSplatterShaderProperty::GetAlpha() is missing an alpha source.");
  // A property alpha of 0.5 and a source value of 0.8 give 0.4; for the flare, a multiplier of 0.5
  // brings that to 0.2.
  float alpha = property->GetAlpha() * (source != nullptr ? *source : 0.0f);
  if (m_uiCurrentLocal == kFlare) alpha *= s_fFlareAlphaMultiplier;
  // Constants, 4. the upload.
  const float alphaValue[4] = {alpha, 0.0f, 0.0f, 0.0f};
  // A constant register is four floats wide, so a single value travels in the first and the rest
  // are zero.
  const float control[4] = {s_fControlValue, 0.0f, 0.0f, 0.0f};
  StagePixel(kAlpha, alphaValue, 1);
  StageVertex(kCtrl, control, 1);
  StageVertex(kLightLoc, s_afLightLocation, 1);
  const ConstantTables tables = {kVertexConstantCount, &GetVertexConstantSize, kVertexConstantCount,
                                 kPixelConstantCount, &GetPixelConstantSize, true};
  // Has to follow the staging calls above, since it commits what they staged for the current
  // technique.
  CommitSpans(tables, m_uiCurrentLocal);
  // Textures.
  if (m_uiCurrentLocal == kFlare) {
    // The flare needs only its own colour texture here.
    BindClamped(kFlareColor, property->GetFlareTexture());
    return;
  }
  // A missing texture is reported, but both samplers are still set, with null for the one that is
  // absent.
  if (property->GetSplatterColorTexture() == nullptr || property->GetSplatterAlphaTexture() == nullptr)
    QX_REPORT("Missing texture");
  BindClamped(kBloodColor, property->GetSplatterColorTexture());
  BindClamped(kBloodAlpha, property->GetSplatterAlphaTexture());
}
