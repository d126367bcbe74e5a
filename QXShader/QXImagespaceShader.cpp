/*
 * Draws full-screen passes with one vertex and one pixel program taken from a package. The
 * constructor copies the description's name lists and reads the programs; Render then publishes
 * the parameter block, opens the output's target group, sets the scissor and hands a stack-built
 * pass to the batch renderer. The technique and geometry overrides supply render states, constants
 * matched by list position, and input textures. The package and the current block are file-wide
 * pointers shared by all the shaders, so the package has to be set before a shader is made, and
 * one Render must not run inside another.
 */
#include "QXShader/QXImagespaceShader.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DShader9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXCore/QXAssert.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/ImageSpaceShaderParam.h"
#include "QXShader/ImageSpaceTexture.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXPixelShader.h"
#include "QXShader/QXRenderPass.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXRenderTargetStack.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderPackageFile.h"
#include "QXShader/QXShaderPackageManager.h"
#include "QXShader/QXVertexShader.h"

const NiRTTI QXImagespaceShader::ms_RTTI("QXImagespaceShader", &QXShader::ms_RTTI);

namespace {

constexpr const char* kSource = "QXShader\\QXImagespaceShader";

QXFile* s_pPackage = nullptr;
// Carries Render's block to SetupGeometry, which has no argument for it. Render nulls it at its
// end, so a nested Render would take the block away from the outer one.
ImageSpaceShaderParam* s_pCurrentParams = nullptr;

void SetState(D3DRENDERSTATETYPE state, uint32_t value) { QXImagespaceShader::SetRenderState(state, value); }

// The states of the scene drawn before a pass that would cut its quad; a
// pass draws with the second value and puts the first back. (The scissor
// test is the pass's own: Render sets it from the manager's scissor.)
constexpr D3DRENDERSTATETYPE kSceneStates[] = {D3DRS_CULLMODE, D3DRS_ALPHABLENDENABLE};
// Matched by index with kSceneStates. A new state needs an entry in both arrays and a higher
// kSceneStateCount; SetupTechnique's static_assert checks this.
constexpr uint32_t kPassValues[] = {D3DCULL_NONE, FALSE};

uint32_t GetState(D3DRENDERSTATETYPE state, uint32_t fallback) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr && renderer->GetRenderState() != nullptr ? renderer->GetRenderState()->GetRenderState(state)
                                                                      : fallback;
}

// The size of the group a pass without an output draws into.
void CurrentGroupSize(uint32_t* width, uint32_t* height) {
  *width = *height = 0;
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (renderer == nullptr) return;
  NiRenderTargetGroup* group = renderer->GetCurrentRenderTargetGroup();
  if (group == nullptr) group = renderer->GetDefaultRenderTargetGroup();
  if (group == nullptr) return;
  *width = group->GetWidth();
  *height = group->GetHeight();
}

// Packs RGBA floats with alpha in the top byte, then red, green and blue. Channels are clamped to
// 0..1 and rounded: {1, 0.5, 0, 1} becomes 0xFFFF8000.
uint32_t ToColour(const float rgba[4]) {
  auto byte = [](float value) {
    value = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
    return static_cast<uint32_t>(value * 255.0f + 0.5f);
  };
  return (byte(rgba[3]) << 24) | (byte(rgba[0]) << 16) | (byte(rgba[1]) << 8) | byte(rgba[2]);
}

}  // namespace

QXImagespaceShader::QXImagespaceShader(const Description& description) : QXShader(kShaderType) {
  SetTextureCount(description.m_uiTextureCount);
  // The three char pointers are kept, not copied, so their strings must outlive the shader; the
  // name lists and macros are copies.
  m_pcClassName = description.m_pcClassName;
  m_pcFxFile = description.m_pcFxFile;
  m_pcTechniqueName = description.m_pcTechnique;
  m_kVertexConstantNames.reserve(description.m_kVertexConstants.size() + 1);
  // Takes index 0, so the description's first vertex name gets index 1 but is filled from the
  // block's constant 0. SetupGeometry relies on this shift.
  m_kVertexConstantNames.push_back("GeometryOffset");
  for (const std::string& name : description.m_kVertexConstants) m_kVertexConstantNames.push_back(name);
  m_kPixelConstantNames = description.m_kPixelConstants;
  m_kSamplerNames = description.m_kSamplers;
  m_kMacros = description.m_kMacros;
  // The manager's table holds the shader; the batch renderer's draw state
  // also counts it while a pass is drawn, so the table's hold is a reference.
  IncRefCount();
  // Comes last because it compares the programs it reads with m_pcTechniqueName.
  LoadShaders();
}

QXImagespaceShader::~QXImagespaceShader() { Shutdown(); }

bool QXImagespaceShader::SetupTechnique(uint32_t) {
  // Failure returns before any of the states below is touched, so a skipped pass leaves nothing to
  // restore.
  if (!BeginTechnique(0, 0)) {
    if (!m_bReportedMissing) {
      char message[256];
      std::snprintf(message, sizeof(message), "%s has no programs; its image space passes are skipped.",
                    m_pcClassName);
      QXShaderManager::ReportError(message);
      m_bReportedMissing = true;
    }
    return false;
  }
  SetState(D3DRS_COLORWRITEENABLE, 15);
  SetState(D3DRS_ALPHATESTENABLE, 0);
  SetState(D3DRS_ZENABLE, 0);
  SetState(D3DRS_ZWRITEENABLE, 0);
  static_assert(std::size(kSceneStates) == kSceneStateCount && std::size(kPassValues) == kSceneStateCount);
  for (uint32_t i = 0; i < kSceneStateCount; ++i) {
    // The scene's value has to be read before the next line overwrites it, or RestoreTechnique
    // would put back the pass's own value.
    m_auiSceneStates[i] = GetState(kSceneStates[i], kPassValues[i]);
    SetState(kSceneStates[i], kPassValues[i]);
  }
  return true;
}

// Needs an earlier SetupTechnique that returned true, since m_auiSceneStates is filled there. Four
// states go to fixed values whatever they were before: colour writes without alpha (7 = 1 + 2 +
// 4), alpha test off, depth test and depth writes on. Culling and blending get their saved values
// back.
void QXImagespaceShader::RestoreTechnique(uint32_t) {
  SetState(D3DRS_COLORWRITEENABLE, 7);
  SetState(D3DRS_ALPHATESTENABLE, 0);
  SetState(D3DRS_ZENABLE, 1);
  SetState(D3DRS_ZWRITEENABLE, 1);
  for (uint32_t i = 0; i < kSceneStateCount; ++i) SetState(kSceneStates[i], m_auiSceneStates[i]);
  EndTechnique();
}

void QXImagespaceShader::SetupMaterial(const QXShaderMaterial*) {}
void QXImagespaceShader::RestoreMaterial(const QXShaderMaterial*) {}

void QXImagespaceShader::SetupGeometry(QXRenderPass*) {
  QXVertexShader* vertex = GetCurrentVertexShader();
  QXPixelShader* pixel = GetCurrentPixelShader();
  if (vertex == nullptr || pixel == nullptr) return;
  // Half a texel of the output, so that texels map onto pixels.
  uint32_t width = 0, height = 0;
  ImageSpaceTexture* output = GetTexture(0);
  if (output != nullptr && output->GetRenderTarget() != nullptr && output->GetRenderTarget()->GetCurrentBuffer()) {
    width = output->GetRenderTarget()->GetCurrentBuffer()->GetWidth();
    height = output->GetRenderTarget()->GetCurrentBuffer()->GetHeight();
  } else {
    CurrentGroupSize(&width, &height);
  }
  // Direct3D 9 puts pixel centres half a pixel away from texel centres. For a 1280 x 720 output ox
  // is 0.5 / 1280 = 0.00039 and oy is 0.5 / 720 = 0.00069; a size of 0 gives no shift instead of a
  // division by zero.
  const float ox = width > 0 ? 0.5f / static_cast<float>(width) : 0.0f;
  const float oy = height > 0 ? 0.5f / static_cast<float>(height) : 0.0f;
  const float offset[4] = {ox, oy, ox, oy};
  float* vertexStaging = GetVertexStaging();
  float* pixelStaging = GetPixelStaging();
  // Copies one four-float constant to the register the program gave that name. Slots count floats:
  // slot 20 is register 5 and fills staging floats 20 to 23. Absent names and registers past the
  // staging area are skipped.
  auto putVertex = [&](uint32_t index, const float* value) {
    if (index >= QXVertexShader::kConstantCount) return;
    const uint16_t slot = vertex->m_ausConstants[index];
    if (slot == QXVertexShader::kAbsentConstant || (slot >> 2) >= kVertexStagingRegisters) return;
    std::memcpy(vertexStaging + (slot >> 2) * 4, value, 4 * sizeof(float));
  };
  putVertex(0, offset);
  // The block's constants; a block holding fewer than the names is read only as far as it goes.
  const ImageSpaceShaderParam* block = s_pCurrentParams != nullptr ? s_pCurrentParams : GetDefaultParams();
  for (uint32_t i = 1; i < m_kVertexConstantNames.size(); ++i) {
    // Name 1 reads block floats 0 to 3, name 2 floats 4 to 7. Once the count is reached all later
    // names are past it too, so the loop ends and their registers keep what staging held.
    if (static_cast<int32_t>(i - 1) >= block->vertexConstantCount) break;
    putVertex(i, block->vertexConstants + (i - 1) * 4);
  }
  // No shift here: pixel name i reads the block's constant i. An absent name skips only itself,
  // because later names may still be in the program.
  for (uint32_t i = 0; i < m_kPixelConstantNames.size() && i < QXPixelShader::kConstantCount; ++i) {
    if (static_cast<int32_t>(i) >= block->pixelConstantCount) break;
    const uint16_t slot = pixel->m_ausConstants[i];
    if (slot == QXPixelShader::kAbsentConstant || (slot >> 2) >= kPixelStagingRegisters) continue;
    std::memcpy(pixelStaging + (slot >> 2) * 4, block->pixelConstants + i * 4, 4 * sizeof(float));
  }
  // Upload.
  CommitConstants();
  // Sampler i reads texture i + 1; an empty texture leaves its sampler unbound.
  for (uint32_t i = 0; i < m_kSamplerNames.size() && i < QXPixelShader::kSamplerCount; ++i) {
    ImageSpaceTexture* texture = GetTexture(i + 1);
    const uint8_t stage = pixel->m_aucSamplers[i];
    if (texture == nullptr || texture->IsEmpty() || stage == QXPixelShader::kAbsentSampler) continue;
    texture->Bind(stage);
  }
}

void QXImagespaceShader::RestoreGeometry(QXRenderPass*) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  if (device == nullptr) return;
  // Direct3D 9 does not allow a texture to be sampled and drawn into at once, and one pass's input
  // may be a later pass's output.
  for (uint32_t stage = 0; stage < m_kSamplerNames.size(); ++stage) device->SetTexture(stage, nullptr);
}

IDirect3DVertexDeclaration9* QXImagespaceShader::GetVertexDeclaration(NiGeometry*, QXShaderProperty*) {
  return m_pDeclaration;
}

void QXImagespaceShader::CreateVertexShader(uint32_t) {}
void QXImagespaceShader::CreatePixelShader(uint32_t) {}
void QXImagespaceShader::ClearShaders(bool) {}
uint32_t QXImagespaceShader::GetBoneMatrixConstant() { return 0; }
void QXImagespaceShader::SetupPassStates() {}
void QXImagespaceShader::RestorePassStates() {}

bool QXImagespaceShader::LoadShaders() {
  // The declaration: position (three floats), then the first texture set (two), on one stream.
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (m_pDeclaration == nullptr && renderer != nullptr && renderer->GetD3DDevice() != nullptr) {
    // The second element starts at byte 12, after three 4-byte floats, so a vertex takes 20 bytes.
    // The geometry given to Render must have this layout.
    const D3DVERTEXELEMENT9 elements[] = {{0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0},
                                          {0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0},
                                          D3DDECL_END()};
    if (FAILED(renderer->GetD3DDevice()->CreateVertexDeclaration(elements, &m_pDeclaration))) m_pDeclaration = nullptr;
  }
  QX_ASSERT_FILE(kSource, QXShaderPackageManager::HasSingleton(), "QXShaderPackageManager singleton used before creation");
  // Returns true without programs too; the lack shows at the first pass, where SetupTechnique
  // reports it and refuses.
  if (!QXShaderPackageManager::HasSingleton() || s_pPackage == nullptr) return true;
  QXShaderPackageManager* packages = QXShaderPackageManager::GetSingleton();
  packages->ReadPrograms(*s_pPackage, &GetVertexShaders(), &GetPixelShaders(), 1, 1);
  packages->ProcessQueues();
  // Our blobs name their technique: a pair made for another shader is
  // refused rather than drawing with the wrong programs.
  QXVertexShader* vertex = nullptr;
  QXPixelShader* pixel = nullptr;
  const bool haveVertex = GetVertexShaders().Find(0, vertex) && vertex != nullptr;
  const bool havePixel = GetPixelShaders().Find(0, pixel) && pixel != nullptr;
  auto technique = [](const D3D9ShaderCode* code) { return code != nullptr ? code->GetBlob().m_technique : std::string(); };
  // A pixel program keeps its code until it is first bound.
  std::string pixelTechnique;
  if (havePixel && pixel->m_pShader != nullptr) {
    pixelTechnique = technique(pixel->m_pShader);
  } else if (havePixel) {
    D3D9ProgramBlob blob;
    if (D3D9ReadProgramBlob(pixel->m_kCode.data(), pixel->m_kCode.size(), &blob)) pixelTechnique = blob.m_technique;
  }
  // Only a program that was found can be wrong here; a missing one is left for SetupTechnique to
  // report.
  const bool vertexWrong = haveVertex && technique(vertex->m_pShader) != m_pcTechniqueName;
  const bool pixelWrong = havePixel && pixelTechnique != m_pcTechniqueName;
  if (vertexWrong || pixelWrong) {
    auto* file = dynamic_cast<QXShaderPackageFile*>(s_pPackage);
    char message[400];
    std::snprintf(message, sizeof(message), "Shader package file %s is corrupted\n", file != nullptr ? file->GetName() : "");
    QXShaderManager::ReportError(message);
    // The qualified call is needed, since this class's own ClearShaders is empty and would leave
    // the programs in place. One wrong program drops both, so a mixed pair is not drawn.
    QXShader::ClearShaders(false);
  }
  return true;
}

bool QXImagespaceShader::HasPrograms() {
  QXVertexShader* vertex = nullptr;
  QXPixelShader* pixel = nullptr;
  return GetVertexShaders().Find(0, vertex) && GetPixelShaders().Find(0, pixel);
}

void QXImagespaceShader::GetMacros(D3DXMACRO* out) const {
  // The pointers lead into m_kMacros, so the filled array is valid only while the shader lives.
  for (const auto& [name, definition] : m_kMacros) *out++ = {name.c_str(), definition.c_str()};
  *out = {nullptr, nullptr};
}

void QXImagespaceShader::Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters,
                                bool endGroup) {
  if (renderer == nullptr) renderer = NiDX9Renderer::GetRenderer();
  if (renderer == nullptr) return;
  // The block.
  s_pCurrentParams = parameters != nullptr ? parameters : GetDefaultParams();
  // The output's render target (none for an empty output or a plain texture).
  ImageSpaceTexture* outputTexture = GetTexture(0);
  NiPointer<QXRenderTargetGroup> output = outputTexture != nullptr ? outputTexture->GetRenderTarget() : nullptr;
  const uint32_t flags = s_pCurrentParams->clearFlags;
  // Clear colour, then the group (the frame is begun when none is open).
  const uint32_t savedBackground = renderer->GetBackgroundColor();
  // Bit 0 asks for this colour. It has to be set before the group begins, and the renderer's own
  // colour is put back after the pass.
  if ((flags & 1) != 0) renderer->SetBackgroundColor(ToColour(s_pCurrentParams->clearColour));
  QXRenderTargetStack::BeginRenderTargetGroup(flags, output != nullptr ? output->GetCurrentBuffer() : nullptr);
  // The viewport: the kit renderer here always draws the whole group, which
  // is what the manager's viewport (0, 1, 1, 0) asks for.
  // Scissor.
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  // Without the manager's scissor the whole quad is drawn, whatever test the scene left on.
  const uint32_t sceneScissor = GetState(D3DRS_SCISSORTESTENABLE, FALSE);
  SetState(D3DRS_SCISSORTESTENABLE, 0);
  if (manager != nullptr && manager->GetScissor()[0] != -1 && manager->GetScissor()[1] != -1) {
    const int32_t* s = manager->GetScissor();  // left, right, top, bottom
    SetState(D3DRS_SCISSORTESTENABLE, 1);
    // Reorders the manager's left, right, top, bottom into left, top, right, bottom: {10, 200, 20,
    // 100} becomes {10, 20, 200, 100}.
    const int32_t rect[4] = {s[0], s[2], s[1], s[3]};
    QXShaderManager::SetScissorRect(rect, 0);
  }
  // The pass.
  SetupPassStates();
  QXRenderPass pass;
  pass.Init(this, nullptr, geometry, kTechniqueID, 0, nullptr);
  QXBatchRenderer::DrawPass(&pass, kTechniqueID, false, false);
  // Closes the technique here, while the pass and its block still exist, and before the pass
  // states and the scissor test are put back.
  QXBatchRenderer::EndCurrentTechnique();
  RestorePassStates();
  SetState(D3DRS_SCISSORTESTENABLE, sceneScissor);
  // End the output's group.
  if (output != nullptr && endGroup && renderer->GetCurrentRenderTargetGroup() != renderer->GetDefaultRenderTargetGroup())
    QXRenderTargetStack::EndRenderTargetGroup();
  if ((flags & 1) != 0) renderer->SetBackgroundColor(savedBackground);
  s_pCurrentParams = nullptr;
  pass.Clear();
}

// Can run more than once, and the destructor runs it again: the second time m_pDeclaration is null
// and is not released twice.
void QXImagespaceShader::Shutdown() {
  QXShader::ClearShaders(false);
  if (m_pDeclaration != nullptr) {
    m_pDeclaration->Release();
    m_pDeclaration = nullptr;
  }
}

void QXImagespaceShader::SetPackage(QXFile* package) { s_pPackage = package; }
QXFile* QXImagespaceShader::GetPackage() { return s_pPackage; }
ImageSpaceShaderParam* QXImagespaceShader::GetCurrentParams() { return s_pCurrentParams; }

ImageSpaceShaderParam* QXImagespaceShader::GetDefaultParams() {
  // One block shared by every pass that is given none, so a change made through the returned
  // pointer would reach all of them.
  static ImageSpaceShaderParam s_default;
  return &s_default;
}

void QXImagespaceShader::SetRenderState(uint32_t state, uint32_t value) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  // Without a renderer or its cache the change is dropped silently.
  if (renderer != nullptr && renderer->GetRenderState() != nullptr)
    renderer->GetRenderState()->SetRenderState(static_cast<D3DRENDERSTATETYPE>(state), value);
}

std::string QXImagespaceShader::GetSourceConstantName(const std::string& name) {
  // Both names are matched whole, and others pass through unchanged. The colour name becomes
  // "Color", in line with the "Color[1]" and later names that follow it in the alpha blend
  // shader's list.
  if (name == "时间") return "Time";
  if (name == "颜色") return "Color";
  return name;
}
