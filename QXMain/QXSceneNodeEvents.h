#pragma once
// QXSceneNodeEvents: the process-wide source of scene-node events, created on
// first use and destroyed at exit. The scene code posts (node, 1, 0) for each
// child it takes out of a scene before telling the child to detach.

#include <cstdint>

#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/QXTEventSource.h"

struct QXSceneNodeEvent {
  NiAVObject* m_pkNode = nullptr;
  uint32_t m_uiFirst = 0;
  uint32_t m_uiSecond = 0;
};

namespace QXSceneNodeEvents {

QXTEventSource<QXSceneNodeEvent>& GetSource();
// Sends {node, first, second} to the sinks in order; node stays referenced while they run.
void Post(NiAVObject* node, uint32_t first, uint32_t second);

}  // namespace QXSceneNodeEvents
