/*
 * Holds the parts common to the back ends: the owned listener, a default peak level of zero, and
 * creation and destruction through one shared factory.
 */
#include "QXAudio/QXAudioImplementation.h"

#include "QXAudio/QXAudioListener.h"

namespace {

const float g_zeroPeak = 0.0f;

}  // namespace

QXAudioImplementation::~QXAudioImplementation() { delete m_listener; }

const float* QXAudioImplementation::GetBusPeakLevel(int32_t) { return &g_zeroPeak; }

void QXAudioImplementation::SetListener(QXAudioListener* listener) {
  // Setting the same listener again must not reach the delete, or the stored pointer would dangle.
  if (listener == m_listener) return;
  delete m_listener;
  m_listener = listener;
}

QXAudioImplementationFactory& GetAudioImplementationFactory() {
  static QXAudioImplementationFactory s_factory;
  return s_factory;
}

QXAudioImplementation* CreateAudioImplementation(const QXAudioInitSettings& settings) {
  return GetAudioImplementationFactory().Create(settings.m_apiName);
}

void DestroyAudioImplementation(QXAudioImplementation* implementation) {
  if (implementation == nullptr) return;
  GetAudioImplementationFactory().Destroy(implementation->GetPlatformID(), implementation);
}
