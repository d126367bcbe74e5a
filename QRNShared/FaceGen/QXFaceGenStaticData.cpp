/*
 * Create builds the keyframe pools first and the extra data names after them; Destroy undoes the
 * three steps in reverse order.
 */
#include "QRNShared/FaceGen/QXFaceGenStaticData.h"

#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"

void QXFaceGenStaticData::Create() {
  QXFaceGenAnimationData::CreatePools();
  QXFaceGenAnimationData::SetExtraDataName(true);
  QXFaceGenManager::SetExtraDataNames();
}

void QXFaceGenStaticData::Destroy() {
  QXFaceGenManager::ClearExtraDataNames();
  QXFaceGenAnimationData::SetExtraDataName(false);
  QXFaceGenAnimationData::DestroyPools();
}
