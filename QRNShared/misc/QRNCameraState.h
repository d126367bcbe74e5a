#pragma once
// QRNCameraState: one state of a game camera (QRNCamera): what the camera
// does while the state is current. Reference counted; the camera holds its
// current state. The base state does nothing and gives the identity
// rotation and the zero point. UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiQuaternion.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

class QRNCamera;
class QRNCameraState;
using QRNCameraStatePtr = QXTSmartPointer<QRNCameraState>;

class QRNCameraState : public QXIntrusiveRefCounted {
 public:
  QRNCameraState(QRNCamera* camera, uint32_t id) : m_camera(camera), m_id(id) {}
  // Reports "Bad refcount" when references are left.
  ~QRNCameraState() override;

  virtual void Begin() {}
  virtual void End() {}
  // One step of the state; next: the state to go to (left null to stay).
  virtual void Update(QRNCameraStatePtr& next) { (void)next; }
  virtual void GetRotation(NiQuaternion& rotation) const { rotation = NiQuaternion::IDENTITY; }
  virtual void GetTranslation(NiPoint3& translation) const { translation = NiPoint3(0.0f, 0.0f, 0.0f); }

  QRNCamera* GetCamera() const { return m_camera; }
  uint32_t GetID() const { return m_id; }

 private:
  QRNCamera* m_camera;
  uint32_t m_id;
};
