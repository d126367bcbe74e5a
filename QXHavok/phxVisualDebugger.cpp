/*
 * Runs one process-wide debugger and its physics context, with the setting deciding whether it
 * serves. Adding a world creates both objects on demand, and each step compares the setting with
 * s_serving to start, continue or stop serving. Colours take a separate path: they are queued
 * under a lock and sent to the display by the stepping thread. Release undoes the creation and
 * leaves the state ready for another Create.
 */
#include "QXHavok/phxVisualDebugger.h"

#include <atomic>
#include <vector>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Havok/hkDebugDisplay.h"
#include "Platform/Havok/hkVisualDebugger.h"
#include "Platform/Havok/hkpPhysicsContext.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXSpinLock.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

using phxVisualDebuggerINI = SettingT<INISettingCollection>;
phxVisualDebuggerINI bHavokDebug(false, "bHavokDebug:HAVOK");
phxVisualDebuggerINI bRegisterAllVDBViewers(false, "bRegisterAllVDBViewers:HAVOK");

struct PendingColour {
  hkDebugGeometryId collidable;
  uint32_t colour;
};

// This pointer, the context and s_serving have no lock, so they belong to the stepping thread;
// other threads read s_hasDebugger instead.
hkVisualDebugger* s_debugger = nullptr;
hkpPhysicsContext* s_context = nullptr;
uint8_t s_serving = 0;
// Whether a debugger exists, for the threads that queue colours.
std::atomic<bool> s_hasDebugger{false};
uint16_t s_port = phxVisualDebugger::kPort;
QXSpinLock s_pendingLock;
std::vector<PendingColour> s_pending;

// Needs an existing debugger. The port is read at each attempt, so a changed port counts from the
// next start of serving.
bool StartServing() { return s_debugger->serve(s_port); }

void DoFrame() {
  if (s_context == nullptr) {
    ReportAssertionFailure(__FILE__, __LINE__, "A debugger exists without a physics context.  Did VDB initialization change?");
  } else {
    // Timers are synchronised before the step, so that the step sends the current ones.
    s_context->syncTimers();
  }
  s_debugger->step();
}

void FlushPendingColours() {
  // Held during the whole send, so a thread that queues a colour meanwhile waits, and its entry
  // lands in the emptied list for the next flush.
  QXSpinLockGuard guard(&s_pendingLock);
  for (const PendingColour& entry : s_pending) {
    hkDebugDisplay::getInstance().setGeometryColor(entry.colour, entry.collidable, 0);
  }
  s_pending.clear();
}

}  // namespace

void phxVisualDebugger::Create() {
  if (s_debugger != nullptr) return;
  s_serving = bHavokDebug.GetBool() ? 1 : 0;
  // The context must exist first, as the debugger is built from it.
  s_context = new hkpPhysicsContext();
  s_debugger = new hkVisualDebugger({s_context});
  // A port already taken leaves the debugger created but not serving; the next
  // step tries again while the setting stays on.
  if (s_serving != 0 && !StartServing()) s_serving = 0;
  s_debugger->addDefaultViewer("Shapes");
  s_debugger->addDefaultViewer("Phantoms");
  if (bRegisterAllVDBViewers.GetBool()) {
    for (const char* viewer : {"Statistics", "Constraints", "Contact Points (Active)", "Simulation Islands"})
      s_debugger->addDefaultViewer(viewer);
  }
  // Raised last, so other threads start queueing only when the debugger is fully set up.
  s_hasDebugger = true;
}

void phxVisualDebugger::AddWorld(phxWorld* world) {
  if (bHavokDebug.GetBool() && s_debugger == nullptr) Create();
  // Tests the context and not the setting, so worlds are still added when the debugger exists but
  // the setting has since gone off.
  if (world != nullptr && world->GetWorld() != nullptr && s_context != nullptr) s_context->addWorld(world->GetWorld());
}

void phxVisualDebugger::RemoveWorld(phxWorld* world) {
  if (world != nullptr && s_context != nullptr) s_context->removeWorld(world->GetWorld());
}

void phxVisualDebugger::Step() {
  if (s_debugger != nullptr) {
    if (s_serving != 0) {
      if (bHavokDebug.GetBool()) {
        DoFrame();
      } else {
        // Stops serving but keeps the debugger and its worlds, so turning the setting on again
        // needs only StartServing in the branch below.
        s_debugger->shutdown();
        s_serving = 0;
      }
    } else if (bHavokDebug.GetBool() && StartServing()) {
      s_serving = 1;
      DoFrame();
    }
  }
  // Outside the tests above, so the queue is emptied at each step even when nothing is being
  // served and cannot pile up.
  FlushPendingColours();
}

void phxVisualDebugger::Release() {
  // Lowered before the list is cleared, so that callers who test it from here on add nothing.
  s_hasDebugger = false;
  {
    QXSpinLockGuard guard(&s_pendingLock);
    s_pending.clear();
  }
  if (s_debugger != nullptr) s_debugger->removeReference();
  if (s_context != nullptr) s_context->removeReference();
  // The null pointers make a second Release harmless and let Create build a new debugger.
  s_debugger = nullptr;
  s_context = nullptr;
  s_serving = 0;
}

bool phxVisualDebugger::IsServing() { return s_serving != 0; }

void phxVisualDebugger::UpdateCamera(const NiPoint3& position, const NiPoint3& lookAt, const NiPoint3& up,
                                     float nearDistance, float farDistance, float fieldOfView, const char* name) {
  if (s_debugger == nullptr) return;
  hkDebugDisplay::getInstance().updateCamera({position.x, position.y, position.z, 0.0f},
                                             {lookAt.x, lookAt.y, lookAt.z, 0.0f}, {up.x, up.y, up.z, 0.0f},
                                             nearDistance, farDistance, fieldOfView, name);
}

void phxVisualDebugger::QueueGeometryColour(const hkpEntity* body, uint32_t colour) {
  if (!s_hasDebugger || body == nullptr) return;
  QXSpinLockGuard guard(&s_pendingLock);
  // The body's address is its geometry id. No reference to the body is taken, and two colours
  // queued for one body are sent in order, so the later one is applied last.
  s_pending.push_back({reinterpret_cast<hkDebugGeometryId>(body), colour});
}

hkVisualDebugger* phxVisualDebugger::GetDebugger() { return s_debugger; }

hkpPhysicsContext* phxVisualDebugger::GetPhysicsContext() { return s_context; }

void phxVisualDebugger::SetPort(uint16_t port) { s_port = port; }
