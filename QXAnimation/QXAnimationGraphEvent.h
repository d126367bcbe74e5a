#pragma once
// QXAnimationGraphEvent: an event that an animation graph raises for the
// sinks of its event source: a tag (the event's name), the reference whose
// graph raised it (null for graphs without one) and a payload text, empty
// unless the event carries one.

#include "QXSystem/QXFixedString.h"

class QRNObjectREFR;

struct QXAnimationGraphEvent {
  QXAnimationGraphEvent(const QXFixedString& tag, QRNObjectREFR* holder) : m_tag(tag), m_holder(holder) {}

  QXFixedString m_tag;
  QRNObjectREFR* m_holder = nullptr;
  QXFixedString m_payload;
};
