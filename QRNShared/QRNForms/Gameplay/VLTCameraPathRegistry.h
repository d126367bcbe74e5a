#pragma once
// VLTCameraPathRegistry: the tree of camera paths, one per data handler: the
// root array of top-level paths and the paths loaded since the last link
// pass. It only links: the data handler owns and deletes every path.
// UI thread.

#include <cstdint>
#include <functional>
#include <vector>

#include "QRNShared/misc/NiFormArray.h"

class QRNDataHandler;
class VLTCameraPath;

class VLTCameraPathRegistry {
 public:
  VLTCameraPathRegistry();
  ~VLTCameraPathRegistry();
  VLTCameraPathRegistry(const VLTCameraPathRegistry&) = delete;
  VLTCameraPathRegistry& operator=(const VLTCameraPathRegistry&) = delete;

  // The registry of the data handler; null without one.
  static VLTCameraPathRegistry* Get();

  NiFormArray& GetRootArray() { return m_roots; }
  uint32_t GetRootCount() const { return m_roots.GetSize(); }
  VLTCameraPath* GetRoot(uint32_t index) const;
  // When 0x16 is no camera path: a new "DefaultCameraPath" with that ID,
  // filed with the handler and appended to the root array.
  void CreateDefaultPath(QRNDataHandler* handler);
  VLTCameraPath* GetDefaultPath() const { return m_defaultPath; }
  // Listed once for the next link pass.
  void AddLoadedPath(VLTCameraPath* path);
  void ForgetLoadedPath(VLTCameraPath* path);
  uint32_t GetLoadedCount() const { return uint32_t(m_loaded.size()); }
  // Links the listed paths (InitItem first), then validates the tree from
  // the roots; the result of the last root's validation.
  bool LinkLoadedPaths();
  // Empties both arrays and forgets the default path (the paths stay with the handler).
  void Clear();
  // Puts path at index of the root array (-1: at the end), linking the previous paths around it.
  void InsertRoot(int32_t index, VLTCameraPath* path);
  // Each path of the tree, a parent before its children, roots in array order, with its depth (0 for a root).
  void ForEachPath(const std::function<void(VLTCameraPath*, uint32_t)>& visit) const;

 private:
  friend class VLTCameraPath;
  // A path being deleted: out of the loaded list; the default path forgotten.
  void Forget(VLTCameraPath* path);

  NiFormArray m_roots;
  std::vector<VLTCameraPath*> m_loaded;
  VLTCameraPath* m_defaultPath = nullptr;
};
