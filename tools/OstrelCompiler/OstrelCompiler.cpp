// The Ostrel compiler program: compiles one script, see Compiler.h.

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "tools/OstrelCompiler/Compiler.h"

// Passes the words after the program's name to Compiler::Run, prints the text it fills in and
// exits with its result.
int main(int argc, char** argv) {
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::error_code error;
  // With the error_code argument a failed lookup does not throw; the program folder is then passed
  // on empty.
  const std::filesystem::path program = std::filesystem::canonical("/proc/self/exe", error);
  const std::string programFolder = error ? std::string() : program.parent_path().string();
  std::string output;
  const int code = ostrel::Compiler::Run(arguments, programFolder, output);
  std::fwrite(output.data(), 1, output.size(), stdout);
  std::fflush(stdout);
  return code;
}
