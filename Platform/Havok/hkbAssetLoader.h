#pragma once
// hkbAssetLoader: how the behaviour kit reads the files a project names:
// given a root path, a file name and the kit class of the wanted object, the
// object (owned by the file it came from) or null. Loaders are local objects
// of one thread.

#include "Platform/Havok/hkReferencedObject.h"

class hkbAssetLoader : public hkReferencedObject {
 public:
  virtual hkReferencedObject* LoadAsset(const char* rootPath, const char* fileName, const char* className) = 0;
  // Files stay loaded until the loader lets them go: nothing to do here.
  virtual void ReleaseAsset(const char* /*rootPath*/, const char* /*fileName*/, const char* /*className*/) {}
};
