#pragma once
// NiTextureHandler: the one installable object through which the kit gets a
// texture by file name (the engine's texture database installs its own), so
// that a texture file is never loaded twice. The kit keeps it in one
// process-wide pointer.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"

class NiTexture;

class NiTextureHandler {
 public:
  NiTextureHandler() = default;
  virtual ~NiTextureHandler() = default;
  NiTextureHandler(const NiTextureHandler&) = delete;
  NiTextureHandler& operator=(const NiTextureHandler&) = delete;

  // Puts a texture made elsewhere under its file name.
  virtual void SetTexture(NiTexture* texture) = 0;
  // A texture already loaded under path.
  virtual bool FindTexture(const char* path, NiPointer<NiTexture>& texture) = 0;
  // Loads (or finds) the texture of path on the calling thread: 0 found, 1 not.
  virtual uint32_t DemandTexture(const char* path, NiPointer<NiTexture>& texture, bool byName, bool cubeMap,
                                 uint32_t loaderValue, bool cubeMapNow) = 0;

  // Installs handler (not owned); reports "Not allowed to install two
  // handlers." and answers false when one is installed already.
  static bool Install(NiTextureHandler* handler);
  // Removes handler when it is the installed one.
  static void Uninstall(NiTextureHandler* handler);
  // The installed handler; reports "Unset instance pointer." when none is.
  static NiTextureHandler* GetInstance();
  static NiTextureHandler* GetInstanceOrNull();
};
