/*
 * Gives back one reference to a heap-allocated record; the last one frees it, textures first.
 */
#include "QXShader/QXMembraneRecord.h"

#include "QXCore/QXAssert.h"

void QXMembraneRecord::Release() {
  if (m_uiRefCount == 0) {
    QX_REPORT("Bad refcount");
    return;
  }
  if (--m_uiRefCount == 0) {
    // The counted references go last first.
    m_spGrayscaleTexture = nullptr;
    m_spFillTexture = nullptr;
    delete this;
  }
}
