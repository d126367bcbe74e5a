/*
 * Carries a temporary effect through two steps, Initialize in the background and Attach
 * afterwards, with each step testing the cancelled state for itself.
 */
#include "QRNShared/FileIO/QueuedTempEffect.h"

#include <cstdio>

#include "QRNShared/FileIO/ModelLoader.h"

QueuedTempEffect::QueuedTempEffect(QXTempEffect* effect, uint32_t priority) : IOTask(priority), m_effect(effect) {}

QueuedTempEffect::~QueuedTempEffect() = default;

bool QueuedTempEffect::Start() {
  ModelLoader* loader = ModelLoader::GetSingletonOrNull();
  if (loader == nullptr) return false;
  loader->QueueToThread(this);
  return true;
}

bool QueuedTempEffect::GetDescription(char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return false;
  std::snprintf(buffer, size, "Queued temp effect");
  return true;
}

bool QueuedTempEffect::RunInBackground() {
  if (GetState() == kStateCancelled || m_effect == nullptr) return false;
  m_effect->Initialize();
  return true;
}

void QueuedTempEffect::PostProcess() {
  // Tested again because a cancel can arrive after RunInBackground has built the effect; the built
  // effect is then left unattached.
  if (GetState() == kStateCancelled || m_effect == nullptr) return;
  m_effect->Attach();
}
