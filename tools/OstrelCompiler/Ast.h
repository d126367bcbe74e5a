#pragma once
// The plain syntax tree the parser builds for one source: the script header,
// its variables, properties, functions, events and states, and the
// statements and expressions of their bodies. Names keep the case they were
// written in; comparisons ignore case. Nodes own their children.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tools/OstrelCompiler/Diagnostics.h"

namespace ostrel {

// "Int", "Float", "Bool", "String" or a script name, with "[]" for an array.
struct TypeName {
  std::string m_name;
  bool m_isArray = false;
  SourcePosition m_position;
};

struct Literal {
  enum class Kind { None, Int, Float, Bool, String };
  Kind m_kind = Kind::None;
  int32_t m_int = 0;
  float m_float = 0.0f;
  bool m_bool = false;
  std::string m_string;
  SourcePosition m_position;
};

// A flag word after a declaration ("Hidden", "Conditional", ...), checked
// against the flags file.
struct FlagUse {
  std::string m_name;
  SourcePosition m_position;
};

struct Expression;
using ExpressionPointer = std::unique_ptr<Expression>;

struct Expression {
  enum class Kind {
    Literal,  // m_literal
    Name,     // m_name
    Self,
    Parent,  // only as the target of a call
    Call,    // m_children[0] the target or none (a plain F()), m_name, m_arguments
    Member,  // m_children[0].m_name (a property, or Length of an array)
    Index,   // m_children[0][m_children[1]]
    New,     // new m_type[m_arraySize]
    Cast,    // m_children[0] as m_type
    Unary,   // m_operator (Minus or Not) m_children[0]
    Binary,  // m_children[0] m_operator m_children[1]
  };
  enum class Operator {
    None, Minus, Not, Add, Subtract, Multiply, Divide, Modulo,
    Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, And, Or,
  };
  Kind m_kind = Kind::Literal;
  SourcePosition m_position;
  Literal m_literal;
  std::string m_name;
  Operator m_operator = Operator::None;
  TypeName m_type;
  int32_t m_arraySize = 0;
  std::vector<ExpressionPointer> m_children;
  std::vector<ExpressionPointer> m_arguments;
};

struct Statement;
using StatementPointer = std::unique_ptr<Statement>;
using Block = std::vector<StatementPointer>;

struct Statement {
  enum class Kind {
    Local,       // m_type m_name [= m_value]
    Assign,      // m_target m_operator m_value (None for "=", else Add ... Modulo)
    If,          // m_conditions[i] with m_blocks[i]; m_elseBlock
    While,       // m_conditions[0], m_blocks[0]
    Return,      // [m_value]
    Expression,  // m_value, a call
  };
  Kind m_kind = Kind::Expression;
  SourcePosition m_position;
  TypeName m_type;
  std::string m_name;
  Expression::Operator m_operator = Expression::Operator::None;
  ExpressionPointer m_target;
  ExpressionPointer m_value;
  std::vector<ExpressionPointer> m_conditions;
  std::vector<Block> m_blocks;
  Block m_elseBlock;
  bool m_hasElse = false;
};

struct Parameter {
  TypeName m_type;
  std::string m_name;
  bool m_hasDefault = false;
  Literal m_default;
  SourcePosition m_position;
};

struct Function {
  bool m_isEvent = false;
  bool m_hasReturnType = false;  // false: returns nothing
  TypeName m_returnType;
  std::string m_name;
  SourcePosition m_position;
  std::vector<Parameter> m_parameters;
  bool m_isGlobal = false;
  bool m_isNative = false;
  std::vector<FlagUse> m_flags;
  std::string m_documentation;
  Block m_body;
};

struct Variable {
  TypeName m_type;
  std::string m_name;
  SourcePosition m_position;
  bool m_hasInitialValue = false;
  Literal m_initialValue;
  std::vector<FlagUse> m_flags;
};

struct Property {
  TypeName m_type;
  std::string m_name;
  SourcePosition m_position;
  bool m_isAuto = false;      // Auto or AutoReadOnly
  bool m_isReadOnly = false;  // AutoReadOnly
  bool m_hasInitialValue = false;
  Literal m_initialValue;
  std::vector<FlagUse> m_flags;
  std::string m_documentation;
  // A full property: its Get and Set, either may be missing.
  std::unique_ptr<Function> m_get;
  std::unique_ptr<Function> m_set;
};

struct State {
  std::string m_name;  // "" the empty state
  SourcePosition m_position;
  bool m_isAuto = false;
  std::vector<Function> m_functions;  // functions and events
};

struct Script {
  Script() { m_states.emplace_back(); }
  Script(Script&&) = default;
  Script& operator=(Script&&) = default;

  std::string m_name;
  SourcePosition m_position;  // of the name
  std::string m_parent;       // "" without one
  SourcePosition m_parentPosition;
  std::vector<FlagUse> m_flags;
  std::string m_documentation;
  bool m_hasHeader = false;
  std::vector<Variable> m_variables;
  std::vector<Property> m_properties;
  std::vector<State> m_states;  // [0] the empty state
};

}  // namespace ostrel
