#pragma once
// QXScriptUtilities: the conversions between type words and type names that
// the compiled-script reader and the save tables share. Type names are
// interned once; comparisons between them ignore case. Any thread.

#include "QXScript/QXScriptVariable.h"
#include "QXSystem/QXFixedString.h"

class QXScriptIVirtualMachine;

class QXScriptUtilities {
 public:
  // "None", "String", "Int", "Float", "Bool", their arrays with "[]", a
  // script type's name (with "[]" for an array of it); "<bad type>" for an
  // object or array without a script type and any other word.
  static void GetTypeName(QXScriptVariable::TypeWord type, QXFixedString& name);
  // The type word of a name: the basic names above, else a script type the
  // machine holds linked valid (its array form for a trailing "[]"). False
  // (type 0) for anything else or without a machine.
  static bool GetTypeFromName(const QXFixedString& name, QXScriptIVirtualMachine* machine,
                              QXScriptVariable::TypeWord& type);
  // True when the name has at least 3 characters and ends in "[]"; element
  // is the name without them.
  static bool StripArraySuffix(const QXFixedString& name, QXFixedString& element);
  // The next save ID an object or array takes when made: a 32-bit serial
  // that skips 0 when it wraps.
  static uint32_t TakeSaveID();
};
