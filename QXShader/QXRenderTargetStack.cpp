/*
 * Keeps a fixed stack of render target groups and makes the device follow its top. Setting a group
 * ends the one in use, begins the new one and pushes it; restoring ends, pops and begins the group
 * beneath, or the renderer's default once the stack is empty. Stack and device can differ, because
 * outside a frame a group is stacked without being begun. The begin and end helpers keep the
 * render lock and the renderer's in-group flag in step.
 */
#include "QXShader/QXRenderTargetStack.h"

#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "Platform/Gamebryo/NiRenderTargetGroup.h"
#include "QXCore/QXAssert.h"

namespace {

// Entries hold references, so a stacked group outlives its caller's own pointer; slots at s_count
// and above are null.
NiPointer<NiRenderTargetGroup> s_stack[QXRenderTargetStack::kCapacity];
uint32_t s_count = 0;

bool InFrame(const NiDX9Renderer* renderer) {
  return renderer->GetFrameState() == NiDX9Renderer::FRAMESTATE_DISPLAY ||
         renderer->GetFrameState() == NiDX9Renderer::FRAMESTATE_OFFSCREEN;
}

// Begins a group on the device, holding the render lock while it is begun.
bool BeginOnDevice(NiDX9Renderer* renderer, NiRenderTargetGroup* group, uint32_t clearFlags) {
  if (renderer == nullptr || group == nullptr || !InFrame(renderer) || renderer->IsInRenderTargetGroup())
    return false;
  // On success the lock stays held until EndOnDevice releases it; only a failed begin gives it
  // back here.
  renderer->GetRenderLock().Lock();
  if (renderer->BeginUsingRenderTargetGroup(group, clearFlags)) {
    renderer->SetInRenderTargetGroup(true);
    return true;
  }
  renderer->GetRenderLock().Unlock();
  return false;
}

void EndOnDevice(NiDX9Renderer* renderer) {
  if (renderer == nullptr || !renderer->IsInRenderTargetGroup() || !InFrame(renderer)) return;
  renderer->EndUsingRenderTargetGroup();
  if (!renderer->GetRenderLock().Unlock()) QX_REPORT("The render lock is not held by this thread.");
  renderer->SetInRenderTargetGroup(false);
}

// Keeps the render lock across a switch from one begun group to the next, so
// no other thread takes it between the end of one and the begin of the other.
class SwitchLock {
 public:
  // Takes a second hold on the lock, so the release in EndOnDevice does not free it. With no group
  // begun there is nothing to bridge and m_renderer stays null.
  explicit SwitchLock(NiDX9Renderer* renderer)
      : m_renderer(renderer != nullptr && renderer->IsInRenderTargetGroup() ? renderer : nullptr) {
    if (m_renderer != nullptr) m_renderer->GetRenderLock().Lock();
  }
  // Tests the stored pointer, because the in-group flag may have changed since construction.
  ~SwitchLock() {
    if (m_renderer != nullptr) m_renderer->GetRenderLock().Unlock();
  }
  SwitchLock(const SwitchLock&) = delete;
  SwitchLock& operator=(const SwitchLock&) = delete;

 private:
  NiDX9Renderer* m_renderer;
};

void BeginFrameIfNone(NiDX9Renderer* renderer, uint32_t state) {
  // The state changes only once BeginFrame succeeds. In state 3 no frame is begun, so a group set
  // then is stacked but not begun.
  if (renderer != nullptr && renderer->GetFrameState() == NiDX9Renderer::FRAMESTATE_NONE && renderer->BeginFrame())
    renderer->SetFrameState(state);
}

}  // namespace

bool QXRenderTargetStack::PushRenderTargetGroup(NiRenderTargetGroup* group) {
  if (group == nullptr || s_count >= kCapacity) {
    QX_REPORT(group == nullptr ? "Pushing a null render target group." : "Render target group stack overflow.");
    return false;
  }
  s_stack[s_count++] = group;
  return true;
}

void QXRenderTargetStack::PopRenderTargetGroup() {
  if (s_count == 0) return;
  s_stack[--s_count] = nullptr;
}

NiRenderTargetGroup* QXRenderTargetStack::GetTopRenderTargetGroup() {
  return s_count > 0 ? static_cast<NiRenderTargetGroup*>(s_stack[s_count - 1]) : nullptr;
}

uint32_t QXRenderTargetStack::GetCount() { return s_count; }

void QXRenderTargetStack::SetRenderTargetGroup(NiRenderTargetGroup* group, uint32_t clearFlags) {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (renderer == nullptr) return;
  // Resolved before the push, so the default group takes a stack entry like any other.
  if (group == nullptr) group = renderer->GetDefaultRenderTargetGroup();
  if (group == nullptr) return;
  const SwitchLock keep(renderer);
  EndOnDevice(renderer);
  group->IncrementUseCount();
  BeginOnDevice(renderer, group, clearFlags);
  PushRenderTargetGroup(group);
}

void QXRenderTargetStack::RestoreRenderTargetGroup() {
  if (s_count == 0) {
    QX_REPORT("Restoring a render target group with none set.");
    return;
  }
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  const SwitchLock keep(renderer);
  EndOnDevice(renderer);
  PopRenderTargetGroup();
  NiRenderTargetGroup* top = GetTopRenderTargetGroup();
  if (top == nullptr && renderer != nullptr) top = renderer->GetDefaultRenderTargetGroup();
  // Flags 0 keep what was already drawn in the group returned to. A default group begun here is
  // not pushed.
  BeginOnDevice(renderer, top, 0);
}

void QXRenderTargetStack::BeginRenderTargetGroup(uint32_t clearFlags, NiRenderTargetGroup* group) {
  BeginFrameIfNone(NiDX9Renderer::GetRenderer(), NiDX9Renderer::FRAMESTATE_OFFSCREEN);
  SetRenderTargetGroup(group, clearFlags);
}

void QXRenderTargetStack::BeginDisplayedRenderTargetGroup(uint32_t clearFlags, NiRenderTargetGroup* group) {
  BeginFrameIfNone(NiDX9Renderer::GetRenderer(), NiDX9Renderer::FRAMESTATE_DISPLAY);
  SetRenderTargetGroup(group, clearFlags);
}

void QXRenderTargetStack::EndAllRenderTargetGroups() {
  while (s_count > 0) PopRenderTargetGroup();
  // One end is enough however deep the stack was, since at most one group is begun at a time.
  EndOnDevice(NiDX9Renderer::GetRenderer());
}

void QXRenderTargetStack::EndRenderTargetGroup() {
  EndAllRenderTargetGroups();
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (renderer != nullptr && renderer->GetFrameState() == NiDX9Renderer::FRAMESTATE_OFFSCREEN) {
    renderer->EndFrame();
    renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_NONE);
  }
}

void QXRenderTargetStack::EndDisplayedRenderTargetGroup() {
  EndAllRenderTargetGroups();
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  if (renderer == nullptr) return;
  // A displayed frame takes two calls: the first moves state 1 to 3, the second displays it and
  // moves 3 to 0. If DisplayFrame fails, state 3 stays and the next call tries again.
  if (renderer->GetFrameState() == NiDX9Renderer::FRAMESTATE_DISPLAY) {
    renderer->EndFrame();
    renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_AWAITING_DISPLAY);
  } else if (renderer->GetFrameState() == NiDX9Renderer::FRAMESTATE_AWAITING_DISPLAY && renderer->DisplayFrame()) {
    renderer->SetFrameState(NiDX9Renderer::FRAMESTATE_NONE);
  }
}
