#pragma once
// hkbStringEventPayload: a text carried with an event (the part of an
// annotation after its first '.').

#include <string>

#include "Platform/Havok/hkReferencedObject.h"

class hkbStringEventPayload : public hkReferencedObject {
 public:
  explicit hkbStringEventPayload(std::string data) : m_data(std::move(data)) {}

  std::string m_data;
};
