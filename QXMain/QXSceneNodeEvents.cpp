/*
 * Sends scene-node events through one shared source; each event lives on Post's stack, so sinks
 * must copy what they keep.
 */
#include "QXMain/QXSceneNodeEvents.h"

namespace QXSceneNodeEvents {

QXTEventSource<QXSceneNodeEvent>& GetSource() {
  static QXTEventSource<QXSceneNodeEvent> source;
  return source;
}

void Post(NiAVObject* node, uint32_t first, uint32_t second) {
  NiAVObjectPtr keep(node);
  const QXSceneNodeEvent event{node, first, second};
  GetSource().SendEvent(&event);
}

}  // namespace QXSceneNodeEvents
