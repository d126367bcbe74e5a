/*
 * Collects textures and draws them in a grid over a render target, one cell each in the order they
 * were added. AddTexture fills the slots; Render works out each cell with GetCell, draws it
 * through the image space manager with this class's own quad and empties the slots. A texture is
 * therefore drawn by one Render at most and has to be added again for the next.
 */
#include "QXShader/DebugTextureViewer.h"

#include <cmath>

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXCore/QXAssert.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/QXImagespaceShader.h"
#include "QXShader/QXRenderTargetGroup.h"

namespace {
constexpr uint32_t kColourWriteMask = 7;  // red, green, blue

void SetColourWrite(uint32_t mask) { QXImagespaceShader::SetRenderState(D3DRS_COLORWRITEENABLE, mask); }
}  // namespace

DebugTextureViewer::DebugTextureViewer() {
  m_spQuad = NiScreenElements::CreateQuad(-1.0f, 1.0f, 2.0f, -2.0f, nullptr);
}

DebugTextureViewer::~DebugTextureViewer() {
  m_spQuad = nullptr;
  for (NiPointer<NiTexture>& texture : m_aspTextures) texture = nullptr;
}

void DebugTextureViewer::AddTexture(NiTexture* texture) {
  if (m_uiCount >= kMaxTextures) {
    QX_REPORT("Too Many Debug Textures");
    return;
  }
  m_aspTextures[m_uiCount++] = texture;
}

DebugTextureViewer::Cell DebugTextureViewer::GetCell(uint32_t index, uint32_t count, float width, float height,
                                                     float textureWidth, float textureHeight) {
  const float rows = std::ceil(float(count) / float(kColumns));
  // Sizes are in the -1 to 1 screen space, 2 units across, and width cancels out. If the rows
  // would not fit the 2 units of height, the next line takes the size from the height instead.
  float cell = ((width - 7.0f * kMargin * width) / float(kColumns)) / width * 2.0f;
  if (cell * rows >= 2.0f) cell = ((height - (rows + 1.0f) * kMargin * height) / rows) / height * 2.0f;
  // The texture's aspect, then the target's.
  float sx = textureHeight > 0.0f ? textureWidth / textureHeight : 1.0f, sy = 1.0f;
  if (sx > 1.0f) sy = 1.0f / sx, sx = 1.0f;
  const float aspect = height > 0.0f ? width / height : 1.0f;
  if (aspect > 1.0f) sx /= aspect;
  else sy /= aspect;
  // A 2:1 texture on a 2:1 target comes in with sx and sy both 0.5 and leaves with both 1: a quad
  // square in these units shows as 2:1 there.
  if (sx < 1.0f) sy /= sx, sx = 1.0f;
  else if (sy < 1.0f) sx /= sy, sy = 1.0f;
  const float column = float(index % kColumns), row = float(index / kColumns);
  Cell out;
  out.m_fLeft = (column + 1.0f) * kMargin - 1.0f + column * cell;
  out.m_fTop = 1.0f - (row + 1.0f) * kMargin - row * cell;
  out.m_fWidth = cell * sx;
  // Negative because y grows upwards while the quad is laid out from its top edge.
  out.m_fHeight = -cell * sy;
  return out;
}

void DebugTextureViewer::Render(QXRenderTargetGroup* target) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  NiRenderTargetGroup* group = target != nullptr ? target->GetCurrentBuffer()
                                                 : (renderer != nullptr ? renderer->GetDefaultRenderTargetGroup() : nullptr);
  const float w = group != nullptr ? float(group->GetWidth()) : 0.0f;
  const float h = group != nullptr ? float(group->GetHeight()) : 0.0f;
  for (uint32_t i = 0; i < m_uiCount; ++i) {
    NiTexture* texture = m_aspTextures[i];
    if (texture == nullptr) continue;
    if (renderer != nullptr && manager != nullptr && w > 0.0f && h > 0.0f) {
      const Cell cell = GetCell(i, m_uiCount, w, h, float(texture->GetWidth()), float(texture->GetHeight()));
      m_spQuad->SetRectangle(0, cell.m_fLeft, cell.m_fTop, cell.m_fWidth, cell.m_fHeight);
      m_spQuad->UpdateBound();
      SetColourWrite(kColourWriteMask);
      manager->SetAlternativeGeometry(m_spQuad, true);
      manager->RenderEffectFromTextureByIndex(ImageSpaceManager::kCopyShader, renderer, texture, target, nullptr, true);
      // Put back at once, so later effects do not draw with this quad.
      manager->SetAlternativeGeometry(nullptr, false);
      SetColourWrite(kColourWriteMask);
    }
    // Done even when nothing could be drawn, so the references are not held past this call.
    m_aspTextures[i] = nullptr;
  }
  m_uiCount = 0;
}
