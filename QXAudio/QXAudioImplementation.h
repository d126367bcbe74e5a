#pragma once
// The back end of the audio engine: it makes and releases the sounds, owns
// the listener and the buses. One is current at a time (QXAudioManager);
// back ends are made by name through the implementation factory. Lives on
// the audio thread but for its creation and destruction.

#include "QXAudio/QXAudioInitSettings.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTCreateFactoryManager.h"

#include <cstdint>

namespace QXResource {
struct ID;
}
class QXAudioListener;
class QXGameSound;
class QXIReverbType;

class QXAudioImplementation {
 public:
  QXAudioImplementation() = default;
  virtual ~QXAudioImplementation();
  QXAudioImplementation(const QXAudioImplementation&) = delete;
  QXAudioImplementation& operator=(const QXAudioImplementation&) = delete;

  virtual bool Initialize(const QXAudioInitSettings& settings) = 0;
  virtual void Shutdown() = 0;
  // A new sound of the file; the implementation owns it until ReleaseGameSound.
  virtual QXGameSound* CreateGameSound(const QXResource::ID& resourceID) = 0;
  virtual void ReleaseGameSound(QXGameSound* sound) = 0;
  virtual QXFixedString GetPlatformID() const = 0;
  virtual void SetReverb(const QXIReverbType* /*reverb*/, uint32_t /*blendMilliseconds*/) {}
  // A metering bus; its index, -1 when none could be made.
  virtual int32_t CreateBus() { return 0; }
  virtual void ReleaseBus(int32_t /*index*/) {}
  // The bus's peak level, which the caller reads when it likes.
  virtual const float* GetBusPeakLevel(int32_t index);
  virtual void Reserved() {}

  QXAudioListener* GetListener() const { return m_listener; }

 protected:
  // Owned; the implementation's destructor deletes it.
  void SetListener(QXAudioListener* listener);

 private:
  QXAudioListener* m_listener = nullptr;
};

// The creators of the back ends, by platform ID ("NULL", "XAudio2"), room for 8.
using QXAudioImplementationFactory = QXTCreateFactoryManager<QXFixedString, QXAudioImplementation, 8>;
QXAudioImplementationFactory& GetAudioImplementationFactory();
// A new back end of the settings' API name; null when no creator has it.
QXAudioImplementation* CreateAudioImplementation(const QXAudioInitSettings& settings);
// Hands the back end to the creator of its own platform ID.
void DestroyAudioImplementation(QXAudioImplementation* implementation);
