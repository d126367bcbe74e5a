/*
 * Turns a store's compiled script file into an UnlinkedObject for one requested class. GetClass
 * drives the load: it opens the store by class name and runs the section readers in file order,
 * each continuing at the byte where the one before stopped, so no reader may be reordered or leave
 * bytes unread. The string table comes early because later sections name things by reference into
 * it. Broken data ends the load at once, while a rule broken by well-formed data is logged and
 * reading goes on, so one load can report several errors. GetClass then compares the logger's
 * counts with those from before the load and fails if they differ.
 */
#include "QXScript/QXScriptCompiledScriptLoader.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptUnlinkedTypes.h"
#include "QXScript/ScriptStorageReads.h"

using QXScript::GetBytesLeft;
using QXScript::ReadByte;
using QXScript::kSeverityError;
using QXScript::kSeverityFatal;
using QXScript::UnlinkedFunction;
using QXScript::UnlinkedFunctionMap;
using QXScript::UnlinkedObject;
using QXScript::UnlinkedProperty;

namespace {

constexpr const char* kLoaderFile = "QXScript\\QXScriptCompiledScriptLoader";
// Read in the store's current byte order; the byte-swapped value is accepted too and tells
// ReadHeader to flip that order.
constexpr uint32_t kMagic = 0xFA57C0DEu;
// With ReadHeader's two version tests, exactly 3.0 and 3.1 load: 3.2 and 4.0 are too new, 2.9 is
// too old.
constexpr uint8_t kNewestMajor = 3;
constexpr uint8_t kNewestMinor = 1;
constexpr uint16_t kGameID = 1;



// Gives printable text for a state in a message. The pointer may be the string's own, so it must
// not outlive state.
const char* StateText(const QXFixedString& state) {
  return state.GetLength() == 0 ? "<empty state>" : state.c_str();
}

// "state \"name\"" or "<empty state>" for the signature message.
std::string DescribeState(const QXFixedString& state) {
  if (state.GetLength() == 0) return "<empty state>";
  return std::string("state \"") + state.c_str() + "\"";
}

// Moves every function of source into target (which has none of their names).
void MoveFunctions(UnlinkedFunctionMap& source, UnlinkedFunctionMap& target) {
  // The maps hold pointers, so only the pointers are copied; clearing the source then leaves
  // target as the one map that lists the functions.
  for (auto it = source.Begin(); !it.IsEnd(); it.Next()) target.Insert(*it.GetKey(), *it.GetValue());
  source.Clear();
}

// Static functions are left out because m_functionCount on the object counts only the others.
uint32_t CountNonGlobal(const UnlinkedFunctionMap& functions) {
  uint32_t count = 0;
  for (auto it = functions.Begin(); !it.IsEnd(); it.Next()) {
    if (!(*it.GetValue())->IsGlobal()) ++count;
  }
  return count;
}

// Compares return type, staticness and the parameter types in order. Parameter names play no part:
// (int a, float b) matches (int x, float y) but not (float a, int b).
bool SignaturesMatch(const UnlinkedFunction& first, const UnlinkedFunction& second) {
  // The sizes must be equal before the loop below, which indexes both lists by the first one's
  // size.
  if (first.m_returnTypeName != second.m_returnTypeName || first.IsGlobal() != second.IsGlobal() ||
      first.m_parameterTypeNames.GetSize() != second.m_parameterTypeNames.GetSize()) {
    return false;
  }
  for (uint32_t i = 0; i < first.m_parameterTypeNames.GetSize(); ++i) {
    if (first.m_parameterTypeNames[i] != second.m_parameterTypeNames[i]) return false;
  }
  return true;
}

}  // namespace

// Docstrings are kept only along with debug info: asking for docstrings without debug info sets
// neither flag, so KeepsDocstrings implies KeepsDebugInfo.
QXScriptCompiledScriptLoader::QXScriptCompiledScriptLoader(QXScript::ErrorLogger* logger, bool keepDebugInfo,
                                                           bool keepDocstrings)
    : m_logger(logger),
      m_flags(uint8_t((keepDebugInfo ? kKeepDebugInfo : 0) | (keepDebugInfo && keepDocstrings ? kKeepDocstrings : 0))) {}

QXScriptCompiledScriptLoader::~QXScriptCompiledScriptLoader() = default;

// The clone shares the logger and the store with this loader and copies the two keep options. The
// string table and the version numbers are not carried over, as each load reads its own.
std::unique_ptr<QXScript::ILoader> QXScriptCompiledScriptLoader::Clone() const {
  auto clone = std::make_unique<QXScriptCompiledScriptLoader>(m_logger, KeepsDebugInfo(), KeepsDocstrings());
  clone->SetStore(m_store.Get());
  return clone;
}

void QXScriptCompiledScriptLoader::SetStore(QXScript::IStore* store) { m_store = store; }

// Reports against the store's name, or an empty name when no store is set. Without a logger the
// message is dropped, so callers must still signal failure through their return value.
void QXScriptCompiledScriptLoader::Post(const char* message, uint32_t severity) const {
  if (m_logger == nullptr) return;
  m_logger->PostSourceError(m_store.Get() != nullptr ? m_store->GetName() : "", message, severity);
}

void QXScriptCompiledScriptLoader::PostFormatted(uint32_t severity, const char* format, ...) const {
  // Longer messages are cut to 1,023 characters and the terminator, which matters as names from
  // the file go into them.
  char message[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof(message), format, arguments);
  va_end(arguments);
  Post(message, severity);
}

// Returns true only if the sections were read through and, with a logger, no error or fatal was
// logged meanwhile. On false the object may be partly filled and must not be used as a class.
bool QXScriptCompiledScriptLoader::GetClass(const QXFixedString& className, UnlinkedObject& object) {
  // 1. The load's memory context, the thread's counts, a clean object.
  MemoryContextTracker scope(23, true, __FILE__, __LINE__);
  // Taken before anything is posted, since the counts run on across loads and only the difference
  // belongs to this one.
  const uint32_t errors = m_logger != nullptr ? m_logger->GetErrorCount() : 0;
  const uint32_t fatals = m_logger != nullptr ? m_logger->GetFatalCount() : 0;
  object.Reset();
  char message[1024];
  // 2. A store; 3. the class's file.
  if (m_store.Get() == nullptr) {
    std::snprintf(message, sizeof(message), "Cannot load class \"%s\" without a store", className.c_str());
    if (m_logger != nullptr) m_logger->PostError(message, kSeverityFatal);
    return false;
  }
  // The messages here go through PostError rather than Post, because no source file is open to
  // blame. Close is called even after a failed Open, so each path past this call ends with the
  // store closed.
  if (!m_store->Open(className)) {
    std::snprintf(message, sizeof(message), "Cannot open store for class \"%s\", missing file?", className.c_str());
    if (m_logger != nullptr) m_logger->PostError(message, kSeverityFatal);
    m_store->Close();
    return false;
  }
  // 4. The sections in order, up to the first that fails.
  const bool read = ReadHeader(object) && ReadStringTable() && ReadDebugInfo(object) && ReadUserFlags(object) &&
                    ReadObjectTable(className, object);
  // 5. The table goes with the file.
  m_strings.Clear();
  // Reached whether or not a section failed, because the chain above yields a value instead of
  // returning early.
  m_store->Close();
  // 6. Nothing worse than a warning was logged on this thread.
  if (m_logger == nullptr) return read;
  // This is where the merely logged errors take effect. A file with one duplicate variable reads
  // to the end with read true, but its error count is one higher than at the start, so the load
  // fails. Without a logger there are no counts and only read decides.
  return read && m_logger->GetErrorCount() == errors && m_logger->GetFatalCount() == fatals;
}

// Checks the magic number, version and game before taking any data. Store reads answer 0 for
// success, while ReadByte answers true.
bool QXScriptCompiledScriptLoader::ReadHeader(UnlinkedObject& object) {
  QXScript::IStore& store = *m_store;
  const char* const shortRead = "Error reading script header from store.";
  uint32_t magic = 0;
  if (store.ReadU32(magic) != 0) {
    Post(shortRead, kSeverityFatal);
    return false;
  }
  if (magic != kMagic) {
    // A file in the other byte order yields 0xDEC057FA here, which swaps to 0xFA57C0DE; any other
    // value is not a compiled script.
    magic = __builtin_bswap32(magic);
    if (magic != kMagic) {
      Post("Magic number doesn't match, file is not a compiled script.", kSeverityFatal);
      return false;
    }
    // Flipping the order rather than choosing a fixed one works whichever order the store began
    // with. It must come before the next multi-byte read, the game ID; the two version bytes
    // between have no byte order.
    store.SetBigEndian(!store.IsBigEndian());
  }
  if (!ReadByte(store, m_majorVersion) || !ReadByte(store, m_minorVersion)) {
    Post(shortRead, kSeverityFatal);
    return false;
  }
  // The minor version counts only when the major equals the newest. Both bytes stay in members
  // because ReadFunction passes them on for each function body.
  if (m_majorVersion > kNewestMajor || (m_majorVersion == kNewestMajor && m_minorVersion > kNewestMinor)) {
    PostFormatted(kSeverityFatal, "Version number is too new. Expected %u.%u or lower, found %u.%u", unsigned(kNewestMajor),
                  unsigned(kNewestMinor), unsigned(m_majorVersion), unsigned(m_minorVersion));
    return false;
  }
  if (m_majorVersion < kNewestMajor) {
    PostFormatted(kSeverityFatal, "Version number is too old. Expected 3.0 or higher, found %u.%u",
                  unsigned(m_majorVersion), unsigned(m_minorVersion));
    return false;
  }
  uint16_t game = 0;
  if (store.ReadU16(game) != 0) {
    Post(shortRead, kSeverityFatal);
    return false;
  }
  if (game != kGameID) {
    PostFormatted(kSeverityFatal, "Game ID number doesn't match. Expected 0x%Xh found 0x%Xh", unsigned(kGameID),
                  unsigned(game));
    return false;
  }
  // These texts stand in the file itself, not as table references, since the string table has not
  // been read yet.
  if (store.ReadU64(object.m_headerStamp) != 0 || store.ReadString(object.m_sourceFileName, true) != 0 ||
      store.ReadString(object.m_headerText2, true) != 0 || store.ReadString(object.m_headerText3, true) != 0) {
    Post(shortRead, kSeverityFatal);
    return false;
  }
  return true;
}

// Fills m_strings, which each later section needs to resolve its references. GetClass clears it at
// the end of the load, so it must not be used between loads.
bool QXScriptCompiledScriptLoader::ReadStringTable() {
  if (m_strings.Read(*m_store)) return true;
  Post("Failed to read string table", kSeverityError);
  return false;
}

// Walks the whole debug section even when debug info is not kept, because the user flags start
// right after it and no size is stored to jump by. KeepsDebugInfo decides only whether what was
// read is stored.
bool QXScriptCompiledScriptLoader::ReadDebugInfo(UnlinkedObject& object) {
  QXScript::IStore& store = *m_store;
  const auto fail = [this](const char* message) {
    Post(message, kSeverityFatal);
    return false;
  };
  object.m_hasDebugInfo = false;
  object.m_sourceModificationTime = 0;
  object.m_debugFunctions.Clear(false);
  uint8_t hasDebugInfo = 0;
  if (!ReadByte(store, hasDebugInfo)) return fail("Error reading debugging info flag from store.");
  // A zero flag ends the section here, with no time stamp or function count following.
  if (hasDebugInfo == 0) return true;
  // Records whether the object holds debug info, not whether the file does: it stays false when
  // the loader drops it.
  object.m_hasDebugInfo = KeepsDebugInfo();
  uint64_t modified = 0;
  if (store.ReadU64(modified) != 0) return fail("Error reading debug source modification time from store.");
  if (KeepsDebugInfo()) object.m_sourceModificationTime = modified;
  uint16_t count = 0;
  if (store.ReadU16(count) != 0) return fail("Error reading debug function count from store.");
  for (uint32_t i = 0; i < count; ++i) {
    QXScript::DebugFunctionRecord record;
    if (KeepsDebugInfo()) {
      if (!m_strings.ReadReference(store, record.m_objectName)) {
        return fail("Error reading debug function object name from store.");
      }
      if (!m_strings.ReadReference(store, record.m_stateName)) {
        return fail("Error reading debug function state name from store.");
      }
      if (!m_strings.ReadReference(store, record.m_functionName)) {
        return fail("Error reading debug function name from store.");
      }
    } else if (!m_strings.SkipReference(store) || !m_strings.SkipReference(store) || !m_strings.SkipReference(store)) {
      return fail("Error skipping debug information.");
    }
    // Kinds 0 to 2 are valid. The check also runs when the record is to be dropped, so a damaged
    // section fails the load either way.
    if (!ReadByte(store, record.m_kind) || record.m_kind >= 3) {
      return fail("Error reading debug function type from store.");
    }
    uint16_t lines = 0;
    if (store.ReadU16(lines) != 0) return fail("Error reading debug function instruction count from store.");
    // Each line number takes 2 bytes, so a count of 500 needs 1,000 bytes left. Testing first
    // keeps a bad count from causing a large allocation below; the product is at most 131,070 and
    // cannot overflow.
    if (uint32_t(lines) * 2 > GetBytesLeft(store)) return fail("Error reading debug instruction line number from store.");
    if (KeepsDebugInfo()) record.m_lineNumbers.SetAllocSize(lines);
    for (uint32_t line = 0; line < lines; ++line) {
      uint16_t number = 0;
      if (store.ReadU16(number) != 0) return fail("Error reading debug instruction line number from store.");
      if (KeepsDebugInfo()) record.m_lineNumbers.Add(number);
    }
    if (KeepsDebugInfo()) object.m_debugFunctions.Add(record);
  }
  return true;
}

bool QXScriptCompiledScriptLoader::ReadUserFlags(UnlinkedObject& object) {
  QXScript::IStore& store = *m_store;
  uint16_t count = 0;
  if (store.ReadU16(count) != 0) {
    Post("Error reading user flag info count from store.", kSeverityFatal);
    return false;
  }
  // Each entry is a name reference and a one-byte index, and the object maps the name to that
  // index.
  for (uint32_t i = 0; i < count; ++i) {
    QXFixedString name;
    uint8_t index = 0;
    if (!m_strings.ReadReference(store, name)) {
      Post("Error reading user flag name from store.", kSeverityFatal);
      return false;
    }
    if (!ReadByte(store, index)) {
      Post("Error reading user flag index from store.", kSeverityFatal);
      return false;
    }
    object.m_userFlagBits.Insert(name, index);
  }
  return true;
}

// Searches the file's objects for className and reads only that one. Objects after the match are
// not looked at; running out of entries is an error.
bool QXScriptCompiledScriptLoader::ReadObjectTable(const QXFixedString& className, UnlinkedObject& object) {
  QXScript::IStore& store = *m_store;
  uint16_t count = 0;
  if (store.ReadU16(count) != 0) {
    Post("Error reading object count from store.", kSeverityFatal);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    object.Reset();
    QXFixedString name;
    uint32_t size = 0;
    if (!m_strings.ReadReference(store, name)) {
      Post("Error reading object name from store.", kSeverityFatal);
      return false;
    }
    // The size counts the bytes after this field. Checking it against what is left keeps the step
    // below from going past the end of the file.
    if (store.ReadU32(size) != 0 || size > GetBytesLeft(store)) {
      Post("Error reading object size from store.", kSeverityFatal);
      return false;
    }
    if (name == className) {
      object.m_className = name;
      return ReadObject(object);
    }
    // Another class: stepped over unread.
    const uint32_t status = size == GetBytesLeft(store) ? store.Seek(0, QXStorage::kEnd)
                                                     : store.Seek(int32_t(size), QXStorage::kCurrent);
    if (status != 0) {
      Post("Error reading object size from store.", kSeverityFatal);
      return false;
    }
  }
  PostFormatted(kSeverityError, "Unable to find object \"%s\"", className.c_str());
  return false;
}

// Reads the object's body in file order. False means the data could not be read; broken rules are
// only logged, and GetClass fails the load for them.
bool QXScriptCompiledScriptLoader::ReadObject(UnlinkedObject& object) {
  QXScript::IStore& store = *m_store;
  // 1. Parent, docstring, flags, auto state.
  if (!m_strings.ReadReference(store, object.m_parentName)) {
    Post("Error reading parent class name from store.", kSeverityFatal);
    return false;
  }
  // The reference is consumed in both cases; skipping it only leaves the documentation unset.
  if (KeepsDocstrings() ? !m_strings.ReadReference(store, object.m_documentation) : !m_strings.SkipReference(store)) {
    Post("Error reading object docstring from store.", kSeverityFatal);
    return false;
  }
  if (store.ReadU32(object.m_userFlags) != 0) {
    Post("Error reading object user-flags from store.", kSeverityFatal);
    return false;
  }
  if (!m_strings.ReadReference(store, object.m_autoStateName)) {
    Post("Error reading object autostate from store.", kSeverityFatal);
    return false;
  }
  // 2-4. Variables, properties, states; 5. the empty state and the signatures.
  if (!ReadVariables(object) || !ReadProperties(object) || !ReadStates(object)) return false;
  // Logged without returning, so the signature check still runs and its errors show up in the same
  // load.
  if (!object.m_hasEmptyState) {
    PostFormatted(kSeverityError, "Object \"%s\" must have at least the empty state", object.m_className.c_str());
  }
  CheckSignatures(object);
  return true;
}

bool QXScriptCompiledScriptLoader::ReadVariables(UnlinkedObject& object) {
  QXScript::IStore& store = *m_store;
  const auto fail = [this](const char* message) {
    Post(message, kSeverityFatal);
    return false;
  };
  uint16_t count = 0;
  if (store.ReadU16(count) != 0) return fail("Error reading object variable count from store.");
  for (uint32_t i = 0; i < count; ++i) {
    QXFixedString name;
    QXScript::UnlinkedVariable variable;
    QXScriptByteCode::Argument value;
    if (!m_strings.ReadReference(store, name)) return fail("Error reading object variable name from store.");
    if (!m_strings.ReadReference(store, variable.m_typeName)) return fail("Error reading object variable type from store.");
    if (store.ReadU32(variable.m_userFlags) != 0) return fail("Error reading object variable user-flags from store.");
    // The whole record is read before the duplicate test, so that continue leaves the store at the
    // next variable.
    if (!value.ReadValueRecord(store, m_strings)) return fail("Error reading object variable's initial value from store.");
    if (object.m_variables.ContainsKey(name)) {
      PostFormatted(kSeverityError, "Duplicate variable \"%s\" in object \"%s\"", name.c_str(),
                    object.m_className.c_str());
      continue;
    }
    object.m_variables.Insert(name, variable);
    // An identifier names something instead of being a constant, so it is refused as a start
    // value. A none value gets no entry, so a variable missing from m_initialValues has no
    // explicit start value.
    if (value.GetKind() == QXScriptByteCode::Argument::kIdentifier) {
      PostFormatted(kSeverityError, "Variable \"%s\" in object \"%s\" cannot have a non-constant initial value",
                    name.c_str(), object.m_className.c_str());
    } else if (value.GetKind() != QXScriptByteCode::Argument::kNone) {
      object.m_initialValues.Insert(name, value);
    }
  }
  return true;
}

bool QXScriptCompiledScriptLoader::ReadProperties(UnlinkedObject& object) {
  uint16_t count = 0;
  if (m_store->ReadU16(count) != 0) {
    Post("Error reading object property count from store.", kSeverityFatal);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    auto property = std::make_unique<UnlinkedProperty>();
    QXFixedString name;
    if (!ReadProperty(*property, name)) return false;
    // The property has been read completely by now, so a refused duplicate costs only an error and
    // the next one is read from the right place.
    if (!object.AddProperty(name, std::move(property))) {
      PostFormatted(kSeverityError, "Duplicate property \"%s\" in object \"%s\"", name.c_str(),
                    object.m_className.c_str());
    }
  }
  return true;
}

// Reads one property, whose layout depends on its flag byte. Flags 3 are followed by a getter and
// a setter, 5 by only the name of the variable behind a read-only property; 4 alone is refused, as
// it grants no access.
bool QXScriptCompiledScriptLoader::ReadProperty(UnlinkedProperty& property, QXFixedString& name) {
  QXScript::IStore& store = *m_store;
  const auto fail = [this](const char* message) {
    Post(message, kSeverityFatal);
    return false;
  };
  if (!m_strings.ReadReference(store, name)) return fail("Error reading property name from store.");
  if (!m_strings.ReadReference(store, property.m_typeName)) return fail("Error reading property type from store.");
  if (KeepsDocstrings() ? !m_strings.ReadReference(store, property.m_documentation) : !m_strings.SkipReference(store)) {
    return fail("Error reading property docstring from store.");
  }
  if (store.ReadU32(property.m_userFlags) != 0) return fail("Error reading property user-flags from store.");
  uint8_t flags = 0;
  if (!ReadByte(store, flags)) return fail("Error reading property flags from store.");
  const bool readable = (flags & 0x1) != 0;
  const bool writable = (flags & 0x2) != 0;
  if (!readable && !writable) return fail("Property flags are invalid - must specify readable, writable, or both.");
  property.m_access = readable && writable ? UnlinkedProperty::kReadWrite
                                           : (readable ? UnlinkedProperty::kReadOnly : UnlinkedProperty::kWriteOnly);
  if ((flags & 0x4) != 0) {
    if (!m_strings.ReadReference(store, property.m_autoVariableName)) {
      return fail("Error reading property auto var name from store.");
    }
    // An auto property has no accessor bodies in the file, so reading on would take the next
    // property's bytes for code.
    return true;
  }
  // The getter precedes the setter in the file, and each is present only if its flag is set. Both
  // are reported under the property's name, as accessors have none of their own here.
  if (readable) {
    property.m_readAccessor = std::make_unique<UnlinkedFunction>();
    if (!ReadFunction(*property.m_readAccessor, name.c_str())) return false;
    property.m_readAccessor->m_kind = QXScript::kFunctionPropertyGet;
  }
  if (writable) {
    property.m_writeAccessor = std::make_unique<UnlinkedFunction>();
    if (!ReadFunction(*property.m_writeAccessor, name.c_str())) return false;
    property.m_writeAccessor->m_kind = QXScript::kFunctionPropertySet;
  }
  return true;
}

bool QXScriptCompiledScriptLoader::ReadStates(UnlinkedObject& object) {
  uint16_t count = 0;
  if (m_store->ReadU16(count) != 0) {
    Post("Error reading object state count from store.", kSeverityFatal);
    return false;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (!ReadState(object)) return false;
  }
  return true;
}

// Reads one state and hands its functions to the object only once all are read. A duplicate state
// is logged and dropped but still returns true, because its bytes were consumed and the next state
// can be read.
bool QXScriptCompiledScriptLoader::ReadState(UnlinkedObject& object) {
  QXScript::IStore& store = *m_store;
  QXFixedString stateName;
  uint16_t count = 0;
  if (!m_strings.ReadReference(store, stateName)) {
    Post("Error reading state name from store.", kSeverityFatal);
    return false;
  }
  if (store.ReadU16(count) != 0) {
    Post("Error reading state function count from store.", kSeverityFatal);
    return false;
  }
  const bool empty = stateName.GetLength() == 0;
  // The state's functions are gathered apart and kept only with the state.
  auto functions = std::make_unique<UnlinkedFunctionMap>();
  UnlinkedFunctionMap globals;
  // Each exit after this point that does not hand the functions to the object must call this
  // first, as they would otherwise be left without an owner.
  const auto discard = [&]() {
    UnlinkedObject::ClearFunctions(*functions);
    UnlinkedObject::ClearFunctions(globals);
  };
  for (uint32_t i = 0; i < count; ++i) {
    QXFixedString functionName;
    if (!m_strings.ReadReference(store, functionName)) {
      Post("Error reading function name from store.", kSeverityFatal);
      discard();
      return false;
    }
    auto function = std::make_unique<UnlinkedFunction>();
    if (!ReadFunction(*function, functionName.c_str())) {
      discard();
      return false;
    }
    const bool global = function->IsGlobal();
    // The function was read in full before these tests, so a refused one is simply freed with its
    // unique_ptr at the end of the pass. The first definition of a name stays.
    if (functions->ContainsKey(functionName)) {
      PostFormatted(kSeverityError, "Duplicate function \"%s\" in state \"%s\"", functionName.c_str(),
                    StateText(stateName));
    } else if (global && (globals.ContainsKey(functionName) || object.m_globalFunctions.ContainsKey(functionName))) {
      PostFormatted(kSeverityError, "Duplicate static function \"%s\"", functionName.c_str());
    } else if (global && !empty) {
      Post("Static functions may only exist in the empty state", kSeverityError);
    } else {
      // Only the empty state gets this far with a static function, so globals stays empty for
      // named states and needs no handling when they are added.
      UnlinkedObject::AddFunction(global ? globals : *functions, functionName, std::move(function));
    }
  }
  if (empty) {
    if (object.m_hasEmptyState) {
      PostFormatted(kSeverityError, "Duplicate empty state in object \"%s\"", object.m_className.c_str());
      discard();
      return true;
    }
    // Set once the first empty state is accepted. ReadObject relies on it, and a second empty
    // state is recognised by it even if the first had no functions.
    object.m_hasEmptyState = true;
    object.m_functionCount += CountNonGlobal(*functions);
    MoveFunctions(*functions, object.m_emptyStateFunctions);
    MoveFunctions(globals, object.m_globalFunctions);
    return true;
  }
  if (object.m_states.ContainsKey(stateName)) {
    PostFormatted(kSeverityError, "Duplicate state \"%s\" in object \"%s\"", stateName.c_str(),
                  object.m_className.c_str());
    discard();
    return true;
  }
  object.m_functionCount += CountNonGlobal(*functions);
  // Ownership of the map and its functions passes to the object, so discard must not run after
  // this.
  object.AddState(stateName, std::move(functions));
  return true;
}

// Reads one function body with the file's version. A failure is passed up with no message from
// here; the logger and store name go to the function's own reader instead.
bool QXScriptCompiledScriptLoader::ReadFunction(UnlinkedFunction& function, const char* functionName) {
  if (!function.ReadFunction(m_strings, *m_store, m_majorVersion, m_minorVersion, false, KeepsDocstrings(),
                             m_store->GetName(), m_logger)) {
    return false;
  }
  // A native function may carry neither locals nor instructions. Both are tested separately so
  // that both can be reported, and reading goes on.
  if (function.IsNative()) {
    if (function.m_localNames.GetSize() != 0) {
      PostFormatted(kSeverityError, "Native function\"%s\" cannot have locals", functionName);
    }
    if (function.m_instructions.GetInstructionCount() != 0) {
      PostFormatted(kSeverityError, "Native function \"%s\" cannot have code", functionName);
    }
  }
  return true;
}

// Checks that a function has the same signature in each state that defines it. Each later
// definition is compared only with the first recorded one, which is enough because matching is
// plain equality: if B and C both match A, they match each other.
void QXScriptCompiledScriptLoader::CheckSignatures(const UnlinkedObject& object) {
  // Function name to the state that first defined it ("" the empty state).
  QXTScatterTable<QXFixedString, QXFixedString> definedIn;
  const QXFixedString emptyState;
  // The empty state is entered first, so its functions and the static ones are the reference
  // wherever they exist. A named state's version of a static function therefore mismatches, as
  // named states hold no static functions.
  for (const UnlinkedFunctionMap* map : {&object.m_emptyStateFunctions, &object.m_globalFunctions}) {
    for (auto it = map->Begin(); !it.IsEnd(); it.Next()) definedIn.Insert(*it.GetKey(), emptyState);
  }
  for (auto state = object.m_states.Begin(); !state.IsEnd(); state.Next()) {
    const QXFixedString& stateName = *state.GetKey();
    const UnlinkedFunctionMap& functions = **state.GetValue();
    for (auto it = functions.Begin(); !it.IsEnd(); it.Next()) {
      const QXFixedString& name = *it.GetKey();
      QXFixedString earlierState;
      if (!definedIn.Lookup(name, earlierState)) {
        // With no definition in the empty state, the first named state visited sets the signature.
        // If only states A and B define a function and A is visited first, A is recorded here and
        // B is compared with it.
        definedIn.Insert(name, stateName);
        continue;
      }
      const UnlinkedFunction* earlier = nullptr;
      // An empty recorded name stands for both maps entered at the start, so the static functions
      // are searched when the empty state's have no match.
      if (earlierState.GetLength() == 0) {
        earlier = UnlinkedObject::FindFunction(object.m_emptyStateFunctions, name);
        if (earlier == nullptr) earlier = UnlinkedObject::FindFunction(object.m_globalFunctions, name);
      } else if (const UnlinkedFunctionMap* earlierMap = object.FindState(earlierState)) {
        earlier = UnlinkedObject::FindFunction(*earlierMap, name);
      }
      // Each name in definedIn came from one of these maps, so a miss means the object's tables
      // disagree. It is reported and passed over, since the comparison below dereferences the
      // pointer.
      if (earlier == nullptr) {
        ReportAssertionFailure(kLoaderFile, __LINE__, "NULL function pointers should not be in the state map!");
        continue;
      }
      if (!SignaturesMatch(**it.GetValue(), *earlier)) {
        PostFormatted(kSeverityError, "Function \"%s\" in %s does not match signature in %s", name.c_str(),
                      DescribeState(stateName).c_str(), DescribeState(earlierState).c_str());
      }
    }
  }
}
