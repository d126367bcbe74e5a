#include "QRNShared/Animation/QXhkbAnimationGraph.h"

#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Havok/hkbProjectLoader.h"
#include "QXMain/MessageHandler.h"

QXhkbAnimationGraph::QXhkbAnimationGraph(void* owner, bool buildBoneLOD) : m_owner(owner), m_buildBoneLOD(buildBoneLOD) {}

QXhkbAnimationGraph::~QXhkbAnimationGraph() { m_root = nullptr; }

bool QXhkbAnimationGraph::Load(const char* projectName, bool /*loadAnimations*/) {
  const char* name = projectName != nullptr ? projectName : "";
  m_projectName = name;
  // Folder and file name of the project.
  const char* slash = std::strrchr(name, '\\');
  if (const char* forward = std::strrchr(name, '/'); forward != nullptr && (slash == nullptr || forward > slash)) {
    slash = forward;
  }
  const std::string folder = slash != nullptr ? std::string(name, slash) : std::string();
  const char* file = slash != nullptr ? slash + 1 : name;
  m_behaviorGraph = hkbProjectLoader::LoadProject(folder.c_str(), file);
  if (m_behaviorGraph == nullptr) {
    ReportWarning(WarningCategory::Animation, "There was a problem loading the project data or behavior graph for %s",
                  name);
    return false;
  }
  return true;
}

bool QXhkbAnimationGraph::Activate() {
  if (m_behaviorGraph == nullptr) return false;
  m_active = true;
  return true;
}

void QXhkbAnimationGraph::SetTarget(NiAVObject* root) {
  m_root = root;
  if (root == nullptr) return;
  for (NiTimeController* controller = root->GetControllers(); controller != nullptr; controller = controller->GetNext()) {
    auto* manager = NiDynamicCast<NiControllerManager>(controller);
    if (manager == nullptr) continue;
    manager->SetActive(false);
    for (uint32_t i = 0; i < manager->GetSequenceCount(); ++i) {
      if (NiControllerSequence* sequence = manager->GetSequenceAt(i)) sequence->Deactivate();
    }
    break;
  }
}
