#pragma once
// QXScript::BoundScriptPair: an object's own bound script and the one of
// its base object, either of which may be empty.

#include <cstdint>

#include "QXScript/QXScriptBoundScript.h"

namespace QXScript {

class BoundScriptPair {
 public:
  BoundScriptPair() = default;
  BoundScriptPair(QXScriptBoundScript* first, QXScriptBoundScript* second) : m_first(first), m_second(second) {}
  // Both present: the first's status (signed); only the second: 3 when its
  // status is 3, else 2; only the first: 3 when its status is 3, else 0; neither: 3.
  int32_t GetStatus() const;
  // The first script's name, else the second's, else the shared empty string.
  const QXFixedString& GetScriptName() const;

  QXScriptBoundScript::Pointer m_first;
  QXScriptBoundScript::Pointer m_second;
};

}  // namespace QXScript
