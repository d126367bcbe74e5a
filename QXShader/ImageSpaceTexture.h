#pragma once
// ImageSpaceTexture: one texture of an image-space effect: a render target
// of the texture manager (sampled through its rendered texture), possibly
// borrowed and then owed back, or a plain kit texture, with the sampler
// filter and address modes it is read with. A value type; assigning one moves
// the duty to return a borrowed target with the copy. Render thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRefObject.h"

class NiTexture;
class QXRenderTargetGroup;

class ImageSpaceTexture {
 public:
  ImageSpaceTexture() = default;
  ImageSpaceTexture(const ImageSpaceTexture& other) { *this = other; }
  // Asserts "Trying to assign to borrowed texture." when this one is borrowed.
  ImageSpaceTexture& operator=(const ImageSpaceTexture& other);
  // Returns a borrowed target, then releases the reference.
  ~ImageSpaceTexture();

  // Both assert "Setting an already borrowed texture." when borrowed.
  void SetRenderTarget(QXRenderTargetGroup* target);
  void SetTexture(NiTexture* texture);
  // Borrows a target of the kind from the shader manager's texture manager
  // for the current renderer; empty when none could be had.
  void Borrow(uint32_t kind);
  // Gives a borrowed target back and empties the texture; nothing for one not borrowed.
  void Return();
  // Releases the reference and resets the modes (a borrowed target is not returned).
  void Clear();

  // The render target, or null for a plain texture or none.
  QXRenderTargetGroup* GetRenderTarget() const;
  // The texture to sample: the target's rendered texture or the plain one.
  NiTexture* GetTexture() const;
  // Width and height of GetTexture, 0 when none.
  uint32_t GetWidth() const;
  uint32_t GetHeight() const;
  bool IsRenderTarget() const { return m_bIsRenderTarget; }
  bool IsBorrowed() const { return m_bBorrowed; }
  bool IsEmpty() const { return m_spObject == nullptr; }

  // Filter modes 0-7 and address modes 0-3 (see QXShader's sampler operations).
  void SetFilterMode(uint32_t mode) { m_uiFilterMode = mode; }
  void SetAddressMode(uint32_t mode) { m_uiAddressMode = mode; }
  void SetBorrowed(bool borrowed) { m_bBorrowed = borrowed; }
  uint32_t GetFilterMode() const { return m_uiFilterMode; }
  uint32_t GetAddressMode() const { return m_uiAddressMode; }

  // Sets the stage's address and filter modes and binds the texture (maximum anisotropy 1).
  void Bind(uint32_t stage) const;

 private:
  bool m_bIsRenderTarget = false;
  bool m_bBorrowed = false;
  NiPointer<NiRefObject> m_spObject;
  uint32_t m_uiFilterMode = 0;
  uint32_t m_uiAddressMode = 0;
};
