/*
 * Arranges camera paths as a tree that hangs from m_roots, while the parent and child links live
 * in the paths themselves. Loaded paths wait in m_loaded until LinkLoadedPaths initialises them
 * and lets each find its place, then validates from the roots down. Nothing here deletes a path:
 * the lists and m_defaultPath hold plain pointers, which is why Forget has to run before a path
 * dies.
 */
#include "QRNShared/QRNForms/Gameplay/VLTCameraPathRegistry.h"

#include <algorithm>
#include <string>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPath.h"
#include "QXMain/MessageHandler.h"

VLTCameraPathRegistry::VLTCameraPathRegistry() = default;

VLTCameraPathRegistry::~VLTCameraPathRegistry() = default;

VLTCameraPathRegistry* VLTCameraPathRegistry::Get() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  return handler != nullptr ? handler->GetCameraPathRegistry() : nullptr;
}

VLTCameraPath* VLTCameraPathRegistry::GetRoot(uint32_t index) const {
  return VLTCameraPath::AsPath(m_roots.GetAt(index));
}

void VLTCameraPathRegistry::CreateDefaultPath(QRNDataHandler* handler) {
  VLTCameraPath* path = VLTCameraPath::AsPath(QRNForm::LookupByID(VLTCameraPath::kDefaultPathID));
  // A path already filed under this ID is only remembered as the default; it is neither filed
  // again nor inserted as a root here.
  if (path == nullptr) {
    path = new VLTCameraPath();
    path->SetFormID(VLTCameraPath::kDefaultPathID, true);
    path->SetEditorID(VLTCameraPath::kDefaultPathEditorID);
    // Follows the two setters, so neither can leave the new path marked as altered.
    path->SetAltered(false);
    if (handler != nullptr) handler->AddForm(path);
    InsertRoot(-1, path);
  }
  m_defaultPath = path;
}

void VLTCameraPathRegistry::AddLoadedPath(VLTCameraPath* path) {
  if (path == nullptr || std::find(m_loaded.begin(), m_loaded.end(), path) != m_loaded.end()) return;
  m_loaded.push_back(path);
}

void VLTCameraPathRegistry::ForgetLoadedPath(VLTCameraPath* path) {
  m_loaded.erase(std::remove(m_loaded.begin(), m_loaded.end(), path), m_loaded.end());
}

void VLTCameraPathRegistry::Forget(VLTCameraPath* path) {
  ForgetLoadedPath(path);
  if (m_defaultPath == path) m_defaultPath = nullptr;
}

bool VLTCameraPathRegistry::LinkLoadedPaths() {
  // 1. Every listed path not yet initialised: InitItem, then its place in the tree.
  std::vector<VLTCameraPath*> waiting;
  // The swap empties m_loaded before the loop, so a path that fails to link can be put back
  // without disturbing the list being walked.
  waiting.swap(m_loaded);
  for (VLTCameraPath* path : waiting) {
    if (path == nullptr || path->IsInitialized()) continue;
    path->InitItem();
    if (!path->Link(*this)) m_loaded.push_back(path);
  }
  // 2. The roots, each validated with its subtree.
  m_roots.Compact();
  bool result = true;
  for (uint32_t i = 0; i < m_roots.GetSize(); ++i) {
    VLTCameraPath* root = GetRoot(i);
    if (root == nullptr) continue;
    if (root->GetParent() != nullptr) {
      char text[512] = "";
      root->GetDescription(text, sizeof text);
      ReportWarning(WarningCategory::Default, "Invalid parent path on root path %s", text);
    }
    result = root->Validate(m_roots);
  }
  return result;
}

void VLTCameraPathRegistry::Clear() {
  m_roots.SetCapacity(0);
  m_roots.Compact();
  m_loaded.clear();
  m_defaultPath = nullptr;
}

void VLTCameraPathRegistry::InsertRoot(int32_t index, VLTCameraPath* path) {
  if (path == nullptr) return;
  // A path has one place in the tree, so one with a parent or already among the roots is unlinked
  // before it goes in again.
  if (path->GetParent() != nullptr || m_roots.Find(path) >= 0) path->Unlink();
  VLTCameraPath::InsertIntoArray(m_roots, index, path, nullptr);
}

namespace {

// Recurses parent first: a root gets depth 0, its child 1, a grandchild 2. Null child slots are
// skipped.
void VisitSubtree(VLTCameraPath* path, uint32_t depth, const std::function<void(VLTCameraPath*, uint32_t)>& visit) {
  visit(path, depth);
  for (uint32_t i = 0; i < path->GetChildCount(); ++i) {
    if (VLTCameraPath* child = path->GetChild(i)) VisitSubtree(child, depth + 1, visit);
  }
}

}  // namespace

void VLTCameraPathRegistry::ForEachPath(const std::function<void(VLTCameraPath*, uint32_t)>& visit) const {
  for (uint32_t i = 0; i < m_roots.GetSize(); ++i) {
    if (VLTCameraPath* root = GetRoot(i)) VisitSubtree(root, 0, visit);
  }
}
