// Our Ostrel compiler's front end and program run: tokens with their lines
// and columns; every text the editor writes (new-script headers, property
// declarations, fragment files of the five kinds) read without an error; the
// error lines word for word with exit 1 and the old compiled file untouched;
// hostile sources; the command line and its exit codes; parents, flags and
// names checked through the import folders.

#include "tools/OstrelCompiler/Compiler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/OstrelCompiler/Declarations.h"
#include "tools/OstrelCompiler/FlagsFile.h"
#include "tools/OstrelCompiler/Lexer.h"
#include "tools/OstrelCompiler/Parser.h"

namespace {

namespace fs = std::filesystem;
using ostrel::Compiler;
using ostrel::Diagnostics;
using ostrel::Format;
using ostrel::TokenKind;

void WriteText(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string ReadText(const fs::path& path) {
  std::string text;
  return ostrel::ReadWholeFile(path.string(), text) ? text : std::string("<missing>");
}

// The declarations the editor's texts refer to.
constexpr const char* kBaseScripts[][2] = {
    {"Form", "Scriptname Form Hidden\n"},
    {"ObjectReference", "Scriptname ObjectReference extends Form Hidden\n"},
    {"角色", "Scriptname 角色 extends ObjectReference Hidden\n"},
    {"Actor", "Scriptname Actor extends 角色 Hidden\n"},
    {"Quest", "Scriptname Quest extends Form Hidden\n"},
    {"Package", "Scriptname Package extends Form Hidden\n"},
    {"Perk", "Scriptname Perk extends Form Hidden\n"},
    {"TopicInfo", "Scriptname TopicInfo extends Form Hidden\n"},
    {"Scene", "Scriptname Scene extends Form Hidden\n"},
    {"Alias", "Scriptname Alias Hidden\n"},
    {"ReferenceAlias", "Scriptname ReferenceAlias extends Alias Hidden\n"},
    {"LocationAlias", "Scriptname LocationAlias extends Alias Hidden\n"},
    {"Debug", "Scriptname Debug Hidden\nFunction Trace(String asText) Global Native\n"},
};

class OstrelCompilerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = fs::temp_directory_path() /
             ("ostrel-" + std::string(info->name()) + "-" +
              std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
    fs::create_directories(m_root / "src");
    fs::create_directories(m_root / "out");
    WriteText(m_root / "src" / "QRNV_Ostrel_Flags.flg", "; user flags\nHidden 0\nConditional 1\n");
    for (const auto& [name, text] : kBaseScripts) WriteText(m_root / "src" / (std::string(name) + ".osc"), text);
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(m_root, error);
  }

  std::string Source() const { return (m_root / "src").string() + "/"; }
  std::string Out() const { return (m_root / "out").string() + "/"; }

  // Compiles name from the source folder; output receives what the program prints.
  int Compile(const std::string& name, std::string& output) {
    return Compiler::Run({name, "-f=QRNV_Ostrel_Flags.flg", "-i=" + Source(), "-o=" + Out()}, "", output);
  }
  int CompileText(const std::string& name, const std::string& text, std::string& output) {
    WriteText(m_root / "src" / (name + ".osc"), text);
    return Compile(name, output);
  }
  // The front end alone (parse, declarations, flags): the error lines.
  std::string Check(const std::string& name, const std::string& text) {
    Diagnostics diagnostics;
    ostrel::FlagsFile flags;
    flags.Parse("Hidden 0\nConditional 1\n", "flags", diagnostics);
    ostrel::Declarations declarations({Source()}, diagnostics);
    const ostrel::Script script = ostrel::ParseSource(text, name + ".osc", diagnostics);
    declarations.Check(script, name, name + ".osc", flags);
    return diagnostics.Text();
  }

  fs::path m_root;
};

TEST_F(OstrelCompilerTest, LexerGivesEachTokenItsKindValueLineAndColumn) {
  Diagnostics diagnostics;
  const std::string source =
      "SCRIPTNAME a\tExtends b ; note\r\n{two\r\nlines}\n"
      "x += 0x1F * 12 - 1.5e1 \"a\\n\\t\\\"\\\\\" <= != && || 角色\n";
  const std::vector<ostrel::Token> tokens = ostrel::Lexer(source, "s.osc", diagnostics).Tokenize();
  struct Expected {
    TokenKind m_kind;
    uint32_t m_line;
    uint32_t m_column;
    const char* m_text;
  };
  const Expected expected[] = {
      {TokenKind::Word, 1, 1, "SCRIPTNAME"}, {TokenKind::Word, 1, 12, "a"},
      {TokenKind::Word, 1, 14, "Extends"},   {TokenKind::Word, 1, 22, "b"},
      {TokenKind::LineEnd, 1, 23, ""},       {TokenKind::Documentation, 2, 1, "two\nlines"},
      {TokenKind::LineEnd, 3, 7, ""},        {TokenKind::Word, 4, 1, "x"},
      {TokenKind::AddAssign, 4, 3, ""},      {TokenKind::Integer, 4, 6, "0x1F"},
      {TokenKind::Star, 4, 11, ""},          {TokenKind::Integer, 4, 13, "12"},
      {TokenKind::Minus, 4, 16, ""},         {TokenKind::Float, 4, 18, "1.5e1"},
      {TokenKind::String, 4, 24, "a\n\t\"\\"}, {TokenKind::LessEqual, 4, 36, ""},
      {TokenKind::NotEqual, 4, 39, ""},      {TokenKind::And, 4, 42, ""},
      {TokenKind::Or, 4, 45, ""},            {TokenKind::Word, 4, 48, "角色"},
      {TokenKind::LineEnd, 4, 54, ""},       {TokenKind::EndOfFile, 5, 1, ""},
  };
  EXPECT_EQ(diagnostics.Text(), "");
  ASSERT_EQ(tokens.size(), std::size(expected));
  for (size_t i = 0; i < tokens.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tokens[i].m_kind, expected[i].m_kind);
    EXPECT_EQ(tokens[i].m_position.m_line, expected[i].m_line);
    EXPECT_EQ(tokens[i].m_position.m_column, expected[i].m_column);
    EXPECT_EQ(tokens[i].m_text, expected[i].m_text);
  }
  EXPECT_EQ(tokens[0].m_keyword, ostrel::Keyword::Scriptname);
  EXPECT_EQ(tokens[2].m_keyword, ostrel::Keyword::Extends);
  EXPECT_EQ(tokens[9].m_integer, 31);
  EXPECT_FLOAT_EQ(tokens[13].m_float, 15.0f);
}

TEST_F(OstrelCompilerTest, EveryNewScriptHeaderTheEditorWritesIsRead) {
  // The header format of the new-script dialog: name, parent part, hidden, conditional, documentation.
  struct Case {
    const char* m_parent;
    bool m_hidden;
    bool m_conditional;
    const char* m_documentation;
  };
  const Case cases[] = {{"", false, false, ""},
                        {"ObjectReference", false, false, ""},
                        {"Actor", true, true, "abc"},
                        {"", true, false, "two\r\nlines"},
                        {"Quest", false, true, ""}};
  for (const Case& c : cases) {
    const std::string parent = *c.m_parent != '\0' ? Format("extends %s", c.m_parent) : "";
    const std::string documentation = *c.m_documentation != '\0' ? Format("{%s}\r\n", c.m_documentation) : "";
    const std::string header = Format("Scriptname %s %s %s %s\r\n%s", "MyScript", parent.c_str(),
                                      c.m_hidden ? "Hidden" : "", c.m_conditional ? "Conditional" : "",
                                      documentation.c_str());
    SCOPED_TRACE(header);
    EXPECT_EQ(Check("MyScript", header), "");
    std::string output;
    EXPECT_EQ(CompileText("MyScript", header, output), Compiler::kCompiled);
    EXPECT_EQ(output, "");
    EXPECT_TRUE(fs::exists(m_root / "out" / "MyScript.oex"));
  }
}

TEST_F(OstrelCompilerTest, EveryPropertyDeclarationTheEditorAppendsIsRead) {
  struct Case {
    const char* m_type;
    const char* m_value;
  };
  // The offered types: the script types, then "int", "float", "bool", "string" and "角色".
  const Case cases[] = {{"int", "5"},     {"float", "-1.5"},     {"bool", "true"}, {"string", "\"x y\""},
                        {"角色", ""},     {"Quest", "None"},     {"Form", ""},     {"ReferenceAlias", ""},
                        {"int[]", ""},    {"角色[]", ""},        {"int", "0x10"},  {"float", "2"}};
  int index = 0;
  for (const Case& c : cases) {
    for (int flags = 0; flags < 4; ++flags) {
      for (const char* documentation : {"", "a doc"}) {
        std::string text = "Scriptname MyScript Conditional\r\n";
        const std::string value = *c.m_value != '\0' ? Format("= %s", c.m_value) : "";
        const std::string doc = *documentation != '\0' ? Format("{%s}\r\n", documentation) : "";
        text += Format("\r\n%s Property %s %s Auto %s %s\r\n%s", c.m_type, Format("NewProperty%d", index++).c_str(),
                       value.c_str(), (flags & 1) ? "Hidden" : "", (flags & 2) ? "Conditional" : "", doc.c_str());
        SCOPED_TRACE(text);
        // "float = 2" is an Int for a Float: the compile says so, the reading does not.
        EXPECT_EQ(Check("MyScript", text), "");
      }
    }
  }
}

TEST_F(OstrelCompilerTest, FragmentFilesOfTheFiveKindsAreRead) {
  struct Kind {
    const char* m_parent;
    const char* m_signature;
    const char* m_autocast;
  };
  const Kind kinds[] = {
      {"TopicInfo", "Function %s(ObjectReference akSpeakerRef)\r\nActor akSpeaker = akSpeakerRef as Actor",
       "TopicInfo __temp = self as TopicInfo\r\n%s kmyTopicInfo = __temp as %s"},
      {"Package", "Function %s(Actor akActor)", "Package __temp = self as Package\r\n%s kmyPackage = __temp as %s"},
      {"Quest", "Function %s()", "Quest __temp = self as Quest\r\n%s kmyQuest = __temp as %s"},
      {"Scene", "Function %s(ReferenceAlias akAlias)", "Scene __temp = self as Scene\r\n%s kmyScene = __temp as %s"},
      {"Perk", "Function %s(ObjectReference akTargetRef, Actor akActor)",
       "Perk __temp = self as Perk\r\n%s kmyPerk = __temp as %s"},
  };
  for (const Kind& kind : kinds) {
    const std::string name = std::string("Frag_") + kind.m_parent;
    std::string text = "; the user's text before\r\n\r\n";
    text += ";BEGIN FRAGMENT CODE - Do not edit anything between this and the end comment\r\n";
    text += ";NEXT FRAGMENT INDEX 3\r\n";
    text += Format("Scriptname %s Extends %s Hidden\r\n\r\n", name.c_str(), kind.m_parent);
    text += ";BEGIN ALIAS PROPERTY Boss\r\n;ALIAS PROPERTY TYPE ReferenceAlias\r\n"
            "ReferenceAlias Property Alias_Boss Auto\r\n;END ALIAS PROPERTY\r\n\r\n";
    text += ";BEGIN ALIAS PROPERTY Town\r\n;ALIAS PROPERTY TYPE LocationAlias\r\n"
            "LocationAlias Property Alias_Town Auto\r\n;END ALIAS PROPERTY\r\n\r\n";
    for (const char* function : {"Fragment_0", "Fragment_2"}) {
      const std::string autocast = Format(kind.m_autocast, kind.m_parent, kind.m_parent);
      text += Format(";BEGIN FRAGMENT %s\r\n%s\r\n", function, Format(kind.m_signature, function).c_str());
      text += Format(";BEGIN AUTOCAST TYPE %s\r\n%s\r\n;END AUTOCAST\r\n", kind.m_parent, autocast.c_str());
      text += ";BEGIN CODE\r\nDebug.Trace(\"begin\")\r\n;END CODE\r\nEndFunction\r\n;END FRAGMENT\r\n\r\n";
    }
    text += ";END FRAGMENT CODE - Do not edit anything between this and the begin comment\r\n";
    text += "Int after = 1\r\nFunction AfterText()\r\nEndFunction\r\n";
    SCOPED_TRACE(text);
    EXPECT_EQ(Check(name, text), "");
  }
}

TEST_F(OstrelCompilerTest, EachErrorIsOneLineWithItsPlaceAndTheOldFileStays) {
  WriteText(m_root / "src" / "Other.osc", "Scriptname Other\nInt Function Two(Int a, Int b) Global\nReturn a\nEndFunction\n");
  const std::string long4096(4096, 'x');
  std::string args512;
  for (int i = 0; i < 512; ++i) args512 += i == 0 ? "1" : ",1";
  struct Case {
    std::string m_source;
    const char* m_line;  // after the source path
  };
  const Case cases[] = {
      {"Scriptname A\nFunction F()\n  Debug.Trace(\"begin\"\nEndFunction\n", "(3,22): error: ')' expected"},
      {"Scriptname A\nInt x = 1 Hidden Bogus\n", "(2,18): error: unknown flag 'Bogus'"},
      {"Scriptname A\nNoSuchType x\n", "(2,1): error: unknown type 'NoSuchType'"},
      {"Scriptname B\n", "(1,12): error: script name 'B' does not match the file name 'A'"},
      {"Scriptname A extends Missing\n", "(1,22): error: cannot find the parent script 'Missing'"},
      {"Scriptname A\nFunction F()\n  Int x = y\nEndFunction\n", "(3,11): error: 'y' is not defined"},
      {"Scriptname A\nFunction F()\n  Int x = \"s\"\nEndFunction\n", "(3,11): error: cannot convert String to Int"},
      {"Scriptname A\nFunction F()\n  Int[] a = new Int[129]\nEndFunction\n",
       "(3,21): error: array size must be an integer literal from 1 to 128"},
      {"Scriptname A\nFunction F()\n  Int[] a = new Int[n]\nEndFunction\n",
       "(3,21): error: array size must be an integer literal from 1 to 128"},
      {"Scriptname A\nFunction F()\n  x = \"unterminated\nEndFunction\n",
       "(3,7): error: the string does not end on its line"},
      {"Scriptname A\n{no end\nInt x\n", "(2,1): error: the documentation text has no closing '}'"},
      {"Scriptname A\nFunction F()\n", "(3,1): error: 'EndFunction' expected"},
      {"Scriptname A\nInt x = 2147483648\n", "(2,9): error: the integer is too large"},
      {"Scriptname A\nFunction F()\n  F() +\nEndFunction\n", "(3,8): error: unexpected 'end of line'"},
      {"Int x\n", "(1,1): error: 'Scriptname' expected"},
      {"Scriptname A\nFunction F(Int a, Int b = 1)\nEndFunction\nFunction G()\n  F()\nEndFunction\n",
       "(5,3): error: 'F' takes 2 arguments"},
      {"Scriptname A\nFunction F() Global\n  self.F()\nEndFunction\n",
       "(3,3): error: a global function cannot use self"},
      {"Scriptname A extends Form\nFunction F()\n  ObjectReference r = self\nEndFunction\n",
       "(3,23): error: cannot convert A to ObjectReference"},
      {"Scriptname A\nFunction F()\n  Other.Two(1, \"2\")\nEndFunction\n", "(3,16): error: cannot convert String to Int"},
      {"Scriptname A\nInt x\nFloat Property X Auto\n", "(3,16): error: 'X' is already defined"},
      {"Scriptname A\nFunction F()\nEndFunction\nFunction f()\nEndFunction\n", "(4,10): error: 'f' is already defined"},
      {"Scriptname A\nString s = \"" + long4096 + "\"\n", "(2,12): error: the string is longer than 4095 bytes"},
      {"Scriptname A\nFunction F()\n  F(" + args512 + ")\nEndFunction\n", "(3,1027): error: a call takes at most 511 arguments"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_source.substr(0, 80));
    WriteText(m_root / "out" / "A.oex", "old");
    std::string output;
    EXPECT_EQ(CompileText("A", c.m_source, output), Compiler::kCompileErrors);
    EXPECT_EQ(output, Source() + "A.osc" + c.m_line + "\n");
    EXPECT_EQ(ReadText(m_root / "out" / "A.oex"), "old");
  }
}

TEST_F(OstrelCompilerTest, AfterAnErrorTheNextLinesAreStillReadUpToAHundredErrors) {
  std::string output;
  EXPECT_EQ(CompileText("A", "Scriptname A\nInt x = \nFloat y = )\nBool Property P Auto Nope\n", output),
            Compiler::kCompileErrors);
  const std::string path = Source() + "A.osc";
  EXPECT_EQ(output, path + "(2,8): error: 'literal' expected\n" + path + "(3,11): error: 'literal' expected\n" + path +
                        "(4,22): error: unknown flag 'Nope'\n");

  std::string many = "Scriptname A\n";
  for (int i = 0; i < 150; ++i) many += "Int = 1\n";
  EXPECT_EQ(CompileText("A", many, output), Compiler::kCompileErrors);
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = output.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(output.substr(start, end - start));
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines[0], path + "(2,5): error: 'name' expected");
  EXPECT_EQ(lines[99], path + "(101,5): error: 'name' expected");
  EXPECT_EQ(lines[100], path + ": error: too many errors");
}

TEST_F(OstrelCompilerTest, HostileSourcesGiveErrorsNeverACrashOrAHang) {
  const std::string nested300 = "Scriptname A\nFunction F()\n  Int x = " + std::string(300, '(') + "1" +
                                std::string(300, ')') + "\nEndFunction\n";
  std::string ifs300 = "Scriptname A\nFunction F()\n";
  for (int i = 0; i < 300; ++i) ifs300 += "If True\n";
  for (int i = 0; i < 300; ++i) ifs300 += "EndIf\n";
  ifs300 += "EndFunction\n";
  std::string longChain = "Scriptname A\nFunction F()\n  Int x = 1";
  for (int i = 0; i < 100000; ++i) longChain += " + 1";
  longChain += "\nEndFunction\n";
  const std::string full = "Scriptname A\nInt Function F(Int a)\n  Return a * 2\nEndFunction\n";
  const std::string hostile[] = {
      full.substr(0, full.size() / 2),                                  // a cut file
      "Scriptname A\nString s = \"no end",                              // an unterminated string
      "Scriptname A\n{ never closed\nInt x\n",                          // an unterminated documentation
      "Scriptname A\nInt x\xFF\xFE = 1\n\xC3\x28\n",                    // bytes that are no UTF-8
      "Scriptname A\nInt x = " + std::string(1 << 20, '7') + "\n",      // a 1 MiB line
      "Scriptname A\n" + std::string(1 << 20, '@') + "\n",              // a 1 MiB line of bad characters
      nested300,                                                        // 300 nested parentheses
      ifs300,                                                           // 300 nested blocks
      longChain,                                                        // a chain of 100,000 operators
      std::string("Scriptname A\n\0\0\0", 16),                          // zero bytes
  };
  for (const std::string& source : hostile) {
    SCOPED_TRACE(source.substr(0, 60));
    WriteText(m_root / "out" / "A.oex", "old");
    std::string output;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(CompileText("A", source, output), Compiler::kCompileErrors);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_NE(output.find("): error: "), std::string::npos);
    EXPECT_LE(std::count(output.begin(), output.end(), '\n'), 101);
    EXPECT_EQ(ReadText(m_root / "out" / "A.oex"), "old");
  }
  std::string output;
  CompileText("A", nested300, output);
  EXPECT_EQ(output.substr(0, output.find('\n')),
            Source() + "A.osc(3,266): error: the nesting is deeper than 256 levels");
  CompileText("A", "Scriptname A\nInt x\xFF\n", output);
  EXPECT_EQ(output, Source() + "A.osc(2,6): error: the byte 0xFF is not UTF-8\n");
}

TEST_F(OstrelCompilerTest, TheFileFormatsLimitsAreErrorsNotWraps) {
  std::string manyVariables = "Scriptname A\n";
  for (int i = 0; i < 66000; ++i) manyVariables += "Int v" + std::to_string(i) + "\n";
  std::string manyInstructions = "Scriptname A\nInt Function F()\n  Int a = 0\n";
  for (int i = 0; i < 66000; ++i) manyInstructions += "  a = 1\n";
  manyInstructions += "  Return a\nEndFunction\n";
  std::string manyLocals = "Scriptname A\nFunction F()\n";
  for (int i = 0; i < 66000; ++i) manyLocals += "  Int l" + std::to_string(i) + "\n";
  manyLocals += "EndFunction\n";
  const std::pair<std::string, const char*> cases[] = {
      {manyVariables, "(1,12): error: the compiled script exceeds a limit of the file format"},
      {manyInstructions, "(2,14): error: the function 'F' has more than 65535 instructions"},
      {manyLocals, "(2,10): error: the function 'F' has more than 65535 parameters and locals"},
  };
  for (const auto& [source, line] : cases) {
    WriteText(m_root / "out" / "A.oex", "old");
    std::string output;
    EXPECT_EQ(CompileText("A", source, output), Compiler::kCompileErrors);
    EXPECT_EQ(output, Source() + "A.osc" + line + "\n");
    EXPECT_EQ(ReadText(m_root / "out" / "A.oex"), "old");
  }
}

TEST_F(OstrelCompilerTest, NestingUpToTheLimitIsRead) {
  const std::string source = "Scriptname A\nInt Function F()\n  Return " + std::string(200, '(') + "1" +
                             std::string(200, ')') + "\nEndFunction\n";
  std::string output;
  EXPECT_EQ(CompileText("A", source, output), Compiler::kCompiled) << output;
}

TEST_F(OstrelCompilerTest, ParentsAreFoundInTheImportFoldersInOrderCaseIgnoredAndALoopIsStopped) {
  fs::create_directories(m_root / "second");
  WriteText(m_root / "second" / "middle.OSC", "Scriptname Middle extends Form\n");
  WriteText(m_root / "src" / "Loop1.osc", "Scriptname Loop1 extends Loop2\n");
  WriteText(m_root / "src" / "Loop2.osc", "Scriptname Loop2 extends Loop1\n");
  WriteText(m_root / "src" / "Wrong.osc", "Scriptname NotWrong\n");
  const std::string imports = "-i=" + Source() + ";" + (m_root / "second").string();
  struct Case {
    const char* m_source;
    int m_exit;
    std::string m_output;
  };
  const Case cases[] = {
      {"Scriptname A extends MIDDLE\n", Compiler::kCompiled, ""},
      {"Scriptname A extends Loop1\n", Compiler::kCompileErrors,
       Source() + "Loop2.osc(1,26): error: the parents of 'A' loop back to 'Loop1'\n"},
      {"Scriptname A extends Wrong\n", Compiler::kCompileErrors,
       Source() + "Wrong.osc(1,12): error: script name 'NotWrong' does not match the file name 'Wrong'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_source);
    WriteText(m_root / "src" / "A.osc", c.m_source);
    std::string output;
    EXPECT_EQ(Compiler::Run({"a.OSC", "-o=" + Out(), imports, "-f=QRNV_Ostrel_Flags.flg"}, "", output), c.m_exit);
    EXPECT_EQ(output, c.m_output);
  }
}

TEST_F(OstrelCompilerTest, TheCommandLineGivesExitTwoWithItsReason) {
  const std::string usage =
      "OstrelCompiler: usage: OstrelCompiler <name>[.osc] -f=<flags file> -i=<folder>[;<folder>...] -o=<folder>\n";
  WriteText(m_root / "src" / "A.osc", "Scriptname A\n");
  const std::string f = "-f=QRNV_Ostrel_Flags.flg";
  const std::string i = "-i=" + Source();
  const std::string o = "-o=" + Out();
  struct Case {
    std::vector<std::string> m_arguments;
    std::string m_output;
  };
  const Case cases[] = {
      {{}, usage},
      {{"A", f, i}, usage},
      {{"A", f, i, o, "-x=1"}, "OstrelCompiler: unknown option '-x=1'\n" + usage},
      {{"A", "B", f, i, o}, "OstrelCompiler: more than one script is named\n" + usage},
      {{"A", f, f, i, o}, "OstrelCompiler: the option -f= is given twice\n" + usage},
      {{"../A", f, i, o}, "OstrelCompiler: '../A' is not a script name\n" + usage},
      {{"Nothing", f, i, o}, "OstrelCompiler: cannot find the source file '" + Source() + "Nothing.osc'\n"},
      {{"A", "-f=none.flg", i, o}, "OstrelCompiler: cannot find the flags file 'none.flg'\n"},
      {{"A", f, i, "-o=" + Source() + "nowhere/"},
       "OstrelCompiler: cannot write '" + Source() + "nowhere/A.oex'\n"},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(Compiler::Run(c.m_arguments, "", output), Compiler::kFailed) << c.m_output;
    EXPECT_EQ(output, c.m_output);
  }
  // Beside the program, the flags file is found last; a "/" is added to the output folder.
  fs::create_directories(m_root / "program");
  fs::rename(m_root / "src" / "QRNV_Ostrel_Flags.flg", m_root / "program" / "QRNV_Ostrel_Flags.flg");
  std::string output;
  EXPECT_EQ(Compiler::Run({"-o=" + (m_root / "out").string(), "A.osc", i, f}, (m_root / "program").string(), output),
            Compiler::kCompiled);
  EXPECT_EQ(output, "");
  std::vector<std::string> written;
  for (const auto& entry : fs::directory_iterator(m_root / "out")) written.push_back(entry.path().filename().string());
  EXPECT_EQ(written, std::vector<std::string>{"A.oex"});
}

TEST_F(OstrelCompilerTest, TheFlagsFileIsCheckedLineByLine) {
  struct Case {
    const char* m_text;
    const char* m_errors;
  };
  const Case cases[] = {
      {"Hidden 0\n  Conditional   1 ; shipped\n\n; only a comment\n", ""},
      {"Hidden\n", "f(1,1): error: a flag line is '<name> <bit 0-31>'\n"},
      {"Hidden 32\n", "f(1,1): error: a flag line is '<name> <bit 0-31>'\n"},
      {"Hidden 1 2\n", "f(1,1): error: a flag line is '<name> <bit 0-31>'\n"},
      {"Hidden 0\nhidden 1\n", "f(2,1): error: the flag 'hidden' is defined twice\n"},
      {"Hidden 0\nOther 0\n", "f(2,7): error: the bit 0 is used twice\n"},
  };
  for (const Case& c : cases) {
    Diagnostics diagnostics;
    ostrel::FlagsFile flags;
    EXPECT_EQ(flags.Parse(c.m_text, "f", diagnostics), *c.m_errors == '\0') << c.m_text;
    EXPECT_EQ(diagnostics.Text(), c.m_errors) << c.m_text;
  }
  Diagnostics diagnostics;
  ostrel::FlagsFile flags;
  ASSERT_TRUE(flags.Parse("Hidden 0\nConditional 1\n", "f", diagnostics));
  EXPECT_EQ(flags.BitOf("CONDITIONAL"), 1);
  EXPECT_EQ(flags.BitOf("hidden"), 0);
  EXPECT_EQ(flags.BitOf("other"), -1);
}

TEST_F(OstrelCompilerTest, TheWholeLanguageIsRead) {
  const std::string source =
      "Scriptname A extends ObjectReference Conditional\n"
      "{The doc}\n"
      "Int count = -5 Hidden\n"
      "Float Property Rate = 1.5 AutoReadOnly\n"
      "Int Property Full Hidden\n"
      "{full doc}\n"
      "  Int Function Get()\n"
      "    Return count\n"
      "  EndFunction\n"
      "  Function Set(Int value)\n"
      "    count = value\n"
      "  EndFunction\n"
      "EndProperty\n"
      "Int[] Function Make(Int n = 3, String s = \"x\", Bool b = False, Actor a = None) Global\n"
      "  Int[] values = new Int[10]\n"
      "  values[0] = values.Length\n"
      "  Return values\n"
      "EndFunction\n"
      "Function Trace(String text) Global Native\n"
      "Event OnInit()\n"
      "  Int i = 0\n"
      "  While i < 10 && !(i == 5) || i >= 7\n"
      "    i += 1\n"
      "    i -= 1 * 2 / 3 % 4\n"
      "    i *= 2\n"
      "    i /= 2\n"
      "    i %= 2\n"
      "    If i > 3\n"
      "      Parent.OnInit()\n"
      "    ElseIf i <= 2\n"
      "      self.Full = i\n"
      "    Else\n"
      "      A.Trace(\"i \" + i as String)\n"
      "    EndIf\n"
      "  EndWhile\n"
      "  Actor who = self as Actor\n"
      "  Return\n"
      "EndEvent\n"
      "Auto State Waiting\n"
      "  Event OnInit()\n"
      "    Trace(\"waiting\")\n"
      "  EndEvent\n"
      "EndState\n"
      "State Busy\n"
      "EndState\n";
  Diagnostics diagnostics;
  const ostrel::Script script = ostrel::ParseSource(source, "A.osc", diagnostics);
  EXPECT_EQ(diagnostics.Text(), "");
  EXPECT_EQ(script.m_name, "A");
  EXPECT_EQ(script.m_parent, "ObjectReference");
  EXPECT_EQ(script.m_documentation, "The doc");
  ASSERT_EQ(script.m_variables.size(), 1u);
  EXPECT_EQ(script.m_variables[0].m_initialValue.m_int, -5);
  ASSERT_EQ(script.m_properties.size(), 2u);
  EXPECT_TRUE(script.m_properties[0].m_isReadOnly);
  EXPECT_NE(script.m_properties[1].m_get, nullptr);
  EXPECT_NE(script.m_properties[1].m_set, nullptr);
  EXPECT_EQ(script.m_properties[1].m_documentation, "full doc");
  ASSERT_EQ(script.m_states.size(), 3u);
  ASSERT_EQ(script.m_states[0].m_functions.size(), 3u);
  EXPECT_TRUE(script.m_states[0].m_functions[0].m_isGlobal);
  EXPECT_EQ(script.m_states[0].m_functions[0].m_parameters.size(), 4u);
  EXPECT_TRUE(script.m_states[0].m_functions[1].m_isNative);
  EXPECT_EQ(script.m_states[0].m_functions[2].m_body.size(), 4u);
  EXPECT_TRUE(script.m_states[1].m_isAuto);
  EXPECT_EQ(script.m_states[1].m_name, "Waiting");
  EXPECT_EQ(Check("A", source), "");
}

}  // namespace
