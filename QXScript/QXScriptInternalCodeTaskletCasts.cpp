// The interpreter's value rules: truth, comparison, casts and the Int
// arithmetic that must neither overflow nor trap.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

#include "QXScript/QXScriptArray.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QXScriptInternalCodeTasklet.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptUtilities.h"

namespace QXScript {

// None is false, and so is an array that is None or empty. Floats need a magnitude of at least
// 0.0001, so 0.00005 is false, as is NaN.
bool CodeTasklet::IsTrue(const QXScriptVariable& value) {
  if (QXScriptVariable::IsArrayType(value.GetType())) {
    return value.GetArray() != nullptr && value.GetArray()->GetCount() != 0;
  }
  switch (value.GetRawType()) {
    case QXScriptVariable::kObject: return value.GetObject() != nullptr;
    case QXScriptVariable::kString: return value.GetString().GetLength() != 0;
    case QXScriptVariable::kInt: return value.GetInt() != 0;
    case QXScriptVariable::kFloat: return std::fabs(value.GetFloat()) >= kEpsilon;
    case QXScriptVariable::kBool: return value.GetBool();
    default: return false;
  }
}

// The left value alone selects the rule, so both must have the same raw type. For arrays, objects
// and Bools a negative result only means different, not smaller; Comparison therefore refuses to
// order them.
int32_t CodeTasklet::Compare(const QXScriptVariable& left, const QXScriptVariable& right) {
  if (QXScriptVariable::IsArrayType(left.GetType())) {
    QXScriptArray* a = left.GetArray();
    QXScriptArray* b = right.GetArray();
    if (a == nullptr && b == nullptr) return 0;
    if (a == nullptr || b == nullptr) {
      const QXScriptArray* other = a != nullptr ? a : b;
      // A None array equals an empty one, but differs from one that has elements.
      return other->GetCount() != 0 ? -1 : 0;
    }
    if (a->GetCount() != b->GetCount()) return -1;
    a->GetLock().Lock();
    b->GetLock().Lock();
    int32_t result = 0;
    // Stops at the first pair that differs. Both locks are held, so the counts and elements stay
    // put during the walk.
    for (uint32_t i = 0; i < a->GetCount() && result == 0; ++i) result = Compare(*a->GetElement(i), *b->GetElement(i));
    b->GetLock().Unlock();
    a->GetLock().Unlock();
    return result;
  }
  switch (left.GetRawType()) {
    case QXScriptVariable::kObject: {
      QXScriptObject* a = left.GetObject();
      QXScriptObject* b = right.GetObject();
      if (a == b) return 0;
      if (a == nullptr || b == nullptr) return -1;
      const IObjectHandlePolicy* policy = QXScriptObject::GetHandlePolicy();
      const ObjectHandle handle = a->GetHandle();
      const ObjectHandle empty = policy != nullptr ? policy->GetEmptyHandle() : 0;
      // Two script objects also count as equal when they share a handle. The empty handle is
      // excepted, or two objects without one would match each other.
      return handle == b->GetHandle() && handle != empty ? 0 : -1;
    }
    case QXScriptVariable::kString: {
      // Ignores case, so "Door" equals "door". The sign is reduced to -1, 0 or 1 because
      // strcasecmp promises no more than a sign.
      const int order = strcasecmp(left.GetString().c_str(), right.GetString().c_str());
      return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    case QXScriptVariable::kInt: return CompareInts(left.GetInt(), right.GetInt());
    case QXScriptVariable::kFloat: {
      const float a = left.GetFloat();
      const float b = right.GetFloat();
      // Values up to 0.0001 apart are equal: 1.0 against 1.00005 gives 0, so "less" is false and
      // "less or equal" true.
      if (std::fabs(a - b) <= kEpsilon) return 0;
      return a < b ? -1 : 1;
    }
    case QXScriptVariable::kBool: return left.GetBool() == right.GetBool() ? 0 : -1;
    default: return 0;
  }
}

int32_t CodeTasklet::Divide(int32_t a, int32_t b) {
  // IntArithmetic also gets here with operands that are not Ints, before it posts its refusal, so
  // a zero divisor must not trap.
  if (b == 0) return 0;
  // The quotient 2147483648 does not fit in 32 bits, and the plain division would be undefined.
  if (a == INT32_MIN && b == -1) return INT32_MIN;
  return a / b;
}

int32_t CodeTasklet::Modulo(int32_t a, int32_t b) {
  // A division by -1 leaves no remainder, and answering here avoids the undefined INT_MIN % -1.
  // Otherwise the sign follows the left side: -7 % 3 is -1.
  if (b == 0 || b == -1) return 0;
  return a % b;
}

int32_t CodeTasklet::FloatToInt(float value) {
  if (std::isnan(value)) return 0;
  // The limit is 2 to the power of 31, as INT32_MAX itself has no exact float. Converting a value
  // out of range would be undefined, so both ends are cut off first; -2.9 becomes -2.
  if (value >= 2147483648.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  return int32_t(value);
}

int32_t CodeTasklet::TextToInt(const char* text) {
  if (text == nullptr) return 0;
  errno = 0;
  // Parsing stops at the first character that is no digit: "12abc" gives 12 and "abc" gives 0.
  // Reading 64 bits lets "99999999999" be seen as too large and cut to INT32_MAX.
  const long long number = std::strtoll(text, nullptr, 10);
  if (number > INT32_MAX) return INT32_MAX;
  if (number < INT32_MIN) return INT32_MIN;
  return int32_t(number);
}

bool CodeTasklet::Cast(const QXScriptVariable& value, QXScriptVariable::TypeWord type,
                       QXScriptIVirtualMachine* machine, QXScriptVariable& result, char* message,
                       uint32_t messageSize) {
  // Identical types are copied before the other rules apply. This is the one way an array passes a
  // cast to an array type.
  if (value.GetType() == type) {
    result = value;
    return true;
  }
  const auto refuse = [&]() {
    QXFixedString from;
    QXFixedString to;
    QXScriptUtilities::GetTypeName(value.GetType(), from);
    QXScriptUtilities::GetTypeName(type, to);
    if (message != nullptr) std::snprintf(message, messageSize, "Cannot cast from %s to %s", from.c_str(), to.c_str());
    result.Initialize(0);
    return false;
  };
  const uint32_t valueKind = value.GetRawType();
  if (QXScriptVariable::IsArrayType(type)) return refuse();
  switch (QXScriptVariable::GetRawType(type)) {
    case QXScriptVariable::kNone: result.Initialize(0); return true;
    // None casts to an object type as a None of that type. An object the machine cannot cast also
    // becomes None, and the call still returns true, so no message follows. A String or a number
    // is refused, with the result left as a typed None.
    case QXScriptVariable::kObject: {
      QXScriptObject* cast = nullptr;
      if (valueKind == QXScriptVariable::kObject && value.GetObject() != nullptr && machine != nullptr) {
        QXScriptObjectTypeInfo* target = QXScriptVariable::GetTypeInfo(type);
        if (target != nullptr && !machine->CastObject(value.GetObject(), target, cast)) cast = nullptr;
      } else if (valueKind != QXScriptVariable::kNone && valueKind != QXScriptVariable::kObject) {
        const bool done = refuse();
        result.Initialize(type);
        return done;
      }
      result.Initialize(type);
      if (cast != nullptr) {
        // Must come before the release below, which could otherwise drop the last count while the
        // object is still needed.
        result.SetObjectWithType(cast, type);
        // The variable holds it now; the cast's own count was handed to this caller.
        if (cast->Release() == 0) QXScriptObject::Destroy(cast);
      }
      return true;
    }
    // Every kind of value has a text, so a cast to String is not refused.
    case QXScriptVariable::kString: {
      char text[1024];
      value.ToText(text, sizeof(text), false);
      result.Initialize(QXScriptVariable::kString);
      result.SetString(QXFixedString(text));
      return true;
    }
    case QXScriptVariable::kInt: {
      int32_t number = 0;
      if (valueKind == QXScriptVariable::kString) number = TextToInt(value.GetString().c_str());
      else if (valueKind == QXScriptVariable::kFloat) number = FloatToInt(value.GetFloat());
      else if (valueKind == QXScriptVariable::kBool) number = value.GetBool() ? 1 : 0;
      else if (valueKind == QXScriptVariable::kInt) number = value.GetInt();
      else return refuse();
      result.Initialize(QXScriptVariable::kInt);
      result.SetInt(number);
      return true;
    }
    case QXScriptVariable::kFloat: {
      float number = 0.0f;
      // strtof reads the number at the start, so "1.5x" gives 1.5 and "x" gives 0. It must not be
      // given a null pointer, hence the test for a null string.
      if (valueKind == QXScriptVariable::kString) number = value.GetString().IsNull() ? 0.0f : std::strtof(value.GetString().c_str(), nullptr);
      else if (valueKind == QXScriptVariable::kInt) number = float(value.GetInt());
      else if (valueKind == QXScriptVariable::kBool) number = value.GetBool() ? 1.0f : 0.0f;
      else if (valueKind == QXScriptVariable::kFloat) number = value.GetFloat();
      else return refuse();
      result.Initialize(QXScriptVariable::kFloat);
      result.SetFloat(number);
      return true;
    }
    case QXScriptVariable::kBool:
      result.Initialize(QXScriptVariable::kBool);
      // Uses the same truth rule as the jumps and is not refused either: 2.5 gives true, an empty
      // string false.
      result.SetBool(IsTrue(value));
      return true;
    default: return refuse();
  }
}

}  // namespace QXScript
