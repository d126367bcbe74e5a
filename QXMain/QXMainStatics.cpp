/*
 * Touches the default name of each listed extra-data class once, then registers the model stream's
 * block types; a plain static flag turns every later call into a no-op.
 */
#include "QXMain/QXMainStatics.h"

#include <initializer_list>

#include "QXMain/QXAnimInteractionMarker.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXMain/QXBoneLODExtraData.h"
#include "QXMain/QXBoneMap.h"
#include "QXMain/QXBound.h"
#include "QXMain/QXFurnitureMarkerNode.h"
#include "QXMain/QXInvMarker.h"
#include "QXMain/QXNonUniformScaleExtraData.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXTextureData.h"
#include "QXMain/QXWArray.h"
#include "QXMain/QXXFlags.h"

void RegisterQXMainStatics() {
  static bool registered = false;
  if (registered) return;
  // Set before the work, so a nested call would return at once. The flag is not atomic, which is
  // why calls belong on one thread.
  registered = true;
  // The names extra-data objects are attached under, in the order of their
  // classes' records.
  for (const NiFixedString& (*name)() :
       {&QXXFlags::GetDefaultName, &QXFurnitureMarkerNode::GetDefaultName, &QXBehaviorGraphExtraData::GetDefaultName,
        &QXBound::GetDefaultName, &QXBoneMap::GetDefaultName, &QXNonUniformScaleExtraData::GetDefaultName,
        &QXBoneLODExtraData::GetDefaultName, &QXWArray::GetDefaultName, &QXInvMarker::GetDefaultName,
        &QXAnimInteractionMarker::GetDefaultName, &QXTextureData::GetDefaultName}) {
    name();
  }
  QXStream::RegisterBlockTypes();
}
