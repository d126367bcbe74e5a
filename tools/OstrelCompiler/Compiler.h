#pragma once
// The compiler's whole run for one script, as the program does it:
//   <name>[.osc] -f=<flags file> -i=<folder>[;<folder>...] -o=<folder>
// options in any order. The class name is the file name without ".osc"; the
// source is the first import folder's "<name>.osc"; the flags file is looked
// for in the import folders, then in the program's folder. The output
// "<out><Name>.oex" is written to a temporary file beside it and renamed
// over it, so a failed compile leaves the old file.
// Exit codes: 0 compiled (nothing printed), 1 compile errors (the error
// lines, nothing written), 2 usage, a missing source or flags file or an
// unwritable output ("OstrelCompiler: " and the reason).

#include <string>
#include <vector>

namespace ostrel {

struct CompilerOptions {
  std::string m_name;        // the class name, without ".osc"
  std::string m_sourceFileName;  // as given, with ".osc" added when it was left out
  std::string m_flagsFile;
  std::vector<std::string> m_importFolders;
  std::string m_outputFolder;  // ends in "/"
};

class Compiler {
 public:
  static constexpr int kCompiled = 0;
  static constexpr int kCompileErrors = 1;
  static constexpr int kFailed = 2;

  // Reads the arguments (without the program's own name); false with the
  // reason in error for a usage fault.
  static bool ParseCommandLine(const std::vector<std::string>& arguments, CompilerOptions& options,
                               std::string& error);

  // One run: output receives everything the program prints; returns the exit code.
  // programFolder is where the flags file is looked for last ("" for none).
  static int Run(const std::vector<std::string>& arguments, const std::string& programFolder, std::string& output);
};

}  // namespace ostrel
