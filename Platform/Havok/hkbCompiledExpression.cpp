/*
 * Compiles a text expression over behaviour variables into postfix instructions and runs them on a
 * stack of floats. Compile resolves each name to a variable's index and type, so Evaluate needs
 * only the words that hold the values. The parser writes straight into the expression's program,
 * which a failed Compile empties again; until a Compile succeeds, Evaluate gives 0. ReadVariable
 * and WriteVariable convert between a 32-bit word and a float by the variable's type.
 */
#include "Platform/Havok/hkbCompiledExpression.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "Platform/Havok/hkbBehaviorGraph.h"

namespace {

// Nesting past this is refused rather than parsed by deep recursion.
constexpr int kMaxNesting = 64;

}  // namespace

// Recursive descent over the text, emitting postfix instructions.
class hkbExpressionParser {
 public:
  // Keeps references to all three arguments, so they must outlive the parser.
  hkbExpressionParser(const std::string& text, const hkbCompiledExpression::Resolver& resolve,
                      std::vector<hkbCompiledExpression::Instruction>& program)
      : m_text(text), m_resolve(resolve), m_program(program) {}

  // Parses one whole expression; anything left after it is an error. "1e3" fails at the e, because
  // a number takes digits and dots only. depth is written on success alone.
  bool Parse(std::string& error, size_t& depth) {
    Binary(0, 0);
    Skip();
    if (m_error.empty() && m_position < m_text.size()) Fail("unexpected '" + std::string(1, m_text[m_position]) + "'");
    if (!m_error.empty()) {
      error = m_error;
      return false;
    }
    depth = m_most;
    return true;
  }

 private:
  using Op = hkbCompiledExpression::Op;

  // Keeps the first error, since callers may fail again while they unwind. Characters count from
  // 1: "2 +" gives "value expected at character 4".
  void Fail(const std::string& reason) {
    if (m_error.empty()) m_error = reason + " at character " + std::to_string(m_position + 1);
  }
  // The cast matters: std::isspace is undefined for a negative char.
  void Skip() {
    while (m_position < m_text.size() && std::isspace(static_cast<unsigned char>(m_text[m_position]))) ++m_position;
  }
  // Moves past the token only on a match, but past leading white space either way. At the end of
  // the text compare sees an empty run, which equals no token.
  bool Accept(const char* token) {
    Skip();
    const size_t length = std::strlen(token);
    if (m_text.compare(m_position, length, token) != 0) return false;
    // "<" is not the start of "<=", "!" not of "!=".
    if (length == 1 && m_position + 1 < m_text.size() && m_text[m_position + 1] == '=' &&
        std::strchr("<>!=", token[0]) != nullptr)
      return false;
    m_position += length;
    return true;
  }
  // The run of characters from the position on that belong, taken.
  template <class Belongs>
  std::string Take(Belongs belongs) {
    const size_t start = m_position;
    while (m_position < m_text.size() && belongs(static_cast<unsigned char>(m_text[m_position]))) ++m_position;
    return m_text.substr(start, m_position - start);
  }
  void Emit(Op op) {
    hkbCompiledExpression::Instruction instruction;
    instruction.m_op = op;
    Push(instruction);
  }
  // Tracks how deep the stack will get when the program runs. "a + b * 2" pushes three operands,
  // so m_most is 3, then the multiply and the add bring m_stack down to 1.
  void Push(const hkbCompiledExpression::Instruction& instruction) {
    m_program.push_back(instruction);
    // Operands push one value, unary operators keep the count, binary ones pop one.
    if (instruction.m_op == hkbCompiledExpression::OP_CONSTANT || instruction.m_op == hkbCompiledExpression::OP_VARIABLE)
      m_most = std::max(m_most, ++m_stack);
    else if (instruction.m_op != hkbCompiledExpression::OP_NEGATE && instruction.m_op != hkbCompiledExpression::OP_NOT)
      --m_stack;
  }

  // The binary operators by level, loosest first; each level's operands are
  // the next level's.
  struct Level {
    // Unused entries are null and end the list; a level with four tokens has no null, so the
    // search also stops at 4.
    const char* m_tokens[4];
    Op m_ops[4];
  };
  static constexpr Level kLevels[] = {
      {{"||"}, {hkbCompiledExpression::OP_OR}},
      {{"&&"}, {hkbCompiledExpression::OP_AND}},
      {{"==", "!="}, {hkbCompiledExpression::OP_EQUAL, hkbCompiledExpression::OP_NOT_EQUAL}},
      {{"<=", ">=", "<", ">"},
       {hkbCompiledExpression::OP_LESS_EQUAL, hkbCompiledExpression::OP_GREATER_EQUAL, hkbCompiledExpression::OP_LESS,
        hkbCompiledExpression::OP_GREATER}},
      {{"+", "-"}, {hkbCompiledExpression::OP_ADD, hkbCompiledExpression::OP_SUBTRACT}},
      {{"*", "/"}, {hkbCompiledExpression::OP_MULTIPLY, hkbCompiledExpression::OP_DIVIDE}},
  };

  // Parses one level as a loop, which groups from the left: "8 - 3 - 2" emits 8 3 - 2 - and gives
  // 3. Comparisons chain the same way, so "3 > 2 > 1" becomes 1 > 1 and gives 0.
  void Binary(size_t level, int nesting) {
    if (level == std::size(kLevels)) return Unary(nesting);
    Binary(level + 1, nesting);
    while (m_error.empty()) {
      const Level& operators = kLevels[level];
      size_t found = 0;
      while (found < 4 && operators.m_tokens[found] != nullptr && !Accept(operators.m_tokens[found])) ++found;
      if (found == 4 || operators.m_tokens[found] == nullptr) return;
      Binary(level + 1, nesting);
      // Emitted even if the right operand failed; Compile then discards the program.
      Emit(operators.m_ops[found]);
    }
  }
  // Signs bind tighter than any binary operator, so "!a == b" compares !a with b. Signs and
  // parentheses both add to nesting, so a long run of "-" is limited too.
  void Unary(int nesting) {
    if (nesting > kMaxNesting) return Fail("expression nested too deeply");
    if (Accept("-")) {
      Unary(nesting + 1);
      return Emit(hkbCompiledExpression::OP_NEGATE);
    }
    if (Accept("!")) {
      Unary(nesting + 1);
      return Emit(hkbCompiledExpression::OP_NOT);
    }
    Primary(nesting);
  }
  void Primary(int nesting) {
    Skip();
    if (m_position >= m_text.size()) return Fail("value expected");
    const char c = m_text[m_position];
    if (c == '(') {
      ++m_position;
      // Starts again at the loosest level. Parentheses emit nothing themselves, as the order of
      // the instructions carries the grouping.
      Binary(0, nesting + 1);
      if (m_error.empty() && !Accept(")")) Fail("')' expected");
      return;
    }
    hkbCompiledExpression::Instruction instruction;
    if (std::isdigit(static_cast<unsigned char>(c)) || c == '.') {
      const size_t start = m_position;
      const std::string number = Take([](unsigned char d) { return std::isdigit(d) || d == '.'; });
      char* end = nullptr;
      instruction.m_constant = std::strtof(number.c_str(), &end);
      // strtof stops at a second dot, so "1.2.3" leaves a rest and is refused.
      if (end == nullptr || *end != '\0' || number == ".") {
        // Moves back so that the error names the start of the number, not its end.
        m_position = start;
        return Fail("bad number '" + number + "'");
      }
      instruction.m_op = hkbCompiledExpression::OP_CONSTANT;
      return Push(instruction);
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
      const size_t start = m_position;
      const std::string name = Take([](unsigned char d) { return std::isalnum(d) || d == '_'; });
      // Tested before the resolver, so a variable named "true" or "false" in any case can't be
      // reached.
      if (strcasecmp(name.c_str(), "true") == 0 || strcasecmp(name.c_str(), "false") == 0) {
        instruction.m_op = hkbCompiledExpression::OP_CONSTANT;
        instruction.m_constant = strcasecmp(name.c_str(), "true") == 0 ? 1.0f : 0.0f;
        return Push(instruction);
      }
      instruction.m_op = hkbCompiledExpression::OP_VARIABLE;
      if (!m_resolve || !m_resolve(name, instruction.m_variable)) {
        m_position = start;
        // A resolver that found the name leaves its index set.
        return Fail(instruction.m_variable.m_index >= 0 ? "variable '" + name + "' holds no number"
                                                         : "unknown variable '" + name + "'");
      }
      return Push(instruction);
    }
    Fail("unexpected '" + std::string(1, c) + "'");
  }

  const std::string& m_text;
  const hkbCompiledExpression::Resolver& m_resolve;
  std::vector<hkbCompiledExpression::Instruction>& m_program;
  size_t m_position = 0;
  size_t m_stack = 0;
  size_t m_most = 0;
  std::string m_error;
};

// Empties the old program first, so a failed compile doesn't keep the earlier expression. error is
// written only on failure.
bool hkbCompiledExpression::Compile(const std::string& text, const Resolver& resolve, std::string& error) {
  m_program.clear();
  m_depth = 0;
  m_compiled = false;
  hkbExpressionParser parser(text, resolve, m_program);
  if (!parser.Parse(error, m_depth)) {
    m_program.clear();
    return false;
  }
  m_compiled = true;
  return true;
}

// Describes a graph's variable by its local index. Without string data, or with an index outside
// the names, the result is a default Variable.
hkbCompiledExpression::Variable hkbCompiledExpression::GraphVariable(const hkbBehaviorGraph& graph, int32_t localIndex) {
  Variable variable;
  const hkbBehaviorGraphStringData* strings = graph.GetStringData();
  if (strings == nullptr || localIndex < 0 || size_t(localIndex) >= strings->m_variableNames.size()) return variable;
  const hkbSymbolIdMap* map = graph.GetVariableIdMap();
  // Only the stored index is translated by the map; names and types are still looked up by the
  // local one.
  variable.m_index = map != nullptr ? map->GetGlobal(localIndex) : localIndex;
  const std::vector<int8_t>* types = graph.m_data != nullptr ? &graph.m_data->m_variableTypes : nullptr;
  if (types != nullptr && size_t(localIndex) < types->size()) variable.m_type = (*types)[size_t(localIndex)];
  return variable;
}

bool hkbCompiledExpression::Compile(const std::string& text, const hkbBehaviorGraph& graph, std::string& error) {
  const Resolver resolve = [&graph](const std::string& name, Variable& out) {
    const hkbBehaviorGraphStringData* strings = graph.GetStringData();
    if (strings == nullptr) return false;
    // The first name that matches without case decides, even if its type is refused and a later
    // duplicate would do.
    for (size_t i = 0; i < strings->m_variableNames.size(); ++i) {
      if (strcasecmp(strings->m_variableNames[i].c_str(), name.c_str()) != 0) continue;
      out = GraphVariable(graph, int32_t(i));
      return out.m_index >= 0 && out.m_type >= TYPE_BOOL && out.m_type <= TYPE_REAL;
    }
    return false;
  };
  return Compile(text, resolve, error);
}

float hkbCompiledExpression::ReadVariable(const Variable& variable, const std::vector<int32_t>& words) {
  // An index outside the words reads as 0, so a program can run on a shorter list than it was
  // compiled for.
  if (variable.m_index < 0 || size_t(variable.m_index) >= words.size()) return 0;
  const int32_t word = words[size_t(variable.m_index)];
  switch (variable.m_type) {
    case TYPE_BOOL:
      return word != 0 ? 1.0f : 0.0f;
    case TYPE_REAL: {
      float value = 0;
      // A real is stored as its bits: the word 1065353216 reads as 1.0, not as that number.
      std::memcpy(&value, &word, sizeof(value));
      return value;
    }
    default:
      // A float holds whole numbers exactly up to 16777216; larger ones may be rounded.
      return float(word);
  }
}

void hkbCompiledExpression::WriteVariable(const Variable& variable, float value, std::vector<int32_t>& words) {
  if (variable.m_index < 0 || size_t(variable.m_index) >= words.size()) return;
  int32_t& word = words[size_t(variable.m_index)];
  // The range of each integer kind; NaN stores 0.
  auto integer = [value](double low, double high) {
    if (std::isnan(value)) return int32_t(0);
    // Clamps before the cast, which would be undefined out of range, and in double because a float
    // can't hold 2147483647. The cast drops the fraction: 2.9 stores 2 and -2.9 stores -2, while
    // 300 stores 127 in an int8.
    return int32_t(std::clamp(double(value), low, high));
  };
  switch (variable.m_type) {
    case TYPE_BOOL:
      // NaN differs from 0, so it stores 1 here, unlike in the integer kinds.
      word = value != 0.0f ? 1 : 0;
      break;
    case TYPE_INT8:
      word = integer(-128.0, 127.0);
      break;
    case TYPE_INT16:
      word = integer(-32768.0, 32767.0);
      break;
    case TYPE_REAL:
      std::memcpy(&word, &value, sizeof(word));
      break;
    default:
      word = integer(-2147483648.0, 2147483647.0);
      break;
  }
}

// Runs the program on a stack of its own and changes no member. The parser's output never finds
// the stack short, so the back and pop calls need no check.
float hkbCompiledExpression::Evaluate(const std::vector<int32_t>& words) const {
  if (!m_compiled || m_program.empty()) return 0;
  std::vector<float> stack;
  // m_depth is the deepest the stack gets, so the pushes below don't reallocate.
  stack.reserve(m_depth);
  for (const Instruction& instruction : m_program) {
    if (instruction.m_op == OP_CONSTANT) {
      stack.push_back(instruction.m_constant);
      continue;
    }
    if (instruction.m_op == OP_VARIABLE) {
      stack.push_back(ReadVariable(instruction.m_variable, words));
      continue;
    }
    if (instruction.m_op == OP_NEGATE || instruction.m_op == OP_NOT) {
      float& top = stack.back();
      top = instruction.m_op == OP_NEGATE ? -top : (top == 0.0f ? 1.0f : 0.0f);
      continue;
    }
    // The right operand was pushed last and comes off first: for "8 - 3", b is 3 and a is 8. The
    // result replaces a in place.
    const float b = stack.back();
    stack.pop_back();
    float& a = stack.back();
    switch (instruction.m_op) {
      case OP_MULTIPLY: a = a * b; break;
      // A division by zero gives 0 rather than an infinity stored into a variable.
      case OP_DIVIDE: a = b != 0.0f ? a / b : 0.0f; break;
      case OP_ADD: a = a + b; break;
      case OP_SUBTRACT: a = a - b; break;
      case OP_LESS: a = a < b ? 1.0f : 0.0f; break;
      case OP_LESS_EQUAL: a = a <= b ? 1.0f : 0.0f; break;
      case OP_GREATER: a = a > b ? 1.0f : 0.0f; break;
      case OP_GREATER_EQUAL: a = a >= b ? 1.0f : 0.0f; break;
      // Compares exactly, so reals that differ by rounding are unequal.
      case OP_EQUAL: a = a == b ? 1.0f : 0.0f; break;
      case OP_NOT_EQUAL: a = a != b ? 1.0f : 0.0f; break;
      // Both sides have already been worked out, as there is no short circuit; in "x != 0 && 6 /
      // x" the division runs for x = 0 too and gives 0.
      case OP_AND: a = (a != 0.0f && b != 0.0f) ? 1.0f : 0.0f; break;
      case OP_OR: a = (a != 0.0f || b != 0.0f) ? 1.0f : 0.0f; break;
      default: break;
    }
  }
  return stack.empty() ? 0.0f : stack.back();
}
