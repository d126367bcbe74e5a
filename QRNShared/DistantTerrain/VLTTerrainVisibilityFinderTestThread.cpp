/*
 * Runs a process-wide pool of worker threads that test which terrain nodes can be seen from a
 * viewpoint. TryStartJob stores a query group and wakes Run, which takes the group out and sends
 * RenderJob to the UI thread; that turns the camera, draws the occluders and then draws the nodes,
 * each inside its own occlusion query. m_lock guards the job and the idle, job and stop flags, and
 * m_changed signals both new work and idleness. The camera is made at the start of Run, so nothing
 * can be drawn before the thread itself has started.
 */
#include "QRNShared/DistantTerrain/VLTTerrainVisibilityFinderTestThread.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiFrustum.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/DistantTerrain/VLTDistantObjectBlock.h"
#include "QRNShared/DistantTerrain/VLTTerrainChunk.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXOcclusionQuery.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXRenderTargetGroup.h"
#include "QXShader/QXRenderTargetStack.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShader.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXSystem/QXUIThreadQueue.h"

namespace {

constexpr uint32_t kClearAll = 7;
constexpr float kNear = 64.0f;
constexpr float kFar = 350000.0f;
// Half of a 65 degree angle in radians, the unit std::tan takes: about 0.567.
constexpr float kHalfFieldOfView = 32.5f * 3.14159265358979f / 180.0f;

// The camera's rotation: columns direction, up and right.
NiMatrix3 LookRotation(const NiPoint3& direction, const NiPoint3& up, const NiPoint3& right) {
  NiMatrix3 rotation;
  // A Gamebryo camera looks along its local x axis with y up and z to the right, hence this column
  // order. The three vectors must already be of unit length and perpendicular, since nothing is
  // normalised here.
  const NiPoint3 columns[3] = {direction, up, right};
  for (int column = 0; column < 3; ++column) {
    rotation.SetEntry(0, column, columns[column].x);
    rotation.SetEntry(1, column, columns[column].y);
    rotation.SetEntry(2, column, columns[column].z);
  }
  return rotation;
}

}  // namespace

VLTTerrainVisibilityFinderTestThread::VLTTerrainVisibilityFinderTestThread() {
  m_accumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  m_accumulator->SetRenderMode(kRenderMode);
  m_culler = new QXCullingProcess(nullptr);
  // Culling with m_culler fills this accumulator, which Draw then renders, so the two must stay
  // paired.
  m_culler->SetAccumulator(m_accumulator);
  m_culler->SetCullingMode(QXCullingProcess::CULL_FRUSTUM_ONLY);
  m_culler->SetFullProcessing(1);
}

VLTTerrainVisibilityFinderTestThread::~VLTTerrainVisibilityFinderTestThread() {
  // The link is cut before either reference is dropped, so a culler still referenced elsewhere
  // does not keep the accumulator.
  if (m_culler != nullptr) m_culler->SetAccumulator(nullptr);
  m_culler = nullptr;
  m_accumulator = nullptr;
  m_camera = nullptr;
  m_cameraNode = nullptr;
}

// The list has no lock of its own: starting, stopping and walking the threads must not overlap.
std::vector<VLTTerrainVisibilityFinderTestThread*>& VLTTerrainVisibilityFinderTestThread::GetThreads() {
  // Held for the whole program: an idle thread sleeps on its own condition.
  static auto* threads = new std::vector<VLTTerrainVisibilityFinderTestThread*>();
  return *threads;
}

// Each call appends to the pool instead of topping it up: two calls with a count of 2 leave 4
// threads. The list owns them until ShutdownAll deletes them.
void VLTTerrainVisibilityFinderTestThread::StartThreads(uint32_t count, uint32_t stackSize) {
  std::vector<VLTTerrainVisibilityFinderTestThread*>& threads = GetThreads();
  for (uint32_t i = 0; i < count; ++i) {
    auto* thread = new VLTTerrainVisibilityFinderTestThread();
    thread->Create(stackSize, "VisibilityTestThread");
    threads.push_back(thread);
  }
}

// Stops the threads one after another, so those later in the list can still take jobs until their
// turn comes. A job handed over but not yet picked up is dropped, because Run tests m_stop first.
void VLTTerrainVisibilityFinderTestThread::ShutdownAll() {
  std::vector<VLTTerrainVisibilityFinderTestThread*>& threads = GetThreads();
  for (VLTTerrainVisibilityFinderTestThread* thread : threads) {
    {
      // Setting the flag under the lock keeps Run from missing it between testing its condition
      // and falling asleep.
      std::lock_guard<std::mutex> guard(thread->m_lock);
      thread->m_stop = true;
    }
    thread->m_changed.notify_all();
    // Its last job may still wait for the UI thread.
    while (thread->GetHandle() != nullptr && WaitForSingleObject(thread->GetHandle(), 1) != WAIT_OBJECT_0) {
      // The wait is cut into 1 ms slices so the queue is served in between; one endless wait would
      // deadlock with a worker whose drawing is still queued for this thread.
      QXUIThreadQueue::ProcessPending();
    }
    delete thread;
  }
  threads.clear();
}

bool VLTTerrainVisibilityFinderTestThread::TryStartJob(VLTTerrainVisibilityFinder* finder,
                                                       const VLTTerrainVisibilityFinder::QueryGroup& group) {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // m_hasJob is already false again while a job is being drawn, so m_idle is what refuses a
    // second job during that time.
    if (!m_idle || m_hasJob || m_stop) return false;
    // Only the pointer is kept, so the finder must live until this thread is idle again. The group
    // is copied.
    m_finder = finder;
    m_job = group;
    m_hasJob = true;
    // Cleared here and not in Run, so the thread counts as busy from the moment of the hand-over,
    // even before it wakes.
    m_idle = false;
  }
  // Run and WaitUntilIdle sleep on the same condition; waking just one sleeper could pick the
  // wrong one and leave the job lying.
  m_changed.notify_all();
  return true;
}

bool VLTTerrainVisibilityFinderTestThread::IsIdle() {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_idle;
}

// This wait does not serve the UI queue. Called on the UI thread while a job still needs that
// thread, it can only run into its timeout and return false.
bool VLTTerrainVisibilityFinderTestThread::WaitUntilIdle(uint32_t milliseconds) {
  std::unique_lock<std::mutex> guard(m_lock);
  return m_changed.wait_for(guard, std::chrono::milliseconds(milliseconds), [this] { return m_idle; });
}

void VLTTerrainVisibilityFinderTestThread::MakeCamera() {
  m_cameraNode = new NiNode();
  m_camera = new NiCamera();
  // The node carries the position and the camera the rotation, so one Update of the node brings
  // both into the world transform.
  m_cameraNode->AttachChild(m_camera);
  m_camera->SetViewPort(NiRect<float>(0.0f, 1.0f, 1.0f, 0.0f));
  m_camera->SetRotate(LookRotation(NiPoint3(0, 0, 1), NiPoint3(1, 0, 0), NiPoint3(0, 1, 0)));
  // The limit is exactly the ratio of the two planes, 350000 / 64 = 5468.75, and is set before the
  // frustum that needs it.
  m_camera->SetMaxFarNearRatio(kFar / kNear);
  const float horizontal = std::tan(kHalfFieldOfView) * 0.421875f;
  const float vertical = horizontal * 1024.0f / 576.0f;
  m_camera->SetViewFrustum(NiFrustum(-horizontal, horizontal, vertical, -vertical, kNear, kFar));
  m_cameraNode->Update(0.0f);
}

uint32_t VLTTerrainVisibilityFinderTestThread::Run() {
  MakeCamera();
  for (;;) {
    VLTTerrainVisibilityFinder* finder = nullptr;
    VLTTerrainVisibilityFinder::QueryGroup job;
    {
      std::unique_lock<std::mutex> guard(m_lock);
      // A job handed over before this thread first came here is still to run:
      // the thread is not idle until it has run it.
      m_idle = !m_hasJob;
      if (m_idle) m_changed.notify_all();
      m_changed.wait(guard, [this] { return m_hasJob || m_stop; });
      // Stopping wins over a waiting job.
      if (m_stop) return 0;
      finder = m_finder;
      job = std::move(m_job);
      // A moved-from group has unspecified contents, so it is reset to an empty one.
      m_job = {};
      // m_idle stays false until the loop comes round again. The lock is released before the
      // drawing, so IsIdle and TryStartJob answer at once meanwhile.
      m_hasJob = false;
    }
    // The device's calls run on the UI thread, the whole frame at once.
    if (finder != nullptr) RunOnUIThread([&] { RenderJob(finder, job); });
  }
}

void VLTTerrainVisibilityFinderTestThread::Draw(NiAVObject* root) {
  NiAVObject* roots[1] = {root};
  Draw(roots, 1);
}

void VLTTerrainVisibilityFinderTestThread::Draw(NiAVObject* const* roots, size_t count) {
  // One full round: start the accumulator, cull the roots into it, render what it collected. The
  // camera's world transform must be up to date by now, which RenderJob sees to.
  m_accumulator->StartAccumulating(m_camera);
  m_accumulator->m_bDeferredShadows = false;
  m_accumulator->m_pShadowSceneNode = ShadowSceneNode::Get(0);
  m_accumulator->m_kCameraPosition = m_camera->GetWorldTranslate();
  m_culler->SetCamera(m_camera);
  for (size_t i = 0; i < count; ++i) {
    if (roots[i] == nullptr) continue;
    // Culling tests world bounds, which Update derives from the local transforms.
    roots[i]->Update(0.0f);
    QXShaderUtil::CullSceneGraph(m_camera, roots[i], m_culler);
  }
  QXShaderUtil::RenderAccumulator(m_camera, m_accumulator, 0);
}

void VLTTerrainVisibilityFinderTestThread::RenderJob(VLTTerrainVisibilityFinder* finder,
                                                     const VLTTerrainVisibilityFinder::QueryGroup& group) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  QXRenderTargetGroup* target = finder != nullptr ? finder->GetRenderTarget() : nullptr;
  // On this early return no query is stored for the group's nodes.
  if (device == nullptr || target == nullptr || m_camera == nullptr) return;
  // The camera at the viewpoint, turned to the group's direction (z up).
  NiPoint3 direction = group.direction;
  // Unitize returns the former length, so 0 means the group has no direction; the camera then
  // looks along x.
  if (direction.Unitize() == 0.0f) direction = NiPoint3(1.0f, 0.0f, 0.0f);
  // For direction (1, 0, 0) this gives right (0, -1, 0) and, below, up (0, 0, 1). Looking straight
  // up or down makes the product zero, and the y axis stands in as right.
  NiPoint3 right = direction.Cross(NiPoint3(0.0f, 0.0f, 1.0f));
  if (right.Unitize() == 0.0f) right = NiPoint3(0.0f, 1.0f, 0.0f);
  // Needs no Unitize: both factors are perpendicular and of unit length.
  const NiPoint3 up = right.Cross(direction);
  m_cameraNode->SetTranslate(group.viewpoint);
  m_camera->SetRotate(LookRotation(direction, up, right));
  m_cameraNode->Update(0.0f);

  QXRenderer::SetOffscreenRendering(true);
  // The accumulator's utility pass draws with programs no shader package
  // holds: they are compiled from the shader's source for this frame.
  const bool compileOnDemand = QXShader::IsCompileOnDemand();
  QXShader::SetCompileOnDemand(true);
  // Held until the return, so no other holder of the render lock can come between the drawing, the
  // storing of queries and the saving of the picture.
  std::lock_guard<std::recursive_mutex> render(finder->GetRenderLock());
  // Read before the colour is changed, and put back as the last step.
  const uint32_t background = QXRenderer::GetBackgroundColorPacked();
  QXRenderer::SetBackgroundColor(0.6f, 0.1f, 0.1f, 1.0f);
  NiRenderTargetGroup* buffer = target->GetCurrentBuffer();
  QXRenderTargetStack::BeginRenderTargetGroup(kClearAll, buffer);
  // The nodes seen already fill the depth buffer first, in one pass.
  std::vector<NiAVObject*> occluders;
  for (VLTTerrainNode* node : group.occluders) {
    VLTTerrainChunk* chunk = node != nullptr ? node->GetChunk() : nullptr;
    if (chunk == nullptr) continue;
    occluders.push_back(chunk->GetRoot());
    if (VLTDistantObjectBlock* block = node->GetBlock(); block != nullptr && block->IsLoaded())
      occluders.push_back(block->GetRoot());
  }
  // Drawn outside any query, so occluder pixels are not counted. It has to come before the nodes,
  // which are tested against this depth.
  if (!occluders.empty()) Draw(occluders.data(), occluders.size());
  // Counts down without an unsigned wrap: 3 nodes give 2, 1, 0 and an empty list gives no round.
  // Nothing is cleared between nodes, so a node drawn earlier can hide a later one and the order
  // affects the results.
  for (size_t i = group.nodes.size(); i-- > 0;) {
    VLTTerrainNode* node = group.nodes[i];
    VLTTerrainChunk* chunk = node != nullptr ? node->GetChunk() : nullptr;
    if (chunk == nullptr) continue;
    auto query = std::make_unique<QXOcclusionQuery>();
    query->CreateQuery(device);
    // A query that did not begin must not be ended. The node is drawn all the same, so it still
    // hides the nodes after it.
    const bool begun = query->Begin();
    Draw(chunk->GetRoot());
    if (VLTDistantObjectBlock* block = node->GetBlock(); block != nullptr && block->IsLoaded()) Draw(block->GetRoot());
    if (begun) query->End();
    // The finder takes ownership. The result is not read here, as the device delivers it only some
    // time after End.
    finder->StoreQuery(node->GetIndex(), std::move(query));
  }
  QXRenderTargetStack::EndRenderTargetGroup();
  QXRenderer::SetOffscreenRendering(false);
  QXShader::SetCompileOnDemand(compileOnDemand);
  if (group.saveImage && buffer != nullptr) {
    // The folder is made when missing, else the picture could not be written.
    CreateDirectoryA("vis", nullptr);
    // The direction has unit length, so viewpoint (100, 200, 50) looking along x is named with
    // target (101, 200, 50).
    const std::string name = ImageName(group.viewpoint, group.viewpoint + direction);
    if (FAILED(D3DXSaveSurfaceToFile(name.c_str(), D3DXIFF_DDS, buffer->GetColourSurface(), nullptr, nullptr))) {
      LogMessage("Could not save the visibility picture %s.", name.c_str());
    }
  }
  QXRenderer::SetBackgroundColorPacked(background);
}

std::string VLTTerrainVisibilityFinderTestThread::ImageName(const NiPoint3& position, const NiPoint3& target) {
  char name[256];
  // snprintf cuts a name that does not fit and still terminates it. Equal positions and targets
  // give equal names.
  std::snprintf(name, sizeof name, "vis\\pos=( %f %f %f ) target=( %f %f %f ).dds", double(position.x),
                double(position.y), double(position.z), double(target.x), double(target.y), double(target.z));
  return name;
}
