// The shader manager's hold of the frame's image-space values.

#include "QXCore/QXReadWriteLock.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/QXShaderManager.h"

namespace {

// The default base block: every value 0 but word 6.
constexpr float kDefaultBase[ImageSpaceData::kBaseWords] = {0, 0, 0, 0, 0, 0, 1.0f, 0, 0, 0,
                                                            0, 0, 0, 0, 0, 0, 0,    0, 0, 0};
QXReadWriteLock s_imageSpaceLock;
const float* s_pBaseData = kDefaultBase;
const float* s_pOverrideData = nullptr;

ImageSpaceData& Data() {
  static ImageSpaceData s_data;
  return s_data;
}

}  // namespace

ImageSpaceData& QXShaderManager::GetImageSpaceData() { return Data(); }
void QXShaderManager::SetImageSpaceBaseData(const float* base) { s_pBaseData = base != nullptr ? base : kDefaultBase; }
void QXShaderManager::SetImageSpaceOverrideData(const float* overrideData) { s_pOverrideData = overrideData; }
const float* QXShaderManager::GetImageSpaceBaseData() { return s_pBaseData; }
QXReadWriteLock& QXShaderManager::GetImageSpaceLock() { return s_imageSpaceLock; }

void QXShaderManager::UpdateImageSpaceData() {
  s_imageSpaceLock.LockForRead();
  ImageSpaceData& data = Data();
  data.ResetAccumulators();
  data.CopyBase(s_pOverrideData != nullptr ? s_pOverrideData : s_pBaseData);
  data.ResetAccumulators();
  s_imageSpaceLock.UnlockRead();
}

void QXShaderManager::ApplyImageSpaceModifier(const float multiply[16], const float add[12], const float extra[18],
                                              float strength) {
  ImageSpaceData& data = Data();
  data.ApplyModifierValues(multiply, add, strength);
  data.AccumulateModifierExtras(extra);
}

void QXShaderManager::NormalizeImageSpaceData() { Data().Normalize(); }
