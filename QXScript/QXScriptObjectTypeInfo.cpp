/*
 * Stores a linked script type in one memory block whose tables lie one after another, sized by
 * counts packed into three words. The pointer m_data has two roles: before linking it heads a list
 * of native functions waiting to be bound, afterwards it is the block. Link turns the first into
 * the second; Clear goes back and can save the natives. Variables, properties, functions and
 * states are found in the block by halving, so those tables must stay sorted by CompareNames.
 * Variables are numbered through the parent chain, the topmost parent's first.
 */
#include "QXScript/QXScriptObjectTypeInfo.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <new>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/QXBitReader.h"
#include "QXScript/LinkDescription.h"
#include "QXScript/QXScriptErrorLogger.h"

namespace {

constexpr const char* kTypeInfoFile = "QXScript\\QXScriptObjectTypeInfo";
constexpr int kTypeInitContext = 22;
constexpr int kTypeLinkContext = 23;
// The three masks cover the bits no packed field uses: 24-31 of m_wordA, 29-31 of m_wordB and
// 25-31 of m_wordC. Clear and Link carry these bits over, so a field that grows must take its bits
// out of the mask too.
constexpr uint32_t kSpareA = 0xFF000000u;
constexpr uint32_t kSpareB = 0xE0000000u;
constexpr uint32_t kSpareC = 0xFE000000u;

// Turns a null name into an empty text, which the %s formats and the tests of the first character
// rely on.
const char* TextOf(const QXFixedString& name) { return name.c_str() != nullptr ? name.c_str() : ""; }

int CompareNames(const QXFixedString& first, const QXFixedString& second) {
  return QXScript::CompareScriptNames(first, second);
}

// Text past 1023 characters is cut by vsnprintf. Without a logger the message is dropped, so
// callers need no test of their own.
void Log(QXScript::ErrorLogger* logger, uint32_t severity, const char* format, ...) {
  if (logger == nullptr) return;
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  logger->PostError(text, severity);
}

// Rounds up to a multiple of 8, so that tables with pointers start aligned: 13 gives 20 & ~7 = 16,
// and 16 stays 16.
size_t AlignUp(size_t offset) { return (offset + 7) & ~size_t(7); }

// The width of the smallest field that holds the mask: 0 gives 0, and 5 (binary 101) gives 3. The
// test against 32 comes first because shifting a 32-bit value by 32 is undefined.
uint32_t SignificantBits(uint32_t mask) {
  uint32_t bits = 0;
  while (bits < 32 && (mask >> bits) != 0) ++bits;
  return bits;
}

}  // namespace

// An entry's position in the table is the flag's bit number, so a bit without a name still has an
// entry.
struct QXScriptObjectTypeInfo::UserFlagEntry {
  QXFixedString m_name;
  bool m_own = false;  // this type itself carries the flag
};

struct QXScriptObjectTypeInfo::VariableEntry {
  QXFixedString m_name;
  QXScriptVariable::TypeWord m_type = 0;
};

struct QXScriptObjectTypeInfo::InitialValueEntry {
  // An absolute index in the numbering of the whole chain, not a position in this type's table;
  // 0xFFFFFFFF when Link could not place the name.
  uint32_t m_index = 0;
  QXScriptVariable m_value;
};

struct QXScriptObjectTypeInfo::PropertyEntry {
  QXFixedString m_name;
  QXScriptPropertyTypeInfo m_property;
};

struct QXScriptObjectTypeInfo::StateEntry {
  QXFixedString m_name;
  // Bits 0-8 the state's function count, bits 9 and up the byte offset from the entry to its list.
  uintptr_t m_word = 0;
  uint32_t GetFunctionCount() const { return uint32_t(m_word & 0x1FFu); }
  size_t GetListOffset() const { return size_t(m_word >> 9); }
};

// A node of the list that m_data heads while the type is unlinked. It owns a reference to its
// function, given up when the node is deleted.
struct QXScriptObjectTypeInfo::PendingNative {
  PendingNative* m_next = nullptr;
  QXScript::CallablePointer m_function;
};

// Byte offsets of the block's tables, from the packed counts.
struct QXScriptObjectTypeInfo::Layout {
  size_t m_userFlags = 0, m_variables = 0, m_initialValues = 0, m_properties = 0, m_statics = 0, m_emptyState = 0,
         m_states = 0, m_flagWords = 0, m_stateLists = 0;
  uint32_t m_flagWordCount = 0;
};

// Works the offsets out anew on each call from the packed counts, so these must be stored before a
// table is touched and must keep their values while the block lives. Link builds the tables by
// these offsets and ReleaseBlock destroys them by the same ones.
QXScriptObjectTypeInfo::Layout QXScriptObjectTypeInfo::GetLayout() const {
  Layout layout;
  size_t offset = 0;
  layout.m_userFlags = offset;
  offset = AlignUp(offset + GetUserFlagCount() * sizeof(UserFlagEntry));
  layout.m_variables = offset;
  offset = AlignUp(offset + GetVariableCount() * sizeof(VariableEntry));
  layout.m_initialValues = offset;
  offset = AlignUp(offset + GetInitialValueCount() * sizeof(InitialValueEntry));
  layout.m_properties = offset;
  offset = AlignUp(offset + GetPropertyCount() * sizeof(PropertyEntry));
  layout.m_statics = offset;
  offset = AlignUp(offset + GetStaticFunctionCount() * sizeof(QXScript::CallablePointer));
  layout.m_emptyState = offset;
  offset = AlignUp(offset + GetEmptyStateFunctionCount() * sizeof(QXScript::CallablePointer));
  layout.m_states = offset;
  offset = AlignUp(offset + GetNamedStateCount() * sizeof(StateEntry));
  layout.m_flagWords = offset;
  const uint32_t bits = GetVariableFlagBits();
  // Flag fields follow each other without padding: 7 variables with 5 bits each need 35 bits, and
  // (35 + 31) / 32 = 2 words.
  layout.m_flagWordCount = bits == 0 ? 0 : (GetVariableCount() * bits + 31) / 32;
  offset = AlignUp(offset + layout.m_flagWordCount * sizeof(uint32_t));
  // The functions of the named states come last, as their total is not among the packed counts;
  // Link adds their size when it allocates.
  layout.m_stateLists = offset;
  return layout;
}

// This and the accessors below are meaningful only when m_data is the block; in an unlinked type
// it points at a PendingNative.
QXScriptObjectTypeInfo::UserFlagEntry* QXScriptObjectTypeInfo::GetUserFlags() const {
  return reinterpret_cast<UserFlagEntry*>(GetBlock() + GetLayout().m_userFlags);
}
QXScriptObjectTypeInfo::VariableEntry* QXScriptObjectTypeInfo::GetVariables() const {
  return reinterpret_cast<VariableEntry*>(GetBlock() + GetLayout().m_variables);
}
QXScriptObjectTypeInfo::InitialValueEntry* QXScriptObjectTypeInfo::GetInitialValues() const {
  return reinterpret_cast<InitialValueEntry*>(GetBlock() + GetLayout().m_initialValues);
}
QXScriptObjectTypeInfo::PropertyEntry* QXScriptObjectTypeInfo::GetProperties() const {
  return reinterpret_cast<PropertyEntry*>(GetBlock() + GetLayout().m_properties);
}
QXScript::CallablePointer* QXScriptObjectTypeInfo::GetStaticFunctions() const {
  return reinterpret_cast<QXScript::CallablePointer*>(GetBlock() + GetLayout().m_statics);
}
QXScript::CallablePointer* QXScriptObjectTypeInfo::GetEmptyStateFunctions() const {
  return reinterpret_cast<QXScript::CallablePointer*>(GetBlock() + GetLayout().m_emptyState);
}
QXScriptObjectTypeInfo::StateEntry* QXScriptObjectTypeInfo::GetStates() const {
  return reinterpret_cast<StateEntry*>(GetBlock() + GetLayout().m_states);
}
const uint32_t* QXScriptObjectTypeInfo::GetVariableFlagWords() const {
  return reinterpret_cast<const uint32_t*>(GetBlock() + GetLayout().m_flagWords);
}
// The offset counts from the entry's own address, so state must be the entry inside the block; a
// copy would lead elsewhere.
QXScript::CallablePointer* QXScriptObjectTypeInfo::GetStateFunctions(const StateEntry& state) const {
  return reinterpret_cast<QXScript::CallablePointer*>(
      const_cast<unsigned char*>(reinterpret_cast<const unsigned char*>(&state)) + state.GetListOffset());
}

// ---- life ----

QXScriptObjectTypeInfo::QXScriptObjectTypeInfo(const QXFixedString& name)
    : m_name(name), m_documentation(GetEmptyFixedString()) {}

QXScriptObjectTypeInfo::~QXScriptObjectTypeInfo() {
  Clear(false);
  if (GetRefCount() != 0) ReportAssertionFailure(kTypeInfoFile, __LINE__, "Bad refcount");
}

void QXScriptObjectTypeInfo::FreePending(PendingNative* list) {
  while (list != nullptr) {
    PendingNative* next = list->m_next;
    delete list;
    list = next;
  }
}

// Destroys the entries one by one, since Link built them with placement new in raw memory, then
// frees the block. The packed counts drive the loops, so a caller may zero them only afterwards.
// With keptNatives the native functions move to a new list, in the form m_data has before linking.
void QXScriptObjectTypeInfo::ReleaseBlock(PendingNative** keptNatives) {
  // Null here means a link that overflowed and made no block.
  if (m_data == nullptr) return;
  const auto keep = [&](QXScript::CallablePointer& function) {
    // The node takes its reference before the table's own is dropped, so a function held only by
    // this type survives the move.
    if (keptNatives != nullptr && function && function->IsNative()) {
      PendingNative* node = new PendingNative;
      node->m_function = function;
      node->m_next = *keptNatives;
      *keptNatives = node;
    }
    function.~QXTSmartPointer();
  };
  UserFlagEntry* flags = GetUserFlags();
  for (uint32_t i = 0; i < GetUserFlagCount(); ++i) flags[i].~UserFlagEntry();
  VariableEntry* variables = GetVariables();
  for (uint32_t i = 0; i < GetVariableCount(); ++i) variables[i].~VariableEntry();
  InitialValueEntry* values = GetInitialValues();
  for (uint32_t i = 0; i < GetInitialValueCount(); ++i) values[i].~InitialValueEntry();
  PropertyEntry* properties = GetProperties();
  for (uint32_t i = 0; i < GetPropertyCount(); ++i) properties[i].~PropertyEntry();
  QXScript::CallablePointer* statics = GetStaticFunctions();
  for (uint32_t i = 0; i < GetStaticFunctionCount(); ++i) keep(statics[i]);
  QXScript::CallablePointer* empty = GetEmptyStateFunctions();
  for (uint32_t i = 0; i < GetEmptyStateFunctionCount(); ++i) keep(empty[i]);
  StateEntry* states = GetStates();
  for (uint32_t i = 0; i < GetNamedStateCount(); ++i) {
    // The list is reached through the entry's m_word, so the functions go before the entry is
    // destroyed.
    QXScript::CallablePointer* functions = GetStateFunctions(states[i]);
    for (uint32_t f = 0; f < states[i].GetFunctionCount(); ++f) keep(functions[f]);
    states[i].~StateEntry();
  }
  ::operator delete(m_data);
  m_data = nullptr;
}

// Returns the type to the unlinked state. With keepNatives the name, the parent and the native
// functions stay, so a later Link can bind the same natives again; without it these go too.
void QXScriptObjectTypeInfo::Clear(bool keepNatives) {
  // The link state decides what m_data points at, so it is tested before the words are masked
  // below.
  if (IsLinked()) {
    PendingNative* kept = nullptr;
    ReleaseBlock(keepNatives ? &kept : nullptr);
    m_data = kept;
  } else if (!keepNatives) {
    FreePending(static_cast<PendingNative*>(m_data));
    m_data = nullptr;
  }
  m_documentation = GetEmptyFixedString();
  // Besides the counts this zeroes the low two bits of m_wordA, the link state.
  m_wordA &= kSpareA;
  m_wordB &= kSpareB;
  m_wordC &= kSpareC;
  if (!keepNatives) {
    m_name = GetEmptyFixedString();
    m_parent = nullptr;
  }
}

// ---- lookups ----

bool QXScriptObjectTypeInfo::CanAnswer(bool validOnly) const {
  // A type linked invalid may still have tables, and callers passing validOnly as false accept
  // them. Unlinked and linking types do not answer.
  const uint32_t state = GetLinkState();
  return state == kLinkedValid || (state == kLinkedInvalid && !validOnly);
}

// Counts from this type upwards and stops at the first one not linked valid: such a type and all
// its parents add nothing, and the result is 0 when this type is the one.
uint32_t QXScriptObjectTypeInfo::GetChainVariableCount() const {
  uint32_t count = 0;
  for (const QXScriptObjectTypeInfo* type = this; type != nullptr && type->GetLinkState() == kLinkedValid;
       type = type->GetParent()) {
    count += type->GetVariableCount();
  }
  return count;
}

// Searches this type's own table; the result is a position there, not an absolute index. For the
// last of three names, middle is 1, low becomes 2, and position 2 matches. The bounds are signed
// because high reaches -1 for an empty table or a name sorted before the first.
int32_t QXScriptObjectTypeInfo::FindVariable(const QXFixedString& name) const {
  const VariableEntry* variables = GetVariables();
  int32_t low = 0;
  int32_t high = int32_t(GetVariableCount()) - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const int order = CompareNames(name, variables[middle].m_name);
    if (order == 0) return middle;
    if (order < 0) high = middle - 1; else low = middle + 1;
  }
  return -1;
}

bool QXScriptObjectTypeInfo::GetVariableName(uint32_t index, QXFixedString& name) const {
  if (GetLinkState() != kLinkedValid) return false;
  const QXScriptObjectTypeInfo* parent = GetParent();
  // Parents hold the low numbers. With 4 inherited and 3 own variables, index 2 goes on to the
  // parent, index 5 is own position 1, and index 7 is past the end and gives false.
  const uint32_t base = parent != nullptr ? parent->GetChainVariableCount() : 0;
  if (index < base) return parent->GetVariableName(index, name);
  if (index - base >= GetVariableCount()) return false;
  name = GetVariables()[index - base].m_name;
  return true;
}

bool QXScriptObjectTypeInfo::HasVariable(const QXFixedString& name, bool validOnly) const {
  for (const QXScriptObjectTypeInfo* type = this; type != nullptr; type = type->GetParent()) {
    // A type that may not answer ends the search with false, even if a parent above it has the
    // variable.
    if (!type->CanAnswer(validOnly)) return false;
    if (type->FindVariable(name) >= 0) return true;
  }
  return false;
}

// Looks at this type only, unlike HasVariable. The answer 0 covers both a name not found and a
// type that may not answer.
QXScriptVariable::TypeWord QXScriptObjectTypeInfo::GetVariableType(const QXFixedString& name, bool validOnly) const {
  if (!CanAnswer(validOnly)) return 0;
  const int32_t position = FindVariable(name);
  return position >= 0 ? GetVariables()[position].m_type : 0;
}

uint32_t QXScriptObjectTypeInfo::GetVariableFlags(uint32_t position) const {
  const uint32_t bits = GetVariableFlagBits();
  if (bits == 0) return 0;
  const uint32_t* words = GetVariableFlagWords();
  if (bits >= 32) return words[position];
  // With 5-bit fields, position 7 starts at bit 35, which is word 1, bit 3. Fields of full width
  // take one word each and were answered above.
  QXBitReader reader(words + (position * bits) / 32, (position * bits) % 32);
  return reader.Read(bits);
}

// The visitor answers 1 to go on; another value ends the walk at once and is handed back.
uint32_t QXScriptObjectTypeInfo::VisitOwnVariables(IVariableVisitor& visitor) const {
  uint32_t answer = 1;
  const VariableEntry* variables = GetVariables();
  for (uint32_t i = 0; i < GetVariableCount() && answer == 1; ++i) {
    answer = visitor.Visit(variables[i].m_name, variables[i].m_type, GetVariableFlags(i));
  }
  return answer;
}

// The order decides whether the parents come before or after the own variables; a value that is
// neither of the two visits the own ones alone. An answer other than 1 also ends the walk across
// types.
uint32_t QXScriptObjectTypeInfo::ForEachVariable(IVariableVisitor& visitor, uint32_t order) const {
  // Answers 1, the value for going on, so an unusable parent adds no variables but does not stop a
  // walk begun in a child.
  if (GetLinkState() != kLinkedValid) return 1;
  const QXScriptObjectTypeInfo* parent = GetParent();
  uint32_t answer = 1;
  if (order == kParentsFirst && parent != nullptr) answer = parent->ForEachVariable(visitor, kParentsFirst);
  if (answer == 1) answer = VisitOwnVariables(visitor);
  if (answer == 1 && order == kOwnThenParents && parent != nullptr) {
    answer = parent->ForEachVariable(visitor, kOwnThenParents);
  }
  return answer;
}

// The array must have room for GetChainVariableCount() variables. Types are set first, through the
// whole chain, and initial values after that.
void QXScriptObjectTypeInfo::InitializeVariables(QXScriptVariable* variables) const {
  MemoryContextTracker context(kTypeInitContext, true, __FILE__, __LINE__);
  const uint32_t count = GetChainVariableCount();
  uint32_t index = count;
  // Own variables last: walk down from the top of the numbering.
  for (const QXScriptObjectTypeInfo* type = this; type != nullptr && type->GetLinkState() == kLinkedValid;
       type = type->GetParent()) {
    // With 2 variables in the top type, 3 in the middle one and 1 here, count is 6: this type
    // fills index 5, the middle one 2 to 4, the top one 0 and 1.
    index -= type->GetVariableCount();
    for (uint32_t i = 0; i < type->GetVariableCount(); ++i) variables[index + i].Initialize(type->GetVariables()[i].m_type);
  }
  // This is a pass of its own because the index of an initial value counts through the chain and
  // may fall in another type's range, which must have been through Initialize before the value is
  // assigned.
  for (const QXScriptObjectTypeInfo* type = this; type != nullptr && type->GetLinkState() == kLinkedValid;
       type = type->GetParent()) {
    const InitialValueEntry* values = type->GetInitialValues();
    for (uint32_t i = 0; i < type->GetInitialValueCount(); ++i) {
      // Skips indices past the chain, among them the 0xFFFFFFFF that Link stores for a name it
      // could not place.
      if (values[i].m_index < count) variables[values[i].m_index].Assign(values[i].m_value);
    }
  }
}

void QXScriptObjectTypeInfo::GetVariableNames(QXTArray<QXFixedString>& names) const {
  const uint32_t count = GetChainVariableCount();
  names.SetSize(count);
  for (uint32_t i = 0; i < count; ++i) GetVariableName(i, names[i]);
}

void QXScriptObjectTypeInfo::BuildVariableIndexMap(QXTScatterTable<QXFixedString, uint32_t>& map,
                                                   bool ownOnly) const {
  const uint32_t count = GetChainVariableCount();
  const QXScriptObjectTypeInfo* parent = GetParent();
  // With ownOnly the inherited numbers are passed over, but own variables keep their absolute
  // ones: after 4 inherited variables the first own one is entered as 4.
  uint32_t index = ownOnly && parent != nullptr ? parent->GetChainVariableCount() : 0;
  for (uint32_t i = index; i < count; ++i) {
    QXFixedString name;
    if (GetVariableName(i, name)) {
      map.Insert(name, i);
      ++index;
    }
  }
  // The index went up once for each name found, so it equals count only when no number in the
  // range lacked a name.
  if (index != count) ReportAssertionFailure(kTypeInfoFile, __LINE__, "Error building member variable hash");
}

bool QXScriptObjectTypeInfo::HasProperty(const QXFixedString& name, bool validOnly) const {
  QXScriptPropertyTypeInfo property;
  GetProperty(property, name, validOnly);
  // A property without a name counts as a miss, even when the name asked for is null as well.
  return !property.GetName().IsNull() && property.GetName() == name;
}

void QXScriptObjectTypeInfo::GetProperty(QXScriptPropertyTypeInfo& property, const QXFixedString& name,
                                         bool validOnly) const {
  // Reset before the checks, so after a miss nothing from an earlier call is left in the caller's
  // property. The search then covers this type's own properties, not those of its parents.
  property = QXScriptPropertyTypeInfo();
  if (!CanAnswer(validOnly)) return;
  const PropertyEntry* properties = GetProperties();
  int32_t low = 0;
  int32_t high = int32_t(GetPropertyCount()) - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const int order = CompareNames(name, properties[middle].m_name);
    if (order == 0) {
      property = properties[middle].m_property;
      return;
    }
    if (order < 0) high = middle - 1; else low = middle + 1;
  }
}

// Compares with the name each function reports itself, the same key Link sorts the lists by. Every
// slot must hold a function, because it is dereferenced without a test.
int32_t QXScriptObjectTypeInfo::FindFunction(const QXScript::CallablePointer* functions, uint32_t count,
                                             const QXFixedString& name) {
  int32_t low = 0;
  int32_t high = int32_t(count) - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const int order = CompareNames(name, functions[middle]->GetFunctionName());
    if (order == 0) return middle;
    if (order < 0) high = middle - 1; else low = middle + 1;
  }
  return -1;
}

// The answer points into the block, so it must not be kept past a Clear. Null means that no named
// state matches.
const QXScriptObjectTypeInfo::StateEntry* QXScriptObjectTypeInfo::FindState(const QXFixedString& name) const {
  const StateEntry* states = GetStates();
  int32_t low = 0;
  int32_t high = int32_t(GetNamedStateCount()) - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const int order = CompareNames(name, states[middle].m_name);
    if (order == 0) return &states[middle];
    if (order < 0) high = middle - 1; else low = middle + 1;
  }
  return nullptr;
}

// Goes through the waiting natives one by one, as their list is not sorted. A static function
// matches by name alone, a member function by name and state. A linked type is refused because
// m_data is then the block, not the list.
QXScript::ICallable* QXScriptObjectTypeInfo::FindUnlinkedFunction(bool wantStatic, const QXFixedString& stateName,
                                                                  const QXFixedString& functionName) const {
  if (IsLinked()) {
    ReportAssertionFailure(kTypeInfoFile, __LINE__, "Call of FindUnlinkedFunction in linked state");
    return nullptr;
  }
  for (const PendingNative* node = static_cast<const PendingNative*>(m_data); node != nullptr; node = node->m_next) {
    QXScript::ICallable* function = node->m_function.Get();
    if (function == nullptr || CompareNames(function->GetFunctionName(), functionName) != 0) continue;
    if (wantStatic ? function->IsStatic()
                   : !function->IsStatic() && CompareNames(function->GetStateName(), stateName) == 0) {
      return function;
    }
  }
  return nullptr;
}

void QXScriptObjectTypeInfo::GetPropertyList(QXTArray<QXScriptPropertyTypeInfo>& properties, bool validOnly) const {
  // Emptied before the check, so a type that may not answer gives an empty list rather than the
  // caller's old entries.
  properties.Clear(false);
  if (!CanAnswer(validOnly)) return;
  const PropertyEntry* entries = GetProperties();
  for (uint32_t i = 0; i < GetPropertyCount(); ++i) properties.Add(entries[i].m_property);
}

// Lists the named states only; functions of the empty state are kept in a table of their own.
void QXScriptObjectTypeInfo::GetStateNames(QXTArray<QXFixedString>& names, bool validOnly) const {
  names.Clear(false);
  if (!CanAnswer(validOnly)) return;
  const StateEntry* states = GetStates();
  for (uint32_t i = 0; i < GetNamedStateCount(); ++i) names.Add(states[i].m_name);
}

void QXScriptObjectTypeInfo::GetStateFunctionList(const QXFixedString& stateName,
                                                  QXTArray<QXScript::CallablePointer>& functions,
                                                  bool validOnly) const {
  functions.Clear(false);
  if (!CanAnswer(validOnly)) return;
  const QXScript::CallablePointer* list = GetEmptyStateFunctions();
  uint32_t count = GetEmptyStateFunctionCount();
  // An empty name picks the empty state's table. A named state gives just its own functions, and
  // an unknown one leaves the list empty.
  if (TextOf(stateName)[0] != '\0') {
    const StateEntry* state = FindState(stateName);
    if (state == nullptr) return;
    list = GetStateFunctions(*state);
    count = state->GetFunctionCount();
  }
  for (uint32_t i = 0; i < count; ++i) functions.Add(list[i]);
}

bool QXScriptObjectTypeInfo::GetStaticFunction(const QXFixedString& name, QXScript::CallablePointer& function,
                                               bool validOnly) const {
  function = nullptr;
  // Before linking, only the waiting natives can be found, and only for callers who do not insist
  // on a valid type.
  if (GetLinkState() == kUnlinked && !validOnly) {
    function = FindUnlinkedFunction(true, GetEmptyFixedString(), name);
    return bool(function);
  }
  if (!CanAnswer(validOnly)) return false;
  const int32_t found = FindFunction(GetStaticFunctions(), GetStaticFunctionCount(), name);
  if (found >= 0) function = GetStaticFunctions()[found];
  return found >= 0;
}

bool QXScriptObjectTypeInfo::GetMemberFunction(const QXFixedString& stateName, const QXFixedString& functionName,
                                               QXScript::CallablePointer& function, bool validOnly) const {
  // Looks in exactly the state asked for: a function missing there is not sought in the empty
  // state or in a parent. The output is null whenever the answer is false.
  function = nullptr;
  if (GetLinkState() == kUnlinked && !validOnly) {
    function = FindUnlinkedFunction(false, stateName, functionName);
    return bool(function);
  }
  if (!CanAnswer(validOnly)) return false;
  const QXScript::CallablePointer* functions = GetEmptyStateFunctions();
  uint32_t count = GetEmptyStateFunctionCount();
  if (TextOf(stateName)[0] != '\0') {
    const StateEntry* state = FindState(stateName);
    if (state == nullptr) return false;
    functions = GetStateFunctions(*state);
    count = state->GetFunctionCount();
  }
  const int32_t found = FindFunction(functions, count, functionName);
  if (found >= 0) function = functions[found];
  return found >= 0;
}

bool QXScriptObjectTypeInfo::HasUserFlag(const QXFixedString& name, bool validOnly) const {
  if (!CanAnswer(validOnly)) return false;
  const UserFlagEntry* flags = GetUserFlags();
  for (uint32_t i = 0; i < GetUserFlagCount(); ++i) {
    // The table also names flags this type does not carry, so finding the name is not enough for
    // true.
    if (CompareNames(flags[i].m_name, name) == 0) return flags[i].m_own;
  }
  return false;
}

uint32_t QXScriptObjectTypeInfo::GetUserFlagMask(const QXFixedString& name, bool validOnly) const {
  if (!CanAnswer(validOnly)) return 0;
  const UserFlagEntry* flags = GetUserFlags();
  for (uint32_t i = 0; i < GetUserFlagCount(); ++i) {
    // Gives the flag's bit whether or not this type carries it: a name at position 3 gives 8. Null
    // names are gaps between the bit numbers in use.
    if (!flags[i].m_name.IsNull() && CompareNames(flags[i].m_name, name) == 0) return 1u << (i % 32);
  }
  return 0;
}

const QXFixedString& QXScriptObjectTypeInfo::GetAutoStateName() const {
  // Link stores the number of named states as the index when there is no auto state, so an index
  // at or past the count means none.
  if (GetLinkState() != kLinkedValid || GetAutoStateIndex() >= GetNamedStateCount()) return GetEmptyFixedString();
  return GetStates()[GetAutoStateIndex()].m_name;
}

// The nearest type with an auto state wins. A type that is not linked valid gives an empty name,
// and the walk goes on to its parent.
const QXFixedString& QXScriptObjectTypeInfo::GetInheritedAutoStateName() const {
  for (const QXScriptObjectTypeInfo* type = this; type != nullptr; type = type->GetParent()) {
    const QXFixedString& name = type->GetAutoStateName();
    if (TextOf(name)[0] != '\0') return name;
  }
  return GetEmptyFixedString();
}

// ---- natives ----

bool QXScriptObjectTypeInfo::BindNativeFunction(QXScript::ICallable* function, QXScript::ErrorLogger* logger) {
  if (function == nullptr) {
    Log(logger, QXScript::kSeverityError, "error: Cannot bind a NULL function to type %s.", TextOf(m_name));
    return false;
  }
  // Keeps a reference for the length of the call, so that function and the name text taken from it
  // stay usable while references change hands below.
  const QXScript::CallablePointer hold(function);
  const char* functionName = TextOf(function->GetFunctionName());
  if (CompareNames(function->GetOwningTypeName(), m_name) != 0) {
    Log(logger, QXScript::kSeverityError,
        "error: Attempting to bind function %s of type %s to mismatched type %s. Function will not be bound.",
        functionName, TextOf(function->GetOwningTypeName()), TextOf(m_name));
    return false;
  }
  if (!function->IsNative()) {
    Log(logger, QXScript::kSeverityError,
        "error: Attempting to bind a non-native function %s to type %s. Function will not be bound.", functionName,
        TextOf(m_name));
    return false;
  }
  switch (GetLinkState()) {
    case kUnlinked: {
      for (PendingNative* node = static_cast<PendingNative*>(m_data); node != nullptr; node = node->m_next) {
        QXScript::ICallable* pending = node->m_function.Get();
        if (CompareNames(pending->GetFunctionName(), function->GetFunctionName()) != 0) continue;
        // A static and a member function may share a name, and so may members of different states;
        // only one of the same kind and state is replaced.
        const bool same = function->IsStatic()
                              ? pending->IsStatic()
                              : !pending->IsStatic() &&
                                    CompareNames(pending->GetStateName(), function->GetStateName()) == 0;
        if (!same) continue;
        // Before linking there is no script signature to hold the function to, so a change is only
        // warned about. On a linked type BindLinked refuses a mismatch.
        if (QXScript::ICallable::SignaturesMatch(*pending, *function)) {
          Log(logger, QXScript::kSeverityWarning, "warning: Replacing native function %s on unlinked object %s.",
              functionName, TextOf(m_name));
        } else {
          Log(logger, QXScript::kSeverityWarning,
              "warning: Replacing native function %s on unlinked object %s, and the signature is changing.",
              functionName, TextOf(m_name));
        }
        node->m_function = function;
        return true;
      }
      PendingNative* node = new PendingNative;
      node->m_function = function;
      node->m_next = static_cast<PendingNative*>(m_data);
      m_data = node;
      return true;
    }
    // Link detaches the list of waiting natives and then fills the block step by step, so neither
    // form of m_data can take a function now.
    case kLinking:
      ReportAssertionFailure(kTypeInfoFile, __LINE__, "Cannot bind a function while we're in the process of linking");
      return false;
    default:
      return BindLinked(function, logger);
  }
}

// A native can only take over a slot that linking filled, with the same name, state and signature.
// None is added, because the block's tables have a fixed size.
bool QXScriptObjectTypeInfo::BindLinked(QXScript::ICallable* function, QXScript::ErrorLogger* logger) {
  const char* name = TextOf(function->GetFunctionName());
  const char* type = TextOf(m_name);
  // The two message formats must suit the state argument: with a state they take name, state and
  // type, with null only name and type.
  const auto replace = [&](QXScript::CallablePointer* functions, uint32_t count, const char* mismatch,
                           const char* missing, const char* state) {
    const int32_t found = FindFunction(functions, count, function->GetFunctionName());
    if (found < 0) {
      if (state != nullptr) Log(logger, QXScript::kSeverityError, missing, name, state, type);
      else Log(logger, QXScript::kSeverityError, missing, name, type);
      return false;
    }
    if (!QXScript::ICallable::SignaturesMatch(*functions[found], *function)) {
      if (state != nullptr) Log(logger, QXScript::kSeverityError, mismatch, name, state, type);
      else Log(logger, QXScript::kSeverityError, mismatch, name, type);
      return false;
    }
    // The names compare equal, so the new function can take the slot without upsetting the sort
    // order.
    functions[found] = function;
    return true;
  };
  if (function->IsStatic()) {
    return replace(GetStaticFunctions(), GetStaticFunctionCount(),
                   "error: Native static function %s does not match existing signature on linked type %s. Function "
                   "will not be bound.",
                   "error: Native static function %s could find no matching static function on linked type %s. "
                   "Function will not be bound.",
                   nullptr);
  }
  const QXFixedString& stateName = function->GetStateName();
  if (TextOf(stateName)[0] == '\0') {
    return replace(GetEmptyStateFunctions(), GetEmptyStateFunctionCount(),
                   "error: Native function %s in empty state does not match existing signature on linked type %s. "
                   "Function will not be bound.",
                   "error: Native function %s in empty state could find no matching function on linked type %s. "
                   "Function will not be bound.",
                   nullptr);
  }
  const StateEntry* state = FindState(stateName);
  if (state == nullptr) {
    Log(logger, QXScript::kSeverityError,
        "error: Native function %s could find no state %s on linked type %s. Function will not be bound.", name,
        TextOf(stateName), type);
    return false;
  }
  return replace(GetStateFunctions(*state), state->GetFunctionCount(),
                 "error: Native function %s in state %s does not match existing signature on linked type %s. "
                 "Function will not be bound.",
                 "error: Native function %s in state %s could find no matching function in linked type %s. "
                 "Function will not be bound.",
                 TextOf(stateName));
}

// ---- linking ----

bool QXScriptObjectTypeInfo::Link(const QXScript::LinkDescription& description, QXScript::ErrorLogger* logger) {
  // Expects the link state to be kLinking already. The counts are packed and checked, the block is
  // built in one allocation, and the waiting natives are bound last. The answer is true only for a
  // description marked valid; an invalid one still gets its tables, for lookups with validOnly
  // false.
  const char* name = TextOf(m_name);
  if (IsLinked()) {
    Log(logger, QXScript::kSeverityError,
        "error: Trying to link class %s that's already linked. Ignoring second attempt. Use Clear(true) if you "
        "really want to replace the data.",
        name);
    return false;
  }
  if (GetLinkState() != kLinking) ReportAssertionFailure(kTypeInfoFile, __LINE__, "Cannot recursively link");
  MemoryContextTracker context(kTypeLinkContext, true, __FILE__, __LINE__);
  // Set aside because m_data is about to become the block. It stays null until the allocation, and
  // for good when a count overflows.
  PendingNative* natives = static_cast<PendingNative*>(m_data);
  m_data = nullptr;
  m_parent = description.m_parent;
  m_documentation = description.m_documentation;

  std::vector<QXFixedString> flagNames;
  for (const auto& [flagName, bit] : description.m_userFlagBits) {
    // Names are placed by bit number: flags at bits 0 and 3 give four entries, with null names at
    // 1 and 2. GetUserFlagMask depends on this placing.
    if (bit >= flagNames.size()) flagNames.resize(size_t(bit) + 1);
    flagNames[bit] = flagName;
  }
  const size_t flagCount = flagNames.size();
  const size_t variableCount = description.m_variableTypes.size();
  const size_t valueCount = description.m_initialValues.size();
  const size_t propertyCount = description.m_properties.size();
  const size_t staticCount = description.m_globalFunctions.size();
  const size_t emptyCount = description.m_emptyStateFunctions.size();
  const size_t stateCount = description.m_states.size();
  // All masks combined show the highest bit in use: masks 1 and 4 give 5, so each variable gets a
  // field of 3 bits.
  uint32_t orMask = 0;
  for (const auto& entry : description.m_variableUserFlags) orMask |= entry.second;

  // Counts are cut to the width of their fields and read back below, which shows an overflow: 1030
  // variables would be stored as 6. The low two bits hold the link state and are kept.
  m_wordA = (m_wordA & kSpareA) | (m_wordA & 0x3u) | ((uint32_t(flagCount) & 0x3Fu) << 2) |
            ((uint32_t(variableCount) & 0x3FFu) << 8) | (SignificantBits(orMask) << 18);
  m_wordB = (m_wordB & kSpareB) | (uint32_t(valueCount) & 0x3FFu) | ((uint32_t(propertyCount) & 0x3FFu) << 10) |
            ((uint32_t(staticCount) & 0x1FFu) << 20);
  // The state count is stored twice. The second copy is the auto state index, where it means none
  // until the loop over the states finds a match.
  m_wordC = (m_wordC & kSpareC) | (uint32_t(emptyCount) & 0x7FFu) | ((uint32_t(stateCount) & 0x7Fu) << 11) |
            ((uint32_t(stateCount) & 0x7Fu) << 18);

  bool overflow = false;
  // Only notes the failure, so every field that is too small gets logged before the link is given
  // up.
  const auto check = [&](bool fits, const char* field) {
    if (fits) return;
    Log(logger, QXScript::kSeverityError,
        "error: Class %s overflowed the %s while linking. The class is marked as invalid. A programmer must adjust "
        "the bit field sizes",
        name, field);
    overflow = true;
  };
  check(GetUserFlagCount() == flagCount, "user flag count field");
  check(GetVariableCount() == variableCount, "variable count field");
  check(GetPropertyCount() == propertyCount, "property count field");
  check(GetStaticFunctionCount() == staticCount, "static count field");
  check(GetEmptyStateFunctionCount() == emptyCount, "empty state function count field");
  check(GetNamedStateCount() == stateCount && GetAutoStateIndex() == stateCount, "named state count field(s)");
  check(GetInitialValueCount() == valueCount, "initial value count field");
  size_t stateFunctionCount = 0;
  for (const auto& [stateName, functions] : description.m_states) {
    // The function count shares m_word with the list offset and has only the low 9 bits there.
    if (functions.size() > kMaxStateFunctions) {
      Log(logger, QXScript::kSeverityError,
          "error: Class %s overflowed the function count field of state '%s' while linking. The class is marked as "
          "invalid. A programmer must adjust the bit field sizes",
          name, TextOf(stateName));
      overflow = true;
    }
    stateFunctionCount += functions.size();
  }

  // A cut count must not describe a table, so all counts go to 0 and no block is made; lookups
  // then find empty tables. The waiting natives are freed, so a later link would need them bound
  // again.
  if (overflow) {
    m_wordA &= kSpareA | 0x3u;
    m_wordB &= kSpareB;
    m_wordC &= kSpareC;
    SetLinkState(kLinkedInvalid);
    FreePending(natives);
    return false;
  }

  // Reads the counts just packed, so it has to follow both the packing and the checks.
  const Layout layout = GetLayout();
  const size_t bytes = layout.m_stateLists + stateFunctionCount * sizeof(QXScript::CallablePointer);
  m_data = ::operator new(bytes == 0 ? 1 : bytes);
  unsigned char* block = GetBlock();
  UserFlagEntry* flags = reinterpret_cast<UserFlagEntry*>(block + layout.m_userFlags);
  for (size_t i = 0; i < flagCount; ++i) {
    new (&flags[i]) UserFlagEntry{flagNames[i], ((description.m_userFlags >> (i % 32)) & 1u) != 0};
  }
  const QXScriptObjectTypeInfo* parent = GetParent();
  // Own variables are numbered from the parent's chain count. That count is 0 unless the parent is
  // linked valid, so the parent has to be linked first.
  const uint32_t base = parent != nullptr ? parent->GetChainVariableCount() : 0;
  VariableEntry* variables = reinterpret_cast<VariableEntry*>(block + layout.m_variables);
  uint32_t* flagWords = reinterpret_cast<uint32_t*>(block + layout.m_flagWords);
  // Cleared because masks are combined into the words with |=, and a variable without flags writes
  // nothing.
  for (uint32_t i = 0; i < layout.m_flagWordCount; ++i) flagWords[i] = 0;
  const uint32_t flagBits = GetVariableFlagBits();
  uint32_t position = 0;
  // The table takes over the order of this container, which FindVariable needs to be the order of
  // CompareNames.
  for (const auto& [variableName, type] : description.m_variableTypes) {
    new (&variables[position]) VariableEntry{variableName, type};
    const auto mask = description.m_variableUserFlags.find(variableName);
    if (mask != description.m_variableUserFlags.end() && flagBits != 0) {
      if (flagBits >= 32) {
        flagWords[position] = mask->second;
      } else {
        // A field may cross into the next word. With 5-bit fields, position 6 starts at bit 30:
        // word 0 takes the low 2 bits and word 1 the other 3, which the 64-bit shift keeps in its
        // upper half.
        const uint64_t bit = uint64_t(position) * flagBits;
        const uint64_t shifted = uint64_t(mask->second) << (bit % 32);
        flagWords[bit / 32] |= uint32_t(shifted);
        if ((bit % 32) + flagBits > 32) flagWords[bit / 32 + 1] |= uint32_t(shifted >> 32);
      }
    }
    ++position;
  }
  InitialValueEntry* values = reinterpret_cast<InitialValueEntry*>(block + layout.m_initialValues);
  position = 0;
  for (const auto& [variableName, value] : description.m_initialValues) {
    const auto index = description.m_variableIndices.find(variableName);
    // This searches the block under construction, which works because the counts, m_data and the
    // variable table are already in place.
    const int32_t own = FindVariable(variableName);
    // The description's own index comes first, then the position in this type's table: base 4 and
    // position 1 give 5. A name in neither gets 0xFFFFFFFF.
    const uint32_t absolute = index != description.m_variableIndices.end() ? index->second
                              : own >= 0                                    ? base + uint32_t(own)
                                                                            : 0xFFFFFFFFu;
    new (&values[position]) InitialValueEntry{absolute, value};
    ++position;
  }
  PropertyEntry* properties = reinterpret_cast<PropertyEntry*>(block + layout.m_properties);
  position = 0;
  for (const auto& [propertyName, property] : description.m_properties) {
    new (&properties[position++]) PropertyEntry{propertyName, property};
  }
  const auto fillFunctions = [](QXScript::CallablePointer* target,
                                const QXScript::NameMap<QXScript::CallablePointer>& source) {
    uint32_t i = 0;
    for (const auto& entry : source) new (&target[i++]) QXScript::CallablePointer(entry.second);
    // Sorted again by the name the function reports, since FindFunction compares that name and not
    // the key the source map is ordered by.
    std::stable_sort(target, target + i, [](const QXScript::CallablePointer& a, const QXScript::CallablePointer& b) {
      return CompareNames(a->GetFunctionName(), b->GetFunctionName()) < 0;
    });
  };
  fillFunctions(reinterpret_cast<QXScript::CallablePointer*>(block + layout.m_statics), description.m_globalFunctions);
  fillFunctions(reinterpret_cast<QXScript::CallablePointer*>(block + layout.m_emptyState),
                description.m_emptyStateFunctions);
  StateEntry* states = reinterpret_cast<StateEntry*>(block + layout.m_states);
  size_t listOffset = layout.m_stateLists;
  position = 0;
  uint32_t autoState = uint32_t(stateCount);
  // Entries keep the container's order, which FindState needs to be that of CompareNames. The
  // function lists are laid out behind each other in the same order.
  for (const auto& [stateName, functions] : description.m_states) {
    StateEntry* entry = new (&states[position]) StateEntry{stateName, 0};
    // Measured from the entry, as GetStateFunctions expects: an entry at byte 200 with its list at
    // byte 360 gets 160. With 3 functions, m_word is then 160 * 512 + 3 = 81923.
    const size_t offset = listOffset - (reinterpret_cast<unsigned char*>(entry) - block);
    if (offset >= (size_t(1) << 23)) ReportAssertionFailure(kTypeInfoFile, __LINE__, "Offset is broken");
    entry->m_word = uintptr_t(functions.size()) | (uintptr_t(offset) << 9);
    fillFunctions(reinterpret_cast<QXScript::CallablePointer*>(block + listOffset), functions);
    listOffset += functions.size() * sizeof(QXScript::CallablePointer);
    if (TextOf(description.m_autoStateName)[0] != '\0' && CompareNames(stateName, description.m_autoStateName) == 0) {
      autoState = position;
    }
    ++position;
  }
  m_wordC = (m_wordC & ~(0x7Fu << 18)) | (autoState << 18);
  // The state must leave kLinking before the natives are bound, or BindNativeFunction would refuse
  // them.
  SetLinkState(description.m_valid ? kLinkedValid : kLinkedInvalid);

  // Each native now has to match a function of the linked tables. One that does not is logged and
  // left out, but the result of the link stays the same.
  for (PendingNative* node = natives; node != nullptr; node = node->m_next) {
    BindNativeFunction(node->m_function.Get(), logger);
  }
  // Bound functions have their own reference in the tables by now, so only those that found no
  // slot lose the type's hold on them.
  FreePending(natives);
  return GetLinkState() == kLinkedValid;
}
