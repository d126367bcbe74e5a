/*
 * Each setter passes the engine's vector to the base listener and mirrors it, with y and z
 * swapped, into the record used for positional calculation.
 */
#include "QXAudio/XAudio2/QXXAudio2Listener.h"

void QXXAudio2Listener::SetPosition(const NiPoint3& position) {
  QXAudioListener::SetPosition(position);
  m_record.Position = ToX3DAudio(position);
}

void QXXAudio2Listener::SetOrientation(const NiPoint3& front, const NiPoint3& up) {
  QXAudioListener::SetOrientation(front, up);
  m_record.OrientFront = ToX3DAudio(front);
  m_record.OrientTop = ToX3DAudio(up);
}

void QXXAudio2Listener::SetVelocity(const NiPoint3& velocity) {
  SetBaseVelocity(velocity);
  m_record.Velocity = ToX3DAudio(velocity);
}
