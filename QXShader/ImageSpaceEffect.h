#pragma once
// ImageSpaceEffect: the base of every post-processing effect and of every
// image-space shader. An effect is a small graph of passes: each pass is
// another effect (an image-space shader or a whole effect such as a blur)
// that renders from some of this effect's textures into one of them, fed by
// its own parameter block. Texture 0 is the output, texture 1 the input; the
// others are intermediates or extra inputs. The pass effects belong to the
// image-space manager; the textures are set by the caller or borrowed by the
// effect. Render thread only.

#include <cstdint>
#include <vector>

class ImageSpaceManager;
class ImageSpaceShaderParam;
class ImageSpaceTexture;
class NiDX9Renderer;
class NiGeometry;

class ImageSpaceEffect {
 public:
  ImageSpaceEffect() = default;
  virtual ~ImageSpaceEffect() = default;
  ImageSpaceEffect(const ImageSpaceEffect&) = delete;
  ImageSpaceEffect& operator=(const ImageSpaceEffect&) = delete;

  // Draws the effect with geometry (the full-screen quad); parameters may be
  // null (a shader then uses the default block). Base: every pass in order.
  virtual void Render(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters, bool endGroup);
  // Builds the passes once every effect and shader of the manager exists.
  virtual void Setup(ImageSpaceManager* manager);
  virtual void Shutdown();
  // Borrows the intermediates before the passes run / gives them back after.
  virtual void BorrowTextures(NiDX9Renderer* renderer);
  virtual void ReturnTextures();
  virtual bool IsActive();
  // Writes the passes' blocks from the frame's values; the answer is kept in
  // the update switch by effects with their own Render.
  virtual bool UpdateParams(NiDX9Renderer* renderer);
  virtual const char* GetName() const;

  bool IsEnabled() const { return m_bEnabled; }
  void SetEnabled(bool enabled) { m_bEnabled = enabled; }

  // Room for n textures / passes (the pass, block, link and output arrays).
  void SetTextureCount(uint32_t count);
  void SetPassCount(uint32_t count);
  uint32_t GetTextureCount() const { return static_cast<uint32_t>(m_kTextures.size()); }
  uint32_t GetPassCount() const { return static_cast<uint32_t>(m_kPasses.size()); }
  // Stores a pass (an index past the pass count is asserted and ignored).
  void SetPass(uint32_t index, ImageSpaceEffect* effect, ImageSpaceShaderParam* parameters, int32_t outputIndex);
  ImageSpaceEffect* GetPass(uint32_t index) const { return index < m_kPasses.size() ? m_kPasses[index] : nullptr; }
  ImageSpaceShaderParam* GetParams(uint32_t index) const { return index < m_kParams.size() ? m_kParams[index] : nullptr; }
  int32_t GetOutput(uint32_t index) const { return index < m_kOutputs.size() ? m_kOutputs[index] : -1; }
  // The pass's links: which of this effect's textures become textures 1, 2, 3 of the pass effect.
  void SetLinks(uint32_t pass, int32_t t1, uint32_t mode1);
  void SetLinks(uint32_t pass, int32_t t1, int32_t t2, uint32_t mode1, uint32_t mode2);
  void SetLinks(uint32_t pass, int32_t t1, int32_t t2, int32_t t3, uint32_t mode1, uint32_t mode2, uint32_t mode3);
  // Stores the texture pointer (not owned); a non-null texture takes the filter mode.
  void SetTexture(uint32_t index, ImageSpaceTexture* texture, uint32_t filterMode);
  ImageSpaceTexture* GetTexture(uint32_t index) const { return index < m_kTextures.size() ? m_kTextures[index] : nullptr; }
  // Hands the pass effect its textures from the links and its output.
  void SetupPassTextures(uint32_t pass);

 protected:
  // Runs one pass as the base Render does: its textures, UpdateParams, its Render.
  void RenderPass(uint32_t pass, NiGeometry* geometry, NiDX9Renderer* renderer, bool endGroup);
  // The base Render, skipping pass p where enabled[p] is 0 (enabled holds a flag per pass).
  void RenderEnabledPasses(NiGeometry* geometry, NiDX9Renderer* renderer, ImageSpaceShaderParam* parameters,
                           bool endGroup, const uint8_t* enabled);
  // Deletes the blocks of the passes (for effects that made them) and clears the entries.
  void DeleteParams();

  bool m_bEnabled = false;
  bool m_bUpdateParams = true;

 private:
  struct Link {
    int32_t m_iTexture;
    uint32_t m_uiFilterMode;
  };
  std::vector<ImageSpaceEffect*> m_kPasses;
  std::vector<ImageSpaceShaderParam*> m_kParams;
  std::vector<ImageSpaceTexture*> m_kTextures;
  std::vector<std::vector<Link>> m_kLinks;
  std::vector<int32_t> m_kOutputs;
};
