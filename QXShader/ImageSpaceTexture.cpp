/*
 * Holds one reference-counted object, either a render target group or a plain texture, and uses a
 * flag to tell which. A second flag marks a target borrowed from the texture manager, which Return
 * or the destructor hands back. Borrow, the setters and assignment keep flags and pointer in step,
 * and Bind passes the resulting texture and sampler modes to the shader code.
 */
#include "QXShader/ImageSpaceTexture.h"

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXTextureManager.h"

namespace {
constexpr const char* kSource = "QXShader\\ImageSpaceTexture";
}

ImageSpaceTexture& ImageSpaceTexture::operator=(const ImageSpaceTexture& other) {
  if (this == &other) return *this;
  QX_ASSERT_FILE(kSource, !m_bBorrowed, "Trying to assign to borrowed texture.");
  m_bIsRenderTarget = other.m_bIsRenderTarget;
  m_bBorrowed = other.m_bBorrowed;
  m_spObject = other.m_spObject;
  m_uiFilterMode = other.m_uiFilterMode;
  m_uiAddressMode = other.m_uiAddressMode;
  // Both objects still reference the target, but the source gives up its flag, so it is returned
  // once. The copy constructor comes through here too, which is why even a const source changes.
  const_cast<ImageSpaceTexture&>(other).m_bBorrowed = false;
  return *this;
}

ImageSpaceTexture::~ImageSpaceTexture() {
  if (m_bBorrowed) Return();
  m_spObject = nullptr;
}

void ImageSpaceTexture::SetRenderTarget(QXRenderTargetGroup* target) {
  QX_ASSERT_FILE(kSource, !m_bBorrowed, "Setting an already borrowed texture.");
  m_spObject = target;
  m_bIsRenderTarget = target != nullptr;
}

void ImageSpaceTexture::SetTexture(NiTexture* texture) {
  QX_ASSERT_FILE(kSource, !m_bBorrowed, "Setting an already borrowed texture.");
  m_spObject = texture;
  m_bIsRenderTarget = false;
}

void ImageSpaceTexture::Borrow(uint32_t kind) {
  QXTextureManager* manager = QXShaderManager::GetTextureManager();
  QXRenderTargetGroup* target =
      manager != nullptr ? manager->BorrowRenderTarget(NiDX9Renderer::GetRenderer(), kind, 0, 0, 0) : nullptr;
  SetRenderTarget(target);
  // Set last, because SetRenderTarget asserts that the texture is not borrowed.
  m_bBorrowed = target != nullptr;
}

void ImageSpaceTexture::Return() {
  if (!m_bBorrowed) return;
  m_bBorrowed = false;
  if (m_bIsRenderTarget) {
    // The target is handed back before the lines below reset the pointer and the type flag, since
    // GetRenderTarget reads both.
    if (QXTextureManager* manager = QXShaderManager::GetTextureManager()) manager->ReturnRenderTarget(GetRenderTarget());
  }
  m_spObject = nullptr;
  m_bIsRenderTarget = false;
  m_uiFilterMode = m_uiAddressMode = 0;
}

void ImageSpaceTexture::Clear() {
  m_spObject = nullptr;
  m_bIsRenderTarget = false;
  m_uiFilterMode = m_uiAddressMode = 0;
}

QXRenderTargetGroup* ImageSpaceTexture::GetRenderTarget() const {
  return m_bIsRenderTarget ? static_cast<QXRenderTargetGroup*>(static_cast<NiRefObject*>(m_spObject)) : nullptr;
}

NiTexture* ImageSpaceTexture::GetTexture() const {
  // No null check is needed on the target: SetRenderTarget sets the flag just for a non-null one,
  // and Clear and Return reset flag and pointer together.
  if (m_bIsRenderTarget) return GetRenderTarget()->GetTexture();
  return static_cast<NiTexture*>(static_cast<NiRefObject*>(m_spObject));
}

uint32_t ImageSpaceTexture::GetWidth() const {
  NiTexture* texture = GetTexture();
  return texture != nullptr ? texture->GetWidth() : 0;
}

uint32_t ImageSpaceTexture::GetHeight() const {
  NiTexture* texture = GetTexture();
  return texture != nullptr ? texture->GetHeight() : 0;
}

void ImageSpaceTexture::Bind(uint32_t stage) const {
  QXShader::SetSamplerFilterMode(stage, m_uiFilterMode);
  QXShader::SetSamplerTextureAndClampMode(stage, GetTexture(), 1, m_uiAddressMode);
}
