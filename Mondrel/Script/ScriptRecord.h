#pragma once
// MRScript::Internal::ScriptRecord: what the script manager knows of one
// script: whether it loads (listed among the compiled scripts, or its type
// linked and valid), whether its source "<source folder><name>.osc" exists,
// the objects that have it bound, and its version-control status with the
// time of the last query. Counted: the manager's array holds one reference,
// windows take another while they use a record. UI thread only.

#include <cstdint>
#include <set>

#include "QXScript/IObjectHandlePolicy.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace MRScript::Internal {

class ScriptRecord : public QXIntrusiveRefCounted {
 public:
  using Pointer = QXTSmartPointer<ScriptRecord>;
  using Users = std::set<QXScript::ObjectHandle>;

  ScriptRecord(const QXFixedString& name, uint32_t index, uint32_t status)
      : m_status(status), m_name(name), m_index(index) {}

  uint8_t m_loaded = 0;
  uint8_t m_source = 0;
  Users m_users;
  // Milliseconds of the editor timer at the last status query (0: never).
  uint32_t m_statusTime = 0;
  // MRScript::ScriptVersionControl::Status.
  uint32_t m_status = 0;
  QXFixedString m_name;
  // Position in the manager's record array.
  uint32_t m_index = 0;
};

}  // namespace MRScript::Internal
