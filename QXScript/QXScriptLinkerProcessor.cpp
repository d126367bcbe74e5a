/*
 * Turns the class descriptions a loader delivers into linked types in a type table shared with
 * other users of that table. Link takes class names from a work list; LinkClass links the parent
 * first, gathers variables, properties and functions in a description and hands it to the type.
 * ResolveType puts classes it meets for the first time into the table and on the work list, so
 * recursion follows parents and not every mention of a class. When the list is empty, CheckClass
 * compares accessors and signatures of the classes linked in this run. The lists are members, so
 * one processor can serve one Link call at a time.
 */
#include "QXScript/QXScriptLinkerProcessor.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <strings.h>
#include <vector>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/Memory/ScrapHeap.h"
#include "QXScript/ILoader.h"
#include "QXScript/QXScriptErrorLogger.h"
#include "QXScript/QXScriptUnlinkedTypes.h"

namespace {

constexpr const char* kLinkerSource = "QXScript\\QXScriptLinkerProcessor";
// Memory context of linking.
constexpr int kLinkerMemoryContext = 23;
// Starting capacities of m_inheritanceChain, m_checked and m_work, in names.
constexpr uint32_t kChainReserve = 16;
constexpr uint32_t kCheckedReserve = 128;
constexpr uint32_t kWorkReserve = 64;

// Stands in an empty text for a null one, since the results go to %s and strlen, neither of which
// may get null.
const char* LinkerText(const QXFixedString& text) { return text.c_str() != nullptr ? text.c_str() : ""; }

// Empties a name list, keeping room for count names.
void ResetList(QXTArray<QXFixedString>& list, uint32_t count) {
  list.Clear(true);
  list.SetAllocSize(count);
}

void PopLast(QXTArray<QXFixedString>& list) {
  // Does nothing on an empty list, so the size minus one cannot wrap around.
  if (!list.IsEmpty()) list.RemoveRange(list.GetSize() - 1, 1);
}

// The chain of a type: itself, then each parent.
std::vector<QXScriptObjectTypeInfo*> ChainOf(QXScriptObjectTypeInfo* type) {
  std::vector<QXScriptObjectTypeInfo*> chain;
  // For C derived from B derived from A the result is C, B, A; for null it is empty. The walk ends
  // because LinkParent refuses circular parents.
  for (QXScriptObjectTypeInfo* link = type; link != nullptr; link = link->GetParent()) chain.push_back(link);
  return chain;
}

}  // namespace

QXScriptLinkerProcessor::QXScriptLinkerProcessor(QXScript::ErrorLogger* logger, TypeTable& types)
    : m_logger(logger), m_types(types) {}

QXScriptLinkerProcessor::~QXScriptLinkerProcessor() = default;

// The copy works on the same type table and logger and takes over owner and loader. The work lists
// and m_relink are not carried over.
std::unique_ptr<QXScriptLinkerProcessor> QXScriptLinkerProcessor::Clone() const {
  auto copy = std::make_unique<QXScriptLinkerProcessor>(m_logger, m_types);
  copy->m_owner = m_owner;
  copy->m_loader = m_loader;
  return copy;
}

void QXScriptLinkerProcessor::Post(const char* format, ...) const {
  if (m_logger == nullptr) return;
  // Longer messages are cut to 1023 characters and the terminator.
  char text[1024];
  va_list arguments;
  va_start(arguments, format);
  vsnprintf(text, sizeof(text), format, arguments);
  va_end(arguments);
  m_logger->PostError(text, QXScript::kSeverityError);
}

QXScriptObjectTypeInfo* QXScriptLinkerProcessor::FindType(const QXFixedString& name) const {
  QXScriptObjectTypeInfo::Pointer* found = m_types.GetValuePointer(name);
  return found != nullptr ? found->Get() : nullptr;
}

// A new type enters the table before it is linked, so other classes can already point to it.
// LinkClass later fills this same object.
QXScriptObjectTypeInfo* QXScriptLinkerProcessor::FindOrAddType(const QXFixedString& name) {
  if (QXScriptObjectTypeInfo* type = FindType(name)) return type;
  QXScriptObjectTypeInfo::Pointer type(new QXScriptObjectTypeInfo(name));
  m_types.Insert(name, type);
  return type.Get();
}

// Returns false only if there is no loader. Errors in the class itself still give true; they show
// in the log and in the type's link state.
bool QXScriptLinkerProcessor::Link(const QXFixedString& className) {
  if (m_loader == nullptr) {
    if (m_logger != nullptr) {
      char text[1024];
      snprintf(text, sizeof(text), "Error: Cannot link class \"%s\" without a loader", LinkerText(className));
      m_logger->PostError(text, QXScript::kSeverityFatal);
    }
    return false;
  }
  ScrapHeapLevelCheck scrapGuard;
  MemoryContextTracker context(kLinkerMemoryContext, true, __FILE__, __LINE__);
  ResetList(m_inheritanceChain, kChainReserve);
  ResetList(m_checked, kCheckedReserve);
  ResetList(m_work, kWorkReserve);
  m_work.Add(className);
  bool first = true;
  while (!m_work.IsEmpty()) {
    // Copied, not referenced: the element is removed next, and linking may add further names to
    // the list. Names are taken from the end, so the class found last is linked first.
    const QXFixedString name = m_work[m_work.GetSize() - 1];
    PopLast(m_work);
    // The chain describes one descent from a class to its ancestors and must not carry over to the
    // next name.
    m_inheritanceChain.Clear(true);
    // A relink applies to the requested class alone. Parents and classes found on the way are
    // linked just if they are still unlinked.
    LinkClass(name, first && m_relink);
    first = false;
  }
  // Checking waits until the work list is empty, so every class found in this run has been through
  // LinkClass. Parents stand before their derived classes in m_checked, because LinkParent
  // finishes them first.
  for (uint32_t i = 0; i < m_checked.GetSize(); ++i) {
    QXScriptObjectTypeInfo* type = FindType(m_checked[i]);
    if (type != nullptr && type->GetLinkState() == QXScriptObjectTypeInfo::kLinkedValid) CheckClass(*type);
  }
  m_inheritanceChain.Clear(true);
  m_checked.Clear(true);
  m_work.Clear(true);
  return true;
}

// Does nothing for a class that is already linked, unless relink is set, and nothing for one that
// is being linked further up the call chain, even with relink.
void QXScriptLinkerProcessor::LinkClass(const QXFixedString& name, bool relink) {
  QXScriptObjectTypeInfo::Pointer type(FindOrAddType(name));
  const uint32_t state = type->GetLinkState();
  const bool link = state == QXScriptObjectTypeInfo::kUnlinked ||
                    (relink && state != QXScriptObjectTypeInfo::kLinking);
  if (!link) return;
  // The type object itself stays in place and is only emptied, so pointers other types hold to it
  // remain usable after a relink.
  type->Clear(true);
  QXScript::LinkDescription description;
  description.m_className = name;
  description.m_valid = false;
  // Set before the parent is linked, so a nested call for the same class returns at once.
  type->SetLinkState(QXScriptObjectTypeInfo::kLinking);

  auto object = std::make_unique<QXScript::UnlinkedObject>();
  // If the loader cannot deliver the class, the description stays invalid but still goes to the
  // type's Link below. The type thus leaves kLinking and ends up as linked and invalid.
  if (m_loader->GetClass(name, *object)) {
    description.m_valid = true;
    QXScript::MemberIndexMap memberIndices;
    // Remembers a failure without stopping, so one run reports the errors of all sections of the
    // class.
    const auto step = [&description](bool passed) {
      if (!passed) description.m_valid = false;
    };
    // The order matters. Variable indices continue those of the parent, auto properties look up
    // the variables' types and indices, and the functions need the finished index map.
    step(LinkParent(description, object->m_parentName));
    description.m_userFlags = object->m_userFlags;
    description.m_documentation = object->m_documentation;
    description.m_autoStateName = object->m_autoStateName;
    for (auto it = object->m_userFlagBits.Begin(); !it.IsEnd(); it.Next()) {
      description.m_userFlagBits[*it.GetKey()] = *it.GetValue();
    }
    step(LinkVariables(description, *object, memberIndices));
    step(LinkProperties(description, *object, memberIndices));
    step(LinkGlobalFunctions(description, *object));
    // An empty name selects the functions outside any named state.
    step(LinkStateFunctions(description, *object, QXFixedString(), memberIndices));
    QXTArray<QXFixedString> stateNames;
    for (auto it = object->m_states.Begin(); !it.IsEnd(); it.Next()) stateNames.Add(*it.GetKey());
    for (uint32_t i = 0; i < stateNames.GetSize(); ++i) {
      step(LinkStateFunctions(description, *object, stateNames[i], memberIndices));
    }
  }
  type->Link(description, m_logger);
  const uint32_t linked = type->GetLinkState();
  if (linked != QXScriptObjectTypeInfo::kLinkedValid && linked != QXScriptObjectTypeInfo::kLinkedInvalid) {
    ReportAssertionFailure(kLinkerSource, __LINE__, "Whether valid or not, the object should report as linked");
  }
  // Classes that failed have their errors reported already and are left out of the check.
  if (linked == QXScriptObjectTypeInfo::kLinkedValid) m_checked.Add(name);
}

// A class without a parent passes. Otherwise the parent has to be linked and valid, or the class
// fails too and m_parent stays unset.
bool QXScriptLinkerProcessor::LinkParent(QXScript::LinkDescription& description, const QXFixedString& parentName) {
  if (parentName.GetLength() == 0) return true;
  // The class is added before the test, so one that names itself as parent is caught. If A extends
  // B and B extends A, linking A puts A and then B on the chain; B's parent A is found there, B
  // fails, and A fails because of B.
  m_inheritanceChain.Add(description.m_className);
  bool passed = false;
  if (m_inheritanceChain.Contains(parentName)) {
    Post("Error: Class \"%s\" found more then once in objects derived from \"%s\" - circular inheritance isn't "
         "allowed.",
         LinkerText(parentName), LinkerText(description.m_className));
  } else {
    QXScriptObjectTypeInfo* parent = FindType(parentName);
    if (parent == nullptr || !parent->IsLinked()) {
      // The parent is linked right here instead of through the work list, because the variable
      // layout of the derived class builds on it. It is looked up again afterwards, as the call
      // may have added it to the table.
      LinkClass(parentName, false);
      parent = FindType(parentName);
    }
    if (parent == nullptr || !parent->IsLinked()) {
      ReportAssertionFailure(kLinkerSource, __LINE__, "Linker order fail");
    } else if (parent->GetLinkState() != QXScriptObjectTypeInfo::kLinkedValid) {
      Post("Error: Unable to link \"%s\" - the parent of \"%s\".", LinkerText(parentName),
           LinkerText(description.m_className));
    } else {
      description.m_parent = parent;
      passed = true;
    }
  }
  // Reached on success and on failure alike, so the chain is as long as it was before the call.
  PopLast(m_inheritanceChain);
  return passed;
}

// Gives the class's own variables a type, an optional initial value and an index, and fills
// memberIndices for the properties and functions linked after it. A bad variable is reported and
// the rest are still processed.
bool QXScriptLinkerProcessor::LinkVariables(QXScript::LinkDescription& description,
                                            const QXScript::UnlinkedObject& object,
                                            QXScript::MemberIndexMap& memberIndices) {
  bool passed = true;
  const char* className = LinkerText(description.m_className);
  std::vector<QXFixedString> ownNames;
  for (auto it = object.m_variables.Begin(); !it.IsEnd(); it.Next()) {
    const QXFixedString& name = *it.GetKey();
    const QXScript::UnlinkedVariable& variable = *it.GetValue();
    // Recorded before the type is resolved, so a variable with an unknown type still gets an
    // index, though no entry in m_variableTypes.
    ownNames.push_back(name);
    QXScriptVariable::TypeWord type = 0;
    if (!ResolveType(variable.m_typeName, type)) {
      Post("Error: Unable to link type of variable \"%s\" on object \"%s\"", LinkerText(name), className);
      passed = false;
      continue;
    }
    // Type 0 means no value. It stays that way without an initial value or with one of kind kNone,
    // and nothing is then stored in m_initialValues.
    QXScriptVariable value;
    const QXScript::UnlinkedInstructionList::Argument* initial = object.m_initialValues.GetValuePointer(name);
    if (initial != nullptr) {
      switch (initial->GetKind()) {
        case QXScriptByteCode::Argument::kNone:
          break;
        case QXScriptByteCode::Argument::kString:
          value.Initialize(QXScriptVariable::kString);
          value.SetString(initial->GetString());
          break;
        case QXScriptByteCode::Argument::kInteger:
          value.Initialize(QXScriptVariable::kInt);
          value.SetInt(initial->GetInteger());
          break;
        case QXScriptByteCode::Argument::kFloat:
          value.Initialize(QXScriptVariable::kFloat);
          value.SetFloat(initial->GetFloat());
          break;
        case QXScriptByteCode::Argument::kBool:
          value.Initialize(QXScriptVariable::kBool);
          value.SetBool(initial->GetBool());
          break;
        default:
          Post("Error: Unable to convert the initial value for variable \"%s\" on object \"%s\"", LinkerText(name),
               className);
          passed = false;
          break;
      }
    }
    // Types have to be equal; nothing is converted. An integer literal on a float variable is
    // refused. Variables of array or class type can have no literal here, since the switch
    // produces plain strings, numbers and bools.
    if (value.GetType() != 0 && value.GetType() != type) {
      Post("Error: Initial value for variable \"%s\" on object \"%s\" does not match variable's type", LinkerText(name),
           className);
      passed = false;
      value = QXScriptVariable();
    }
    description.m_variableTypes[name] = type;
    if (variable.m_userFlags != 0) description.m_variableUserFlags[name] = variable.m_userFlags;
    if (value.GetType() != 0) description.m_initialValues[name] = value;
  }
  // Inherited variables keep their indices; the own ones follow in name order.
  uint32_t next = 0;
  if (QXScriptObjectTypeInfo* parent = description.m_parent.Get()) {
    parent->BuildVariableIndexMap(memberIndices, false);
    for (auto it = memberIndices.Begin(); !it.IsEnd(); it.Next()) {
      description.m_variableIndices[*it.GetKey()] = *it.GetValue();
    }
    // Own indices start after those of the whole parent chain. With three inherited variables at 0
    // to 2, own variables alpha and beta get 3 and 4.
    next = parent->GetChainVariableCount();
  }
  // Sorting makes the indices depend on the names and not on the order in which the map happens to
  // be walked.
  std::sort(ownNames.begin(), ownNames.end(), [](const QXFixedString& first, const QXFixedString& second) {
    return QXScript::CompareScriptNames(first, second) < 0;
  });
  for (const QXFixedString& name : ownNames) {
    description.m_variableIndices[name] = next;
    memberIndices.Insert(name, next);
    ++next;
  }
  return passed;
}

// Searches the debug records for one function; kind tells apart functions, getters and setters of
// the same name. Null means no line numbers, which is not an error. The result points into object
// and must not outlive it.
const QXTArray<uint16_t>* QXScriptLinkerProcessor::FindLines(const QXScript::UnlinkedObject& object,
                                                             const QXFixedString& stateName,
                                                             const QXFixedString& functionName, uint8_t kind) {
  if (!object.m_hasDebugInfo) return nullptr;
  for (uint32_t i = 0; i < object.m_debugFunctions.GetSize(); ++i) {
    const QXScript::DebugFunctionRecord& record = object.m_debugFunctions[i];
    if (record.m_kind == kind && record.m_objectName == object.m_className && record.m_stateName == stateName &&
        record.m_functionName == functionName) {
      return &record.m_lineNumbers;
    }
  }
  return nullptr;
}

// A property that fails any test is reported and left out of the description, and the method goes
// on to the next one.
bool QXScriptLinkerProcessor::LinkProperties(QXScript::LinkDescription& description,
                                             const QXScript::UnlinkedObject& object,
                                             const QXScript::MemberIndexMap& memberIndices) {
  bool passed = true;
  const char* className = LinkerText(description.m_className);
  for (auto it = object.m_properties.Begin(); !it.IsEnd(); it.Next()) {
    const QXFixedString& name = *it.GetKey();
    QXScript::UnlinkedProperty* property = *it.GetValue();
    if (property == nullptr) {
      Post("Error: Property \"%s\" missing on unlinked object \"%s\".", LinkerText(name), className);
      passed = false;
      continue;
    }
    QXScriptVariable::TypeWord type = 0;
    if (!ResolveType(property->m_typeName, type)) {
      Post("Error: Unable to link type of property \"%s\" on object \"%s\"", LinkerText(name), className);
      passed = false;
      continue;
    }
    // The value -1 stands for a property that is not backed by a variable.
    int32_t variableIndex = -1;
    if (property->m_autoVariableName.GetLength() != 0) {
      const QXFixedString& variableName = property->m_autoVariableName;
      const auto variableType = description.m_variableTypes.find(variableName);
      const auto index = description.m_variableIndices.find(variableName);
      // m_variableTypes holds just the variables of this class, so naming an inherited one fails
      // here even though its index is known.
      if (variableType == description.m_variableTypes.end() || index == description.m_variableIndices.end()) {
        Post("Error: Auto Property \"%s\" on object \"%s\" uses variable \"%s\" which does not exist.", LinkerText(name),
             className, LinkerText(variableName));
        passed = false;
        continue;
      }
      if (variableType->second != type) {
        Post("Error: Auto Property \"%s\" on object \"%s\" uses variable \"%s\" whose type does not match the "
             "property.",
             LinkerText(name), className, LinkerText(variableName));
        passed = false;
        continue;
      }
      variableIndex = int32_t(index->second);
    }
    // Slot 0 is the getter, slot 1 the setter. An accessor the source lacks stays null; whether
    // the access flags call for it is tested later by CheckClass.
    QXScript::CallablePointer accessors[2];
    const std::unique_ptr<QXScript::UnlinkedFunction>* sources[2] = {&property->m_readAccessor,
                                                                      &property->m_writeAccessor};
    bool made = true;
    for (uint32_t kind = 0; kind < 2; ++kind) {
      if (!*sources[kind]) continue;
      // Getters are recorded under kind 1 and setters under kind 2, both with the property's name
      // as function name and an empty state name.
      const QXTArray<uint16_t>* lines = FindLines(object, QXFixedString(), name, uint8_t(kind + 1));
      if (!(*sources[kind])
               ->CreateFunction(object.m_sourceFileName, description.m_className, QXFixedString(), name,
                                &memberIndices, *this, lines, m_logger, accessors[kind])) {
        // The loop goes on after a failed getter, so errors in the setter are reported as well.
        made = false;
      }
    }
    if (!made) {
      passed = false;
      continue;
    }
    description.m_properties[name] =
        QXScriptPropertyTypeInfo(description.m_className, name, type, property->m_access, accessors[0].Get(),
                                 accessors[1].Get(), variableIndex, property->m_userFlags, property->m_documentation);
  }
  return passed;
}

// Builds the static functions. They get no member index map, as they run without an object whose
// variables they could reach.
bool QXScriptLinkerProcessor::LinkGlobalFunctions(QXScript::LinkDescription& description,
                                                  const QXScript::UnlinkedObject& object) {
  bool passed = true;
  for (auto it = object.m_globalFunctions.Begin(); !it.IsEnd(); it.Next()) {
    const QXFixedString& name = *it.GetKey();
    QXScript::CallablePointer function;
    const QXTArray<uint16_t>* lines = FindLines(object, QXFixedString(), name, QXScript::kFunctionNormal);
    if (!(*it.GetValue())
             ->CreateFunction(object.m_sourceFileName, description.m_className, QXFixedString(), name, nullptr,
                              *this, lines, m_logger, function)) {
      Post("Error: Unable to link types associated with static function \"%s\" on object \"%s\".", LinkerText(name),
           LinkerText(description.m_className));
      passed = false;
      continue;
    }
    // After a first failure the remaining functions are still built for the sake of their error
    // messages, but no longer stored. The description is invalid by then.
    if (passed) description.m_globalFunctions[name] = function;
  }
  return passed;
}

// Handles one state per call. LinkClass calls it with an empty name first and then once for each
// named state.
bool QXScriptLinkerProcessor::LinkStateFunctions(QXScript::LinkDescription& description,
                                                 const QXScript::UnlinkedObject& object,
                                                 const QXFixedString& stateName,
                                                 const QXScript::MemberIndexMap& memberIndices) {
  const bool emptyState = stateName.GetLength() == 0;
  const QXScript::UnlinkedFunctionMap* functions =
      emptyState ? &object.m_emptyStateFunctions : object.FindState(stateName);
  if (functions == nullptr) {
    Post("Error: State \"%s\" missing from unlinked class \"%s\".", LinkerText(stateName),
         LinkerText(description.m_className));
    return false;
  }
  QXScript::NameMap<QXScript::CallablePointer>* target = &description.m_emptyStateFunctions;
  // The entry in m_states is created just for a state that has functions. For a named state
  // without them the target stays on the empty state's map, which is harmless because the loop
  // below has nothing to add.
  if (!emptyState && functions->Begin() != functions->End()) target = &description.m_states[stateName];
  bool passed = true;
  for (auto it = functions->Begin(); !it.IsEnd(); it.Next()) {
    const QXFixedString& name = *it.GetKey();
    QXScript::CallablePointer function;
    const QXTArray<uint16_t>* lines = FindLines(object, stateName, name, QXScript::kFunctionNormal);
    if (!(*it.GetValue())
             ->CreateFunction(object.m_sourceFileName, description.m_className, stateName, name, &memberIndices,
                              *this, lines, m_logger, function)) {
      Post("Error: Unable to link types associated with function \"%s\" in state \"%s\" on object \"%s\".",
           LinkerText(name), LinkerText(stateName), LinkerText(description.m_className));
      passed = false;
      continue;
    }
    if (passed) (*target)[name] = function;
  }
  return passed;
}

// Turns a type name into a type word, ignoring case. NONE gives 0 and succeeds. False is returned
// for a class already known to be invalid; a class not seen before succeeds, since its own linking
// comes later.
bool QXScriptLinkerProcessor::ResolveType(const QXFixedString& typeName, QXScriptVariable::TypeWord& type) {
  type = 0;
  const char* text = LinkerText(typeName);
  size_t length = typeName.GetLength();
  const bool array = length >= 2 && text[length - 2] == '[' && text[length - 1] == ']';
  if (array) length -= 2;
  // Compares the length first, because text may still end in the brackets that length no longer
  // covers.
  const auto is = [&](const char* name) { return strlen(name) == length && strncasecmp(text, name, length) == 0; };
  if (is("NONE")) return true;
  // The order has to follow the type constants counted up from kString, because the index is added
  // to it.
  static constexpr const char* kRawNames[] = {"STRING", "INT", "FLOAT", "BOOL"};
  for (uint32_t i = 0; i < 4; ++i) {
    if (is(kRawNames[i])) {
      // Array types lie 10 above their element type. For "int[]" the length drops from 5 to 3, INT
      // matches at index 1, and the result is kString + 11.
      type = QXScriptVariable::kString + i + (array ? 10 : 0);
      return true;
    }
  }
  // The table knows classes by their plain name, so the brackets are cut off before the lookup.
  const QXFixedString className = array ? QXFixedString(std::string(text, length).c_str()) : typeName;
  QXScriptObjectTypeInfo* classType = FindType(className);
  if (classType == nullptr) {
    classType = FindOrAddType(className);
    // Queued rather than linked at once, so two classes that use each other as variable types do
    // not call into each other without end. The pointer to the still unlinked type is good enough
    // for the type word.
    m_work.Add(className);
  } else if (classType->GetLinkState() == QXScriptObjectTypeInfo::kLinkedInvalid) {
    return false;
  }
  type = QXScriptVariable::MakeTypeWord(classType, array);
  return true;
}

// Tests a linked class together with its whole chain and marks it invalid if anything does not
// fit. It goes on after an error, so all mismatches are logged in one run.
void QXScriptLinkerProcessor::CheckClass(QXScriptObjectTypeInfo& type) {
  const char* className = LinkerText(type.GetName());
  bool valid = true;
  const std::vector<QXScriptObjectTypeInfo*> chain = ChainOf(&type);
  // Accessors of every property with functions of its own.
  for (QXScriptObjectTypeInfo* link : chain) {
    QXTArray<QXScriptPropertyTypeInfo> properties;
    link->GetPropertyList(properties, false);
    for (uint32_t i = 0; i < properties.GetSize(); ++i) {
      const QXScriptPropertyTypeInfo& property = properties[i];
      // Auto properties read and write their variable and have no accessors to test.
      if (property.IsAutoProperty()) continue;
      if ((property.GetAccess() & QXScriptPropertyTypeInfo::kReadable) != 0) {
        QXScript::CallablePointer get;
        property.GetGetFunction(get);
        QXScriptVariable::TypeWord returned = 0;
        if (get) get->GetReturnType(returned);
        // A getter has to be a member function without parameters that returns exactly the
        // property's type. A missing one fails too.
        if (!get || get->IsStatic() || returned != property.GetType() || get->GetParameterCount() != 0) {
          Post("Error: Property get function for property \"%s\" in object \"%s\" does not have the correct form.",
               LinkerText(property.GetName()), className);
          valid = false;
        }
      }
      if ((property.GetAccess() & QXScriptPropertyTypeInfo::kWritable) != 0) {
        QXScript::CallablePointer set;
        property.GetSetFunction(set);
        QXScriptVariable::TypeWord returned = 0;
        QXScriptVariable::TypeWord parameterType = 0;
        QXFixedString parameterName;
        if (set) {
          set->GetReturnType(returned);
          set->GetParameter(0, parameterName, parameterType);
        }
        // A setter has to be a member function with one parameter of the property's type and no
        // return value, which shows as type 0.
        if (!set || set->IsStatic() || returned != 0 || set->GetParameterCount() != 1 ||
            parameterType != property.GetType()) {
          Post("Error: Property set function for property \"%s\" in object \"%s\" does not have the correct form.",
               LinkerText(property.GetName()), className);
          valid = false;
        }
      }
    }
  }
  // Overrides: the nearest ancestor's function of the same name must have the same signature.
  if (type.GetParent() != nullptr) {
    const std::vector<QXScriptObjectTypeInfo*> ancestors = ChainOf(type.GetParent());
    for (QXScriptObjectTypeInfo* link : chain) {
      QXTArray<QXScript::CallablePointer> functions;
      link->GetStateFunctionList(QXFixedString(), functions, false);
      for (uint32_t i = 0; i < functions.GetSize(); ++i) {
        const QXScript::ICallable& function = *functions[i];
        // With C derived from B derived from A, a function of C is compared with B's, or with A's
        // if B has none. For functions of B the search ends at B itself and they match; one of A
        // meets B's override if there is one.
        for (QXScriptObjectTypeInfo* ancestor : ancestors) {
          QXScript::CallablePointer counterpart;
          if (!ancestor->GetMemberFunction(QXFixedString(), function.GetFunctionName(), counterpart, false)) continue;
          if (!QXScript::ICallable::SignaturesMatch(function, *counterpart)) {
            Post("Error: Overridden function \"%s\" in object \"%s\" does not have the same signature as in parent "
                 "object \"%s\".",
                 LinkerText(function.GetFunctionName()), className, LinkerText(ancestor->GetName()));
            valid = false;
          }
          // The nearest ancestor with that name decides; more distant ones are not looked at.
          break;
        }
      }
    }
  }
  // State functions: the empty state of the class or of the nearest ancestor that has one of that name.
  for (QXScriptObjectTypeInfo* link : chain) {
    QXTArray<QXFixedString> states;
    link->GetStateNames(states, false);
    for (uint32_t s = 0; s < states.GetSize(); ++s) {
      QXTArray<QXScript::CallablePointer> functions;
      link->GetStateFunctionList(states[s], functions, false);
      for (uint32_t i = 0; i < functions.GetSize(); ++i) {
        const QXScript::ICallable& function = *functions[i];
        bool matched = false;
        // The search starts at the class being checked, even for a state that an ancestor
        // declares. An empty state function in the derived class therefore also has to fit the
        // inherited state's function.
        for (QXScriptObjectTypeInfo* owner : chain) {
          QXScript::CallablePointer counterpart;
          if (!owner->GetMemberFunction(QXFixedString(), function.GetFunctionName(), counterpart, false)) continue;
          matched = QXScript::ICallable::SignaturesMatch(function, *counterpart);
          break;
        }
        // Also true if no class in the chain has the function in its empty state: a function
        // cannot exist in a named state alone.
        if (!matched) {
          Post("Error: State function \"%s\" in state \"%s\" in object \"%s\" is either missing or mismatched from "
               "the empty state.",
               LinkerText(function.GetFunctionName()), LinkerText(states[s]), className);
          valid = false;
        }
      }
    }
  }
  // Takes back the valid state that Link gave. From then on LinkParent refuses the class as a
  // parent and ResolveType refuses it as a type.
  if (!valid) type.SetLinkState(QXScriptObjectTypeInfo::kLinkedInvalid);
}
