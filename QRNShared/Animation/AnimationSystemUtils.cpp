#include "QRNShared/Animation/AnimationSystemUtils.h"

#include <cstring>
#include <string>

#include "QRNShared/Animation/AnimationClipDataSingleton.h"
#include "QRNShared/Animation/VLTFootIkRaycastInterfaceDB.h"
#include "QRNShared/Animation/VLTGamebryoSequenceGeneratorHolderSingleton.h"
#include "QXAnimation/QXBehaviorNodeRegistration.h"
#include "QXAnimation/DeferredUpdate.h"
#include "QXAnimation/GraphPhysicsStepListener.h"
#include "QXAnimation/QXSpeedSamplerDBManager.h"
#include "QXAnimation/QXhkNonTransformController.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXResource/FileFinder.h"

namespace {

constexpr uint32_t kAnimationMemoryContext = 55;

}  // namespace

void InitAnimationSystem() {
  MemoryContextTracker context(kAnimationMemoryContext, true, __FILE__, __LINE__);
  if (!VLTFootIkRaycastInterfaceDB::HasSingleton()) VLTFootIkRaycastInterfaceDB::Create();
  if (!AnimationClipDataSingleton::HasSingleton()) AnimationClipDataSingleton::Create();
  QXhkNonTransformController::RegisterControllerTypes();
  // The studio's behaviour nodes, before the first behaviour file is read.
  QXBehaviorNodeRegistration::Register();
  VLTGamebryoSequenceGeneratorHolderSingleton::Create();
  QXSpeedSamplerDBManager::Create();
  if (!DeferredUpdate::HasSingleton()) DeferredUpdate::Create();
  GraphPhysicsStepListener::Create();
  // The engine's physics-to-world scale.
  QXSpeedSamplerDBManager::SetBehaviorWorldScale(128.0f / 6.0f * 3.2808399f);
}

void ShutdownAnimationSystem() {
  if (VLTFootIkRaycastInterfaceDB::HasSingleton()) VLTFootIkRaycastInterfaceDB::Destroy();
  if (AnimationClipDataSingleton::HasSingleton()) AnimationClipDataSingleton::Destroy();
  QXSpeedSamplerDBManager::Destroy();
  if (VLTGamebryoSequenceGeneratorHolderSingleton::HasSingleton()) VLTGamebryoSequenceGeneratorHolderSingleton::Destroy();
  if (DeferredUpdate::HasSingleton()) DeferredUpdate::Destroy();
  GraphPhysicsStepListener::Destroy();
}

bool ReplaceExtensionWithHkx(const char* path, QXFixedString& out) {
  const char* text = path != nullptr ? path : "";
  const char* dot = std::strrchr(text, '.');
  if (dot == nullptr) {
    out = text;
    return false;
  }
  out = (std::string(text, dot) + ".hkx").c_str();
  return true;
}

bool GetBehaviorGraphFileName(NiAVObject* root, const char* modelPath, QXFixedString& out) {
  // The model's extra data of that class (the model files give it no fixed name).
  if (root != nullptr) {
    for (uint16_t i = 0; i < root->GetExtraDataSize(); ++i) {
      if (auto* graph = NiDynamicCast<QXBehaviorGraphExtraData>(root->GetExtraDataAt(i))) {
        out = graph->GetBehaviorGraphFile().c_str();
        return true;
      }
    }
  }
  if (modelPath == nullptr) return false;
  ReplaceExtensionWithHkx(modelPath, out);
  FileFinder* finder = FileFinder::GetCurrent();
  if (finder == nullptr || out.c_str() == nullptr || out.c_str()[0] == '\0') return false;
  const std::string meshPath = std::string("Meshes\\") + out.c_str();
  return finder->FindFile(meshPath.c_str(), nullptr, 0, FileFinder::kAllTypes) != FileFinder::kNotFound;
}
