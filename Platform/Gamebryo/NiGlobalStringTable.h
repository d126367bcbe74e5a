#pragma once
// NiGlobalStringTable: where the kit's interned names live. Equal texts
// (ignoring ASCII case) share one entry, so an interned name is compared by its
// address. The engine installs its own interning functions (its fixed-string
// table) at start-up, before the kit interns anything; until then a small
// table of the kit's own serves.

#include <cstdint>

class NiGlobalStringTable {
 public:
  // The interning services. Intern returns the entry's characters with one
  // reference taken (null for a null text); AddReference and Release count it.
  struct Functions {
    const char* (*m_pfnIntern)(const char* text);
    void (*m_pfnAddReference)(const char* entry);
    void (*m_pfnRelease)(const char* entry);
  };

  // Installs the engine's functions (null restores the kit's own table). Call
  // before any kit string exists: entries of one table are never handed to the other.
  static void SetFunctions(const Functions* functions);

  static const char* Intern(const char* text);
  static void AddReference(const char* entry);
  static void Release(const char* entry);
};
