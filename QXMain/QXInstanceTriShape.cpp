/*
 * Holds the runtime type record and adds the class name after the base's viewer strings.
 */
#include "QXMain/QXInstanceTriShape.h"

const NiRTTI QXInstanceTriShape::ms_RTTI("QXInstanceTriShape", &NiTriShape::ms_RTTI);

void QXInstanceTriShape::GetViewerStrings(NiViewerStringsArray* strings) {
  NiTriShape::GetViewerStrings(strings);
  if (strings) strings->push_back("QXInstanceTriShape");
}
