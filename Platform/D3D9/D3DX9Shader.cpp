/*
 * Compiles GLSL source that declares its constants at Direct3D registers into a text blob, and
 * parses such a blob back into its parts. D3DXCompileShader expands includes, resolves
 * conditionals, blanks technique blocks, takes out the register declarations and turns uses of the
 * float constants into reads of one register array for the stage. It then adds a prologue and a
 * main that calls the entry point, and packs the result behind a short header. The order matters,
 * because each step works on the text the step before it left. D3D9ReadProgramBlob relies on the
 * same magic line, header keys and register limits, so writer and reader have to change together.
 */
#include "Platform/D3D9/D3DX9Shader.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <regex>

namespace {

// Both limits are also written out as array sizes in the GLSL prologue (256 and 224) and are
// applied again when a blob is read; keep all three places equal.
constexpr UINT kVertexRegisters = 256;
constexpr UINT kPixelRegisters = 224;
// The source itself is depth 0, so a chain of 16 nested includes is accepted and a 17th refused.
// This also ends a file that includes itself.
constexpr int kIncludeDepth = 16;
// Compared without its terminating NUL, hence the sizeof - 1 in the reader. Changing the text
// makes the reader refuse blobs written with the old one.
const char kBlobMagic[] = "QXGL 1\n";

// The cast is needed because the character functions are undefined for negative values, which
// bytes above 127 have where char is signed.
bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

bool IsIdentifier(const std::string& text) {
  if (text.empty() || !IsIdentifierStart(text[0])) return false;
  for (char c : text)
    if (!IsIdentifierChar(c)) return false;
  return true;
}

std::string Trim(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// A text that ends in a line break yields one more, empty, line: "a\nb\n" gives "a", "b" and "".
// An empty text gives one empty line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

// The state of one compilation. m_macros holds the caller's macros before Preprocess starts and
// then follows the source's own defines; m_errors gathers the messages that the caller gets when a
// step fails.
struct Compiler {
  ID3DXInclude* m_include = nullptr;
  std::map<std::string, std::string> m_macros;
  std::string m_errors;

  void Error(const std::string& text) { m_errors += text + "\n"; }

  // Replaces "#include" lines by the files' texts.
  bool ExpandIncludes(const std::string& text, int depth, std::string* out) {
    // This runs before conditionals are resolved, so an #include in an inactive branch is opened
    // too and has to succeed.
    for (const std::string& line : SplitLines(text)) {
      const std::string trimmed = Trim(line);
      if (trimmed.rfind("#include", 0) != 0) {
        *out += line + "\n";
        continue;
      }
      // The opening character decides between a system and a local include; either closing
      // character ends the name. In #include "a.fxh" the quotes are at 9 and 15, so the name has
      // 15 - 9 - 1 = 5 characters.
      const size_t open = trimmed.find_first_of("\"<");
      const size_t close = open == std::string::npos ? open : trimmed.find_first_of("\">", open + 1);
      if (close == std::string::npos) {
        Error("bad #include line: " + trimmed);
        return false;
      }
      const std::string name = trimmed.substr(open + 1, close - open - 1);
      if (depth >= kIncludeDepth) {
        Error("includes nest too deeply at " + name);
        return false;
      }
      LPCVOID data = nullptr;
      UINT bytes = 0;
      if (m_include == nullptr ||
          FAILED(m_include->Open(trimmed[open] == '<' ? D3DXINC_SYSTEM : D3DXINC_LOCAL, name.c_str(), nullptr, &data,
                                 &bytes)) ||
          (data == nullptr && bytes != 0)) {
        Error("cannot open include file " + name);
        return false;
      }
      // Copied before Close, since the data belongs to the include handler and may be gone
      // afterwards.
      const std::string included(static_cast<const char*>(data), bytes);
      m_include->Close(data);
      if (!ExpandIncludes(included, depth + 1, out)) return false;
    }
    return true;
  }

  // --- Conditional expressions: defined, !, &&, ||, ==, !=, parentheses, numbers, macro names.
  struct Expression {
    // Held by reference, so an Expression must not outlive the compiler or the text it was given.
    // Precedence comes from the call chain: Or calls And, And calls Compare, and Compare calls
    // Primary, which returns to Or for parentheses.
    Compiler& compiler;
    const std::string& text;
    size_t position = 0;
    bool failed = false;

    void Skip() {
      while (position < text.size() && std::isspace(static_cast<unsigned char>(text[position]))) ++position;
    }
    // Moves on only when the token matches; otherwise just the white space has been skipped. It
    // compares plain characters without looking for a word's end, so it suits punctuation, while
    // names go through Word.
    bool Accept(const char* token) {
      Skip();
      const size_t length = std::strlen(token);
      if (text.compare(position, length, token) != 0) return false;
      position += length;
      return true;
    }
    std::string Word() {
      Skip();
      const size_t start = position;
      while (position < text.size() && IsIdentifierChar(text[position])) ++position;
      return text.substr(start, position - start);
    }
    long Primary() {
      // The operand is another Primary, so "!" binds tighter than a comparison: !A == B means (!A)
      // == B.
      if (Accept("!")) return !Primary();
      if (Accept("(")) {
        const long value = Or();
        if (!Accept(")")) failed = true;
        return value;
      }
      const std::string word = Word();
      if (word.empty()) {
        failed = true;
        return 0;
      }
      // Takes both defined(NAME) and defined NAME; a closing parenthesis is required only after an
      // opening one.
      if (word == "defined") {
        const bool parenthesis = Accept("(");
        const std::string name = Word();
        if (parenthesis && !Accept(")")) failed = true;
        return compiler.m_macros.count(name) != 0;
      }
      // Base 0 lets strtol read the prefix: 0x10 is 16 and 010 is 8.
      if (std::isdigit(static_cast<unsigned char>(word[0]))) return std::strtol(word.c_str(), nullptr, 0);
      const auto macro = compiler.m_macros.find(word);
      // An undefined name counts as 0, as in C. A macro's value is read directly as a number and
      // not expanded further: with A defined as B and B as 1, A gives 0.
      return macro == compiler.m_macros.end() ? 0 : std::strtol(macro->second.c_str(), nullptr, 0);
    }
    // Comparisons group from the left: 2 == 2 == 1 becomes 1 == 1, which is 1.
    long Compare() {
      long value = Primary();
      for (;;) {
        if (Accept("==")) value = value == Primary();
        else if (Accept("!=")) value = value != Primary();
        else return value;
      }
    }
    // The right operand is called first so that its text is consumed even when the left one
    // already settles the result. The other way round, short-circuiting would leave it unread and
    // Evaluate would report a bad expression. Or follows the same rule.
    long And() {
      long value = Compare();
      while (Accept("&&")) value = Compare() && value;
      return value;
    }
    long Or() {
      long value = And();
      while (Accept("||")) value = And() || value;
      return value;
    }
  };

  bool Evaluate(const std::string& text, bool* value) {
    Expression expression{*this, text};
    *value = expression.Or() != 0;
    expression.Skip();
    // The whole text must be used up, so "1 2" is refused, and so is a comment after the
    // expression. An empty expression fails in Primary.
    if (expression.failed || expression.position != text.size()) {
      Error("bad #if expression: " + text);
      return false;
    }
    return true;
  }

  // Resolves #if/#ifdef/#ifndef/#elif/#else/#endif; lines of inactive
  // branches become empty. #define and #undef of active lines are followed
  // and passed on to GLSL.
  bool Preprocess(const std::string& text, std::string* out) {
    struct Level {
      bool active;   // this branch's lines are kept
      bool taken;    // a branch of this level was taken
      bool outer;    // the enclosing level is active
    };
    std::vector<Level> levels;
    // Looking at the innermost level is enough, because its active flag already takes in the
    // levels around it.
    auto active = [&] { return levels.empty() || levels.back().active; };
    for (const std::string& line : SplitLines(text)) {
      const std::string trimmed = Trim(line);
      if (trimmed.empty() || trimmed[0] != '#') {
        *out += (active() ? line : std::string()) + "\n";
        continue;
      }
      std::string rest = Trim(trimmed.substr(1));
      size_t wordEnd = 0;
      while (wordEnd < rest.size() && IsIdentifierChar(rest[wordEnd])) ++wordEnd;
      const std::string directive = rest.substr(0, wordEnd);
      const std::string argument = Trim(rest.substr(wordEnd));
      // Stays false for conditional directives and for directives in inactive branches, which
      // leave an empty line behind so that the line count does not change.
      bool keep = false;
      if (directive == "ifdef" || directive == "ifndef" || directive == "if") {
        bool value = false;
        if (directive == "if") {
          // A condition inside an inactive region is not evaluated, so a malformed one there
          // raises no error and counts as false.
          if (active() && !Evaluate(argument, &value)) return false;
        } else {
          // One comparison serves both directives: for an undefined name, false == true makes
          // #ifdef false and false == false makes #ifndef true.
          value = (m_macros.count(argument) != 0) == (directive == "ifdef");
        }
        const bool outer = active();
        levels.push_back({outer && value, value, outer});
      } else if (directive == "elif" || directive == "else" || directive == "endif") {
        if (levels.empty()) {
          Error("#" + directive + " without #if");
          return false;
        }
        Level& level = levels.back();
        if (directive == "endif") {
          levels.pop_back();
        } else if (directive == "else") {
          // Marking the level as taken keeps any further branch before the #endif inactive.
          level.active = level.outer && !level.taken;
          level.taken = true;
        } else {
          bool value = false;
          // The expression is evaluated only if this branch could still be chosen; after a taken
          // #if its text is not even checked.
          if (level.outer && !level.taken && !Evaluate(argument, &value)) return false;
          level.active = level.outer && !level.taken && value;
          level.taken = level.taken || value;
        }
      } else if (!active()) {
      } else if (directive == "define") {
        // The recorded value serves #if only; the line itself is kept, and GLSL does the real
        // substitution. For #define F(x) x the name is F and the value "(x) x", which #if reads as
        // 0.
        size_t nameEnd = 0;
        while (nameEnd < argument.size() && IsIdentifierChar(argument[nameEnd])) ++nameEnd;
        m_macros[argument.substr(0, nameEnd)] = Trim(argument.substr(nameEnd));
        keep = true;
      } else if (directive == "undef") {
        m_macros.erase(argument);
        keep = true;
      } else if (directive == "version") {
        // GLSL wants #version ahead of all other directives, and this text ends up behind the
        // prologue.
        Error("the compiler writes the #version line itself");
        return false;
      } else {
        keep = true;
      }
      *out += (keep ? line : std::string()) + "\n";
    }
    if (!levels.empty()) {
      Error("#if without #endif");
      return false;
    }
    return true;
  }
};

// Blanks "technique" blocks (the word first on its line, up to its matching brace), keeping the line breaks.
void StripTechniques(std::string* text) {
  size_t lineStart = 0;
  while (lineStart < text->size()) {
    size_t word = lineStart;
    while (word < text->size() && ((*text)[word] == ' ' || (*text)[word] == '\t')) ++word;
    const bool technique = text->compare(word, 9, "technique") == 0 &&
                           (word + 9 >= text->size() || !IsIdentifierChar((*text)[word + 9]));
    if (!technique) {
      const size_t next = text->find('\n', lineStart);
      if (next == std::string::npos) return;
      lineStart = next + 1;
      continue;
    }
    size_t position = text->find('{', word);
    // Without an opening brace, everything from the word to the end of the text is blanked; the
    // same happens when the braces never balance.
    if (position == std::string::npos) position = text->size();
    int depth = 0;
    size_t end = position;
    for (; end < text->size(); ++end) {
      if ((*text)[end] == '{') ++depth;
      if ((*text)[end] == '}' && --depth == 0) {
        ++end;
        break;
      }
    }
    for (size_t i = word; i < end && i < text->size(); ++i)
      if ((*text)[i] != '\n') (*text)[i] = ' ';
    // Scanning resumes right behind the closing brace, so a second technique on the same line is
    // found too.
    lineStart = end;
  }
}

// One register declaration from the source. The declaration loop fills it, the identifier rewrite
// marks it used, and the prologue, the header tags and the constant table are made from it.
struct Constant {
  std::string name;
  std::string type;
  char file;  // 'c' or 's'
  UINT registerIndex;
  UINT registerCount;
  UINT arrayCount;  // 0: not an array
  bool used = false;
};

// Walks the identifiers of GLSL text outside comments; visit(position, length) may rewrite.
template <class Visit>
std::string RewriteIdentifiers(const std::string& text, Visit visit) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    // Comments are copied untouched, so names inside them neither count as uses nor get replaced.
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      const size_t end = text.find('\n', i);
      const size_t stop = end == std::string::npos ? text.size() : end;
      out.append(text, i, stop - i);
      i = stop;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const size_t end = text.find("*/", i + 2);
      const size_t stop = end == std::string::npos ? text.size() : end + 2;
      out.append(text, i, stop - i);
      i = stop;
    } else if (IsIdentifierStart(c) && (i == 0 || !IsIdentifierChar(text[i - 1]))) {
      // A letter that follows a digit does not start an identifier: the e in 1e5 is copied as a
      // plain character.
      size_t end = i;
      while (end < text.size() && IsIdentifierChar(text[end])) ++end;
      // Looks back over white space in the output for a dot, so that a field or swizzle with a
      // constant's name, as in v.Colour, is not taken for the constant.
      size_t before = out.size();
      while (before > 0 && std::isspace(static_cast<unsigned char>(out[before - 1]))) --before;
      const bool member = before > 0 && out[before - 1] == '.';
      // visit has to append the replacement itself and return where to go on in the input. That
      // may lie behind the identifier, but must not lie before its end, or text would be handled
      // twice.
      i = visit(text, i, end, member, &out);
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Gives a GLSL expression of the declared type: a vec3 at c7 reads [7].xyz. Each matrix register
// is one column, as the GLSL constructors take them, so a mat3 at c4 is built from the xyz of
// registers 4, 5 and 6. Types outside the list have been refused by the caller.
std::string RegisterExpression(const char* file, const Constant& constant) {
  const std::string base = std::string(file) + "[" + std::to_string(constant.registerIndex);
  if (constant.type == "float") return base + "].x";
  if (constant.type == "vec2") return base + "].xy";
  if (constant.type == "vec3") return base + "].xyz";
  if (constant.type == "vec4") return base + "]";
  std::string columns;
  const UINT count = constant.type == "mat4" ? 4 : 3;
  for (UINT k = 0; k < count; ++k) {
    columns += (k ? ", " : "") + std::string(file) + "[" + std::to_string(constant.registerIndex + k) + "]";
    if (count == 3) columns += ".xyz";
  }
  return (count == 4 ? "mat4(" : "mat3(") + columns + ")";
}

}  // namespace

ULONG ID3DXBuffer::Release() {
  const ULONG count = --m_references;
  // The object frees itself, so it must come from new and must not be touched after the last
  // Release.
  if (count == 0) delete this;
  return count;
}

ID3DXConstantTable::ID3DXConstantTable(std::vector<D3DXCONSTANT_DESC> constants, std::vector<std::string> names)
    : m_names(std::move(names)), m_constants(std::move(constants)) {
  // The pointers are set only after the move, when the strings are in their final place. A Name
  // handed out through GetConstantDesc is therefore valid only while this table lives.
  for (size_t i = 0; i < m_constants.size() && i < m_names.size(); ++i) m_constants[i].Name = m_names[i].c_str();
}

ULONG ID3DXConstantTable::Release() {
  const ULONG count = --m_references;
  if (count == 0) delete this;
  return count;
}

// A handle is the index plus one, which leaves 0 for "not found": the third constant has handle 3
// and lies at m_constants[2]. There are no nested constants, so a non-zero parent finds nothing.
D3DXHANDLE ID3DXConstantTable::GetConstantByName(D3DXHANDLE hConstant, LPCSTR pName) {
  if (hConstant != 0 || pName == nullptr) return 0;
  for (size_t i = 0; i < m_names.size(); ++i)
    if (m_names[i] == pName) return i + 1;
  return 0;
}

HRESULT ID3DXConstantTable::GetConstantDesc(D3DXHANDLE hConstant, D3DXCONSTANT_DESC* pConstantDesc, UINT* pCount) {
  if (hConstant == 0 || hConstant > m_constants.size() || pConstantDesc == nullptr) return D3DERR_INVALIDCALL;
  *pConstantDesc = m_constants[hConstant - 1];
  if (pCount != nullptr) *pCount = 1;
  return D3D_OK;
}

UINT ID3DXConstantTable::GetSamplerIndex(D3DXHANDLE hConstant) {
  // The largest UINT stands for "no sampler", since 0 is a valid index.
  if (hConstant == 0 || hConstant > m_constants.size() || m_constants[hConstant - 1].RegisterSet != D3DXRS_SAMPLER)
    return static_cast<UINT>(-1);
  return m_constants[hConstant - 1].RegisterIndex;
}

// The outputs are cleared first, so a failed call leaves them null, apart from the message buffer.
// Bad arguments or an unknown profile give D3DERR_INVALIDCALL without a message; errors in the
// macros or the source give D3DXERR_INVALIDDATA with one, if the caller asked for it. The flags
// are ignored.
HRESULT D3DXCompileShader(LPCSTR pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines, ID3DXInclude* pInclude,
                          LPCSTR pFunctionName, LPCSTR pProfile, DWORD, ID3DXBuffer** ppShader,
                          ID3DXBuffer** ppErrorMsgs, ID3DXConstantTable** ppConstantTable) {
  if (ppShader != nullptr) *ppShader = nullptr;
  if (ppErrorMsgs != nullptr) *ppErrorMsgs = nullptr;
  if (ppConstantTable != nullptr) *ppConstantTable = nullptr;
  if (pSrcData == nullptr || pFunctionName == nullptr || pProfile == nullptr || ppShader == nullptr)
    return D3DERR_INVALIDCALL;
  const bool vertex = std::strcmp(pProfile, "vs_3_0") == 0;
  if (!vertex && std::strcmp(pProfile, "ps_3_0") != 0) return D3DERR_INVALIDCALL;

  Compiler compiler;
  compiler.m_include = pInclude;
  auto fail = [&]() {
    if (ppErrorMsgs != nullptr) {
      const std::string& text = compiler.m_errors;
      std::vector<uint8_t> bytes(text.begin(), text.end());
      // The terminating NUL lets the caller read the buffer as a C string.
      bytes.push_back(0);
      *ppErrorMsgs = new ID3DXBuffer(std::move(bytes));
    }
    return D3DXERR_INVALIDDATA;
  };
  std::string macroLines;
  // The list ends at the first entry with a null Name.
  for (const D3DXMACRO* macro = pDefines; macro != nullptr && macro->Name != nullptr; ++macro) {
    const std::string value = macro->Definition != nullptr ? macro->Definition : "";
    // Each macro becomes one #define line, so a line break in its value would spill into the text
    // that follows.
    if (!IsIdentifier(macro->Name) || value.find('\n') != std::string::npos) {
      compiler.Error(std::string("bad macro ") + macro->Name);
      return fail();
    }
    // Stored twice on purpose: the map answers #if here, and macroLines hands the same definition
    // to GLSL.
    compiler.m_macros[macro->Name] = value;
    macroLines += std::string("#define ") + macro->Name + (value.empty() ? "" : " " + value) + "\n";
  }

  // The source's name line, includes, conditionals, techniques.
  const std::string source(pSrcData, SrcDataLen);
  std::string sourceName, techniqueName;
  {
    static const std::regex nameLine(R"(^//\s*fx\s+(\S+)(?:\s+technique\s+(\S+))?)");
    std::smatch match;
    // Kept in a named string because the match holds iterators into it. A first line "// fx
    // water.fx technique Main" gives the source water.fx and the technique Main; without a
    // technique part that name stays empty.
    const std::string first = source.substr(0, source.find('\n'));
    if (std::regex_search(first, match, nameLine)) {
      sourceName = match[1];
      techniqueName = match[2];
    }
  }
  std::string expanded, text;
  if (!compiler.ExpandIncludes(source, 0, &expanded) || !compiler.Preprocess(expanded, &text)) return fail();
  StripTechniques(&text);

  // Register declarations leave the text; their uses become register reads.
  static const std::regex declaration(
      R"(uniform\s+(\w+)\s+(\w+)\s*(?:\[\s*(\d+)\s*\])?\s*:\s*register\s*\(\s*([cs])(\d+)\s*\)\s*;)");
  std::vector<Constant> constants;
  std::string body;
  {
    auto begin = std::sregex_iterator(text.begin(), text.end(), declaration);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
      // Example: uniform vec4 Bones[48] : register(c16); gives type vec4, name Bones, arrayCount
      // 48 and registerIndex 16, and takes up c16 to c63. A uniform without a register clause does
      // not match and stays in the text as ordinary GLSL.
      const std::smatch& match = *it;
      Constant constant;
      constant.type = match[1];
      constant.name = match[2];
      constant.arrayCount = match[3].matched ? static_cast<UINT>(std::stoul(match[3])) : 0;
      constant.file = match[4].str()[0];
      constant.registerIndex = static_cast<UINT>(std::stoul(match[5]));
      const std::string& type = constant.type;
      if (constant.file == 's') {
        if ((type != "sampler2D" && type != "samplerCube" && type != "sampler3D") || constant.arrayCount != 0 ||
            constant.registerIndex >= 16) {
          compiler.Error("sampler " + constant.name + " must be a sampler2D, samplerCube or sampler3D at s0-s15");
          return fail();
        }
        constant.registerCount = 1;
      } else {
        const UINT size = type == "mat4" ? 4 : type == "mat3" ? 3 : 1;
        const bool known = type == "float" || type == "vec2" || type == "vec3" || type == "vec4" || size > 1;
        if (!known || (constant.arrayCount != 0 && type != "vec4")) {
          compiler.Error("constant " + constant.name + ": registers hold float, vec2-4, mat3, mat4 or vec4 arrays");
          return fail();
        }
        constant.registerCount = constant.arrayCount != 0 ? constant.arrayCount : size;
        const UINT limit = vertex ? kVertexRegisters : kPixelRegisters;
        // Added in 64 bits so that a huge index cannot wrap round the limit. In a vertex shader a
        // mat4 fits at c252 (252 + 4 = 256) but not at c253.
        if (uint64_t(constant.registerIndex) + constant.registerCount > limit) {
          compiler.Error("constant " + constant.name + " lies past the " + std::to_string(limit) +
                         " float registers");
          return fail();
        }
      }
      for (const Constant& other : constants)
        if (other.name == constant.name) {
          compiler.Error("constant " + constant.name + " is declared twice");
          return fail();
        }
      body.append(text, last, static_cast<size_t>(match.position(0)) - last);
      // The declaration turns into blanks with its line breaks kept, so later lines keep their
      // numbers.
      for (char c : match.str(0)) body += c == '\n' ? '\n' : ' ';
      last = static_cast<size_t>(match.position(0) + match.length(0));
      constants.push_back(constant);
    }
    body.append(text, last, std::string::npos);
  }

  // These names must match the uniform arrays declared in the prologue below.
  const char* file = vertex ? "d3d_VSConstants" : "d3d_PSConstants";
  bool entryFound = false;
  body = RewriteIdentifiers(body, [&](const std::string& in, size_t start, size_t end, bool member,
                                      std::string* out) -> size_t {
    const std::string word = in.substr(start, end - start);
    size_t after = end;
    while (after < in.size() && std::isspace(static_cast<unsigned char>(in[after]))) ++after;
    if (word == pFunctionName && after < in.size() && in[after] == '(') entryFound = true;
    if (!member) {
      for (Constant& constant : constants) {
        if (constant.name != word) continue;
        constant.used = true;
        // A sampler keeps its own name, under which the prologue declares it.
        if (constant.file == 's') break;
        // Bones[i] at c16 becomes d3d_VSConstants[16 + i]. Returning after + 1 skips the original
        // bracket; the index is then rewritten like other text, and its own closing bracket ends
        // the expression.
        if (constant.arrayCount != 0 && after < in.size() && in[after] == '[') {
          *out += std::string(file) + "[" + std::to_string(constant.registerIndex) + " + ";
          return after + 1;
        }
        *out += RegisterExpression(file, constant);
        return end;
      }
    }
    out->append(word);
    return end;
  });
  if (!entryFound) {
    compiler.Error(std::string("entry point ") + pFunctionName + " not found");
    return fail();
  }

  // The stage's GLSL: our prologue, the text, and main calling the entry point.
  std::string glsl = "#version 330 core\n" + macroLines;
  if (vertex) {
    // VARYING is out here and in for the pixel stage, so both stages can share one declaration of
    // the values passed between them.
    glsl += "#define VARYING out\nuniform vec4 d3d_VSConstants[256];\nuniform vec4 d3d_PixelOffset;\n"
            "uniform vec4 d3d_ClipPlane;\n";
  } else {
    // main rounds alpha to 0..255 before the test, so 0.5 becomes 128 and the reference in
    // d3d_AlphaTest.y has to be on that scale.
    glsl += "#define VARYING in\nuniform vec4 d3d_PSConstants[224];\nuniform vec4 d3d_AlphaTest;\n"
            "layout(location = 0) out vec4 d3d_Colour;\n";
  }
  std::vector<D3DXCONSTANT_DESC> descriptions;
  std::vector<std::string> names;
  std::string samplerTags, constantTags;
  for (const Constant& constant : constants) {
    if (constant.file == 's') {
      glsl += "uniform " + constant.type + " " + constant.name + ";\n";
      samplerTags += "sampler " + constant.name + " " + std::to_string(constant.registerIndex) + "\n";
    }
    // Samplers are declared and tagged even when unused, but only constants that the text uses
    // enter the constant table.
    if (!constant.used) continue;
    // The blob keeps the float constants' registers, as a Direct3D function keeps its constant table.
    if (constant.file != 's')
      constantTags += "constant " + constant.name + " " + std::to_string(constant.registerIndex) + " " +
                      std::to_string(constant.registerCount) + "\n";
    names.push_back(constant.name);
    // The name is left null here; the table's constructor fills it in, relying on names and
    // descriptions having the same order.
    descriptions.push_back({nullptr, constant.file == 's' ? D3DXRS_SAMPLER : D3DXRS_FLOAT4, constant.registerIndex,
                            constant.registerCount});
  }
  // Restarts the numbering, so messages about the GLSL count lines from the start of the expanded
  // source and not from the prologue.
  glsl += "#line 1\n" + body;
  // The clip distance is taken before the pixel offset is added. The offset is multiplied by w so
  // that it is still the same size after the division by w. Depth becomes 2z - w: with w = 1, 0
  // goes to -1 and 1 stays 1.
  if (vertex) {
    // Direct3D's clip space (y up to the top row, z 0..1, pixel centres on
    // integer coordinates) into GL's, rows kept top first in memory. User
    // clip plane 0 is a clip-space plane, as Direct3D takes it with shaders:
    // what lies on its negative side is cut (used only while it is enabled).
    glsl += std::string("\nvoid main() {\n  vec4 p = ") + pFunctionName +
            "();\n  gl_ClipDistance[0] = dot(p, d3d_ClipPlane);\n  p.xy += d3d_PixelOffset.xy * p.w;\n"
            "  gl_Position = vec4(p.x, -p.y, 2.0 * p.z - p.w, p.w);\n}\n";
  } else {
    // The alpha test as a discard: x is the compare function (1 never .. 8 always), y the reference.
    glsl += std::string("\nvoid main() {\n  vec4 c = ") + pFunctionName +
            "();\n  int f = int(d3d_AlphaTest.x);\n  float a = floor(clamp(c.a, 0.0, 1.0) * 255.0 + 0.5);\n"
            "  float r = d3d_AlphaTest.y;\n"
            "  bool pass = f == 8 || (f == 2 && a < r) || (f == 3 && a == r) || (f == 4 && a <= r) ||\n"
            "              (f == 5 && a > r) || (f == 6 && a != r) || (f == 7 && a >= r);\n"
            "  if (!pass) discard;\n  d3d_Colour = c;\n}\n";
  }

  std::string blob = kBlobMagic;
  // The profile has to come before the constant lines, because the reader picks the register limit
  // from it. The glsl line comes last, since everything after it is taken as shader text.
  blob += std::string("profile ") + pProfile + "\nentry " + pFunctionName + "\n";
  if (!sourceName.empty()) blob += "source " + sourceName + "\n";
  if (!techniqueName.empty()) blob += "technique " + techniqueName + "\n";
  blob += samplerTags + constantTags + "glsl\n" + glsl;
  // At least one NUL is added even when the size already fits: 12 bytes become 16, and so do 13.
  std::vector<uint8_t> bytes(blob.begin(), blob.end());
  // Ended by a NUL and padded to whole DWORDs, as Direct3D functions are.
  do bytes.push_back(0);
  while (bytes.size() % 4 != 0);
  *ppShader = new ID3DXBuffer(std::move(bytes));
  if (ppConstantTable != nullptr) *ppConstantTable = new ID3DXConstantTable(std::move(descriptions), std::move(names));
  return D3D_OK;
}

// Returns false for any malformed header. The blob is untouched if the magic or the NUL check
// fails, but may be partly filled after a later failure, so use it only when the result is true.
bool D3D9ReadProgramBlob(const void* bytes, size_t size, D3D9ProgramBlob* blob) {
  if (bytes == nullptr || size < sizeof(kBlobMagic) - 1 ||
      std::memcmp(bytes, kBlobMagic, sizeof(kBlobMagic) - 1) != 0)
    return false;
  std::string text(static_cast<const char*>(bytes), size);
  while (!text.empty() && text.back() == '\0') text.pop_back();
  // The padding is already off, so a NUL still present lies inside the text.
  if (text.find('\0') != std::string::npos) return false;
  size_t position = sizeof(kBlobMagic) - 1;
  *blob = D3D9ProgramBlob{};
  for (;;) {
    const size_t end = text.find('\n', position);
    // Reached when the header runs out before its glsl line.
    if (end == std::string::npos) return false;
    const std::string line = text.substr(position, end - position);
    position = end + 1;
    if (line == "glsl") break;
    const size_t space = line.find(' ');
    if (space == std::string::npos) return false;
    const std::string key = line.substr(0, space), value = line.substr(space + 1);
    if (key == "profile") blob->m_profile = value;
    else if (key == "entry") blob->m_entry = value;
    else if (key == "source") blob->m_source = value;
    else if (key == "technique") blob->m_technique = value;
    else if (key == "sampler") {
      const size_t split = value.find(' ');
      if (split == std::string::npos) return false;
      blob->m_samplers.emplace_back(value.substr(0, split), static_cast<UINT>(std::strtoul(value.c_str() + split + 1, nullptr, 10)));
    } else if (key == "constant") {
      // Name, first register, register count: both numbers plain decimals within the stage's register file.
      const UINT registers = blob->m_profile == "ps_3_0" ? kPixelRegisters : kVertexRegisters;
      D3D9ProgramBlob::Constant constant;
      // The buffer size belongs with the %255s below. rest catches anything behind the second
      // number: sscanf then returns 4 instead of the required 3.
      char name[256] = {}, rest = 0;
      unsigned long first = 0, count = 0;
      if (value.size() >= sizeof(name) ||
          std::sscanf(value.c_str(), "%255s %lu %lu %c", name, &first, &count, &rest) != 3 || count == 0 ||
          first >= registers || count > registers - first)
        return false;
      constant.m_name = name;
      constant.m_register = static_cast<UINT>(first);
      constant.m_count = static_cast<UINT>(count);
      blob->m_constants.push_back(constant);
    } else {
      // An unknown key makes the whole blob invalid, so a new header line needs a branch here as
      // well.
      return false;
    }
  }
  blob->m_glsl = text.substr(position);
  // Also refuses a blob that has no profile line at all.
  return blob->m_profile == "vs_3_0" || blob->m_profile == "ps_3_0";
}
