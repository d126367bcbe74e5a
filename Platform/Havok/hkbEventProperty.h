#pragma once
// hkbEventProperty: an event a node raises: its id in the node's graph (-1
// for none) and an optional counted payload. Copies share the payload.
// In .hkx files an event property member NAME is the int32 member NAME (the
// id) and, when the file has it, the string member NAME + "Payload".

#include <cstdint>
#include <string>

#include "Platform/Havok/hkbStringEventPayload.h"
#include "Platform/Havok/hkxMemberReader.h"

class hkbEventProperty {
 public:
  hkbEventProperty() = default;
  explicit hkbEventProperty(int32_t id) : m_id(id) {}
  hkbEventProperty(const hkbEventProperty& other) : m_id(other.m_id) { hkAssignReference(m_payload, other.m_payload); }
  hkbEventProperty& operator=(const hkbEventProperty& other) {
    if (this != &other) {
      m_id = other.m_id;
      hkAssignReference(m_payload, other.m_payload);
    }
    return *this;
  }
  ~hkbEventProperty() { hkAssignReference<hkbStringEventPayload>(m_payload, nullptr); }

  // Reads the id and the payload text (an empty text gives no payload).
  void Read(hkxMemberReader& reader, const char* name) {
    reader.Int32(name, m_id);
    std::string text;
    reader.String((std::string(name) + "Payload").c_str(), text);
    if (text.empty()) return;
    auto* payload = new hkbStringEventPayload(text);
    hkAssignReference(m_payload, payload);
    payload->removeReference();
  }
  hkbStringEventPayload* GetPayload() const { return m_payload; }
  void SetPayload(hkbStringEventPayload* payload) { hkAssignReference(m_payload, payload); }

  int32_t m_id = -1;

 private:
  hkbStringEventPayload* m_payload = nullptr;
};
