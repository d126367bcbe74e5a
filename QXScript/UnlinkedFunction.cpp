/*
 * Carries a script function between its record in a compiled file, an editable form that refers to
 * types and variables by name, and a callable object. Loading runs ReadFunction and then
 * CreateFunction, which resolves the names to types and indices. The way back runs
 * CreateFromFunction, which restores the names, then CollectStrings and WriteFunction.
 * CollectStrings has to come before WriteFunction, because a reference to a string outside the
 * table fails. Two visitors do the opposite conversions of variables, and both change the
 * instruction list in place.
 */
#include "QXScript/UnlinkedFunction.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptInternalScriptFunction.h"
#include "QXScript/QXScriptInternalVDescTable.h"
#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXScript/UnboundNativeFunction.h"
#include "QXScript/ScriptStorageReads.h"

namespace QXScript {

namespace {

constexpr const char* kFunctionFile = "QXScript\\UnlinkedFunction";
using Argument = QXScriptByteCode::Argument;

// Messages of one read, with the name of what is read in front.
class ReadMessages {
 public:
  ReadMessages(const char* name, ErrorLogger* logger) : m_name(name), m_logger(logger) {}
  // Returns false with or without a logger, so a reader can post its message and give up in one
  // statement. The text is cut at 1,023 characters. The 3 in the format attribute is the position
  // of format when the hidden this counts as 1.
  bool Fail(uint32_t severity, const char* format, ...) const __attribute__((format(printf, 3, 4))) {
    if (m_logger == nullptr) return false;
    char message[1024];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof(message), format, arguments);
    va_end(arguments);
    if (m_name != nullptr) {
      m_logger->PostSourceError(m_name, message, severity);
    } else {
      m_logger->PostError(message, severity);
    }
    return false;
  }

 private:
  const char* m_name;
  ErrorLogger* m_logger;
};

void PostFormatted(ErrorLogger* logger, uint32_t severity, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Serves the code that has no source name to put in front; without a logger the message is
// dropped.
void PostFormatted(ErrorLogger* logger, uint32_t severity, const char* format, ...) {
  if (logger == nullptr) return;
  char message[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof(message), format, arguments);
  va_end(arguments);
  logger->PostError(message, severity);
}



// The argument a signature letter accepts (an identifier for N becomes a string).
bool AcceptArgument(char letter, Argument& argument) {
  const uint32_t kind = argument.GetKind();
  switch (letter) {
    case 'S': return kind == Argument::kIdentifier;
    // Variables are still identifiers while a function is read and get their indices only in
    // CreateFunction, so a letter for a literal number can take an identifier too.
    case 'I': return kind == Argument::kInteger || kind == Argument::kIdentifier;
    case 'F': return kind == Argument::kFloat || kind == Argument::kIdentifier;
    case 'L': return kind == Argument::kInteger;
    case 'N':
      // The caller's argument itself is replaced, so the next line asks for its kind again: the
      // local kind still holds the old value.
      if (kind == Argument::kIdentifier) argument = Argument::MakeString(argument.GetIdentifier());
      return argument.GetKind() == Argument::kString;
    case 'Q': return kind == Argument::kString || kind == Argument::kIdentifier;
    case 'u':
    // ReadFunction casts the '*' value to unsigned and uses it as a count, so a negative one has
    // to be refused here: -1 would become 4,294,967,295.
    case '*': return kind == Argument::kInteger && argument.GetInteger() >= 0;
    // A letter not listed above accepts an argument of any kind.
    default: return true;
  }
}

// "::Name_get" or "::Name_set" (suffix ignoring case) with a name of at
// least one character: the property name and whether it is the set form.
bool IsPropertyCallName(const Argument& name, QXFixedString& property, bool& set) {
  const char* text = name.GetKind() == Argument::kString ? name.GetString().c_str() : nullptr;
  if (text == nullptr) return false;
  const std::string full(text);
  if (full.size() <= 6 || full.compare(0, 2, "::") != 0) return false;
  const char* suffix = full.c_str() + full.size() - 4;
  if (strcasecmp(suffix, "_get") == 0) {
    set = false;
  } else if (strcasecmp(suffix, "_set") == 0) {
    set = true;
  } else {
    return false;
  }
  // The prefix takes 2 characters and the suffix 4: "::Health_get" has 12, so 6 are taken from
  // position 2, giving "Health".
  property = full.substr(2, full.size() - 6).c_str();
  return true;
}

}  // namespace

// Reads the fields in the order WriteFunction writes them, so a change to one needs the same
// change in the other. A failure leaves the fields read so far in place, so after false the object
// may be half filled. The function kind is not part of the record, and m_kind is left as it was.
bool UnlinkedFunction::ReadFunction(ScriptStringTableReader& strings, QXStorage& storage, uint32_t majorVersion,
                                    uint32_t minorVersion, bool convertPropertyCalls, bool keepDocstrings,
                                    const char* messageName, ErrorLogger* logger) {
  const ReadMessages messages(messageName, logger);
  if (!strings.ReadReference(storage, m_returnTypeName)) {
    return messages.Fail(kSeverityFatal, "Error reading function return type from store.");
  }
  m_documentation = GetEmptyFixedString();
  // The reference has to be consumed even when docstrings are dropped, or the user flags would be
  // read from the wrong position. Skipping does not check the index against the table, so a bad
  // docstring index fails only when docstrings are kept.
  if (keepDocstrings ? !strings.ReadReference(storage, m_documentation) : !strings.SkipReference(storage)) {
    return messages.Fail(kSeverityFatal, "Error reading function docstring from store.");
  }
  if (storage.ReadU32(m_userFlags) != 0) {
    return messages.Fail(kSeverityFatal, "Error reading function user-flags from store.");
  }
  uint8_t flags = 0;
  if (!ReadByte(storage, flags)) return messages.Fail(kSeverityFatal, "Error reading function flags from store.");
  // Only these two bits are looked at; others in the byte are ignored.
  m_global = (flags & kFlagGlobal) != 0 ? 1 : 0;
  m_native = (flags & kFlagNative) != 0 ? 1 : 0;

  // Parameters and locals: two references (4 bytes) each.
  uint16_t parameterCount = 0;
  if (storage.ReadU16(parameterCount) != 0) {
    return messages.Fail(kSeverityFatal, "Error reading function param count from store.");
  }
  // An impossible count fails here, before anything is added. The largest count asks for 262,140
  // bytes, so the 32-bit product cannot wrap.
  if (uint32_t(parameterCount) * 4 > GetBytesLeft(storage)) {
    return messages.Fail(kSeverityFatal, "Error reading function parameter name from store.");
  }
  m_parameterNames.Clear(false);
  m_parameterTypeNames.Clear(false);
  for (uint32_t i = 0; i < parameterCount; ++i) {
    QXFixedString name, type;
    if (!strings.ReadReference(storage, name)) {
      return messages.Fail(kSeverityFatal, "Error reading function parameter name from store.");
    }
    if (!strings.ReadReference(storage, type)) {
      return messages.Fail(kSeverityFatal, "Error reading function parameter type from store.");
    }
    // Names and type names are parallel arrays. Adding only after both references were read keeps
    // the two the same length even when a read fails.
    m_parameterNames.Add(name);
    m_parameterTypeNames.Add(type);
  }
  uint16_t localCount = 0;
  if (storage.ReadU16(localCount) != 0) {
    return messages.Fail(kSeverityFatal, "Error reading function locals count from store.");
  }
  // The same bound as for the parameters: 10 locals need at least 40 bytes.
  if (uint32_t(localCount) * 4 > GetBytesLeft(storage)) {
    return messages.Fail(kSeverityFatal, "Error reading function local name from store.");
  }
  m_localNames.Clear(false);
  m_localTypeNames.Clear(false);
  for (uint32_t i = 0; i < localCount; ++i) {
    QXFixedString name, type;
    if (!strings.ReadReference(storage, name)) {
      return messages.Fail(kSeverityFatal, "Error reading function local name from store.");
    }
    if (!strings.ReadReference(storage, type)) {
      return messages.Fail(kSeverityFatal, "Error reading function type name from store.");
    }
    m_localNames.Add(name);
    m_localTypeNames.Add(type);
  }
  uint16_t instructionCount = 0;
  if (storage.ReadU16(instructionCount) != 0) {
    return messages.Fail(kSeverityFatal, "Error reading function code size from store.");
  }
  m_instructions.Clear();
  // The record WriteFunction makes for a native function ends here, after its two zero counts.
  if (instructionCount == 0) return true;
  // This only reports: the instructions are still read, which moves the storage past them.
  // CreateFunction and WriteFunction both leave them out for a native function.
  if (IsNative()) ReportAssertionFailure(kFunctionFile, __LINE__, "Native functions cannot have instructions");
  // Every instruction takes at least its opcode byte.
  if (instructionCount > GetBytesLeft(storage)) {
    return messages.Fail(kSeverityFatal, "Error reading instruction opcode from store.");
  }
  m_instructions.Reserve(instructionCount);
  std::vector<Argument> arguments;
  for (uint32_t index = 0; index < instructionCount; ++index) {
    uint8_t opcode = 0;
    if (!ReadByte(storage, opcode)) return messages.Fail(kSeverityFatal, "Error reading instruction opcode from store.");
    const QXScriptByteCode::OpcodeInfo* info = QXScriptByteCode::GetOpcodeInfo(opcode);
    // The signature tells how many argument records follow an opcode, so after an unknown opcode
    // the start of the next instruction cannot be found and the read has to stop.
    if (info == nullptr) return messages.Fail(kSeverityError, "Unknown opcode: 0x%Xh", unsigned(opcode));
    if (!QXScriptByteCode::IsOpcodeAllowed(opcode, majorVersion, minorVersion)) {
      return messages.Fail(kSeverityError, "Opcode too new for file version: 0x%Xh", unsigned(opcode));
    }
    arguments.clear();
    for (uint32_t position = 0; info->m_signature[position] != '\0'; ++position) {
      const char letter = info->m_signature[position];
      Argument argument;
      if (!argument.ReadValueRecord(storage, strings)) {
        return messages.Fail(kSeverityError, "Failed to read argument %u on instruction %u (%s)", position, index,
                             info->m_name);
      }
      if (!AcceptArgument(letter, argument)) {
        return messages.Fail(kSeverityError, "Argument %u on instruction %s must be %s", position, info->m_name,
                             QXScriptByteCode::GetSignatureLetterText(letter));
      }
      // The count behind a '*' is not stored as an argument; the values it announces are. A method
      // call with three fixed arguments and a count of 2 is kept as five arguments, and
      // WriteFunction works the count out again from that.
      if (letter != '*') {
        arguments.push_back(argument);
        continue;
      }
      const uint32_t count = uint32_t(argument.GetInteger());
      // Checked before the loop, so that a huge count cannot drive the reads below.
      if (count > QXScriptByteCode::kMaxVariableArguments) {
        return messages.Fail(kSeverityError, "Function call has %u parameters, and we only support up to %d", count,
                             int(QXScriptByteCode::kMaxVariableArguments));
      }
      for (uint32_t extra = 0; extra < count; ++extra) {
        Argument value;
        if (!value.ReadValueRecord(storage, strings)) {
          return messages.Fail(kSeverityError, "Failed to read argument %u on instruction %u (%s)",
                               position + 1 + extra, index, info->m_name);
        }
        // Variable arguments have no signature letter of their own, so their kind is not checked.
        arguments.push_back(value);
      }
    }
    uint32_t kept = opcode;
    QXFixedString property;
    bool set = false;
    // Turns a method call on a property's accessor into a direct property instruction. For
    // "::Health_get" the new arguments are "Health", the object and the third fixed argument. For
    // "::Health_set" the last one is the first variable argument instead, and the third fixed one
    // is dropped. A set call without a value has only three arguments and stays a method call.
    if (convertPropertyCalls && opcode == QXScriptByteCode::kCallMethod && arguments.size() >= 3 &&
        IsPropertyCallName(arguments[0], property, set) && (!set || arguments.size() >= 4)) {
      const Argument object = arguments[1];
      const Argument last = set ? arguments[3] : arguments[2];
      arguments = {Argument::MakeString(property), object, last};
      kept = set ? QXScriptByteCode::kPropSet : QXScriptByteCode::kPropGet;
    }
    if (!m_instructions.Append(kept, arguments.data(), uint32_t(arguments.size()))) {
      return messages.Fail(kSeverityError, "Failed to read argument %u on instruction %u (%s)", 0u, index,
                           info->m_name);
    }
  }
  return true;
}

// The string table must already hold the strings CollectStrings adds for this function. A failed
// write returns at once, with the bytes written before it left in the storage.
bool UnlinkedFunction::WriteFunction(const ScriptStringTableWriter& strings, QXStorage& storage) const {
  const uint8_t flags = uint8_t((IsNative() ? kFlagNative : 0) | (IsGlobal() ? kFlagGlobal : 0));
  if (!strings.WriteReference(storage, m_returnTypeName) || !strings.WriteReference(storage, m_documentation) ||
      storage.WriteU32(m_userFlags) != 0 || storage.Write(1, &flags) != 0 ||
      storage.WriteU16(uint16_t(m_parameterNames.GetSize())) != 0) {
    return false;
  }
  for (uint32_t i = 0; i < m_parameterNames.GetSize(); ++i) {
    if (!strings.WriteReference(storage, m_parameterNames[i]) ||
        !strings.WriteReference(storage, m_parameterTypeNames[i])) {
      return false;
    }
  }
  // Zero locals and zero instructions keep the layout ReadFunction expects. CollectStrings skips
  // the locals of a native function, so references to them could fail here.
  if (IsNative()) return storage.WriteU16(0) == 0 && storage.WriteU16(0) == 0;
  if (storage.WriteU16(uint16_t(m_localNames.GetSize())) != 0) return false;
  for (uint32_t i = 0; i < m_localNames.GetSize(); ++i) {
    if (!strings.WriteReference(storage, m_localNames[i]) || !strings.WriteReference(storage, m_localTypeNames[i])) {
      return false;
    }
  }
  const uint32_t count = m_instructions.GetInstructionCount();
  if (storage.WriteU16(uint16_t(count)) != 0) return false;
  // The arguments of the whole function lie in one sequence, and this is where the current
  // instruction's begin: after instructions with 3 and 2 arguments it is 5.
  uint32_t position = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const UnlinkedInstructionList::Instruction& instruction = m_instructions.GetInstruction(i);
    const uint8_t opcode = uint8_t(instruction.m_opcode);
    if (storage.Write(1, &opcode) != 0) return false;
    // The call opcodes carry the count of their variable arguments in front of them.
    uint32_t fixed = 0xFFFFFFFFu;
    if (opcode == QXScriptByteCode::kCallMethod || opcode == QXScriptByteCode::kCallStatic) fixed = 3;
    if (opcode == QXScriptByteCode::kCallParent) fixed = 2;
    // The loop goes one step past the last argument so that a call without variable arguments
    // still gets its count. A method call with 3 arguments writes 0 at step 3 and stops; one with
    // 5 writes 2 at step 3, then arguments 3 and 4.
    for (uint32_t a = 0; a <= instruction.m_argumentCount; ++a) {
      if (a == fixed) {
        const uint32_t rest = instruction.m_argumentCount > fixed ? instruction.m_argumentCount - fixed : 0;
        if (!Argument::MakeInteger(int32_t(rest)).WriteValueRecord(storage, strings)) return false;
      }
      if (a == instruction.m_argumentCount) break;
      if (!m_instructions.GetArgument(position + a).WriteValueRecord(storage, strings)) return false;
    }
    // Moves on by the stored arguments only, as the count written for a call is not in the list.
    position += instruction.m_argumentCount;
  }
  return true;
}

// Has to cover each string WriteFunction refers to, so a new reference there needs an Add here.
// Repeated names do no harm, because the writer keeps a string once.
void UnlinkedFunction::CollectStrings(ScriptStringTableWriter& strings) const {
  strings.Add(m_returnTypeName);
  strings.Add(m_documentation);
  for (uint32_t i = 0; i < m_parameterNames.GetSize(); ++i) {
    strings.Add(m_parameterNames[i]);
    strings.Add(m_parameterTypeNames[i]);
  }
  // Matches the early return in WriteFunction: a native function's locals and instructions are not
  // written, so their strings are not needed.
  if (IsNative()) return;
  for (uint32_t i = 0; i < m_localNames.GetSize(); ++i) {
    strings.Add(m_localNames[i]);
    strings.Add(m_localTypeNames[i]);
  }
  for (uint32_t position = 0; position < m_instructions.GetArgumentCount(); ++position) {
    const Argument& argument = m_instructions.GetArgument(position);
    if (argument.GetKind() == Argument::kIdentifier) strings.Add(argument.GetIdentifier());
    if (argument.GetKind() == Argument::kString) strings.Add(argument.GetString());
  }
}

namespace {

// Resolves identifiers to local and member variables and notes the largest indices used.
class IdentifierResolver : public UnlinkedInstructionList::IVisitor {
 public:
  // The variable table and both names are kept by reference and must outlive the walk. The member
  // map may be null; then only self, the state variable, parameters and locals can be resolved.
  IdentifierResolver(const QXScriptInternalVDescTable& variables, const MemberIndexMap* members,
                     const QXFixedString& className, const QXFixedString& functionName, ErrorLogger* logger)
      : m_variables(variables),
        m_members(members),
        m_className(className),
        m_functionName(functionName),
        m_logger(logger) {}
  uint32_t OnInstruction(uint32_t, uint32_t) override { return 1; }
  // The order of the tests settles name clashes: the self and state names win over everything, and
  // a parameter or local hides a member of the same name.
  uint32_t OnArgument(Argument& argument) override {
    if (argument.GetKind() != Argument::kIdentifier) return 1;
    const QXFixedString& name = argument.GetIdentifier();
    uint32_t index = 0;
    if (name == ICallable::GetSelfName()) {
      argument = Argument::MakeMember(0);
    } else if (name == ICallable::GetStateVariableName()) {
      argument = Argument::MakeMember(1);
    } else if (m_variables.FindByName(name, index)) {
      if (index > m_largestLocal) m_largestLocal = index;
      argument = Argument::MakeLocal(index);
    } else if (m_members != nullptr && m_members->Lookup(name, index)) {
      // Member indices 0 and 1 are taken by self and the state variable, so the map's own indices
      // move up by 2: entry 3 becomes member 5. The largest is kept in the moved form, since that
      // is what the code will hold.
      if (index + 2 > m_largestMember) m_largestMember = index + 2;
      argument = Argument::MakeMember(index + 2);
    } else {
      // The argument stays an identifier and the walk goes on, so several unknown names in one
      // function each get a message.
      PostFormatted(m_logger, kSeverityError, "Failed to find variable %s used in %s.%s()", name.c_str(),
                    m_className.c_str(), m_functionName.c_str());
    }
    return 1;
  }
  uint32_t m_largestLocal = 0;
  uint32_t m_largestMember = 0;

 private:
  const QXScriptInternalVDescTable& m_variables;
  const MemberIndexMap* m_members;
  const QXFixedString& m_className;
  const QXFixedString& m_functionName;
  ErrorLogger* m_logger;
};

}  // namespace

// Builds the callable from the names held here, in the numbered steps below. For a script function
// the instruction list is changed on the way: its identifiers become indices that fit this
// variable table and this member map only.
bool UnlinkedFunction::CreateFunction(const QXFixedString& sourceFileName, const QXFixedString& className,
                                      const QXFixedString& stateName, const QXFixedString& functionName,
                                      const MemberIndexMap* memberIndices, ITypeResolver& resolver,
                                      const QXTArray<uint16_t>* lines, ErrorLogger* logger,
                                      CallablePointer& function) {
  // Cleared first, so that a false return cannot leave the caller with a callable from before.
  function = nullptr;
  // 1. Return type.
  QXScriptVariable::TypeWord returnType = 0;
  if (!resolver.ResolveType(m_returnTypeName, returnType)) return false;
  // 2. The variable table: parameters, then (not native) the locals. Its
  // counts are 16-bit: a function with more would be cut, so it is not made.
  const uint32_t parameterCount = m_parameterNames.GetSize();
  // Locals read for a native function are left out, since its table holds parameters only.
  const uint32_t localCount = IsNative() ? 0 : m_localNames.GetSize();
  // 65,000 parameters with 535 locals still pass; one local more is refused.
  if (parameterCount + localCount > 0xFFFFu) {
    ReportAssertionFailure(kFunctionFile, __LINE__, "Value out of 16-bit range");
    return false;
  }
  QXScriptInternalVDescTable variables(parameterCount, localCount);
  for (uint32_t i = 0; i < parameterCount + localCount; ++i) {
    // Parameters come first, so with 2 parameters entry 3 is local 1. The resolved code uses these
    // table positions, which is why the order must not change.
    const bool parameter = i < parameterCount;
    const QXFixedString& name = parameter ? m_parameterNames[i] : m_localNames[i - parameterCount];
    const QXFixedString& typeName = parameter ? m_parameterTypeNames[i] : m_localTypeNames[i - parameterCount];
    QXScriptVariable::TypeWord type = 0;
    if (!resolver.ResolveType(typeName, type)) return false;
    variables.SetEntry(i, name, type);
  }
  // 3. Native: an unbound stand-in until the host binds it.
  if (IsNative()) {
    // UnboundNativeFunction answers kFunctionNormal whatever it is made from, so another kind
    // would be lost without notice.
    if (m_kind != kFunctionNormal) {
      PostFormatted(logger, kSeverityError,
                    "%s.%s() is flagged as a non-normal function. Native functions must be normal.",
                    className.c_str(), functionName.c_str());
      return false;
    }
    UnboundNativeFunction::Description description;
    description.m_functionName = functionName;
    description.m_owningTypeName = className;
    description.m_stateName = stateName;
    description.m_returnType = returnType;
    // The table is given away here and must not be used afterwards.
    description.m_variables = std::move(variables);
    description.m_static = IsGlobal();
    description.m_userFlags = m_userFlags;
    description.m_documentation = m_documentation;
    function = new UnboundNativeFunction(description);
    return true;
  }
  // 4. Script function: identifiers resolved, jump targets checked, code packed.
  variables.BuildNameIndex();
  IdentifierResolver identifiers(variables, memberIndices, className, functionName, logger);
  m_instructions.Walk(identifiers);
  // The name index serves the walk alone, so it is dropped before the table moves into the
  // finished function.
  variables.ReleaseNameIndex();
  // Has to follow the walk, which finds the largest local and member index in use, and to precede
  // the packing of the code.
  m_instructions.SetWidths(
      QXScriptByteCode::ComputeLocalWidth(variables.GetTotalCount() != 0, identifiers.m_largestLocal),
      QXScriptByteCode::ComputeMemberWidth(memberIndices != nullptr, identifiers.m_largestMember));
  // A jump outside the function would be packed as a jump to its end; such a function is not made.
  if (!m_instructions.HasValidJumpTargets()) {
    ReportAssertionFailure(kFunctionFile, __LINE__, "Out-of-range jump target");
    m_instructions.Clear();
    return false;
  }
  QXScriptInternalScriptFunction::Description description;
  description.m_functionName = functionName;
  description.m_owningTypeName = className;
  description.m_stateName = stateName;
  description.m_returnType = returnType;
  // The widths above needed the table's count, so the move comes after them.
  description.m_variables = std::move(variables);
  description.m_userFlags = m_userFlags;
  description.m_hasCode = m_instructions.GetInstructionCount() != 0;
  description.m_kind = m_kind;
  description.m_static = IsGlobal();
  description.m_documentation = m_documentation;
  description.m_sourceFileName = sourceFileName;
  if (lines != nullptr) {
    // Without line numbers the description's list simply stays empty.
    for (uint32_t i = 0; i < lines->GetSize(); ++i) description.m_lines.push_back((*lines)[i]);
  }
  if (description.m_hasCode) {
    m_instructions.Pack(description.m_code);
  } else {
    m_instructions.Clear();
  }
  function = new QXScriptInternalScriptFunction(description);
  return true;
}

namespace {

// Turns resolved variables back into identifiers.
class IdentifierNamer : public UnlinkedInstructionList::IVisitor {
 public:
  // The reverse of IdentifierResolver. Both lookup tables may be null; a variable that then cannot
  // be named is reported and keeps its index.
  IdentifierNamer(const QXScriptInternalVDescTable* variables, const QXTArray<QXFixedString>* members,
                  const ICallable& function, ErrorLogger* logger)
      : m_variables(variables), m_members(members), m_function(function), m_logger(logger) {}
  uint32_t OnInstruction(uint32_t, uint32_t) override { return 1; }
  uint32_t OnArgument(Argument& argument) override {
    if (argument.GetKind() == Argument::kLocal) {
      const uint32_t index = argument.GetLocalIndex();
      if (m_variables != nullptr && index < m_variables->GetTotalCount()) {
        QXFixedString name;
        QXScriptVariable::TypeWord type = 0;
        m_variables->GetEntry(index, name, type);
        argument = Argument::MakeIdentifier(name);
      } else {
        PostFormatted(m_logger, kSeverityError, "Failed to find local variable %u used in %s.%s()", index,
                      m_function.GetOwningTypeName().c_str(), m_function.GetFunctionName().c_str());
      }
    } else if (argument.GetKind() == Argument::kMember) {
      const uint32_t index = argument.GetMemberIndex();
      // Undoes the shift by 2: member 5 takes its name from entry 3. Indices 0 and 1 have to be
      // handled first, because the unsigned subtraction below would wrap for them. An entry with
      // an empty name counts as not found.
      if (index == 0) {
        argument = Argument::MakeIdentifier(ICallable::GetSelfName());
      } else if (index == 1) {
        argument = Argument::MakeIdentifier(ICallable::GetStateVariableName());
      } else if (m_members != nullptr && index - 2 < m_members->GetSize() && (*m_members)[index - 2].GetLength() != 0) {
        argument = Argument::MakeIdentifier((*m_members)[index - 2]);
      } else {
        PostFormatted(m_logger, kSeverityError, "Failed to find member variable %u used in %s.%s()", index,
                      m_function.GetOwningTypeName().c_str(), m_function.GetFunctionName().c_str());
      }
    }
    return 1;
  }

 private:
  const QXScriptInternalVDescTable* m_variables;
  const QXTArray<QXFixedString>* m_members;
  const ICallable& m_function;
  ErrorLogger* m_logger;
};

}  // namespace

// Replaces what the object held before with the function's signature and, for a script function,
// its locals and code. The member names must be listed in the order of the indices the code was
// made with, or the wrong names would be restored.
void UnlinkedFunction::CreateFromFunction(const ICallable& function, const QXTArray<QXFixedString>* memberNames,
                                          ErrorLogger* logger) {
  QXScriptVariable::TypeWord type = 0;
  function.GetReturnType(type);
  QXScriptUtilities::GetTypeName(type, m_returnTypeName);
  m_documentation = function.GetDocumentation();
  // Has to be set before the IsNative test further down, which decides whether locals and code are
  // taken over.
  m_native = function.IsNative() ? 1 : 0;
  m_global = function.IsStatic() ? 1 : 0;
  m_kind = uint8_t(function.GetFunctionKind());
  m_userFlags = function.GetUserFlags();
  m_parameterNames.Clear(false);
  m_parameterTypeNames.Clear(false);
  m_localNames.Clear(false);
  m_localTypeNames.Clear(false);
  m_instructions.Clear();
  const uint32_t parameterCount = function.GetParameterCount();
  for (uint32_t i = 0; i < parameterCount; ++i) {
    QXFixedString name, typeName;
    function.GetParameter(i, name, type);
    QXScriptUtilities::GetTypeName(type, typeName);
    m_parameterNames.Add(name);
    m_parameterTypeNames.Add(typeName);
  }
  if (IsNative()) return;
  const auto* script = dynamic_cast<const QXScriptInternalScriptFunction*>(&function);
  // A callable of another class gives no access to its locals or code here, so only its signature
  // is kept.
  if (script == nullptr) return;
  const QXScriptInternalVDescTable& variables = script->GetVariables();
  // The table lists the parameters first: with 2 parameters and 5 entries in all, the locals are
  // entries 2 to 4.
  for (uint32_t i = parameterCount; i < variables.GetTotalCount(); ++i) {
    QXFixedString name, typeName;
    variables.GetEntry(i, name, type);
    QXScriptUtilities::GetTypeName(type, typeName);
    m_localNames.Add(name);
    m_localTypeNames.Add(typeName);
  }
  m_instructions.Unpack(script->GetCode());
  IdentifierNamer namer(&variables, memberNames, function, logger);
  // Unpacked code refers to variables by index. Naming them here lets CollectStrings find those
  // names and lets a later CreateFunction resolve them against other tables.
  m_instructions.Walk(namer);
}

}  // namespace QXScript
