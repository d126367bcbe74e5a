/*
 * Holds what all callables share: the check on destruction, the signature comparison and the
 * common names. Each non-empty name is created on first use and never deleted, so the returned
 * references stay valid until the process ends.
 */
#include "QXScript/ICallable.h"

#include "QXCore/IAssertionHandler.h"

namespace QXScript {

ICallable::~ICallable() {
  if (GetRefCount() != 0) ReportAssertionFailure("QXScript\\ICallable", __LINE__, "Bad refcount");
}

// Compares through the virtual getters, so functions of different implementations can be matched
// with each other.
bool ICallable::SignaturesMatch(const ICallable& first, const ICallable& second) {
  if (first.IsStatic() != second.IsStatic()) return false;
  QXScriptVariable::TypeWord firstType = 0;
  QXScriptVariable::TypeWord secondType = 0;
  first.GetReturnType(firstType);
  second.GetReturnType(secondType);
  if (firstType != secondType) return false;
  const uint32_t count = first.GetParameterCount();
  // Equal counts keep every index below valid for both functions.
  if (count != second.GetParameterCount()) return false;
  for (uint32_t i = 0; i < count; ++i) {
    // Required by GetParameter but not compared: functions differing only in parameter names still
    // match.
    QXFixedString name;
    first.GetParameter(i, name, firstType);
    second.GetParameter(i, name, secondType);
    if (firstType != secondType) return false;
  }
  return true;
}

const QXFixedString& ICallable::GetSelfName() {
  static const QXFixedString* name = new QXFixedString("self");
  return *name;
}

const QXFixedString& ICallable::GetStateVariableName() {
  static const QXFixedString* name = new QXFixedString("::State");
  return *name;
}

const QXFixedString& ICallable::GetEmptyStateName() { return GetEmptyFixedString(); }

const QXFixedString& ICallable::GetNativeSourceName() {
  static const QXFixedString* name = new QXFixedString("native");
  return *name;
}

const QXFixedString& ICallable::GetValueName() {
  static const QXFixedString* name = new QXFixedString("value");
  return *name;
}

}  // namespace QXScript
