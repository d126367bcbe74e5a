#pragma once
// hkbCompiledExpression: our small compiler and evaluator of the behaviour
// kit's expressions over a character's graph variables. An expression is
// numbers (12, 0.5), true and false, variable names, parentheses, unary -
// and !, and the binary operators * /, + -, < <= > >=, == !=, && and ||
// (C precedence, left to right). Compiling resolves each variable name once
// to its project-wide index and type; evaluating reads the character's word
// values and computes in reals (a comparison or logic gives 1 or 0).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class hkbBehaviorGraph;

class hkbCompiledExpression {
 public:
  // The kinds of word a variable holds (the file's variable types).
  enum VariableType : int8_t { TYPE_BOOL = 0, TYPE_INT8 = 1, TYPE_INT16 = 2, TYPE_INT32 = 3, TYPE_REAL = 4 };
  struct Variable {
    int32_t m_index = -1;  // into the character's word values
    int8_t m_type = TYPE_INT32;
  };
  // Finds a variable by name; false for an unknown name (out's index left
  // -1) or one that holds no number (its index set).
  using Resolver = std::function<bool(const std::string& name, Variable& out)>;

  // Compiles text; false with the reason in error (the expression then stays
  // uncompiled).
  bool Compile(const std::string& text, const Resolver& resolve, std::string& error);
  // Compiles against a graph's own variable names (compared without case),
  // mapped to project indices through the graph's variable map.
  bool Compile(const std::string& text, const hkbBehaviorGraph& graph, std::string& error);
  bool IsCompiled() const { return m_compiled; }

  // The value over the words (a variable past them reads 0); 0 uncompiled.
  float Evaluate(const std::vector<int32_t>& words) const;

  // A variable's value as a real, and a real stored into it by its type
  // (integers truncated and clamped to their range; a bool is value != 0).
  static float ReadVariable(const Variable& variable, const std::vector<int32_t>& words);
  static void WriteVariable(const Variable& variable, float value, std::vector<int32_t>& words);
  // The variable of a graph's local index, index -1 outside the graph's list.
  static Variable GraphVariable(const hkbBehaviorGraph& graph, int32_t localIndex);

 private:
  enum Op : uint8_t {
    OP_CONSTANT, OP_VARIABLE, OP_NEGATE, OP_NOT,
    OP_MULTIPLY, OP_DIVIDE, OP_ADD, OP_SUBTRACT,
    OP_LESS, OP_LESS_EQUAL, OP_GREATER, OP_GREATER_EQUAL, OP_EQUAL, OP_NOT_EQUAL,
    OP_AND, OP_OR,
  };
  struct Instruction {
    Op m_op = OP_CONSTANT;
    float m_constant = 0;
    Variable m_variable;
  };
  friend class hkbExpressionParser;

  // Postfix order; evaluation keeps a stack of at most m_depth values.
  std::vector<Instruction> m_program;
  size_t m_depth = 0;
  bool m_compiled = false;
};
