#pragma once
// NullAssetLoader: an asset loader that finds nothing (for graphs whose
// animations are not to be loaded yet).

#include "Platform/Havok/hkbAssetLoader.h"

class NullAssetLoader : public hkbAssetLoader {
 public:
  hkReferencedObject* LoadAsset(const char* /*rootPath*/, const char* /*fileName*/, const char* /*className*/) override {
    return nullptr;
  }
};
