/*
 * Turns the syntax tree of one script into the bytes of a compiled script. Generate fills a
 * writer::File with the class, its variables, properties and states, and hands each function body
 * to CompileFunction, which walks its statements and expressions recursively. Each expression
 * yields a Value, the operand holding its result plus its static type, and the parent expression
 * uses that operand in its own instruction. A FunctionContext carries the growing code, the line
 * table, the known names and the temporaries of the function being compiled. A failed step reports
 * through Error and returns false, compilation goes on where it can so that further errors show
 * up, and Generate gives bytes only when no error was recorded.
 */
#include "tools/OstrelCompiler/CodeGen.h"

#include <map>

#include "tools/OstrelCompiler/Lexer.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace ostrel {

namespace writer = compiled_script_writer;
using Argument = QXScriptByteCode::Argument;
using Op = QXScriptByteCode;

namespace {

constexpr size_t kMaxInstructions = 65535;
// Temporaries count too, because FunctionContext::Temporary adds each one to m_locals. A function
// with many long expressions can reach this limit with few declared variables.
constexpr size_t kMaxParametersAndLocals = 65535;
// Longer parent chains than this are not walked (a loop is reported before code is made).
constexpr int kMaxParentDepth = 1000;

// The text exactly as written, whatever spelling the process met first.
QXFixedString Fixed(const std::string& text) {
  // Case is kept on purpose: an ordinary fixed string could take over the spelling of an equal
  // text that differs only in case, which would change string literals and the names written to
  // the file.
  QXFixedString fixed;
  fixed.AssignCaseSensitive(text.c_str());
  return fixed;
}

Argument Id(const std::string& name) { return Argument::MakeIdentifier(Fixed(name)); }

TypeName MakeType(const std::string& name, bool isArray = false) {
  TypeName type;
  type.m_name = name;
  type.m_isArray = isArray;
  return type;
}

// Type names compare without case, and the array mark must agree as well: "int" equals "Int", but
// "Int" and "Int[]" differ.
bool SameType(const TypeName& a, const TypeName& b) {
  return a.m_isArray == b.m_isArray && ToLower(a.m_name) == ToLower(b.m_name);
}

std::string TypeText(const TypeName& type) { return type.m_name + (type.m_isArray ? "[]" : ""); }

// lowerName must already be in lower case, since only the type's own name is lowered here. An
// array never matches, so "Int[]" is not an int to the helpers below.
bool IsType(const TypeName& type, const char* lowerName) {
  return !type.m_isArray && ToLower(type.m_name) == lowerName;
}
bool IsInt(const TypeName& type) { return IsType(type, "int"); }
bool IsFloat(const TypeName& type) { return IsType(type, "float"); }
bool IsNumber(const TypeName& type) { return IsInt(type) || IsFloat(type); }
bool IsNone(const TypeName& type) { return IsType(type, "none"); }
bool IsBuiltin(const TypeName& type) {
  return IsInt(type) || IsFloat(type) || IsType(type, "bool") || IsType(type, "string") || IsNone(type);
}
// Any single type that is not built in counts as an object, without a check that such a script
// exists. The lookup comes later, when a member or an ancestor of the type is searched for.
bool IsObject(const TypeName& type) { return !type.m_isArray && !IsBuiltin(type); }

// None becomes an empty argument. Convert recognises exactly that kind when it lets None stand for
// an object or an array.
Argument LiteralArgument(const Literal& literal) {
  switch (literal.m_kind) {
    case Literal::Kind::Int: return Argument::MakeInteger(literal.m_int);
    case Literal::Kind::Float: return Argument::MakeFloat(literal.m_float);
    case Literal::Kind::Bool: return Argument::MakeBool(literal.m_bool);
    case Literal::Kind::String: return Argument::MakeString(Fixed(literal.m_string));
    case Literal::Kind::None: return Argument();
  }
  return Argument();
}

TypeName LiteralType(const Literal& literal) {
  switch (literal.m_kind) {
    case Literal::Kind::Int: return MakeType("Int");
    case Literal::Kind::Float: return MakeType("Float");
    case Literal::Kind::Bool: return MakeType("Bool");
    case Literal::Kind::String: return MakeType("String");
    case Literal::Kind::None: return MakeType("None");
  }
  return MakeType("None");
}

// A literal for a declared value: equal types, an Int for a Float, None for an object or array.
bool LiteralFits(const Literal& literal, const TypeName& type, Argument& argument) {
  // The argument is filled in before the types are checked, so it holds the literal's own value
  // even when the result is false.
  argument = LiteralArgument(literal);
  const TypeName literalType = LiteralType(literal);
  if (SameType(literalType, type)) return true;
  if (literal.m_kind == Literal::Kind::Int && IsFloat(type)) {
    // The conversion is done here, so the file holds 3.0 and not 3 for a Float declared with 3.
    // Integers beyond 24 bits are rounded to the nearest float: 16777217 becomes 16777216.
    argument = Argument::MakeFloat(float(literal.m_int));
    return true;
  }
  return literal.m_kind == Literal::Kind::None && (type.m_isArray || IsObject(type));
}

bool IsComparison(Expression::Operator op) {
  return op == Expression::Operator::Equal || op == Expression::Operator::NotEqual ||
         op == Expression::Operator::Less || op == Expression::Operator::LessEqual ||
         op == Expression::Operator::Greater || op == Expression::Operator::GreaterEqual;
}

}  // namespace

// The type name in the spelling written to the file: built-in types in capitals, script names as
// they were written. "int" with the array mark gives "INT[]", and "Door" stays "Door".
std::string FileTypeName(const TypeName& type) {
  const std::string lower = ToLower(type.m_name);
  std::string name = type.m_name;
  if (lower == "int") name = "INT";
  else if (lower == "float") name = "FLOAT";
  else if (lower == "bool") name = "BOOL";
  else if (lower == "string") name = "STRING";
  else if (lower == "none") name = "NONE";
  return name + (type.m_isArray ? "[]" : "");
}

// The result of a compiled expression. The argument may be a literal, the identifier of a variable
// or a temporary that an emitted instruction fills, so literals and plain variables cost no
// instruction of their own. The type is what the compiler knows statically, and it decides
// conversions and opcodes.
struct CodeGen::Value {
  Argument m_argument;
  TypeName m_type;
};

// The state of one CompileFunction call. The pointers are borrowed: the output function, its line
// list and the source function must stay where they are until the body is compiled.
struct CodeGen::FunctionContext {
  writer::Function* m_function = nullptr;
  std::vector<uint16_t>* m_lines = nullptr;
  const Function* m_source = nullptr;
  TypeName m_returnType;  // "None" for none
  // One flat map for the whole function, with no block scopes. A local declared inside an If stays
  // known after the block, and a second block cannot declare the same name again.
  std::map<std::string, TypeName> m_names;  // parameters and locals by lower-case name
  uint32_t m_nextTemporary = 0;
  bool m_hasNoneVariable = false;
  // The source line the next Emit records. Compiling a subexpression moves it, so code that emits
  // after compiling its operands sets it again first.
  uint32_t m_line = 1;

  // Appends the instruction and its line together, which keeps m_lines parallel to m_code with one
  // entry for each instruction. The returned index is what PatchJump later needs.
  size_t Emit(uint32_t opcode, std::vector<Argument> arguments) {
    m_function->m_code.push_back(writer::Instruction{opcode, std::move(arguments)});
    // Lines are stored in 16 bits, so a line beyond the range is held at 65535 instead of wrapping
    // around to a small, misleading number.
    m_lines->push_back(uint16_t(m_line > 65535 ? 65535 : m_line));
    return m_function->m_code.size() - 1;
  }
  size_t Here() const { return m_function->m_code.size(); }
  // Points the jump at index to target, relative to the jump.
  void PatchJump(size_t jump, size_t target) {
    writer::Instruction& instruction = m_function->m_code[jump];
    // The offset must be the last argument of the jump, which holds for kJump, kJumpF and kJumpT
    // as emitted here. It counts instructions from the jump itself: a jump at 5 to target 9 gets
    // 4, and a jump at 9 back to 5 gets -4.
    instruction.m_arguments.back() = Argument::MakeInteger(int32_t(int64_t(target) - int64_t(jump)));
  }
  // Declares a new local for an intermediate result and returns its identifier. Numbers are not
  // reused within a function, so a temporary handed out earlier keeps its value while later
  // operands are computed.
  Argument Temporary(const TypeName& type) {
    const std::string name = "::temp" + std::to_string(m_nextTemporary++);
    m_function->m_locals.emplace_back(name, FileTypeName(type));
    return Id(name);
  }
  // Calls without a return value still need a place for the result operand. They share this one
  // local, which is declared on first use, so a function without such calls does not carry it.
  Argument NoneVariable() {
    if (!m_hasNoneVariable) {
      m_hasNoneVariable = true;
      m_function->m_locals.emplace_back("::NoneVar", "NONE");
    }
    return Id("::NoneVar");
  }
};

// Returns false in every case, so that callers can report and fail in one statement, as in "return
// Error(...)" or "ok = Error(...)".
bool CodeGen::Error(SourcePosition position, const std::string& message) {
  m_diagnostics.Error(m_input.m_sourcePath, position, message);
  return false;
}

// Combines flag words into a bit mask: words on bits 0 and 3 give 1 | 8 = 9. A word the flags
// table does not know has a negative bit and adds nothing, with no error from here.
uint32_t CodeGen::UserFlags(const std::vector<FlagUse>& uses) const {
  uint32_t flags = 0;
  for (const FlagUse& use : uses) {
    const int bit = m_input.m_flags.BitOf(use.m_name);
    if (bit >= 0) flags |= 1u << bit;
  }
  return flags;
}

// The script being compiled is checked before the declarations, so lookups of its own name see the
// tree in hand.
const Script* CodeGen::ScriptOf(const std::string& name) {
  if (ToLower(name) == ToLower(m_input.m_script.m_name)) return &m_input.m_script;
  return m_input.m_declarations.Find(name);
}

// True when ancestor is the type itself or lies on its chain of parents. A script that cannot be
// found ends the walk with false, so an unknown type is related to nothing here.
bool CodeGen::IsAncestorOrSelf(const std::string& type, const std::string& ancestor) {
  const std::string wanted = ToLower(ancestor);
  const Script* script = ScriptOf(type);
  for (int depth = 0; script != nullptr && depth < kMaxParentDepth; ++depth) {
    if (ToLower(script->m_name) == wanted) return true;
    if (script->m_parent.empty()) return false;
    script = ScriptOf(script->m_parent);
  }
  return false;
}

// Searches the script and then its parents, so the nearest definition wins. The owner is set to
// the script that really declares the function, which a static call must name. It is left as it
// was when nothing is found.
const Function* CodeGen::FindFunction(const std::string& scriptName, const std::string& function, std::string& owner) {
  const std::string wanted = ToLower(function);
  const Script* script = ScriptOf(scriptName);
  for (int depth = 0; script != nullptr && depth < kMaxParentDepth; ++depth) {
    // Just the empty state is searched. A function that exists only in a named state cannot be
    // called by name through this lookup.
    for (const Function& candidate : script->m_states[0].m_functions) {
      if (ToLower(candidate.m_name) == wanted) {
        owner = script->m_name;
        return &candidate;
      }
    }
    if (script->m_parent.empty()) break;
    script = ScriptOf(script->m_parent);
  }
  return nullptr;
}

const Property* CodeGen::FindProperty(const std::string& scriptName, const std::string& property) {
  const std::string wanted = ToLower(property);
  const Script* script = ScriptOf(scriptName);
  for (int depth = 0; script != nullptr && depth < kMaxParentDepth; ++depth) {
    for (const Property& candidate : script->m_properties)
      if (ToLower(candidate.m_name) == wanted) return &candidate;
    if (script->m_parent.empty()) break;
    script = ScriptOf(script->m_parent);
  }
  return nullptr;
}

// Looks only at the script being compiled. Unlike properties, the variables of a parent script are
// not visible.
const Variable* CodeGen::FindVariable(const std::string& name) {
  const std::string wanted = ToLower(name);
  for (const Variable& variable : m_input.m_script.m_variables)
    if (ToLower(variable.m_name) == wanted) return &variable;
  return nullptr;
}

// Builds the whole file in memory and returns its bytes, or an empty string when anything failed.
// Errors do not stop the walk over members and states, so one run can report problems from several
// functions.
std::string CodeGen::Generate() {
  const Script& script = m_input.m_script;
  writer::File file;
  file.m_majorVersion = 3;
  file.m_minorVersion = 1;
  file.m_gameID = 1;
  // The stamp is used here and again for the modification time in the debug data. Both come from
  // the input, so no clock is read in this function.
  file.m_stamp = m_input.m_stamp;
  file.m_sourceFileName = m_input.m_sourceFileName;
  file.m_headerText2 = "OstrelCompiler";
  file.m_headerText3 = "";
  file.m_hasDebugInfo = true;
  file.m_modificationTime = m_input.m_stamp;
  for (const auto& [name, bit] : m_input.m_flags.Flags()) file.m_userFlags.emplace_back(name, bit);

  writer::Class& out = file.m_classes.emplace_back();
  out.m_name = script.m_name;
  out.m_parent = script.m_parent;
  out.m_documentation = script.m_documentation;
  out.m_userFlags = UserFlags(script.m_flags);

  // Each variable and property name once; each function name once per state.
  {
    // Variables and properties share one map, because a bare name in a body may mean either. Keys
    // are in lower case, so "Count" and "count" collide.
    std::map<std::string, bool> members;
    for (const Variable& variable : script.m_variables)
      if (!members.emplace(ToLower(variable.m_name), true).second)
        Error(variable.m_position, Format("'%s' is already defined", variable.m_name.c_str()));
    for (const Property& property : script.m_properties)
      if (!members.emplace(ToLower(property.m_name), true).second)
        Error(property.m_position, Format("'%s' is already defined", property.m_name.c_str()));
    for (const State& state : script.m_states) {
      // A fresh map for each state: the same function name may appear in several states, but only
      // once within one of them.
      std::map<std::string, bool> functions;
      for (const Function& function : state.m_functions)
        if (!functions.emplace(ToLower(function.m_name), true).second)
          Error(function.m_position, Format("'%s' is already defined", function.m_name.c_str()));
    }
  }
  // Checks the declared value against its type and returns it in converted form. Without a
  // declared value the result is an empty argument, and after a mismatch the unconverted literal
  // is returned, which does no harm as the recorded error keeps the file from being written.
  const auto initialValue = [&](bool has, const Literal& literal, const TypeName& type) {
    Argument argument;
    if (has && !LiteralFits(literal, type, argument))
      Error(literal.m_position, Format("cannot convert %s to %s", TypeText(LiteralType(literal)).c_str(),
                                       TypeText(type).c_str()));
    return has ? argument : Argument();
  };
  for (const Variable& variable : script.m_variables) {
    out.m_variables.emplace_back(variable.m_name, FileTypeName(variable.m_type), UserFlags(variable.m_flags),
                                 initialValue(variable.m_hasInitialValue, variable.m_initialValue, variable.m_type));
  }
  for (const Property& property : script.m_properties) {
    writer::Property& outProperty = out.m_properties.emplace_back();
    outProperty.m_name = property.m_name;
    outProperty.m_type = FileTypeName(property.m_type);
    outProperty.m_documentation = property.m_documentation;
    outProperty.m_userFlags = UserFlags(property.m_flags);
    if (property.m_isAuto) {
      // The bits match those of a full property below: 1 for readable and 2 for writable. Auto
      // properties add 4, so read-only gives 1 + 4 = 5 and the plain form 1 + 2 + 4 = 7.
      outProperty.m_flags = property.m_isReadOnly ? 5 : 7;
      // An auto property keeps its value in a hidden variable that is added to the class here. A
      // property "Speed" gets "::Speed_var", and the declared initial value goes to that variable,
      // not to the property.
      outProperty.m_autoVariable = "::" + property.m_name + "_var";
      out.m_variables.emplace_back(outProperty.m_autoVariable, FileTypeName(property.m_type), 0,
                                   initialValue(property.m_hasInitialValue, property.m_initialValue, property.m_type));
      continue;
    }
    outProperty.m_flags = uint8_t((property.m_get != nullptr ? 1 : 0) | (property.m_set != nullptr ? 2 : 0));
    // Compiles Get or Set together with its debug entry. The entry carries the property's name,
    // and the kind, 1 for Get and 2 for Set, tells the two apart. The reference to the entry must
    // stay valid during CompileFunction, so nothing may append to m_debugFunctions in the
    // meantime.
    const auto accessor = [&](const Function& function, writer::Function& outFunction, uint8_t kind) {
      writer::DebugFunction& debug = file.m_debugFunctions.emplace_back();
      debug.m_object = script.m_name;
      debug.m_function = property.m_name;
      debug.m_kind = kind;
      CompileFunction(function, outFunction, debug.m_lines);
    };
    if (property.m_get != nullptr) {
      // A wrong signature is reported, but the body is still compiled so that its own errors
      // appear in the same run.
      if (!property.m_get->m_parameters.empty() || !property.m_get->m_hasReturnType ||
          !SameType(property.m_get->m_returnType, property.m_type))
        Error(property.m_get->m_position, Format("the Get function of '%s' takes nothing and returns %s",
                                                 property.m_name.c_str(), TypeText(property.m_type).c_str()));
      accessor(*property.m_get, outProperty.m_read, 1);
    }
    if (property.m_set != nullptr) {
      // The count is tested first, because the type test reads parameter 0 and would go past the
      // end of an empty list.
      if (property.m_set->m_parameters.size() != 1 || property.m_set->m_hasReturnType ||
          !SameType(property.m_set->m_parameters[0].m_type, property.m_type))
        Error(property.m_set->m_position, Format("the Set function of '%s' takes one %s and returns nothing",
                                                 property.m_name.c_str(), TypeText(property.m_type).c_str()));
      accessor(*property.m_set, outProperty.m_write, 2);
    }
  }

  for (const State& state : script.m_states) {
    writer::State* outState = nullptr;
    if (state.m_name.empty()) {
      // The output class already has its empty state at index 0, so that one is filled in and not
      // added. Named states are appended after it.
      outState = &out.m_states[0];
    } else {
      outState = &out.m_states.emplace_back();
      outState->m_name = state.m_name;
      if (state.m_isAuto) out.m_autoState = state.m_name;
    }
    for (const Function& function : state.m_functions) {
      if (function.m_isGlobal && !state.m_name.empty())
        Error(function.m_position, "a global function belongs to the empty state");
      // The output function and its debug entry are added in step for each source function, native
      // ones included. A native function ends up with an empty line list.
      writer::Function& outFunction = outState->m_functions.emplace_back();
      writer::DebugFunction& debug = file.m_debugFunctions.emplace_back();
      debug.m_object = script.m_name;
      debug.m_state = state.m_name;
      debug.m_function = function.m_name;
      CompileFunction(function, outFunction, debug.m_lines);
    }
  }
  // This check must come before writing. After an error the code may contain jumps that were not
  // patched and functions that break off halfway.
  if (m_diagnostics.HasErrors()) return std::string();
  std::string bytes = writer::WriteFile(file);
  if (bytes.empty()) Error(script.m_position, "the compiled script exceeds a limit of the file format");
  return bytes;
}

// Fills in the signature and then compiles the body. Parameters must be entered before the body,
// as names are resolved through context.m_names.
bool CodeGen::CompileFunction(const Function& function, writer::Function& out, std::vector<uint16_t>& lines) {
  out.m_name = function.m_name;
  out.m_returnType = function.m_hasReturnType ? FileTypeName(function.m_returnType) : "NONE";
  out.m_documentation = function.m_documentation;
  out.m_userFlags = UserFlags(function.m_flags);
  out.m_global = function.m_isGlobal;
  out.m_native = function.m_isNative;
  FunctionContext context;
  context.m_function = &out;
  context.m_lines = &lines;
  context.m_source = &function;
  context.m_returnType = function.m_hasReturnType ? function.m_returnType : MakeType("None");
  context.m_line = function.m_position.m_line;
  bool ok = true;
  for (const Parameter& parameter : function.m_parameters) {
    const std::string key = ToLower(parameter.m_name);
    if (context.m_names.count(key) != 0)
      ok = Error(parameter.m_position, Format("'%s' is already defined", parameter.m_name.c_str()));
    // A default value is only checked here and the converted argument is dropped. Calls put the
    // value in themselves, in CompileArguments.
    if (parameter.m_hasDefault) {
      Argument unused;
      if (!LiteralFits(parameter.m_default, parameter.m_type, unused))
        ok = Error(parameter.m_default.m_position,
                   Format("cannot convert %s to %s", TypeText(LiteralType(parameter.m_default)).c_str(),
                          TypeText(parameter.m_type).c_str()));
    }
    out.m_parameters.emplace_back(parameter.m_name, FileTypeName(parameter.m_type));
    context.m_names[key] = parameter.m_type;
  }
  // A native function has no body to compile, so its signature is all that is written.
  if (function.m_isNative) return ok;
  if (!CompileBlock(function.m_body, context)) ok = false;
  // The size is known only after the body is done, since instructions and temporaries are created
  // while compiling. Both limits are therefore checked at the end.
  if (out.m_code.size() > kMaxInstructions)
    return Error(function.m_position,
                 Format("the function '%s' has more than 65535 instructions", function.m_name.c_str()));
  if (out.m_parameters.size() + out.m_locals.size() > kMaxParametersAndLocals)
    return Error(function.m_position,
                 Format("the function '%s' has more than 65535 parameters and locals", function.m_name.c_str()));
  return ok;
}

// Goes on after a failed statement to find more errors, and gives up only when the diagnostics
// accept no more. The result is false if any statement failed.
bool CodeGen::CompileBlock(const Block& block, FunctionContext& context) {
  bool ok = true;
  for (const StatementPointer& statement : block) {
    if (m_diagnostics.IsFull()) return false;
    if (statement != nullptr && !CompileStatement(*statement, context)) ok = false;
  }
  return ok;
}

bool CodeGen::CompileStatement(const Statement& statement, FunctionContext& context) {
  context.m_line = statement.m_position.m_line;
  switch (statement.m_kind) {
    case Statement::Kind::Local: {
      const std::string key = ToLower(statement.m_name);
      if (context.m_names.count(key) != 0)
        return Error(statement.m_position, Format("'%s' is already defined", statement.m_name.c_str()));
      // The local is added to the output even if its initial value turns out to be wrong. The name
      // is then still entered below, so later uses do not cause a string of "is not defined"
      // errors.
      context.m_function->m_locals.emplace_back(statement.m_name, FileTypeName(statement.m_type));
      bool ok = true;
      if (statement.m_value != nullptr) {
        Value value;
        ok = CompileExpression(*statement.m_value, context, value) &&
             Convert(value, statement.m_type, statement.m_value->m_position, context);
        if (ok) {
          context.m_line = statement.m_position.m_line;
          context.Emit(Op::kAssign, {Id(statement.m_name), value.m_argument});
        }
      }
      context.m_names[key] = statement.m_type;
      return ok;
    }
    case Statement::Kind::Assign:
      return CompileAssign(statement, context);
    case Statement::Kind::If:
      return CompileIf(statement, context);
    case Statement::Kind::While:
      return CompileWhile(statement, context);
    case Statement::Kind::Return: {
      // A missing return type is held as "None", so the same test covers both directions: a bare
      // Return in a function with a type, and a Return with a value in a function without one.
      if (statement.m_value == nullptr) {
        if (!IsNone(context.m_returnType)) return Error(statement.m_position, "the function must return a value");
        context.Emit(Op::kReturn, {Argument()});
        return true;
      }
      if (IsNone(context.m_returnType))
        return Error(statement.m_value->m_position, "a function without a return type returns no value");
      Value value;
      if (!CompileExpression(*statement.m_value, context, value) ||
          !Convert(value, context.m_returnType, statement.m_value->m_position, context))
        return false;
      context.m_line = statement.m_position.m_line;
      context.Emit(Op::kReturn, {value.m_argument});
      return true;
    }
    // The value is dropped. The statement matters for the instructions emitted on the way, such as
    // the call itself.
    case Statement::Kind::Expression: {
      Value value;
      return CompileExpression(*statement.m_value, context, value);
    }
  }
  return false;
}

// Works in three steps: resolve the target, compile the value, then store it. The target's object
// and index are computed once and reused, so in "F().Count += 1" the function F is called a single
// time for both the read and the write.
bool CodeGen::CompileAssign(const Statement& statement, FunctionContext& context) {
  const Expression& target = *statement.m_target;
  // Where the value goes: a variable, a property of an object or an array element.
  enum class Place { Variable, Property, Element } place = Place::Variable;
  Argument variable;
  Argument object;
  Argument index;
  std::string propertyName;
  TypeName type;
  if (target.m_kind == Expression::Kind::Name) {
    const std::string key = ToLower(target.m_name);
    // The lookup order is the same as in CompileName: parameters and locals first, then script
    // variables, then properties. Both must change together, or a name could be read from one
    // place and written to another.
    if (auto it = context.m_names.find(key); it != context.m_names.end()) {
      variable = Id(target.m_name);
      type = it->second;
    } else if (const Variable* member = FindVariable(target.m_name);
               member != nullptr && !context.m_source->m_isGlobal) {
      variable = Id(member->m_name);
      type = member->m_type;
    } else if (const Property* property = FindProperty(m_input.m_script.m_name, target.m_name);
               property != nullptr && !context.m_source->m_isGlobal) {
      place = Place::Property;
      // A bare property name is a property of the running object. Inherited properties are found
      // too, as FindProperty walks up the parents.
      object = Id("self");
      propertyName = property->m_name;
      type = property->m_type;
    } else {
      return Error(target.m_position, Format("'%s' is not defined", target.m_name.c_str()));
    }
  } else if (target.m_kind == Expression::Kind::Member) {
    Value owner;
    if (!CompileExpression(*target.m_children[0], context, owner)) return false;
    // Built-in types and arrays have no properties that can be assigned, so the lookup is skipped
    // for them. Assigning to an array's Length ends in the error below.
    const Property* property = IsObject(owner.m_type) ? FindProperty(owner.m_type.m_name, target.m_name) : nullptr;
    if (property == nullptr) return Error(target.m_position, Format("'%s' is not defined", target.m_name.c_str()));
    place = Place::Property;
    object = owner.m_argument;
    propertyName = property->m_name;
    type = property->m_type;
  } else {
    Value array;
    Value position;
    if (!CompileExpression(*target.m_children[0], context, array)) return false;
    if (!array.m_type.m_isArray)
      return Error(target.m_position, Format("cannot convert %s to %s", TypeText(array.m_type).c_str(), "an array"));
    if (!CompileExpression(*target.m_children[1], context, position) ||
        !Convert(position, MakeType("Int"), target.m_children[1]->m_position, context))
      return false;
    place = Place::Element;
    object = array.m_argument;
    index = position.m_argument;
    // The element type is the array's type without the array mark, so an element of "Int[]" takes
    // an Int.
    type = MakeType(array.m_type.m_name);
  }

  Value value;
  if (!CompileExpression(*statement.m_value, context, value)) return false;
  // A compound assignment reads the current value, combines it and lets the code below store the
  // result. For an Int array, "a[i] += 2" becomes kArrayGetElement t0 a i, then kIAdd t1 t0 2,
  // then kArraySetElement a i t1.
  if (statement.m_operator != Expression::Operator::None) {
    // The current value, read once from where it lies.
    Value current;
    current.m_type = type;
    context.m_line = statement.m_position.m_line;
    if (place == Place::Variable) {
      current.m_argument = variable;
    } else if (place == Place::Property) {
      current.m_argument = context.Temporary(type);
      context.Emit(Op::kPropGet, {Id(propertyName), object, current.m_argument});
    } else {
      current.m_argument = context.Temporary(type);
      context.Emit(Op::kArrayGetElement, {current.m_argument, object, index});
    }
    Value result;
    if (!EmitArithmetic(statement.m_operator, current, value, statement.m_position, context, result)) return false;
    value = result;
  }
  // This runs after the arithmetic, so the result type counts. With an Int x, "x += 1.5" gives a
  // Float sum and is refused, while a Float f accepts "f += 1".
  if (!Convert(value, type, statement.m_value->m_position, context)) return false;
  context.m_line = statement.m_position.m_line;
  if (place == Place::Variable)
    context.Emit(Op::kAssign, {variable, value.m_argument});
  else if (place == Place::Property)
    context.Emit(Op::kPropSet, {Id(propertyName), object, value.m_argument});
  else
    context.Emit(Op::kArraySetElement, {object, index, value.m_argument});
  return true;
}

// Each condition gets a kJumpF to the next branch, and each branch that has something after it
// ends in a kJump to the end. Targets are not known yet, so jumps start with offset 0 and are
// patched. With one-instruction branches, If/Else is: 0 kJumpF, 1 body, 2 kJump, 3 else body. The
// first offset becomes 3 and the second 2.
bool CodeGen::CompileIf(const Statement& statement, FunctionContext& context) {
  std::vector<size_t> jumpsToEnd;
  bool ok = true;
  for (size_t i = 0; i < statement.m_conditions.size(); ++i) {
    Value condition;
    context.m_line = statement.m_conditions[i]->m_position.m_line;
    if (!CompileCondition(*statement.m_conditions[i], context, condition)) return false;
    const size_t skip = context.Emit(Op::kJumpF, {condition.m_argument, Argument::MakeInteger(0)});
    if (!CompileBlock(statement.m_blocks[i], context)) ok = false;
    // The last branch without an Else needs no jump, because the end follows directly.
    if (i + 1 < statement.m_conditions.size() || statement.m_hasElse) {
      jumpsToEnd.push_back(context.Emit(Op::kJump, {Argument::MakeInteger(0)}));
    }
    // This must come after the closing jump is emitted. Otherwise a false condition would land on
    // that jump and leave the If without trying the next branch.
    context.PatchJump(skip, context.Here());
  }
  if (statement.m_hasElse && !CompileBlock(statement.m_elseBlock, context)) ok = false;
  for (size_t jump : jumpsToEnd) context.PatchJump(jump, context.Here());
  return ok;
}

bool CodeGen::CompileWhile(const Statement& statement, FunctionContext& context) {
  // The loop returns to this point, ahead of the condition's own instructions, so the condition is
  // computed anew on each round.
  const size_t start = context.Here();
  Value condition;
  context.m_line = statement.m_position.m_line;
  if (!CompileCondition(*statement.m_conditions[0], context, condition)) return false;
  const size_t exit = context.Emit(Op::kJumpF, {condition.m_argument, Argument::MakeInteger(0)});
  const bool ok = CompileBlock(statement.m_blocks[0], context);
  context.m_line = statement.m_position.m_line;
  const size_t back = context.Emit(Op::kJump, {Argument::MakeInteger(0)});
  // The backward offset is negative. With the condition at 0, kJumpF at 1, one body instruction at
  // 2 and the jump at 3, back gets 0 - 3 = -3 and exit gets 4 - 1 = 3.
  context.PatchJump(back, start);
  context.PatchJump(exit, context.Here());
  return ok;
}

// Compiles an expression and makes sure the result is a Bool, with a cast when it is not. If,
// While, Not and the logical operators all go through here.
bool CodeGen::CompileCondition(const Expression& expression, FunctionContext& context, Value& value) {
  if (!CompileExpression(expression, context, value)) return false;
  if (IsType(value.m_type, "bool")) return true;
  // Anything becomes a Bool in a condition.
  const Argument temporary = context.Temporary(MakeType("Bool"));
  context.m_line = expression.m_position.m_line;
  context.Emit(Op::kCast, {temporary, value.m_argument});
  value.m_argument = temporary;
  value.m_type = MakeType("Bool");
  return true;
}

// Dispatches on the kind of expression. On false an error has been reported and the value must not
// be used. On true its argument and type are both set.
bool CodeGen::CompileExpression(const Expression& expression, FunctionContext& context, Value& value) {
  switch (expression.m_kind) {
    case Expression::Kind::Literal:
      value.m_argument = LiteralArgument(expression.m_literal);
      value.m_type = LiteralType(expression.m_literal);
      return true;
    case Expression::Kind::Name:
      return CompileName(expression, context, value);
    case Expression::Kind::Self:
      if (context.m_source->m_isGlobal) return Error(expression.m_position, "a global function cannot use self");
      value.m_argument = Id("self");
      value.m_type = MakeType(m_input.m_script.m_name);
      return true;
    // CompileCall handles Parent as a call target itself and does not come here with it, so any
    // Parent that arrives is used as a plain value.
    case Expression::Kind::Parent:
      return Error(expression.m_position, "'Parent' only calls a function of the parent script");
    case Expression::Kind::Call:
      return CompileCall(expression, context, value);
    case Expression::Kind::Member:
      return CompileMember(expression, context, value);
    case Expression::Kind::Index: {
      Value array;
      Value position;
      if (!CompileExpression(*expression.m_children[0], context, array)) return false;
      if (!array.m_type.m_isArray)
        return Error(expression.m_position,
                     Format("cannot convert %s to %s", TypeText(array.m_type).c_str(), "an array"));
      if (!CompileExpression(*expression.m_children[1], context, position) ||
          !Convert(position, MakeType("Int"), expression.m_children[1]->m_position, context))
        return false;
      value.m_type = MakeType(array.m_type.m_name);
      value.m_argument = context.Temporary(value.m_type);
      context.m_line = expression.m_position.m_line;
      context.Emit(Op::kArrayGetElement, {value.m_argument, array.m_argument, position.m_argument});
      return true;
    }
    case Expression::Kind::New:
      value.m_type = expression.m_type;
      // The parsed type names the element, and the array mark is set here: "new Int[4]" has the
      // type Int[] and emits kArrayCreate with the size 4.
      value.m_type.m_isArray = true;
      value.m_argument = context.Temporary(value.m_type);
      context.m_line = expression.m_position.m_line;
      context.Emit(Op::kArrayCreate, {value.m_argument, Argument::MakeInteger(expression.m_arraySize)});
      return true;
    case Expression::Kind::Cast:
      return CompileCast(expression, context, value);
    case Expression::Kind::Unary:
      return CompileUnary(expression, context, value);
    case Expression::Kind::Binary:
      if (expression.m_operator == Expression::Operator::And || expression.m_operator == Expression::Operator::Or)
        return CompileLogical(expression, context, value);
      return CompileBinary(expression, context, value);
  }
  return false;
}

// A parameter, local or script variable is used directly by its identifier. A property has to be
// fetched into a temporary with kPropGet on self. Global functions have no self, so there only
// parameters and locals are known.
bool CodeGen::CompileName(const Expression& expression, FunctionContext& context, Value& value) {
  const std::string key = ToLower(expression.m_name);
  if (auto it = context.m_names.find(key); it != context.m_names.end()) {
    value.m_argument = Id(expression.m_name);
    value.m_type = it->second;
    return true;
  }
  if (!context.m_source->m_isGlobal) {
    if (const Variable* member = FindVariable(expression.m_name)) {
      value.m_argument = Id(member->m_name);
      value.m_type = member->m_type;
      return true;
    }
    if (const Property* property = FindProperty(m_input.m_script.m_name, expression.m_name)) {
      value.m_type = property->m_type;
      value.m_argument = context.Temporary(value.m_type);
      context.m_line = expression.m_position.m_line;
      context.Emit(Op::kPropGet, {Id(property->m_name), Id("self"), value.m_argument});
      return true;
    }
  }
  return Error(expression.m_position, Format("'%s' is not defined", expression.m_name.c_str()));
}

bool CodeGen::CompileMember(const Expression& expression, FunctionContext& context, Value& value) {
  Value owner;
  if (!CompileExpression(*expression.m_children[0], context, owner)) return false;
  context.m_line = expression.m_position.m_line;
  // Length is the only member an array has, and it has its own instruction instead of a property
  // read.
  if (owner.m_type.m_isArray) {
    if (ToLower(expression.m_name) != "length")
      return Error(expression.m_position, Format("'%s' is not defined", expression.m_name.c_str()));
    value.m_type = MakeType("Int");
    value.m_argument = context.Temporary(value.m_type);
    context.Emit(Op::kArrayLength, {value.m_argument, owner.m_argument});
    return true;
  }
  const Property* property = IsObject(owner.m_type) ? FindProperty(owner.m_type.m_name, expression.m_name) : nullptr;
  if (property == nullptr) return Error(expression.m_position, Format("'%s' is not defined", expression.m_name.c_str()));
  value.m_type = property->m_type;
  value.m_argument = context.Temporary(value.m_type);
  context.Emit(Op::kPropGet, {Id(property->m_name), owner.m_argument, value.m_argument});
  return true;
}

// Appends one argument for each parameter of the callee, converted to the parameter's type, in
// order from the left.
bool CodeGen::CompileArguments(const Expression& call, const Function& callee, FunctionContext& context,
                               std::vector<Argument>& arguments) {
  // Gives the lower bound for the count: F(Int a, Int b = 2) has one required parameter and
  // accepts one or two arguments. The message names only the upper bound.
  size_t required = 0;
  for (const Parameter& parameter : callee.m_parameters)
    if (!parameter.m_hasDefault) ++required;
  if (call.m_arguments.size() > callee.m_parameters.size() || call.m_arguments.size() < required)
    return Error(call.m_position,
                 Format("'%s' takes %d arguments", callee.m_name.c_str(), int(callee.m_parameters.size())));
  for (size_t i = 0; i < callee.m_parameters.size(); ++i) {
    const Parameter& parameter = callee.m_parameters[i];
    // The default is written into the call itself. A script that relies on it must be compiled
    // again when the callee's default changes. LiteralFits also turns an Int default for a Float
    // parameter into a Float.
    if (i >= call.m_arguments.size()) {
      Argument fallback;
      LiteralFits(parameter.m_default, parameter.m_type, fallback);
      arguments.push_back(fallback);
      continue;
    }
    Value value;
    if (!CompileExpression(*call.m_arguments[i], context, value) ||
        !Convert(value, parameter.m_type, call.m_arguments[i]->m_position, context))
      return false;
    arguments.push_back(value.m_argument);
  }
  return true;
}

// Finds the callee from the form of the target, compiles the arguments and emits one of three call
// instructions. The object is evaluated before the arguments, and the result temporary is made
// last.
bool CodeGen::CompileCall(const Expression& expression, FunctionContext& context, Value& value) {
  const Expression* target = expression.m_children[0].get();
  std::string owner;
  const Function* callee = nullptr;
  enum class Kind { Method, Parent, Static } kind = Kind::Method;
  Argument object = Id("self");
  if (target == nullptr) {
    callee = FindFunction(m_input.m_script.m_name, expression.m_name, owner);
    if (callee == nullptr) return Error(expression.m_position, Format("'%s' is not defined", expression.m_name.c_str()));
    // A plain F() may mean a method or a global function, of this script or a parent. The
    // declaration decides which, and only a method needs self.
    kind = callee->m_isGlobal ? Kind::Static : Kind::Method;
    if (kind == Kind::Method && context.m_source->m_isGlobal)
      return Error(expression.m_position, "a global function cannot use self");
  } else if (target->m_kind == Expression::Kind::Parent) {
    if (context.m_source->m_isGlobal) return Error(target->m_position, "a global function cannot use self");
    if (m_input.m_script.m_parent.empty())
      return Error(target->m_position, Format("'%s' has no parent script", m_input.m_script.m_name.c_str()));
    // The search starts at the parent, so a function overridden in this script is passed over.
    // That is the point of calling through Parent.
    callee = FindFunction(m_input.m_script.m_parent, expression.m_name, owner);
    if (callee == nullptr || callee->m_isGlobal)
      return Error(expression.m_position, Format("'%s' is not defined", expression.m_name.c_str()));
    kind = Kind::Parent;
  } else {
    // Type.F() when the name is no value but a script.
    const bool isTypeName = target->m_kind == Expression::Kind::Name &&
                            context.m_names.count(ToLower(target->m_name)) == 0 &&
                            FindVariable(target->m_name) == nullptr &&
                            FindProperty(m_input.m_script.m_name, target->m_name) == nullptr &&
                            ScriptOf(target->m_name) != nullptr;
    // Variables, locals and properties take precedence over scripts, so a local named like a
    // script hides it and the call goes to the value's type.
    if (isTypeName) {
      callee = FindFunction(target->m_name, expression.m_name, owner);
      if (callee == nullptr)
        return Error(expression.m_position, Format("'%s' is not defined", expression.m_name.c_str()));
      if (!callee->m_isGlobal)
        return Error(expression.m_position, Format("'%s' is not a global function", expression.m_name.c_str()));
      kind = Kind::Static;
    } else {
      Value objectValue;
      if (!CompileExpression(*target, context, objectValue)) return false;
      if (!IsObject(objectValue.m_type))
        return Error(expression.m_position, Format("'%s' is not defined", expression.m_name.c_str()));
      callee = FindFunction(objectValue.m_type.m_name, expression.m_name, owner);
      if (callee == nullptr)
        return Error(expression.m_position, Format("'%s' is not defined", expression.m_name.c_str()));
      // A global function called through a value becomes a static call. The object's instructions
      // have been emitted already and still run, but its argument is not passed on.
      if (callee->m_isGlobal) {
        kind = Kind::Static;
      } else {
        object = objectValue.m_argument;
      }
    }
  }
  std::vector<Argument> arguments;
  if (!CompileArguments(expression, *callee, context, arguments)) return false;
  value.m_type = callee->m_hasReturnType ? callee->m_returnType : MakeType("None");
  const Argument result = callee->m_hasReturnType ? context.Temporary(value.m_type) : context.NoneVariable();
  // A call without a return type hands back an empty argument typed None, not the shared variable,
  // so the value left in that variable is not used by other expressions.
  value.m_argument = callee->m_hasReturnType ? result : Argument();
  std::vector<Argument> instruction;
  uint32_t opcode = Op::kCallMethod;
  // The operand order differs by kind: method calls have name, object, result; parent calls name,
  // result; static calls script, name, result. The arguments follow in each case.
  if (kind == Kind::Method) {
    instruction = {Id(callee->m_name), object, result};
  } else if (kind == Kind::Parent) {
    opcode = Op::kCallParent;
    instruction = {Id(callee->m_name), result};
  } else {
    opcode = Op::kCallStatic;
    // The owner is the script that declares the function, not the one written in the source. If
    // Child inherits the global F from Base, "Child.F()" calls F on Base.
    instruction = {Id(owner), Id(callee->m_name), result};
  }
  instruction.insert(instruction.end(), arguments.begin(), arguments.end());
  context.m_line = expression.m_position.m_line;
  context.Emit(opcode, std::move(instruction));
  return true;
}

bool CodeGen::CompileUnary(const Expression& expression, FunctionContext& context, Value& value) {
  Value operand;
  // Not takes any type that works as a condition, whereas minus below needs a number and keeps its
  // type.
  if (expression.m_operator == Expression::Operator::Not) {
    if (!CompileCondition(*expression.m_children[0], context, operand)) return false;
    value.m_type = MakeType("Bool");
    value.m_argument = context.Temporary(value.m_type);
    context.m_line = expression.m_position.m_line;
    context.Emit(Op::kNot, {value.m_argument, operand.m_argument});
    return true;
  }
  if (!CompileExpression(*expression.m_children[0], context, operand)) return false;
  if (!IsNumber(operand.m_type))
    return Error(expression.m_position, Format("cannot convert %s to %s", TypeText(operand.m_type).c_str(), "Int"));
  value.m_type = operand.m_type;
  value.m_argument = context.Temporary(value.m_type);
  context.m_line = expression.m_position.m_line;
  context.Emit(IsInt(operand.m_type) ? Op::kINegate : Op::kFNegate, {value.m_argument, operand.m_argument});
  return true;
}

// Shared by binary expressions and compound assignments. The operands are taken by value because
// conversions replace their argument and type, which must not reach the caller's copies.
bool CodeGen::EmitArithmetic(Expression::Operator op, Value left, Value right, SourcePosition position,
                             FunctionContext& context, Value& value) {
  const TypeName stringType = MakeType("String");
  // One String side is enough to make "+" a concatenation. "n=" + 3 casts 3 into a temporary and
  // joins the two with kStrCat. Other operators on a String fall through to the number check and
  // are refused.
  if (op == Expression::Operator::Add && (IsType(left.m_type, "string") || IsType(right.m_type, "string"))) {
    // Anything becomes a String in "+".
    for (Value* side : {&left, &right}) {
      if (IsType(side->m_type, "string")) continue;
      const Argument temporary = context.Temporary(stringType);
      context.m_line = position.m_line;
      context.Emit(Op::kCast, {temporary, side->m_argument});
      side->m_argument = temporary;
      side->m_type = stringType;
    }
    value.m_type = stringType;
    value.m_argument = context.Temporary(stringType);
    context.m_line = position.m_line;
    context.Emit(Op::kStrCat, {value.m_argument, left.m_argument, right.m_argument});
    return true;
  }
  if (!IsNumber(left.m_type) || !IsNumber(right.m_type))
    return Error(position, Format("cannot convert %s to %s",
                                  TypeText(IsNumber(left.m_type) ? right.m_type : left.m_type).c_str(), "Int"));
  // One Float side makes the whole operation Float: 1 + 2.5 becomes 1.0 + 2.5 with kFAdd. Two Ints
  // stay Int, so 7 / 2 uses the integer division.
  const bool isFloat = IsFloat(left.m_type) || IsFloat(right.m_type);
  if (isFloat && op == Expression::Operator::Modulo)
    return Error(position, Format("cannot convert %s to %s", "Float", "Int"));
  const TypeName type = MakeType(isFloat ? "Float" : "Int");
  if (!Convert(left, type, position, context) || !Convert(right, type, position, context)) return false;
  // Modulo keeps this opcode. It has no Float form, and the check above has refused Floats by now.
  uint32_t opcode = Op::kIMod;
  switch (op) {
    case Expression::Operator::Add: opcode = isFloat ? Op::kFAdd : Op::kIAdd; break;
    case Expression::Operator::Subtract: opcode = isFloat ? Op::kFSubtract : Op::kISubtract; break;
    case Expression::Operator::Multiply: opcode = isFloat ? Op::kFMultiply : Op::kIMultiply; break;
    case Expression::Operator::Divide: opcode = isFloat ? Op::kFDivide : Op::kIDivide; break;
    default: break;
  }
  value.m_type = type;
  value.m_argument = context.Temporary(type);
  context.m_line = position.m_line;
  context.Emit(opcode, {value.m_argument, left.m_argument, right.m_argument});
  return true;
}

// Both sides are compiled in order, left first, before the operator is looked at. And and Or are
// sent to CompileLogical instead, because their right side may have to be skipped.
bool CodeGen::CompileBinary(const Expression& expression, FunctionContext& context, Value& value) {
  Value left;
  Value right;
  if (!CompileExpression(*expression.m_children[0], context, left) ||
      !CompileExpression(*expression.m_children[1], context, right))
    return false;
  const Expression::Operator op = expression.m_operator;
  if (!IsComparison(op)) return EmitArithmetic(op, left, right, expression.m_position, context, value);

  // Numbers compare as Float when either is one; other values need related types.
  if (IsNumber(left.m_type) && IsNumber(right.m_type)) {
    const TypeName type = MakeType(IsFloat(left.m_type) || IsFloat(right.m_type) ? "Float" : "Int");
    if (!Convert(left, type, expression.m_position, context) || !Convert(right, type, expression.m_position, context))
      return false;
  } else {
    // Equality accepts equal types, None against an object or array, and two objects where one
    // type is an ancestor of the other. Ordering outside numbers is left to two Strings, so "<" on
    // two Bools is an error.
    const bool equality = op == Expression::Operator::Equal || op == Expression::Operator::NotEqual;
    const bool related =
        SameType(left.m_type, right.m_type) ||
        (equality && (IsNone(left.m_type) || IsNone(right.m_type)) &&
         (IsObject(left.m_type) || IsObject(right.m_type) || left.m_type.m_isArray || right.m_type.m_isArray ||
          (IsNone(left.m_type) && IsNone(right.m_type)))) ||
        (equality && IsObject(left.m_type) && IsObject(right.m_type) &&
         (IsAncestorOrSelf(left.m_type.m_name, right.m_type.m_name) ||
          IsAncestorOrSelf(right.m_type.m_name, left.m_type.m_name)));
    const bool ordered = !equality && SameType(left.m_type, right.m_type) && IsType(left.m_type, "string");
    if (!(equality ? related : ordered))
      return Error(expression.m_position, Format("cannot convert %s to %s", TypeText(right.m_type).c_str(),
                                                 TypeText(left.m_type).c_str()));
  }
  // Equal and NotEqual both start from this opcode. NotEqual has no instruction of its own here
  // and is completed by the kNot after the comparison, which flips the temporary in place.
  uint32_t opcode = Op::kCompareEQ;
  switch (op) {
    case Expression::Operator::Less: opcode = Op::kCompareLT; break;
    case Expression::Operator::LessEqual: opcode = Op::kCompareLTE; break;
    case Expression::Operator::Greater: opcode = Op::kCompareGT; break;
    case Expression::Operator::GreaterEqual: opcode = Op::kCompareGTE; break;
    default: break;
  }
  value.m_type = MakeType("Bool");
  value.m_argument = context.Temporary(value.m_type);
  context.m_line = expression.m_position.m_line;
  context.Emit(opcode, {value.m_argument, left.m_argument, right.m_argument});
  if (op == Expression::Operator::NotEqual) context.Emit(Op::kNot, {value.m_argument, value.m_argument});
  return true;
}

// Produces short-circuit code. For Bool variables a && b: 0 kAssign r a, 1 kJumpF r, 2 kAssign r
// b, with the jump patched to 3 - 1 = 2. If a is false, b is not evaluated and r keeps false. Or
// does the same with kJumpT.
bool CodeGen::CompileLogical(const Expression& expression, FunctionContext& context, Value& value) {
  // r = left; skip the right side when r already decides; r = right.
  Value left;
  if (!CompileCondition(*expression.m_children[0], context, left)) return false;
  value.m_type = MakeType("Bool");
  value.m_argument = context.Temporary(value.m_type);
  context.m_line = expression.m_position.m_line;
  context.Emit(Op::kAssign, {value.m_argument, left.m_argument});
  const bool isAnd = expression.m_operator == Expression::Operator::And;
  const size_t skip = context.Emit(isAnd ? Op::kJumpF : Op::kJumpT, {value.m_argument, Argument::MakeInteger(0)});
  Value right;
  if (!CompileCondition(*expression.m_children[1], context, right)) return false;
  context.m_line = expression.m_position.m_line;
  context.Emit(Op::kAssign, {value.m_argument, right.m_argument});
  // The target lies after the second assignment, so a skipped right side leaves the left value in
  // r as the result.
  context.PatchJump(skip, context.Here());
  return true;
}

// An explicit cast allows more than Convert: to String or Bool from anything but None, to a number
// from Bool or String, and between any two object types. Whether an object really has the target
// type is not checked here, so casting down to a child script compiles.
bool CodeGen::CompileCast(const Expression& expression, FunctionContext& context, Value& value) {
  Value operand;
  if (!CompileExpression(*expression.m_children[0], context, operand)) return false;
  const TypeName& to = expression.m_type;
  if (SameType(operand.m_type, to)) {
    // A cast to the same type passes the operand through without an instruction or a temporary.
    value = operand;
    return true;
  }
  const bool allowed =
      (!to.m_isArray && (IsType(to, "string") || IsType(to, "bool")) && !IsNone(operand.m_type)) ||
      (IsNumber(to) && (IsNumber(operand.m_type) || IsType(operand.m_type, "bool") ||
                        IsType(operand.m_type, "string"))) ||
      (IsObject(to) && (IsObject(operand.m_type) || IsNone(operand.m_type))) ||
      (to.m_isArray && IsNone(operand.m_type));
  if (!allowed)
    return Error(expression.m_position,
                 Format("cannot convert %s to %s", TypeText(operand.m_type).c_str(), TypeText(to).c_str()));
  value.m_type = to;
  value.m_argument = context.Temporary(to);
  context.m_line = expression.m_position.m_line;
  context.Emit(Op::kCast, {value.m_argument, operand.m_argument});
  return true;
}

// The implicit conversion for assignments, arguments and returns. It allows Int to Float, a script
// to one of its ancestors, and None to an object or array. Anything else, such as Float to Int,
// needs a written cast. The value is changed in place on success and left alone on an error.
bool CodeGen::Convert(Value& value, const TypeName& to, SourcePosition position, FunctionContext& context) {
  if (SameType(value.m_type, to)) return true;
  if (IsNone(value.m_type) && (to.m_isArray || IsObject(to)) && value.m_argument.GetKind() == Argument::kNone) {
    // An empty argument already fits any object or array, so only the static type changes and no
    // instruction is needed.
    value.m_type = to;
    return true;
  }
  const bool widening = IsInt(value.m_type) && IsFloat(to);
  const bool upcast = IsObject(value.m_type) && IsObject(to) && IsAncestorOrSelf(value.m_type.m_name, to.m_name);
  if (!widening && !upcast)
    return Error(position, Format("cannot convert %s to %s", TypeText(value.m_type).c_str(), TypeText(to).c_str()));
  // A literal is converted at compile time: 2 passed for a Float becomes 2.0 directly. An Int
  // variable has a value known only at run time and takes the kCast path.
  if (widening && value.m_argument.GetKind() == Argument::kInteger) {
    value.m_argument = Argument::MakeFloat(float(value.m_argument.GetInteger()));
  } else {
    const Argument temporary = context.Temporary(to);
    context.m_line = position.m_line;
    context.Emit(Op::kCast, {temporary, value.m_argument});
    value.m_argument = temporary;
  }
  value.m_type = to;
  return true;
}

}  // namespace ostrel
