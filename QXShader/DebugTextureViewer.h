#pragma once
// DebugTextureViewer: shows textures over the rendered frame for debugging.
// During a frame code queues up to 24 textures (AddTexture); Render draws
// each as a thumbnail in a six-column grid over a render target, through the
// image-space copy shader on its own quad, and empties the queue. Made by the
// shader manager on first use. Render thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiScreenElements.h"
#include "Platform/Gamebryo/NiTexture.h"

class QXRenderTargetGroup;

class DebugTextureViewer {
 public:
  static constexpr uint32_t kMaxTextures = 24;
  static constexpr uint32_t kColumns = 6;
  static constexpr float kMargin = 0.02f;

  DebugTextureViewer();
  ~DebugTextureViewer();
  DebugTextureViewer(const DebugTextureViewer&) = delete;
  DebugTextureViewer& operator=(const DebugTextureViewer&) = delete;

  // Queues a texture; a 25th in one frame is reported "Too Many Debug Textures" and dropped.
  void AddTexture(NiTexture* texture);
  uint32_t GetCount() const { return m_uiCount; }
  // Draws the queue over target (null: the renderer's default group) and empties it.
  void Render(QXRenderTargetGroup* target);

  // The quad of queue position index on a W x H target for a texture of tw x th
  // (left, top, width, height in screen-element coordinates).
  struct Cell {
    float m_fLeft, m_fTop, m_fWidth, m_fHeight;
  };
  static Cell GetCell(uint32_t index, uint32_t count, float width, float height, float textureWidth,
                      float textureHeight);

 private:
  NiPointer<NiTexture> m_aspTextures[kMaxTextures];
  NiPointer<NiScreenElements> m_spQuad;
  uint32_t m_uiCount = 0;
};
