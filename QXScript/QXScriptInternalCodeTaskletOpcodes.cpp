// The interpreter's operands, writes and the opcodes that are not calls.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "QXScript/ICodeTaskletCalls.h"
#include "QXScript/QXScriptArray.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QXScriptInternalCodeTasklet.h"
#include "QXScript/QXScriptObject.h"
#include "QXScript/QXScriptStack.h"

namespace QXScript {

namespace {

// These three helpers give the variable its type first and its payload second; the general write
// path needs a typed variable, as it compares whole types.
QXScriptVariable MakeInt(int32_t value) {
  QXScriptVariable variable;
  variable.Initialize(QXScriptVariable::kInt);
  variable.SetInt(value);
  return variable;
}

QXScriptVariable MakeFloat(float value) {
  QXScriptVariable variable;
  variable.Initialize(QXScriptVariable::kFloat);
  variable.SetFloat(value);
  return variable;
}

QXScriptVariable MakeBool(bool value) {
  QXScriptVariable variable;
  variable.Initialize(QXScriptVariable::kBool);
  variable.SetBool(value);
  return variable;
}

// Null both in a static function, whose self is no object, and for a self that is None.
QXScriptObject* SelfObject(const QXScriptVariable& self) {
  return self.GetRawType() == QXScriptVariable::kObject ? self.GetObject() : nullptr;
}

}  // namespace

// The operand's word is an index into the string table, so it has a text for these two kinds only;
// other words must not be looked up.
QXFixedString CodeTasklet::GetText(const Operand& operand) {
  using Argument = QXScriptByteCode::Argument;
  if (operand.m_kind != Argument::kString && operand.m_kind != Argument::kIdentifier) return QXFixedString();
  return QXScriptByteCode::GetIndexedString(operand.m_word);
}

// Turns a decoded operand into a variable of its own, so later writes to the source do not affect
// it. False means there is no value, and the instructions differ in how they react: arithmetic
// drops its write, an assignment writes None, a return yields None. A message is posted for some
// failures only.
bool CodeTasklet::GetValue(const Operand& operand, QXScriptVariable& value) {
  using Argument = QXScriptByteCode::Argument;
  switch (operand.m_kind) {
    case Argument::kNone: value.Initialize(0); return true;
    // A name that reaches execution has no slot to read from, so it is reported and fails.
    case Argument::kIdentifier: {
      char message[kMessageSize];
      std::snprintf(message, sizeof(message), "Argument variable \"%s\" was not successfully looked up",
                    GetText(operand).c_str());
      PostError(message);
      return false;
    }
    case Argument::kString:
      value.Initialize(QXScriptVariable::kString);
      value.SetString(GetText(operand));
      return true;
    case Argument::kInteger: value = MakeInt(int32_t(operand.m_word)); return true;
    case Argument::kFloat: {
      float number;
      // The word holds the float's bit pattern; memcpy reinterprets the bits, where a cast would
      // convert the number.
      std::memcpy(&number, &operand.m_word, 4);
      value = MakeFloat(number);
      return true;
    }
    case Argument::kBool: value = MakeBool(operand.m_word != 0); return true;
    case Argument::kLocal: {
      const QXScriptVariable* local = LocalVariable(operand.m_word);
      if (local == nullptr) return false;
      value = *local;
      return true;
    }
    // Member indices 0 and 1 are reserved for self and the state, and the object's own variables
    // start at 2: index 5 is variable 3.
    case Argument::kMember: {
      const uint32_t index = operand.m_word;
      const QXScriptVariable& self = m_frame->GetSelf();
      QXScriptObject* object = SelfObject(self);
      if (index == 0) {
        value = self;
        return true;
      }
      if (index == 1) {
        if (self.GetRawType() != QXScriptVariable::kObject) {
          PostError("Static functions cannot retrieve object state");
          return false;
        }
        // The type is set first, so a None self still yields a String, just without text.
        value.Initialize(QXScriptVariable::kString);
        if (object != nullptr) value.SetString(object->GetState());
        return true;
      }
      // The index is at least 2 here, so the subtraction cannot wrap around.
      if (object == nullptr || index - 2 >= object->GetVariableCount()) return false;
      value = *object->GetVariable(index - 2);
      return true;
    }
    default: return true;
  }
}

// Resolves where to write without writing. Variables come back as a direct pointer into the frame
// or the object. Self also succeeds, and it is left to the callers to refuse the write. Literals
// and None end in false without a message.
bool CodeTasklet::GetTarget(const Operand& operand, Target& target) {
  using Argument = QXScriptByteCode::Argument;
  target.m_operand = operand;
  if (operand.m_kind == Argument::kLocal) {
    target.m_kind = Target::kVariable;
    target.m_variable = LocalVariable(operand.m_word);
    return target.m_variable != nullptr;
  }
  if (operand.m_kind == Argument::kMember) {
    const uint32_t index = operand.m_word;
    const QXScriptVariable& self = m_frame->GetSelf();
    QXScriptObject* object = SelfObject(self);
    // Uses the same index scheme as GetValue, so a member operand means the same slot when read
    // and when written.
    if (index == 0) {
      target.m_kind = Target::kSelf;
      return true;
    }
    if (index == 1) {
      if (self.GetRawType() != QXScriptVariable::kObject) {
        PostError("Static functions cannot set state");
        return false;
      }
      target.m_kind = Target::kState;
      return true;
    }
    if (object == nullptr || index - 2 >= object->GetVariableCount()) {
      PostError("Static functions cannot set member variables");
      return false;
    }
    target.m_kind = Target::kVariable;
    target.m_variable = object->GetVariable(index - 2);
    return true;
  }
  if (operand.m_kind == Argument::kIdentifier) {
    char message[kMessageSize];
    std::snprintf(message, sizeof(message), "Attempting to manipulate variable \"%s\" was not successfully looked up",
                  GetText(operand).c_str());
    PostError(message);
  }
  return false;
}

// Needed for messages only. Locals are named by the running function and members by the object's
// type; the result is the null string when neither can supply a name. For an array element the
// operand is that of the array, so the message names the array.
QXFixedString CodeTasklet::GetTargetName(const Target& target) const {
  using Argument = QXScriptByteCode::Argument;
  QXFixedString name;
  const uint32_t index = target.m_operand.m_word;
  if (target.m_operand.m_kind == Argument::kLocal) {
    const ICallable* function = m_frame->GetFunction().Get();
    if (function != nullptr) function->GetFrameVariableName(index, name);
  } else if (target.m_operand.m_kind == Argument::kMember) {
    if (index == 0) return ICallable::GetSelfName();
    if (index == 1) return ICallable::GetStateVariableName();
    QXScriptObject* object = SelfObject(m_frame->GetSelf());
    if (object != nullptr && object->GetType() != nullptr) object->GetType()->GetVariableName(index - 2, name);
  }
  return name;
}

// Posts the reason itself before returning null, so callers need only stop. The pointer leads into
// the array's storage: callers hold the array's lock from before this call until they are done
// with the element.
QXScriptVariable* CodeTasklet::GetElement(const QXScriptVariable& array, int32_t index) {
  char message[kMessageSize];
  if (!QXScriptVariable::IsArrayType(array.GetType())) {
    PostError("Cannot access an element of a non-array variable");
    return nullptr;
  }
  QXScriptArray* elements = array.GetArray();
  if (elements == nullptr) {
    PostError("Cannot access an element of a None array");
    return nullptr;
  }
  // The sign is tested first, since -1 as an unsigned number would be reported no differently from
  // a huge index. With 3 elements, index 3 gives "out of range (0-2)".
  if (index < 0 || uint32_t(index) >= elements->GetCount()) {
    std::snprintf(message, sizeof(message), "Array index %d is out of range (0-%u)", index,
                  elements->GetCount() - 1);
    PostError(message);
    return nullptr;
  }
  return elements->GetElement(uint32_t(index));
}

// Writes without converting: the value must have the variable's exact type or be None. With
// mismatchToNone, a Float assigned to an Int variable resets it to its default and posts a
// warning; without it, the variable keeps its value and an error is posted. Conversions are made
// by the cast instruction and the array element read, which call Cast themselves.
void CodeTasklet::AssignToTarget(Target& target, const QXScriptVariable& value, bool mismatchToNone) {
  char message[kMessageSize];
  if (target.m_kind == Target::kSelf) {
    PostError("Self variable is read-only, cannot assign a value to it");
    return;
  }
  // The state is reached through the object's SetState and not through a variable, so its String
  // rule is checked here by hand.
  if (target.m_kind == Target::kState) {
    QXScriptObject* object = SelfObject(m_frame->GetSelf());
    if (value.GetRawType() != QXScriptVariable::kString) {
      PostError("Cannot set an object to a non-string state");
      return;
    }
    if (object != nullptr) object->SetState(value.GetString());
    return;
  }
  QXScriptVariable* variable = target.m_variable;
  // Whole type words are compared, not just raw kinds, so objects of two different script types
  // also mismatch.
  if (variable->GetType() != value.GetType()) {
    const QXFixedString targetName = GetTargetName(target);
    const char* name = targetName.IsNull() ? "" : targetName.c_str();
    if (value.GetType() != 0) {
      if (mismatchToNone) {
        variable->SetDefault();
        std::snprintf(message, sizeof(message), "Mismatched types assigning to variable named \"%s\" - assigning None",
                      name);
        PostError(message, kSeverityWarning);
      } else {
        std::snprintf(message, sizeof(message), "Mismatched types assigning to variable named \"%s\"", name);
        PostError(message);
      }
      return;
    }
    // An untyped None may go into an object or array variable without a message. Other variables
    // fall back to their default, with a warning.
    const uint32_t raw = variable->GetRawType();
    if (raw != QXScriptVariable::kObject && !QXScriptVariable::IsArrayType(variable->GetType())) {
      variable->SetDefault();
      std::snprintf(message, sizeof(message), "Assigning None to a non-object variable named \"%s\"", name);
      PostError(message, kSeverityWarning);
      return;
    }
  }
  if (value.IsNone()) {
    variable->SetDefault();
  } else {
    variable->Assign(value);
  }
}

// Without an index the value goes to the destination itself. With one, the destination must be an
// array variable, and the element becomes a target of its own under the same type rules.
void CodeTasklet::Assign(const Operand& destination, const QXScriptVariable& value, bool mismatchToNone,
                         const int32_t* elementIndex) {
  Target target;
  if (!GetTarget(destination, target)) return;
  if (elementIndex == nullptr) {
    AssignToTarget(target, value, mismatchToNone);
    return;
  }
  if (target.m_kind != Target::kVariable || !QXScriptVariable::IsArrayType(target.m_variable->GetType())) {
    PostError("Variable isn't an array and cannot be indexed");
    return;
  }
  QXScriptArray* array = target.m_variable->GetArray();
  // Held from the bounds check through the write, so the element cannot move or vanish in between.
  // A None array has no lock, and GetElement reports it.
  if (array != nullptr) array->GetLock().Lock();
  Target element;
  element.m_variable = GetElement(*target.m_variable, *elementIndex);
  // Carries the array's operand along, which gives the messages a name for the element.
  element.m_operand = target.m_operand;
  if (element.m_variable != nullptr) AssignToTarget(element, value, mismatchToNone);
  if (array != nullptr) array->GetLock().Unlock();
}

// The slower path behind AssignInt and AssignBool, taken when the destination is not a local of
// that very type. It goes through Assign and therefore posts the usual mismatch messages.
void CodeTasklet::AssignNumber(const Operand& destination, QXScriptVariable::TypeWord type, int32_t value) {
  Assign(destination, type == QXScriptVariable::kBool ? MakeBool(value != 0) : MakeInt(value), false);
}

// Operands that are Int locals or literals are read without building variables; others go through
// GetValue. The operation is worked out before the types are checked, which is harmless because
// the helpers wrap and guard, and the result is dropped if an operand was no Int. Sums wrap:
// 2147483647 + 1 gives -2147483648.
void CodeTasklet::IntArithmetic(uint32_t opcode) {
  Operand destination, left, right;
  const bool binary = opcode != QXScriptByteCode::kINegate;
  QXBitReader reader = m_reader;
  const bool read =
      ReadArgument(reader, destination) && ReadArgument(reader, left) && (!binary || ReadArgument(reader, right));
  // Stored back even after a failed read. The position then lies at or past the end, and Run
  // returns None on its next turn; otherwise it would take operand bits for an opcode.
  m_reader = reader;
  if (!read) return;
  int32_t a = 0, b = 0;
  // GetIntOperand posts nothing, so trying GetValue afterwards does not report a failure twice.
  bool ints = GetIntOperand(left, a) && (!binary || GetIntOperand(right, b));
  if (!ints) {
    QXScriptVariable first, second;
    if (!GetValue(left, first) || (binary && !GetValue(right, second))) return;
    ints = first.GetType() == QXScriptVariable::kInt && (!binary || second.GetType() == QXScriptVariable::kInt);
    a = first.GetInt();
    b = second.GetInt();
  }
  const char* refusal = nullptr;
  int32_t result = 0;
  switch (opcode) {
    case QXScriptByteCode::kIAdd:
      refusal = "Cannot do integer addition on non-integers";
      result = WrapAdd(a, b);
      break;
    case QXScriptByteCode::kISubtract:
      refusal = "Cannot do integer subtraction on non-integers";
      result = WrapSubtract(a, b);
      break;
    case QXScriptByteCode::kIMultiply:
      refusal = "Cannot do integer multiplication on non-integers";
      result = WrapMultiply(a, b);
      break;
    case QXScriptByteCode::kIDivide:
    case QXScriptByteCode::kIMod:
      refusal = "Cannot do integer division on non-integers";
      // Tested for real Ints only, so that other kinds get the message about their type. The
      // destination keeps its value.
      if (ints && b == 0) {
        PostError("Cannot divide by zero");
        return;
      }
      // Also runs for operands of other kinds, where b may be 0; Divide and Modulo answer 0 for
      // that.
      result = opcode == QXScriptByteCode::kIDivide ? Divide(a, b) : Modulo(a, b);
      break;
    default:
      refusal = "Cannot do integer negation on a non-integer";
      result = WrapNegate(a);
      break;
  }
  if (!ints) {
    PostError(refusal);
    return;
  }
  // The result is an Int, so a Float destination is a mismatch and keeps its old value.
  AssignInt(destination, result);
}

// Both operands must already be Floats. Ints are not promoted: 1.5 + 2 with an Int 2 is refused,
// and the script has to cast first.
void CodeTasklet::FloatArithmetic(uint32_t opcode) {
  Operand destination, left, right;
  const bool binary = opcode != QXScriptByteCode::kFNegate;
  if (!ReadArgument(destination) || !ReadArgument(left) || (binary && !ReadArgument(right))) return;
  QXScriptVariable a, b;
  if (!GetValue(left, a) || (binary && !GetValue(right, b))) return;
  const bool floats =
      a.GetType() == QXScriptVariable::kFloat && (!binary || b.GetType() == QXScriptVariable::kFloat);
  const char* refusal = nullptr;
  float result = 0.0f;
  switch (opcode) {
    case QXScriptByteCode::kFAdd:
      refusal = "Cannot do float addition on non-floats";
      result = a.GetFloat() + b.GetFloat();
      break;
    case QXScriptByteCode::kFSubtract:
      refusal = "Cannot do float subtraction on non-floats";
      result = a.GetFloat() - b.GetFloat();
      break;
    case QXScriptByteCode::kFMultiply:
      refusal = "Cannot do float multiplication on non-floats";
      result = a.GetFloat() * b.GetFloat();
      break;
    case QXScriptByteCode::kFDivide:
      refusal = "Cannot do float division on non-floats";
      // The divisor is zero by the rule IsTrue uses, so 0.00005 is refused too. The negated
      // comparison also catches NaN, for which each ordered comparison is false.
      if (floats && !(std::fabs(b.GetFloat()) >= kEpsilon)) {
        PostError("Cannot divide by zero");
        return;
      }
      if (floats) result = a.GetFloat() / b.GetFloat();
      break;
    default:
      refusal = "Cannot do float negation on a non-float";
      result = -a.GetFloat();
      break;
  }
  if (!floats) {
    PostError(refusal);
    return;
  }
  Assign(destination, MakeFloat(result), false);
}

// Two Int operands take a short path that builds no variables. Otherwise the raw kinds must match,
// except that None may be compared with anything. Where a comparison is refused, the destination
// keeps its value.
void CodeTasklet::Comparison(uint32_t opcode) {
  Operand destination, left, right;
  QXBitReader reader = m_reader;
  const bool read = ReadArgument(reader, destination) && ReadArgument(reader, left) && ReadArgument(reader, right);
  m_reader = reader;
  if (!read) return;
  int32_t first = 0, second = 0;
  if (GetIntOperand(left, first) && GetIntOperand(right, second)) {
    const int32_t order = CompareInts(first, second);
    bool result = false;
    switch (opcode) {
      case QXScriptByteCode::kCompareEQ: result = order == 0; break;
      case QXScriptByteCode::kCompareLT: result = order < 0; break;
      case QXScriptByteCode::kCompareLTE: result = order <= 0; break;
      case QXScriptByteCode::kCompareGT: result = order > 0; break;
      // The opcode left over is "greater or equal", here and in the switch at the end.
      default: result = order >= 0; break;
    }
    AssignBool(destination, result);
    return;
  }
  QXScriptVariable a, b;
  if (!GetValue(left, a) || !GetValue(right, b)) return;
  const bool equality = opcode == QXScriptByteCode::kCompareEQ;
  const uint32_t rawA = QXScriptVariable::GetRawType(a.GetType());
  const uint32_t rawB = QXScriptVariable::GetRawType(b.GetType());
  if (rawA != rawB) {
    if (rawA != QXScriptVariable::kNone && rawB != QXScriptVariable::kNone) {
      PostError("Cannot compare non-identical types");
      return;
    }
    // One side is None and the other has a kind. Equality holds if the other side also counts as
    // None; the ordering opcodes give false.
    Assign(destination, MakeBool(equality && a.IsNone() && b.IsNone()), false);
    return;
  }
  // Compare answers -1 for different values of these kinds, whichever side comes first. Without
  // the refusals, both a < b and b < a would come out true.
  if (!equality) {
    const bool less = opcode == QXScriptByteCode::kCompareLT || opcode == QXScriptByteCode::kCompareLTE;
    if (QXScriptVariable::IsArrayType(a.GetType())) {
      PostError(less ? "Arrays cannot be less than another" : "Arrays cannot be greater than another");
      return;
    }
    if (rawA == QXScriptVariable::kBool) {
      PostError(less ? "Boolean values cannot be less than another" : "Boolean values cannot be greater than another");
      return;
    }
    if (rawA == QXScriptVariable::kObject) {
      PostError(less ? "Object values cannot be less than another" : "Object values cannot be greater than another");
      return;
    }
  }
  // The raw kinds are equal from here on, as Compare requires. Two None values compare as 0, so
  // "equal" and "less or equal" are true and "less" is false.
  const int32_t order = Compare(a, b);
  bool result = false;
  switch (opcode) {
    case QXScriptByteCode::kCompareEQ: result = order == 0; break;
    case QXScriptByteCode::kCompareLT: result = order < 0; break;
    case QXScriptByteCode::kCompareLTE: result = order <= 0; break;
    case QXScriptByteCode::kCompareGT: result = order > 0; break;
    default: result = order >= 0; break;
  }
  Assign(destination, MakeBool(result), false);
}

// The instruction holds no type of its own: the destination variable's type decides what the
// source is cast to. The state counts as a String.
void CodeTasklet::CastInstruction() {
  Operand destination, source;
  if (!ReadArgument(destination) || !ReadArgument(source)) return;
  QXScriptVariable value;
  if (!GetValue(source, value)) {
    // A source that cannot be read acts like None. An object variable is cleared, while an Int
    // variable returns to its default with a warning.
    Assign(destination, QXScriptVariable(), false);
    return;
  }
  Target target;
  if (!GetTarget(destination, target)) return;
  char message[kMessageSize];
  if (target.m_kind == Target::kSelf) {
    PostError("Self variable is read-only, cannot assign a value to it");
    return;
  }
  QXScriptVariable result;
  if (target.m_kind == Target::kState) {
    QXScriptObject* object = SelfObject(m_frame->GetSelf());
    // Goes through Cast, so a number can become a state here, which a plain assignment refuses.
    if (object != nullptr && Cast(value, QXScriptVariable::kString, m_machine, result, message, sizeof(message))) {
      object->SetState(result.GetString());
    }
    return;
  }
  if (!Cast(value, target.m_variable->GetType(), m_machine, result, message, sizeof(message))) PostError(message);
  *target.m_variable = result;
}

// Reads all operands before testing them, so the reader stands behind the instruction on each
// later exit. The order is destination and size for a creation, destination and array for a
// length, destination, array and index for a read, and array, index and value for a write.
void CodeTasklet::ArrayInstruction(uint32_t opcode) {
  char message[kMessageSize];
  Operand first, second, third;
  const bool three = opcode == QXScriptByteCode::kArrayGetElement || opcode == QXScriptByteCode::kArraySetElement;
  if (!ReadArgument(first) || !ReadArgument(second) || (three && !ReadArgument(third))) return;
  switch (opcode) {
    case QXScriptByteCode::kArrayCreate: {
      QXScriptVariable size;
      if (!GetValue(second, size)) return;
      if (size.GetType() != QXScriptVariable::kInt) {
        PostError("Array size must be an integer");
        return;
      }
      // Sizes from 1 to 128 are accepted; 0 and 129 each post their message and leave the variable
      // alone.
      if (size.GetInt() <= 0) {
        std::snprintf(message, sizeof(message), "Array size of %d must be greater then 0", size.GetInt());
        PostError(message);
        return;
      }
      if (size.GetInt() > 128) {
        std::snprintf(message, sizeof(message), "Array size of %d is too large, must be %u or smaller", size.GetInt(),
                      128u);
        PostError(message);
        return;
      }
      Target target;
      if (!GetTarget(first, target)) return;
      // Checked before the array is made, because the element type is derived from the variable's
      // own array type.
      if (target.m_kind != Target::kVariable || !QXScriptVariable::IsArrayType(target.m_variable->GetType())) {
        PostError("Cannot create an array into a non-array variable");
        return;
      }
      QXScriptArray* array = nullptr;
      const QXScriptVariable::TypeWord type = target.m_variable->GetType();
      // When the machine makes no array, the variable keeps what it held and nothing is posted
      // here.
      if (m_machine == nullptr ||
          !m_machine->NewArray(QXScriptVariable::GetElementForm(type), uint32_t(size.GetInt()), array) ||
          array == nullptr) {
        return;
      }
      QXScriptVariable made;
      // Takes the variable's exact type, so AssignToTarget finds no mismatch.
      made.Initialize(type);
      made.SetArray(array);
      array->Release();  // the variable holds it now; NewArray's own count is the caller's
      AssignToTarget(target, made, false);
      return;
    }
    case QXScriptByteCode::kArrayLength: {
      QXScriptVariable array;
      if (!GetValue(second, array)) return;
      if (!QXScriptVariable::IsArrayType(array.GetType())) {
        PostError("Cannot get the length of of a non-array variable");
        return;
      }
      // A None array has length 0 and causes no error, unlike reading an element of one.
      Assign(first, MakeInt(array.GetArray() != nullptr ? int32_t(array.GetArray()->GetCount()) : 0), false);
      return;
    }
    case QXScriptByteCode::kArrayGetElement: {
      QXScriptVariable index;
      if (!GetValue(third, index)) return;
      if (index.GetType() != QXScriptVariable::kInt) {
        PostError("Array element index must be an integer");
        return;
      }
      Target source;
      // Resolved as a target and not read as a value, which gives a pointer to the array variable
      // itself. Self and the state are thereby excluded.
      if (!GetTarget(second, source)) return;
      if (source.m_kind != Target::kVariable || !QXScriptVariable::IsArrayType(source.m_variable->GetType())) {
        PostError("Variable isn't an array and cannot be indexed");
        return;
      }
      Target destination;
      // Both places are resolved before the lock is taken, so these early exits have nothing to
      // unlock.
      if (!GetTarget(first, destination)) return;
      if (destination.m_kind == Target::kSelf) {
        PostError("Self variable is read-only, cannot assign a value to it");
        return;
      }
      QXScriptArray* array = source.m_variable->GetArray();
      if (array != nullptr) array->GetLock().Lock();
      const QXScriptVariable* element = GetElement(*source.m_variable, index.GetInt());
      QXScriptVariable value;
      // Copied while the lock is held; after the unlock the pointer is only compared with null.
      // The cast then works on the copy, outside the lock.
      if (element != nullptr) value = *element;
      if (array != nullptr) array->GetLock().Unlock();
      // Comes after the unlock, so an index out of range does not leave the array locked.
      // GetElement has already posted the message.
      if (element == nullptr) return;
      QXScriptVariable result;
      if (destination.m_kind == Target::kState) {
        QXScriptObject* object = SelfObject(m_frame->GetSelf());
        if (object != nullptr && Cast(value, QXScriptVariable::kString, m_machine, result, message, sizeof(message))) {
          object->SetState(result.GetString());
        }
        return;
      }
      // Reading an element casts it to the destination's type, so an Int element can be read into
      // a String variable.
      if (!Cast(value, destination.m_variable->GetType(), m_machine, result, message, sizeof(message))) {
        PostError(message);
      }
      *destination.m_variable = result;
      return;
    }
    // Handles the element write. Opcodes without a case of their own in Execute and above also end
    // up here, so a new opcode needs its case there first.
    default: {
      QXScriptVariable index, value;
      if (!GetValue(second, index)) return;
      if (index.GetType() != QXScriptVariable::kInt) {
        PostError("Array element index must be an integer");
        return;
      }
      if (!GetValue(third, value)) return;
      const int32_t position = index.GetInt();
      // Nothing is cast on the way in: a value of another type posts an error and the element
      // stays as it was.
      Assign(first, value, false, &position);
      return;
    }
  }
}

// Returns false only through kReturn, when ReturnValue stops the run; errors in other opcodes are
// posted and the loop goes on. A failed argument read needs no handling here, since it leaves the
// position at or past the end, where Run returns None.
bool CodeTasklet::Execute(uint32_t opcode) {
  switch (opcode) {
    case QXScriptByteCode::kNoop: return true;
    case QXScriptByteCode::kIAdd:
    case QXScriptByteCode::kISubtract:
    case QXScriptByteCode::kIMultiply:
    case QXScriptByteCode::kIDivide:
    case QXScriptByteCode::kIMod:
    case QXScriptByteCode::kINegate: IntArithmetic(opcode); return true;
    case QXScriptByteCode::kFAdd:
    case QXScriptByteCode::kFSubtract:
    case QXScriptByteCode::kFMultiply:
    case QXScriptByteCode::kFDivide:
    case QXScriptByteCode::kFNegate: FloatArithmetic(opcode); return true;
    case QXScriptByteCode::kNot: {
      Operand destination, operand;
      if (!ReadArgument(destination) || !ReadArgument(operand)) return true;
      QXScriptVariable value;
      // The operand may be of any kind, as IsTrue has an answer for each. If it cannot be read,
      // nothing is written.
      if (GetValue(operand, value)) Assign(destination, MakeBool(!IsTrue(value)), false);
      return true;
    }
    case QXScriptByteCode::kAssign: {
      Operand destination, source;
      if (!ReadArgument(destination) || !ReadArgument(source)) return true;
      QXScriptVariable value;
      if (GetValue(source, value)) {
        // The one write that asks for mismatchToNone: a value of the wrong type resets the
        // variable to its default with a warning, where other instructions leave it alone.
        Assign(destination, value, true);
      } else {
        Assign(destination, QXScriptVariable(), false);
      }
      return true;
    }
    case QXScriptByteCode::kCast: CastInstruction(); return true;
    case QXScriptByteCode::kCompareEQ:
    case QXScriptByteCode::kCompareLT:
    case QXScriptByteCode::kCompareLTE:
    case QXScriptByteCode::kCompareGT:
    case QXScriptByteCode::kCompareGTE: Comparison(opcode); return true;
    case QXScriptByteCode::kJump: {
      uint32_t target = 0;
      QXBitReader reader = m_reader;
      const bool read = ReadJumpTarget(reader, target);
      m_reader = reader;
      // Targets are bit positions counted from the start of the code, not offsets: 70 means word
      // 2, bit 6. One beyond the end is cut to the end, which Run treats as a return of None.
      if (read) SetPosition(target < m_bitLength ? target : m_bitLength);
      return true;
    }
    case QXScriptByteCode::kJumpT:
    case QXScriptByteCode::kJumpF: {
      Operand condition;
      uint32_t target = 0;
      QXBitReader reader = m_reader;
      // The target is read whether or not the jump is taken, because the reader must stand behind
      // it to fall through.
      const bool read = ReadArgument(reader, condition) && ReadJumpTarget(reader, target);
      m_reader = reader;
      if (!read) return true;
      // A local's truth is read in place.
      const QXScriptVariable* local =
          condition.m_kind == QXScriptByteCode::Argument::kLocal ? LocalVariable(condition.m_word) : nullptr;
      bool truth = false;
      if (local != nullptr) {
        truth = local->GetType() == QXScriptVariable::kBool ? local->GetBool() : IsTrue(*local);
      } else {
        QXScriptVariable value;
        // Without a readable condition neither jump is taken, and execution falls through.
        if (!GetValue(condition, value)) return true;
        truth = IsTrue(value);
      }
      // One test serves both opcodes: kJumpT jumps when truth is true, and for kJumpF the right
      // side is false, so it jumps when truth is false.
      if (truth == (opcode == QXScriptByteCode::kJumpT)) SetPosition(target < m_bitLength ? target : m_bitLength);
      return true;
    }
    case QXScriptByteCode::kReturn: {
      Operand operand;
      QXScriptVariable value;
      // The return takes place even when its value cannot be read; the caller then gets None.
      if (!ReadArgument(operand) || !GetValue(operand, value)) value.Initialize(0);
      // True when a calling frame goes on in the same run, so the budget in Run is shared across
      // returns.
      return ReturnValue(value);
    }
    case QXScriptByteCode::kStrCat: {
      Operand destination, left, right;
      if (!ReadArgument(destination) || !ReadArgument(left) || !ReadArgument(right)) return true;
      QXScriptVariable a, b;
      if (!GetValue(left, a) || !GetValue(right, b)) return true;
      // Both sides must be Strings already; a number has to be cast to String first.
      if (a.GetType() != QXScriptVariable::kString || b.GetType() != QXScriptVariable::kString) {
        PostError("Cannot concatenate non-strings");
        return true;
      }
      // A null string joins as empty text, since its pointer must not reach strlen.
      const char* textA = a.GetString().IsNull() ? "" : a.GetString().c_str();
      const char* textB = b.GetString().IsNull() ? "" : b.GetString().c_str();
      // Sized to fit both texts and the terminator, so the result is not cut: "ab" and "cde" take
      // 6 bytes.
      std::vector<char> joined(std::strlen(textA) + std::strlen(textB) + 1);
      std::snprintf(joined.data(), joined.size(), "%s%s", textA, textB);
      QXScriptVariable value;
      value.Initialize(QXScriptVariable::kString);
      value.SetString(QXFixedString(joined.data()));
      Assign(destination, value, false);
      return true;
    }
    default: ArrayInstruction(opcode); return true;
  }
}

}  // namespace QXScript
