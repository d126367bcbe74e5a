#pragma once
// VLTProcedureParamInfo: one row of a procedure class's static parameter
// table: the name the package dialog shows, the shared type check of the
// values it accepts, and whether a value must be bound.

#include <cstdint>

class IPackageDataTypeCheck;

struct VLTProcedureParamInfo {
  const char* m_name;
  const IPackageDataTypeCheck* m_typeCheck;
  uint8_t m_required;
};
