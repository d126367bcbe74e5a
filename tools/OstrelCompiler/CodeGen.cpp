#include "tools/OstrelCompiler/CodeGen.h"

#include <map>

#include "tools/OstrelCompiler/Lexer.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace ostrel {

namespace writer = compiled_script_writer;
using Argument = QXScriptByteCode::Argument;

namespace {

constexpr size_t kMaxInstructions = 65535;
constexpr size_t kMaxParametersAndLocals = 65535;

bool SameType(const TypeName& a, const TypeName& b) {
  return a.m_isArray == b.m_isArray && ToLower(a.m_name) == ToLower(b.m_name);
}

TypeName MakeType(const char* name) {
  TypeName type;
  type.m_name = name;
  return type;
}

std::string TypeText(const TypeName& type) { return type.m_name + (type.m_isArray ? "[]" : ""); }

bool IsType(const TypeName& type, const char* lowerName) {
  return !type.m_isArray && ToLower(type.m_name) == lowerName;
}

Argument LiteralArgument(const Literal& literal) {
  switch (literal.m_kind) {
    case Literal::Kind::Int: return Argument::MakeInteger(literal.m_int);
    case Literal::Kind::Float: return Argument::MakeFloat(literal.m_float);
    case Literal::Kind::Bool: return Argument::MakeBool(literal.m_bool);
    case Literal::Kind::String: return Argument::MakeString(QXFixedString(literal.m_string.c_str()));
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

}  // namespace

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

struct CodeGen::Value {
  Argument m_argument;
  TypeName m_type;
};

struct CodeGen::FunctionContext {
  writer::Function* m_function = nullptr;
  std::vector<uint16_t>* m_lines = nullptr;
  const Function* m_source = nullptr;
  std::map<std::string, TypeName> m_names;  // parameters, locals, temporaries by lower-case name
  std::map<std::string, TypeName> m_members;  // the script's variables
  uint32_t m_nextTemporary = 0;
  uint32_t m_line = 1;

  void Emit(uint32_t opcode, std::vector<Argument> arguments) {
    m_function->m_code.push_back(writer::Instruction{opcode, std::move(arguments)});
    m_lines->push_back(uint16_t(m_line > 65535 ? 65535 : m_line));
  }
  Argument Temporary(const TypeName& type) {
    const std::string name = "::temp" + std::to_string(m_nextTemporary++);
    m_function->m_locals.emplace_back(name, FileTypeName(type));
    m_names[ToLower(name)] = type;
    return Argument::MakeIdentifier(QXFixedString(name.c_str()));
  }
};

bool CodeGen::Error(SourcePosition position, const std::string& message) {
  m_diagnostics.Error(m_input.m_sourcePath, position, message);
  return false;
}

uint32_t CodeGen::UserFlags(const std::vector<FlagUse>& uses) const {
  uint32_t flags = 0;
  for (const FlagUse& use : uses) {
    const int bit = m_input.m_flags.BitOf(use.m_name);
    if (bit >= 0) flags |= 1u << bit;
  }
  return flags;
}

std::string CodeGen::Generate() {
  const Script& script = m_input.m_script;
  writer::File file;
  file.m_majorVersion = 3;
  file.m_minorVersion = 1;
  file.m_gameID = 1;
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

  std::map<std::string, TypeName> members;
  for (const Variable& variable : script.m_variables) {
    if (!variable.m_hasInitialValue) {
      out.m_variables.emplace_back(variable.m_name, FileTypeName(variable.m_type), UserFlags(variable.m_flags));
    } else {
      if (!SameType(LiteralType(variable.m_initialValue), variable.m_type) &&
          !(variable.m_initialValue.m_kind == Literal::Kind::None && !IsType(variable.m_type, "int") &&
            !IsType(variable.m_type, "float") && !IsType(variable.m_type, "bool") &&
            !IsType(variable.m_type, "string")))
        Error(variable.m_initialValue.m_position,
              Format("cannot convert %s to %s", TypeText(LiteralType(variable.m_initialValue)).c_str(),
                     TypeText(variable.m_type).c_str()));
      out.m_variables.emplace_back(variable.m_name, FileTypeName(variable.m_type), UserFlags(variable.m_flags),
                                   LiteralArgument(variable.m_initialValue));
    }
    members[ToLower(variable.m_name)] = variable.m_type;
  }
  for (const Property& property : script.m_properties) {
    writer::Property& outProperty = out.m_properties.emplace_back();
    outProperty.m_name = property.m_name;
    outProperty.m_type = FileTypeName(property.m_type);
    outProperty.m_documentation = property.m_documentation;
    outProperty.m_userFlags = UserFlags(property.m_flags);
    if (property.m_isAuto) {
      outProperty.m_flags = property.m_isReadOnly ? 5 : 7;
      outProperty.m_autoVariable = "::" + property.m_name + "_var";
      Argument initial;
      if (property.m_hasInitialValue) initial = LiteralArgument(property.m_initialValue);
      out.m_variables.emplace_back(outProperty.m_autoVariable, FileTypeName(property.m_type), 0, initial);
      members[ToLower(outProperty.m_autoVariable)] = property.m_type;
    } else {
      outProperty.m_flags = uint8_t((property.m_get != nullptr ? 1 : 0) | (property.m_set != nullptr ? 2 : 0));
    }
  }

  for (const State& state : script.m_states) {
    writer::State* outState = nullptr;
    if (state.m_name.empty()) {
      outState = &out.m_states[0];
    } else {
      outState = &out.m_states.emplace_back();
      outState->m_name = state.m_name;
      if (state.m_isAuto) out.m_autoState = state.m_name;
    }
    for (const Function& function : state.m_functions) {
      if (function.m_isGlobal && !state.m_name.empty())
        Error(function.m_position, "a global function belongs to the empty state");
      writer::Function& outFunction = outState->m_functions.emplace_back();
      writer::DebugFunction& debug = file.m_debugFunctions.emplace_back();
      debug.m_object = script.m_name;
      debug.m_state = state.m_name;
      debug.m_function = function.m_name;
      FunctionContext context;
      context.m_members = members;
      (void)context;
      CompileFunction(function, outFunction, debug.m_lines);
    }
  }
  if (m_diagnostics.HasErrors()) return std::string();
  std::string bytes = writer::WriteFile(file);
  if (bytes.empty()) Error(script.m_position, "the compiled script exceeds a limit of the file format");
  return bytes;
}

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
  for (const Variable& variable : m_input.m_script.m_variables)
    context.m_members[ToLower(variable.m_name)] = variable.m_type;
  for (const Parameter& parameter : function.m_parameters) {
    out.m_parameters.emplace_back(parameter.m_name, FileTypeName(parameter.m_type));
    context.m_names[ToLower(parameter.m_name)] = parameter.m_type;
  }
  if (function.m_isNative) return true;
  const bool ok = CompileBlock(function.m_body, context);
  if (out.m_code.size() > kMaxInstructions)
    return Error(function.m_position, Format("the function '%s' has more than 65535 instructions",
                                             function.m_name.c_str()));
  if (out.m_parameters.size() + out.m_locals.size() > kMaxParametersAndLocals)
    return Error(function.m_position, Format("the function '%s' has more than 65535 parameters and locals",
                                             function.m_name.c_str()));
  return ok;
}

bool CodeGen::CompileBlock(const Block& block, FunctionContext& context) {
  bool ok = true;
  for (const StatementPointer& statement : block)
    if (statement != nullptr && !CompileStatement(*statement, context)) ok = false;
  return ok;
}

bool CodeGen::CompileStatement(const Statement& statement, FunctionContext& context) {
  context.m_line = statement.m_position.m_line;
  switch (statement.m_kind) {
    case Statement::Kind::Local: {
      const std::string key = ToLower(statement.m_name);
      if (context.m_names.count(key) != 0)
        return Error(statement.m_position, Format("'%s' is already defined", statement.m_name.c_str()));
      context.m_function->m_locals.emplace_back(statement.m_name, FileTypeName(statement.m_type));
      if (statement.m_value != nullptr) {
        Value value;
        if (!CompileExpression(*statement.m_value, context, value) ||
            !Convert(value, statement.m_type, statement.m_value->m_position, context))
          return false;
        context.m_line = statement.m_position.m_line;
        context.Emit(QXScriptByteCode::kAssign,
                     {Argument::MakeIdentifier(QXFixedString(statement.m_name.c_str())), value.m_argument});
      }
      context.m_names[key] = statement.m_type;
      return true;
    }
    case Statement::Kind::Assign: {
      if (statement.m_target->m_kind != Expression::Kind::Name || statement.m_operator != Expression::Operator::None)
        break;
      Value target;
      if (!CompileExpression(*statement.m_target, context, target)) return false;
      Value value;
      if (!CompileExpression(*statement.m_value, context, value) ||
          !Convert(value, target.m_type, statement.m_value->m_position, context))
        return false;
      context.m_line = statement.m_position.m_line;
      context.Emit(QXScriptByteCode::kAssign, {target.m_argument, value.m_argument});
      return true;
    }
    case Statement::Kind::Return: {
      const Function& function = *context.m_source;
      if (statement.m_value == nullptr) {
        if (function.m_hasReturnType) return Error(statement.m_position, "the function must return a value");
        context.Emit(QXScriptByteCode::kReturn, {Argument()});
        return true;
      }
      if (!function.m_hasReturnType)
        return Error(statement.m_value->m_position, "a function without a return type returns no value");
      Value value;
      if (!CompileExpression(*statement.m_value, context, value) ||
          !Convert(value, function.m_returnType, statement.m_value->m_position, context))
        return false;
      context.m_line = statement.m_position.m_line;
      context.Emit(QXScriptByteCode::kReturn, {value.m_argument});
      return true;
    }
    default:
      break;
  }
  return Error(statement.m_position, "this statement is not compiled yet");
}

bool CodeGen::CompileExpression(const Expression& expression, FunctionContext& context, Value& value) {
  switch (expression.m_kind) {
    case Expression::Kind::Literal:
      value.m_argument = LiteralArgument(expression.m_literal);
      value.m_type = LiteralType(expression.m_literal);
      return true;
    case Expression::Kind::Name: {
      const std::string key = ToLower(expression.m_name);
      auto it = context.m_names.find(key);
      if (it == context.m_names.end()) {
        it = context.m_members.find(key);
        if (it == context.m_members.end() || context.m_source->m_isGlobal)
          return Error(expression.m_position, Format("'%s' is not defined", expression.m_name.c_str()));
      }
      value.m_argument = Argument::MakeIdentifier(QXFixedString(expression.m_name.c_str()));
      value.m_type = it->second;
      return true;
    }
    case Expression::Kind::Unary: {
      if (expression.m_operator != Expression::Operator::Minus) break;
      Value operand;
      if (!CompileExpression(*expression.m_children[0], context, operand)) return false;
      const bool isInt = IsType(operand.m_type, "int");
      if (!isInt && !IsType(operand.m_type, "float"))
        return Error(expression.m_position, Format("cannot convert %s to %s", TypeText(operand.m_type).c_str(), "Int"));
      value.m_type = operand.m_type;
      value.m_argument = context.Temporary(value.m_type);
      context.m_line = expression.m_position.m_line;
      context.Emit(isInt ? QXScriptByteCode::kINegate : QXScriptByteCode::kFNegate,
                   {value.m_argument, operand.m_argument});
      return true;
    }
    case Expression::Kind::Binary: {
      const Expression::Operator op = expression.m_operator;
      if (op != Expression::Operator::Add && op != Expression::Operator::Subtract &&
          op != Expression::Operator::Multiply && op != Expression::Operator::Divide &&
          op != Expression::Operator::Modulo)
        break;
      Value left;
      Value right;
      if (!CompileExpression(*expression.m_children[0], context, left) ||
          !CompileExpression(*expression.m_children[1], context, right))
        return false;
      const bool leftInt = IsType(left.m_type, "int");
      const bool rightInt = IsType(right.m_type, "int");
      const bool leftFloat = IsType(left.m_type, "float");
      const bool rightFloat = IsType(right.m_type, "float");
      if (!(leftInt || leftFloat) || !(rightInt || rightFloat))
        return Error(expression.m_position,
                     Format("cannot convert %s to %s", TypeText((leftInt || leftFloat) ? right.m_type : left.m_type).c_str(),
                            "Int"));
      const bool isFloat = leftFloat || rightFloat;
      if (isFloat && op == Expression::Operator::Modulo)
        return Error(expression.m_position, Format("cannot convert %s to %s", "Float", "Int"));
      const TypeName resultType = MakeType(isFloat ? "Float" : "Int");
      if (!Convert(left, resultType, expression.m_position, context) ||
          !Convert(right, resultType, expression.m_position, context))
        return false;
      uint32_t opcode = 0;
      switch (op) {
        case Expression::Operator::Add: opcode = isFloat ? QXScriptByteCode::kFAdd : QXScriptByteCode::kIAdd; break;
        case Expression::Operator::Subtract:
          opcode = isFloat ? QXScriptByteCode::kFSubtract : QXScriptByteCode::kISubtract;
          break;
        case Expression::Operator::Multiply:
          opcode = isFloat ? QXScriptByteCode::kFMultiply : QXScriptByteCode::kIMultiply;
          break;
        case Expression::Operator::Divide:
          opcode = isFloat ? QXScriptByteCode::kFDivide : QXScriptByteCode::kIDivide;
          break;
        default: opcode = QXScriptByteCode::kIMod; break;
      }
      value.m_type = resultType;
      value.m_argument = context.Temporary(resultType);
      context.m_line = expression.m_position.m_line;
      context.Emit(opcode, {value.m_argument, left.m_argument, right.m_argument});
      return true;
    }
    default:
      break;
  }
  return Error(expression.m_position, "this expression is not compiled yet");
}

bool CodeGen::Convert(Value& value, const TypeName& to, SourcePosition position, FunctionContext& context) {
  if (SameType(value.m_type, to)) return true;
  if (IsType(value.m_type, "int") && IsType(to, "float")) {
    if (value.m_argument.GetKind() == Argument::kInteger) {
      value.m_argument = Argument::MakeFloat(float(value.m_argument.GetInteger()));
    } else {
      const Argument temporary = context.Temporary(to);
      context.m_line = position.m_line;
      context.Emit(QXScriptByteCode::kCast, {temporary, value.m_argument});
      value.m_argument = temporary;
    }
    value.m_type = to;
    return true;
  }
  return Error(position, Format("cannot convert %s to %s", TypeText(value.m_type).c_str(), TypeText(to).c_str()));
}

}  // namespace ostrel
