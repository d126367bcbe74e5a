/*
 * Both requests meet in SetMuted, which writes the flag on the calling thread and leaves the fade
 * to a posted message.
 */
#include "QXAudio/QXSoundCategoryHandle.h"

#include "QXAudio/QXAudioManager.h"
#include "QXAudio/QXISoundCategory.h"
#include "QXCore/QXAssert.h"

QXSoundCategoryHandle::QXSoundCategoryHandle(QXISoundCategory* category) : m_category(category) {
  QX_ASSERT(category != nullptr, "QXSoundCategoryHandle created with NULL category pointer.");
}

void QXSoundCategoryHandle::Mute(uint32_t milliseconds) { SetMuted(true, milliseconds); }

void QXSoundCategoryHandle::Unmute(uint32_t milliseconds) { SetMuted(false, milliseconds); }

void QXSoundCategoryHandle::SetMuted(bool muted, uint32_t milliseconds) {
  if (m_category == nullptr) return;
  m_category->SetRuntimeFlag1(muted);
  // Posted after the flag is set, so the fade finds the new attenuation; without a manager only
  // the flag changes.
  if (QXAudioManager* manager = QXAudioManager::GetSingleton()) manager->PostCategoryMessage(m_category, milliseconds);
}
