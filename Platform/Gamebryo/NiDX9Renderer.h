#pragma once
// NiDX9Renderer: the kit's Direct3D 9 renderer, as far as the engine's
// loading needs it so far: the renderer's global object with its device,
// and the making of the device textures of source textures and cube maps
// (their renderer data) under the renderer's recursive lock. Drawing joins
// it with the renderer core.

#include <mutex>

class IDirect3DDevice9;
class NiSourceCubeMap;
class NiSourceTexture;

class NiDX9Renderer {
 public:
  // Holds a reference of device (may be null: textures then stay images).
  explicit NiDX9Renderer(IDirect3DDevice9* device);
  ~NiDX9Renderer();
  NiDX9Renderer(const NiDX9Renderer&) = delete;
  NiDX9Renderer& operator=(const NiDX9Renderer&) = delete;

  // The renderer's global object (null while there is none). Not owned.
  static NiDX9Renderer* GetRenderer();
  static void SetRenderer(NiDX9Renderer* renderer);

  IDirect3DDevice9* GetD3DDevice() const { return m_pkD3DDevice; }
  std::recursive_mutex& GetRendererLock() { return m_kLock; }

  // Makes a 2D device texture from the texture's pixel data (every level).
  // True when the texture has renderer data already or it could be made.
  bool CreateSourceTextureRendererData(NiSourceTexture* texture);
  // Makes the cube texture of a cube map, reading its image first when it
  // is held as a stream. True when the map has renderer data already or it
  // could be made.
  bool CreateCubeMapRendererData(NiSourceCubeMap* cubeMap);

 private:
  IDirect3DDevice9* m_pkD3DDevice;
  std::recursive_mutex m_kLock;
};
