// A stack's save record and its frames: each frame carries its function's
// whole definition, so a changed or vanished function is noticed on load
// and the saved one used when it can be.

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXScript/IStackCallbackSaveInterface.h"
#include "QXScript/ISavePatcherInterface.h"
#include "QXScript/IVMSaveLoadInterface.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptIVirtualMachine.h"
#include "QXScript/QXScriptInternalCodeTasklet.h"
#include "QXScript/QXScriptInternalScriptFunction.h"
#include "QXScript/QXScriptStack.h"
#include "QXScript/QXScriptUtilities.h"
#include "QXScript/ScriptStorageReads.h"
#include "QXScript/ScriptStringTableReader.h"
#include "QXScript/ScriptStringTableWriter.h"
#include "QXScript/UnlinkedFunction.h"
#include "QXSystem/QXStorage.h"

namespace {

// These two flags tell Load which optional parts follow: the linked stack's ID straight after the
// type byte, and the tasklet's data after the last frame. The callback has no flag, so saving and
// loading must agree on whether a callback interface is passed.
constexpr uint8_t kLinkedStackFlag = 0x1;
constexpr uint8_t kTaskletFlag = 0x2;
constexpr uint8_t kFrameStatic = 0x1;
constexpr uint8_t kFrameValid = 0x2;
constexpr uint8_t kDefinitionMajor = 3;
constexpr uint8_t kDefinitionMinor = 1;
constexpr uint32_t kHighestState = QXScriptStack::kRetryCall;
constexpr uint32_t kHighestFreezeState = QXScriptStack::kFrozen;
constexpr uint32_t kHighestStackType = QXScriptStack::kInitializationEvent;
// The smallest frame record: variable count, flags, kind, three strings,
// the version bytes, then at least a word each for the definition and the
// pointer, and self.
constexpr uint32_t kSmallestFrame = 4 + 1 + 1 + 6 + 2 + 4 + 4 + 5;
// Lower bound in bytes for one saved variable. Load uses it to refuse a variable count that the
// rest of the storage cannot hold before it pushes a frame of that size.
constexpr uint32_t kSmallestValue = 5;

// Declared apart from its definition because the format attribute cannot follow the parameter list
// of a definition. With it the compiler checks each call's arguments against the format string.
void PostFrameMessage(QXScriptIVirtualMachine& machine, uint32_t severity, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Text beyond 1023 characters is cut off, since vsnprintf stops at the buffer's size and still
// ends it with a zero.
void PostFrameMessage(QXScriptIVirtualMachine& machine, uint32_t severity, const char* format, ...) {
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  machine.PostMessage(text, severity);
}

// Passing a null pointer to %s is undefined, so a string without text is printed as an empty one.
const char* FrameText(const QXFixedString& text) { return text.c_str() != nullptr ? text.c_str() : ""; }

// Null stands for no function, a native one, or a callable of another class. Callers use that to
// skip the steps that need script code, such as converting the instruction pointer.
const QXScriptInternalScriptFunction* AsScript(const QXScript::ICallable* function) {
  return function != nullptr && !function->IsNative() ? dynamic_cast<const QXScriptInternalScriptFunction*>(function)
                                                      : nullptr;
}

// The type of the chain that declares the function, by its owning type's name.
QXScriptObjectTypeInfo* DeclaringType(QXScriptObjectTypeInfo* type, const QXScript::ICallable& function) {
  // Walks from the given type up through its parents. With a frame whose type C extends B, a
  // function owned by B yields B, so the member names put into the definition are B's. Null when
  // no link has the name; Save then refuses the frame.
  for (QXScriptObjectTypeInfo* link = type; link != nullptr; link = link->GetParent()) {
    if (link->GetName() == function.GetOwningTypeName()) return link;
  }
  return nullptr;
}

// Names resolve as the compiled files name types: the basic names, "[]"
// arrays, and script types through the machine.
class SaveTypeResolver : public QXScript::ITypeResolver {
 public:
  explicit SaveTypeResolver(QXScriptIVirtualMachine& machine) : m_machine(machine) {}
  // "INT[]" is split into the element "INT" and the array mark, giving the array form of kInt;
  // plain "INT" gives kInt itself. A name outside the basic table goes to the machine, and false
  // comes back when that finds no type.
  bool ResolveType(const QXFixedString& typeName, QXScriptVariable::TypeWord& type) override {
    QXFixedString element;
    const bool array = QXScriptUtilities::StripArraySuffix(typeName, element);
    const QXFixedString& name = array ? element : typeName;
    static const struct {
      const char* name;
      QXScriptVariable::TypeWord type;
    } kBasic[] = {{"NONE", QXScriptVariable::kNone},
                  {"STRING", QXScriptVariable::kString},
                  {"INT", QXScriptVariable::kInt},
                  {"FLOAT", QXScriptVariable::kFloat},
                  {"BOOL", QXScriptVariable::kBool}};
    for (const auto& basic : kBasic) {
      if (name == QXFixedString(basic.name)) {
        type = array ? QXScriptVariable::GetArrayForm(basic.type) : basic.type;
        // NONE is a valid type by itself but has no array form, so "NONE[]" is refused.
        return !array || basic.type != QXScriptVariable::kNone;
      }
    }
    QXScriptObjectTypeInfo::Pointer found;
    if (!m_machine.GetOrLoadType(name, found)) return false;
    type = QXScriptVariable::MakeTypeWord(found.Get(), array);
    return true;
  }

 private:
  QXScriptIVirtualMachine& m_machine;
};

// Whether two functions are the same definition.
bool SameFunction(const QXScript::ICallable& saved, const QXScript::ICallable& loaded) {
  // Compares the cheap things first and the code last. The loop below runs over the saved
  // function's parameter count alone, so it relies on the signatures having matched.
  if (!QXScript::ICallable::SignaturesMatch(saved, loaded) || saved.IsNative() != loaded.IsNative()) return false;
  for (uint32_t i = 0; i < saved.GetParameterCount(); ++i) {
    QXFixedString first, second;
    QXScriptVariable::TypeWord firstType = 0, secondType = 0;
    saved.GetParameter(i, first, firstType);
    loaded.GetParameter(i, second, secondType);
    if (!(first == second)) return false;
  }
  const QXScriptInternalScriptFunction* savedScript = AsScript(&saved);
  const QXScriptInternalScriptFunction* loadedScript = AsScript(&loaded);
  // When neither is a script function there are no locals or code to compare, and signature,
  // native flag and parameter names decide. One script function against one that is not counts as
  // different.
  if (savedScript == nullptr || loadedScript == nullptr) return savedScript == loadedScript;
  const QXScriptInternalVDescTable& a = savedScript->GetVariables();
  const QXScriptInternalVDescTable& b = loadedScript->GetVariables();
  if (a.GetTotalCount() != b.GetTotalCount()) return false;
  // Starts after the parameters, which were handled above: with 2 parameters and 5 entries in
  // total it compares entries 2, 3 and 4. Order matters, because saved variables are put back by
  // index, not by name.
  for (uint32_t i = a.GetParameterCount(); i < a.GetTotalCount(); ++i) {
    QXFixedString first, second;
    QXScriptVariable::TypeWord firstType = 0, secondType = 0;
    a.GetEntry(i, first, firstType);
    b.GetEntry(i, second, secondType);
    if (!(first == second) || firstType != secondType) return false;
  }
  // Equal checksums stand for equal code. This also lets an instruction index taken from the saved
  // code be used with the loaded one.
  return savedScript->GetCode().GetChecksum() == loadedScript->GetCode().GetChecksum();
}

}  // namespace

void QXScriptStack::ChangeStackID(uint32_t stackID) {
  // An ID is fixed once frames exist; a refused change is only reported, so the caller gets no
  // result to test.
  if (m_frameCount != 0) {
    ReportAssertionFailure("QXScript\\QXScriptStack", __LINE__, "Cannot change the stack ID of a non-empty stack");
    return;
  }
  m_stackID = stackID;
}

// Must stay in step with Save, which writes names as references into the string table: a string
// newly written there has to be added here too.
void QXScriptStack::GatherStrings(QXScript::ScriptStringTableWriter& strings) {
  m_returnRegister.GatherStrings(strings);
  for (QXScriptStackFrame* frame = m_topFrame; frame != nullptr; frame = frame->GetPrevious()) {
    if (frame->GetOwningType()) strings.Add(frame->GetOwningType()->GetName());
    const QXScript::ICallable* function = frame->GetFunction().Get();
    if (function != nullptr) {
      strings.Add(function->GetOwningTypeName());
      strings.Add(function->GetFunctionName());
      // Save writes the state name only for normal functions, while this adds it for every
      // non-static one, property functions included. The table may hold more than the record
      // needs, but not less.
      if (!function->IsStatic()) strings.Add(function->GetStateName());
      QXScriptObjectTypeInfo* declaring = DeclaringType(frame->GetOwningType().Get(), *function);
      // Without a declaring type no definition is gathered. Save fails on such a frame anyway, so
      // its strings are not needed.
      if (declaring != nullptr) {
        QXTArray<QXFixedString> members;
        declaring->GetVariableNames(members);
        QXScript::UnlinkedFunction definition;
        definition.CreateFromFunction(*function, &members, nullptr);
        definition.CollectStrings(strings);
      }
    }
    frame->GetSelf().GatherStrings(strings);
    const uint32_t pageHint = FindPageOfFrame(frame);
    for (uint32_t i = 0; i < frame->GetVariableCount(); ++i) {
      if (const QXScriptVariable* variable = GetFrameVariable(frame, i, pageHint)) variable->GatherStrings(strings);
    }
  }
}

bool QXScriptStack::WriteEmptyStackRecord(QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                                          QXScript::IStackCallbackSaveInterface* callbacks) {
  // The zeros read back as kRunning and kUnfrozen here, and as no flags and kNormal in the tail.
  // As no flag is set, neither a linked ID nor tasklet data may follow. The order of the parts has
  // to match what Load reads.
  const uint8_t head[2] = {0, 0};
  const uint8_t tail[2] = {0, 0};
  return storage.Write(2, head) == 0 && QXScriptVariable().Save(storage, context) && storage.Write(2, tail) == 0 &&
         (callbacks == nullptr || callbacks->SaveStackCallback(storage, nullptr)) && storage.WriteU32(0) == 0;
}

bool QXScriptStack::Save(QXStorage& storage, QXScript::IVMSaveLoadInterface& context, QXScriptIVirtualMachine& machine,
                         QXScript::IStackCallbackSaveInterface* callbacks) {
  QXScript::ScriptStringTableWriter* strings = context.GetSaveStringTable();
  const uint8_t states[2] = {uint8_t(m_state), uint8_t(GetFreezeState())};
  uint8_t flags = 0;
  if (m_linkedStack) flags |= kLinkedStackFlag;
  if (m_owningTasklet != nullptr) flags |= kTaskletFlag;
  const uint8_t type = uint8_t(m_stackType);
  // The order of these conditions is the layout of the record, and the first failure ends it. The
  // string table is tested first, so nothing is written without one. After a later failure the
  // storage holds a partial record that the caller must not keep.
  if (strings == nullptr || storage.Write(2, states) != 0 || !m_returnRegister.Save(storage, context) ||
      storage.Write(1, &flags) != 0 || storage.Write(1, &type) != 0 ||
      (m_linkedStack && storage.WriteU32(m_linkedStack->GetStackID()) != 0) ||
      (callbacks != nullptr && !callbacks->SaveStackCallback(storage, m_callback.Get())) ||
      storage.WriteU32(m_frameCount) != 0) {
    return false;
  }
  // The frames link only from the top downwards, while the record runs from the bottom up, so they
  // are collected first and then taken in reverse.
  std::vector<QXScriptStackFrame*> frames;
  for (QXScriptStackFrame* frame = m_topFrame; frame != nullptr; frame = frame->GetPrevious()) frames.push_back(frame);
  // The frame count is already in the storage at this point. A chain of another length would make
  // Load take frame data for something else, or the reverse, so the save is given up.
  if (frames.size() != m_frameCount) {
    PostFrameMessage(machine, QXScript::kSeverityError,
         frames.size() > m_frameCount
             ? "Internal stack frame count doesn't match actual frame count (internal count too small) in stack %u"
             : "Internal stack frame count doesn't match actual frame count (internal count too big) in stack %u",
         m_stackID);
    return false;
  }
  for (uint32_t index = 0; index < frames.size(); ++index) {
    // With three frames collected as C, B, A from the top, index 0 picks element 2, the bottom
    // frame A, and index 2 picks C. Load pushes in the same order, so the last frame read ends up
    // on top.
    QXScriptStackFrame* frame = frames[frames.size() - 1 - index];
    const QXScript::ICallable* function = frame->GetFunction().Get();
    QXScriptObjectTypeInfo* declaring =
        function != nullptr ? DeclaringType(frame->GetOwningType().Get(), *function) : nullptr;
    // A frame needs its function, its owning type and a declaring type in that type's chain. If
    // one is missing, the whole stack's save fails; a frame is never skipped, as the count would
    // no longer fit.
    bool written = function != nullptr && declaring != nullptr && frame->GetOwningType();
    if (written) {
      const uint8_t frameFlags =
          uint8_t((function->IsStatic() ? kFrameStatic : 0) | (frame->IsFunctionValid() ? kFrameValid : 0));
      const uint8_t kind = uint8_t(function->GetFunctionKind());
      const uint8_t version[2] = {kDefinitionMajor, kDefinitionMinor};
      QXTArray<QXFixedString> members;
      declaring->GetVariableNames(members);
      QXScript::UnlinkedFunction definition;
      definition.CreateFromFunction(*function, &members, nullptr);
      uint32_t pointer = frame->GetInstructionPointer();
      // For script code the pointer is stored as an instruction index instead of a position in the
      // code, and LoadFrame turns it back with the chosen function's code. Other functions keep
      // the plain value.
      if (const QXScriptInternalScriptFunction* script = AsScript(function)) {
        pointer = script->GetCode().GetInstructionIndex(pointer);
      }
      // The state name is present only for a normal, non-static function. LoadFrame applies the
      // same test before reading it, so the two conditions must change together or all later reads
      // shift.
      written = storage.WriteU32(frame->GetVariableCount()) == 0 && storage.Write(1, &frameFlags) == 0 &&
                storage.Write(1, &kind) == 0 && strings->WriteReference(storage, frame->GetOwningType()->GetName()) &&
                strings->WriteReference(storage, function->GetOwningTypeName()) &&
                strings->WriteReference(storage, function->GetFunctionName()) &&
                (function->IsStatic() || kind != QXScript::kFunctionNormal ||
                 strings->WriteReference(storage, function->GetStateName())) &&
                storage.Write(2, version) == 0 && definition.WriteFunction(*strings, storage) &&
                storage.WriteU32(pointer) == 0 && frame->GetSelf().Save(storage, context);
      const uint32_t pageHint = FindPageOfFrame(frame);
      for (uint32_t i = 0; i < frame->GetVariableCount() && written; ++i) {
        const QXScriptVariable* variable = GetFrameVariable(frame, i, pageHint);
        written = variable != nullptr && variable->Save(storage, context);
      }
    }
    if (!written) {
      PostFrameMessage(machine, QXScript::kSeverityError, "Failed to write stack frame %u in stack %u to save", index, m_stackID);
      return false;
    }
  }
  return m_owningTasklet == nullptr || m_owningTasklet->Save(storage);
}

bool QXScriptStack::Load(QXStorage& storage, QXScript::IVMSaveLoadInterface& context, QXScriptIVirtualMachine& machine,
                         QXScript::IStackCallbackSaveInterface* callbacks, bool& resumable) {
  uint8_t states[2] = {0, 0};
  uint8_t flags = 0;
  uint8_t type = 0;
  QXScriptVariable returned;
  // The head is read into locals and checked against the highest enum values before any member
  // changes; a state of 9 or a freeze state of 3, for example, makes the record unreadable.
  if (storage.Read(2, states) != 0 || states[0] > kHighestState || states[1] > kHighestFreezeState ||
      !returned.Load(storage, context, machine, resumable) || !QXScript::ReadByte(storage, flags) ||
      !QXScript::ReadByte(storage, type) || type > kHighestStackType) {
    return false;
  }
  m_state = states[0];
  SetFreezeState(states[1]);
  m_returnRegister = returned;
  m_stackType = type;
  if ((flags & kLinkedStackFlag) != 0) {
    uint32_t linkedID = 0;
    if (storage.ReadU32(linkedID) != 0) return false;
    QXScriptStack* linked = nullptr;
    // The link is stored as an ID, so the other stack must already be known to the context. If it
    // is not found, loading goes on, since the rest of the record is still readable, but this
    // stack will not be resumed.
    if (context.FindRunningStack(linkedID, linked) && linked != nullptr) {
      m_linkedStack = linked;
    } else {
      resumable = false;
    }
  } else {
    m_linkedStack.Release();
  }
  if (callbacks != nullptr) {
    QXScript::IStackCallback* callback = nullptr;
    if (!callbacks->LoadStackCallback(storage, callback)) return false;
    m_callback = callback;
  }
  uint32_t frameCount = 0;
  // A frame takes at least 27 bytes (4+1+1+6+2+4+4+5), so with 100 bytes left a count of 3 passes
  // (81) and 4 fails (108). The 64-bit product keeps a huge count from wrapping round to a small
  // number.
  if (storage.ReadU32(frameCount) != 0 || uint64_t(frameCount) * kSmallestFrame > QXScript::GetBytesLeft(storage)) {
    return false;
  }
  for (uint32_t index = 0; index < frameCount; ++index) {
    uint32_t variables = 0;
    if (storage.ReadU32(variables) != 0 || uint64_t(variables) * kSmallestValue > QXScript::GetBytesLeft(storage)) {
      PostFrameMessage(machine, QXScript::kSeverityError, "Failed read frame %u size for stack %u from save game", index, m_stackID);
      return false;
    }
    // The frame is pushed before its contents are read because LoadFrame fills the top frame.
    // Passing true lets the restored frames go past the page policy's limit.
    if (PushFrame(variables, true) != QXScript::AllocationStatus::Success) {
      PostFrameMessage(machine, QXScript::kSeverityError, "Failed to create and put frame %u data for stack %u", index, m_stackID);
      return false;
    }
    bool frameResumable = resumable;
    const bool read = LoadFrame(storage, context, machine, index, frameResumable);
    // Two kinds of failure are kept apart. A frame that was read but cannot run only clears
    // resumable, and the next records are still read; a frame that could not be read leaves the
    // position in the storage unknown, so loading ends.
    if (!read || !frameResumable) {
      PostFrameMessage(machine, QXScript::kSeverityError, "Failed to load frame %u data for stack %u from save game", index,
           m_stackID);
      resumable = false;
    }
    if (!read) return false;
  }
  // The tasklet's data comes after all frames, as Save wrote it. A failure here makes the whole
  // load fail instead of just clearing resumable.
  if ((flags & kTaskletFlag) != 0) {
    QXScript::CodeTasklet* tasklet = nullptr;
    // The new tasklet makes itself this stack's owning tasklet.
    if (!context.CreateCodeTasklet(this, tasklet) || tasklet == nullptr || !tasklet->Load(storage)) {
      PostFrameMessage(machine, QXScript::kSeverityError,
           "Failed to create and set up tasklet for stack %u while loading from save game", m_stackID);
      return false;
    }
  }
  return true;
}

// Reads every part of the record even when the frame turns out unable to run, because a frame has
// no stored length to skip by. The reasons against running are gathered in restorable, matching
// and the frame's valid flag, and joined into resumable at the end.
bool QXScriptStack::LoadFrame(QXStorage& storage, QXScript::IVMSaveLoadInterface& context,
                              QXScriptIVirtualMachine& machine, uint32_t index, bool& resumable) {
  QXScriptStackFrame* frame = m_topFrame;
  frame->SetFunctionValid(true);
  QXScript::ScriptStringTableReader* strings = context.GetLoadStringTable();
  const uint16_t version = context.GetLoadedSaveVersion();
  bool restorable = true;
  uint8_t flags = 0;
  uint8_t kind = QXScript::kFunctionNormal;
  const auto failed = [&]() {
    PostFrameMessage(machine, QXScript::kSeverityError, "Failed to read stack frame %u in stack %u from save", index, m_stackID);
    return false;
  };
  if (strings == nullptr || !QXScript::ReadByte(storage, flags)) return failed();
  // Records before version 2 carry no kind byte, so their functions count as normal ones.
  // ReadFunction below is told of the same limit.
  if (version >= 2) {
    if (!QXScript::ReadByte(storage, kind)) return failed();
    if (kind > QXScript::kFunctionPropertySet) {
      PostFrameMessage(machine, QXScript::kSeverityWarning, "Function type is out of range. Stack frame %u in stack %u will not be resumed",
           index, m_stackID);
      restorable = false;
    }
  }
  const bool isStatic = (flags & kFrameStatic) != 0;
  QXFixedString owningName, functionTypeName, functionName, stateName;
  if (!strings->ReadReference(storage, owningName) || !strings->ReadReference(storage, functionTypeName) ||
      !strings->ReadReference(storage, functionName)) {
    return failed();
  }
  // Property and static functions have no state name in the record; stateName then stays empty and
  // is passed on that way.
  if (kind == QXScript::kFunctionNormal && !isStatic && !strings->ReadReference(storage, stateName)) return failed();
  QXScriptObjectTypeInfo::Pointer owningType;
  QXScriptObjectTypeInfo::Pointer functionType;
  // A type that cannot be found does not stop the reading. The frame is marked as not restorable,
  // and the null type is tested before each later use.
  if (!machine.GetOrLoadType(owningName, owningType)) restorable = false;
  if (!machine.GetOrLoadType(functionTypeName, functionType)) restorable = false;
  frame->SetOwningType(owningType.Get());
  QXScript::CallablePointer loaded;
  // Looks up the function as the game has it now. If the type, the property or the function is not
  // found, loaded stays null, which the choice further down takes as a function that no longer
  // exists.
  if (functionType) {
    if (kind == QXScript::kFunctionNormal) {
      if (isStatic) {
        functionType->GetStaticFunction(functionName, loaded, false);
      } else {
        functionType->GetMemberFunction(stateName, functionName, loaded, false);
      }
    } else if (functionType->HasProperty(functionName, false)) {
      QXScriptPropertyTypeInfo property;
      functionType->GetProperty(property, functionName, false);
      if (kind == QXScript::kFunctionPropertyGet) {
        property.GetGetFunction(loaded);
      } else {
        property.GetSetFunction(loaded);
      }
    }
  }
  uint8_t major = 0, minor = 0;
  QXScript::UnlinkedFunction definition;
  // The saved definition is read even when the current function was found: it is needed for the
  // comparison, and the instruction pointer and variables come after it in the storage.
  if (!QXScript::ReadByte(storage, major) || !QXScript::ReadByte(storage, minor) ||
      !definition.ReadFunction(*strings, storage, major, minor, version < 2, false, "<savegame>",
                               nullptr)) {
    return failed();
  }
  QXScript::CallablePointer saved;
  // A script function is built against its type's member indexes, so that type must be validly
  // linked. A native one is built without that condition.
  if (definition.IsNative() || (functionType && functionType->GetLinkState() == QXScriptObjectTypeInfo::kLinkedValid)) {
    SaveTypeResolver resolver(machine);
    QXScript::MemberIndexMap members;
    if (functionType) functionType->BuildVariableIndexMap(members, false);
    if (!definition.CreateFunction("<savegame>", functionTypeName, stateName, functionName, &members, resolver, nullptr,
                                   nullptr, saved)) {
      // A failed build is treated as having no saved function, so whatever was left in the pointer
      // is cleared.
      saved.Release();
    }
  } else {
    PostFrameMessage(machine, QXScript::kSeverityWarning, "Object %s is flagged as invalid. Stack frame %u in stack %u will not be resumed",
         FrameText(functionTypeName), index, m_stackID);
    restorable = false;
  }
  // Which function the frame runs.
  QXScript::CallablePointer chosen;
  const char* names[3] = {FrameText(functionTypeName), FrameText(stateName), FrameText(functionName)};
  // The saved function runs when the game lacks it or has a different one, since the frame's
  // variables and instruction pointer belong to the saved code. The loaded one is preferred when
  // both are the same definition.
  if (saved && !loaded) {
    PostFrameMessage(machine, QXScript::kSeverityWarning,
         "Function %s.%s.%s in stack frame %u in stack %u doesn't exist in the in-game resource files - using version "
         "from save",
         names[0], names[1], names[2], index, m_stackID);
    chosen = saved;
  } else if (saved && loaded && SameFunction(*saved, *loaded)) {
    chosen = loaded;
  } else if (saved && loaded) {
    // A saved native function cannot stand in for one that is now script code. Nothing is chosen,
    // so the frame gets no function and is marked invalid, yet the rest of its record is still
    // read.
    if (saved->IsNative() && !loaded->IsNative()) {
      PostFrameMessage(machine, QXScript::kSeverityError,
           "Function %s.%s.%s in stack frame %u in stack %u is native in the save, but non-native in game. Cannot "
           "restore function.",
           names[0], names[1], names[2], index, m_stackID);
      frame->SetFunctionValid(false);
    } else {
      PostFrameMessage(machine, QXScript::kSeverityWarning,
           "Function %s.%s.%s in stack frame %u in stack %u differs from the in-game resource files - using version "
           "from save",
           names[0], names[1], names[2], index, m_stackID);
      chosen = saved;
    }
  } else if (loaded) {
    chosen = loaded;
  }
  frame->SetFunction(chosen.Get());
  if (!chosen) frame->SetFunctionValid(false);
  uint32_t pointer = 0;
  if (storage.ReadU32(pointer) != 0) return failed();
  // Uses the code of the chosen function, so this has to come after the choice. The index fits the
  // loaded function as well when the two compared equal, because their code checksums agree.
  if (const QXScriptInternalScriptFunction* script = AsScript(chosen.Get())) {
    pointer = script->GetCode().GetInstructionBitOffset(pointer);
  }
  frame->SetInstructionPointer(pointer);
  QXScriptVariable self;
  if (!self.Load(storage, context, machine, resumable)) return failed();
  frame->GetSelf() = self;
  // The variables are prepared as the function declares them; a saved one of another type is not taken.
  bool matching = chosen && chosen->GetFrameVariableCount() == frame->GetVariableCount();
  const uint32_t pageHint = FindPageOfFrame(frame);
  if (matching) {
    for (uint32_t i = 0; i < chosen->GetParameterCount(); ++i) {
      QXFixedString name;
      QXScriptVariable::TypeWord parameterType = 0;
      chosen->GetParameter(i, name, parameterType);
      if (QXScriptVariable* variable = GetFrameVariable(frame, i, pageHint)) variable->Initialize(parameterType);
    }
    // This call is given the stack and not the frame; the frame being loaded is the top one here,
    // with its function already set. It must come before the loop below, which compares each saved
    // type with the prepared one.
    chosen->InitializeLocals(this);
  }
  for (uint32_t i = 0; i < frame->GetVariableCount(); ++i) {
    QXScriptVariable value;
    if (!value.Load(storage, context, machine, resumable)) return failed();
    QXScriptVariable* variable = GetFrameVariable(frame, i, pageHint);
    // The value was already taken from the storage, so leaving it out here does not disturb the
    // reading of the next one.
    if (variable == nullptr) continue;
    if (!matching) continue;
    // If variable 2 was prepared as an int and the save holds a float, variables 0 and 1 keep
    // their restored values, 2 stays as prepared, and the later ones are read and dropped because
    // matching is now false.
    if (variable->GetType() == value.GetType()) {
      *variable = value;
    } else {
      PostFrameMessage(machine, QXScript::kSeverityWarning,
           "Variable %u in stack frame %u in stack %u loaded from save doesn't match compiled type - this function "
           "will be prevented from running",
           i, index, m_stackID);
      matching = false;
    }
  }
  // Called for its message only. The record itself was read in full, so the method still returns
  // true and the next frame can be loaded.
  if (!restorable) failed();
  if (!frame->IsFunctionValid() || !matching) {
    char state[160];
    if (stateName.GetLength() == 0) {
      std::snprintf(state, sizeof(state), "the empty state");
    } else {
      std::snprintf(state, sizeof(state), "the \"%s\" state", FrameText(stateName));
    }
    PostFrameMessage(machine, QXScript::kSeverityWarning,
         "Function %s.%s in %s differs since this save game was made - function will not be resumed", names[0],
         names[2], state);
  }
  // A flag that was already cleared, by the caller or by a value loaded above, is never set again
  // here.
  resumable = resumable && restorable && matching && frame->IsFunctionValid();
  // The patcher runs once for each frame that can still be resumed. At that time the stack holds
  // this frame and those below it, not the ones still to be read.
  if (resumable && machine.GetSavePatcher() != nullptr) machine.GetSavePatcher()->PatchStack(this);
  return true;
}
