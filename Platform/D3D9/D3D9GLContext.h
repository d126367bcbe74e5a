#pragma once
// The OpenGL side of a device: an offscreen OpenGL 3.3 core context made
// through EGL (Mesa's surfaceless platform, a 1 x 1 pbuffer where the driver
// offers one) and the texture operations the device's resources need.
//
// Any thread may call the operations. Between BeginFrame and EndFrame the
// render thread holds the context: it stays current there and the context's
// lock is held, so the frame's operations switch nothing. Texture operations
// of other threads then go to a second context that shares the first one's
// objects (finished before they return, so the frame sees the data); their
// other operations wait for the frame to end. Outside a frame each operation
// takes the lock, makes the context current for its duration and puts back
// what was current before.

#include "Platform/D3D9/D3D9Types.h"

#include <cstdint>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class D3D9GLContext {
 public:
  // Makes the context; null with the reason in `failure` when EGL has no
  // display or the driver no OpenGL 3.3 core context.
  static std::unique_ptr<D3D9GLContext> Create(std::string* failure);
  ~D3D9GLContext();
  D3D9GLContext(const D3D9GLContext&) = delete;
  D3D9GLContext& operator=(const D3D9GLContext&) = delete;

  // The driver's renderer and version strings, e.g. "llvmpipe (...)".
  const std::string& GetRendererName() const { return m_rendererName; }
  // Whether the driver takes DXT data (GL_EXT_texture_compression_s3tc);
  // without it DXT levels are decoded to A8R8G8B8 on upload.
  bool HasS3TC() const { return m_hasS3TC; }
  UINT GetMaxTextureSize() const { return m_maxTextureSize; }
  UINT GetMax3DTextureSize() const { return m_max3DTextureSize; }
  // Whether a format has a GL form (every format of D3D9Format does).
  static bool IsUploadable(D3DFORMAT format);
  // Formats a texture of can be drawn into: 20-30, 36 and 111-116 (27-29 are
  // kept as RGBA8 in GL and converted on upload and read-back).
  static bool IsRenderable(D3DFORMAT format);
  // The GL pixel format and type that read and write a format's texels in
  // Direct3D's memory layout; false for block formats, those kept as RGBA8
  // (IsConverted) and unknown ones.
  static bool IsConverted(D3DFORMAT format);
  static bool GetPixelTransfer(D3DFORMAT format, unsigned* pixelFormat, unsigned* pixelType);
  // The GL internal format a format's images are stored in; false for formats the layer lacks.
  static bool GetInternalFormat(D3DFORMAT format, int* internalFormat);

  // A new GL texture object for a 2D, cube or volume texture with `levels`
  // mip levels; 0 on failure.
  unsigned CreateTexture(D3DRESOURCETYPE type, D3DFORMAT format, UINT levels);
  void DeleteTexture(unsigned name);
  // Replaces one level (of one cube face) with tightly packed data in the
  // resource's own format (`rowPitch` bytes per row of texels or blocks).
  bool UploadLevel(unsigned name, D3DRESOURCETYPE type, UINT face, UINT level, D3DFORMAT format, UINT width,
                   UINT height, UINT depth, const uint8_t* data, UINT rowPitch);
  // Reads one level back from GL as A8R8G8B8 texels (for checks).
  bool ReadLevel(unsigned name, D3DRESOURCETYPE type, UINT face, UINT level, UINT width, UINT height, UINT depth,
                 std::vector<uint32_t>* texels);
  // Forces the decode-on-upload path for DXT data (for checks of that path).
  void SetS3TCDisabled(bool disabled) { m_hasS3TC = !disabled && m_driverHasS3TC; }
  // Runs work(data) with the context current on the calling thread, under its
  // lock (for the device's other GL objects, e.g. queries); false, without
  // calling work, when the context cannot be made current.
  bool RunCurrent(void (*work)(void* data), void* data);

  // The render thread's frame: BeginFrame makes the context current on the
  // calling thread and holds it (false when it cannot, or a frame is open);
  // EndFrame lets it go, on the same thread (false otherwise).
  bool BeginFrame();
  bool EndFrame();
  // Whether the calling thread holds the context for a frame.
  bool IsHeldByCallingThread() const;
  // Whether the sharing context for other threads' uploads exists.
  bool HasUploadContext() const { return m_uploadContext != nullptr; }

 private:
  class Current;
  D3D9GLContext() = default;

  void* m_display = nullptr;  // EGLDisplay
  void* m_context = nullptr;  // EGLContext
  void* m_surface = nullptr;  // EGLSurface; null when surfaceless
  void* m_uploadContext = nullptr;  // EGLContext sharing m_context's objects
  void* m_uploadSurface = nullptr;  // EGLSurface; null when surfaceless
  std::recursive_mutex m_mutex;
  std::mutex m_uploadMutex;
  std::atomic<std::thread::id> m_frameThread{};
  std::string m_rendererName;
  bool m_driverHasS3TC = false;
  bool m_hasS3TC = false;
  UINT m_maxTextureSize = 0;
  UINT m_max3DTextureSize = 0;
};
