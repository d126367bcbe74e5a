#include "QXHavok/phxWorldM.h"

phxWorldM::phxWorldM(const hkpWorldCinfo& info, const hkVector4& firstExtent, const hkVector4& secondExtent)
    : phxWorld(info), m_firstExtent(firstExtent), m_secondExtent(secondExtent) {}
