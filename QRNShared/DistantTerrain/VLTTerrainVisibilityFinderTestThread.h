#pragma once
// VLTTerrainVisibilityFinderTestThread: a worker of the terrain visibility
// finder. It waits (asleep) for a query group, hands the group's drawing to
// the UI thread as one sequence (frame, one occlusion query per node, end of
// frame) and is idle again when that has run. The threads are made once and
// serve every later finder; ShutdownAll stops them.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/DistantTerrain/VLTTerrainVisibilityFinder.h"
#include "QXCore/QXThread.h"

class QXCullingProcess;
class QXShaderAccumulator;

class VLTTerrainVisibilityFinderTestThread : public QXThread {
 public:
  // The accumulator's render mode.
  static constexpr int32_t kRenderMode = 27;

  VLTTerrainVisibilityFinderTestThread();
  ~VLTTerrainVisibilityFinderTestThread() override;

  // The process's test threads (made by the first finder, count threads of stackSize).
  static std::vector<VLTTerrainVisibilityFinderTestThread*>& GetThreads();
  static void StartThreads(uint32_t count, uint32_t stackSize);
  // Stops every thread and waits for it (program end, tests).
  static void ShutdownAll();

  // Gives an idle thread the group to draw for finder: false while busy.
  bool TryStartJob(VLTTerrainVisibilityFinder* finder, const VLTTerrainVisibilityFinder::QueryGroup& group);
  bool IsIdle();
  // Waits at most milliseconds for the thread to be idle; true when it is.
  bool WaitUntilIdle(uint32_t milliseconds);

  // Draws the group's occluders, then its nodes from the list's end, each
  // node's chunk root and object block inside one occlusion query stored in
  // the finder's slot for the node, with the renderer's offscreen flag set; with the group's
  // saveImage the finished frame is written as a DDS file (ImageName). UI
  // thread (the thread's job runs it there).
  void RenderJob(VLTTerrainVisibilityFinder* finder, const VLTTerrainVisibilityFinder::QueryGroup& group);
  // "vis\pos=( x y z ) target=( x y z ).dds": the viewpoint and the point it looks at.
  static std::string ImageName(const NiPoint3& position, const NiPoint3& target);

 protected:
  uint32_t Run() override;

 private:
  void MakeCamera();
  // Culls the roots into the accumulator and draws them in one pass.
  void Draw(NiAVObject* root);
  void Draw(NiAVObject* const* roots, size_t count);

  NiPointer<QXShaderAccumulator> m_accumulator;
  NiPointer<QXCullingProcess> m_culler;
  NiPointer<NiCamera> m_camera;
  NiPointer<NiNode> m_cameraNode;
  std::mutex m_lock;
  std::condition_variable m_changed;
  VLTTerrainVisibilityFinder* m_finder = nullptr;
  VLTTerrainVisibilityFinder::QueryGroup m_job;
  bool m_hasJob = false;
  bool m_idle = true;
  bool m_stop = false;
};
