#include "QXShader/QXShader.h"

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"

#include <algorithm>

namespace {

// Direct3D blend factors of the kit's alpha-function numbers 0-10.
constexpr uint32_t kBlendTable[11] = {D3DBLEND_ONE,         D3DBLEND_ZERO,        D3DBLEND_SRCCOLOR,
                                      D3DBLEND_INVSRCCOLOR, D3DBLEND_DESTCOLOR,   D3DBLEND_INVDESTCOLOR,
                                      D3DBLEND_SRCALPHA,    D3DBLEND_INVSRCALPHA, D3DBLEND_DESTALPHA,
                                      D3DBLEND_INVDESTALPHA, D3DBLEND_SRCALPHASAT};
// Direct3D compare functions of the kit's test-function numbers 0-7.
constexpr uint32_t kTestTable[8] = {D3DCMP_ALWAYS,  D3DCMP_LESS,     D3DCMP_EQUAL,        D3DCMP_LESSEQUAL,
                                    D3DCMP_GREATER, D3DCMP_NOTEQUAL, D3DCMP_GREATEREQUAL, D3DCMP_NEVER};

NiDX9RenderState* RenderState() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  return renderer != nullptr ? renderer->GetRenderState() : nullptr;
}

}  // namespace

bool QXShader::SetupTechnique(uint32_t) { return true; }
void QXShader::RestoreTechnique(uint32_t) {}
void QXShader::SetupMaterial(const QXShaderMaterial*) {}
void QXShader::RestoreMaterial(const QXShaderMaterial*) {}
void QXShader::SetupGeometry(QXRenderPass*) {}
void QXShader::RestoreGeometry(QXRenderPass*) {}
IDirect3DVertexDeclaration9* QXShader::GetVertexDeclaration(NiGeometry*, QXShaderProperty*) { return nullptr; }
void QXShader::ClearShaders(bool) {}

void QXShader::SetupAlphaBlending(NiAlphaProperty* alpha, QXShaderProperty*) {
  NiDX9RenderState* state = RenderState();
  if (state == nullptr) return;
  const bool blend = alpha != nullptr && alpha->GetAlphaBlending();
  state->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? 1 : 0);
  if (!blend) return;
  const uint16_t flags = alpha->GetFlags();
  state->SetRenderState(D3DRS_SRCBLEND, kBlendTable[std::min<uint32_t>((flags >> 1) & 0xF, 10)]);
  state->SetRenderState(D3DRS_DESTBLEND, kBlendTable[std::min<uint32_t>((flags >> 5) & 0xF, 10)]);
}

void QXShader::SetupAlphaTest(NiAlphaProperty* alpha, QXShaderProperty*) {
  NiDX9RenderState* state = RenderState();
  if (state == nullptr) return;
  const bool test = alpha != nullptr && (alpha->GetFlags() & 0x200) != 0;
  state->SetRenderState(D3DRS_ALPHATESTENABLE, test ? 1 : 0);
  if (!test) return;
  state->SetRenderState(D3DRS_ALPHAFUNC, kTestTable[(alpha->GetFlags() >> 10) & 7]);
  state->SetRenderState(D3DRS_ALPHAREF, alpha->GetTestRef());
}
