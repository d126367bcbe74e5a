#pragma once
// QXRenderTargetStack: the process-wide stack of current render target
// groups. Callers begin rendering into a group, nest further groups and end
// them; the first begin of a frame may also begin the renderer's frame. A
// group is begun on the device only inside a frame (states 1 and 2) and then
// holds the renderer's render lock until it is ended. Render thread.

#include <cstdint>

class NiRenderTargetGroup;

class QXRenderTargetStack {
 public:
  static constexpr uint32_t kCapacity = 10;

  // Ends the group begun on the device, begins group (null: the renderer's
  // default group) with the clear flags and pushes it.
  static void SetRenderTargetGroup(NiRenderTargetGroup* group, uint32_t clearFlags);
  // Ends and pops the top group and begins the new top (or the default) without clearing.
  static void RestoreRenderTargetGroup();
  // In frame state 0 the renderer's frame is begun (state 2, not displayed;
  // state 1 for the displayed form); then SetRenderTargetGroup.
  static void BeginRenderTargetGroup(uint32_t clearFlags, NiRenderTargetGroup* group);
  static void BeginDisplayedRenderTargetGroup(uint32_t clearFlags, NiRenderTargetGroup* group);
  // Ends every group; in state 2 the frame ends (state 0).
  static void EndRenderTargetGroup();
  // Ends every group; state 1 ends the frame (state 3), state 3 displays it (state 0).
  static void EndDisplayedRenderTargetGroup();
  static void EndAllRenderTargetGroups();
  // A null group or a full stack is asserted and not pushed.
  static bool PushRenderTargetGroup(NiRenderTargetGroup* group);
  static void PopRenderTargetGroup();
  static NiRenderTargetGroup* GetTopRenderTargetGroup();
  static uint32_t GetCount();
};
