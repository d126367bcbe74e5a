#include "QXHavok/phxCollisionObject.h"

const NiRTTI phxCollisionObject::ms_RTTI("phxCollisionObject", &NiCollisionObject::ms_RTTI);
