#include "QXHavok/phxPCollisionObject.h"

const NiRTTI phxPCollisionObject::ms_RTTI("phxPCollisionObject", &phxCollisionObject::ms_RTTI);
