/*
 * Runs one compile from command line to written file, handing back an exit code and the text to
 * print instead of printing itself. Run parses the arguments, finds and reads the source and the
 * flags file, then parses, checks and generates, and writes the result last. One Diagnostics
 * object passes through parsing, checking and generation, and its errors decide whether the next
 * stage starts. Failures outside the script's text end the run at once with kFailed.
 */
#include "tools/OstrelCompiler/Compiler.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <random>

#include "tools/OstrelCompiler/CodeGen.h"
#include "tools/OstrelCompiler/Declarations.h"
#include "tools/OstrelCompiler/FlagsFile.h"
#include "tools/OstrelCompiler/Parser.h"

namespace ostrel {

namespace {

// Also serves as a marker: Run compares the error with this text so that the usage line is not
// printed twice.
constexpr const char* kUsage =
    "usage: OstrelCompiler <name>[.osc] -f=<flags file> -i=<folder>[;<folder>...] -o=<folder>";

bool EndsWithOsc(const std::string& text) {
  // A bare ".osc" passes too; it leaves an empty name, which IsScriptName then refuses.
  return text.size() >= 4 && ToLower(text.substr(text.size() - 4)) == ".osc";
}

// A script name is one word: no folder part can reach the output path.
bool IsScriptName(const std::string& name) {
  if (name.empty() || (name[0] >= '0' && name[0] <= '9')) return false;
  for (char c : name) {
    // Bytes from 0x80 up let non-ASCII names through. The cast matters where char is signed, since
    // such a byte would be negative and fail the comparison.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                    uint8_t(c) >= 0x80;
    if (!ok) return false;
  }
  return true;
}

// Cuts at ';' and drops empty pieces: "a;;b/" gives "a/" and "b/". The last piece has no ';', so
// its end is the text's size and start then moves past it, which ends the loop. Empty text gives
// no folders, which ParseCommandLine treats as a missing option.
std::vector<std::string> SplitFolders(const std::string& text) {
  std::vector<std::string> folders;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(';', start);
    if (end == std::string::npos) end = text.size();
    if (end > start) folders.push_back(WithSlash(text.substr(start, end - start)));
    start = end + 1;
  }
  return folders;
}

bool FileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

// Writes bytes to a temporary file beside path and renames it over path.
bool WriteReplacing(const std::string& path, const std::string& bytes, std::string& error) {
  // A name of its own, so two compiles of one script never share the temporary file.
  std::random_device random;
  // Staying in the target's own folder keeps the rename within one file system.
  const std::string temporary = path + ".tmp" + std::to_string(random()) + std::to_string(random());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write '" + path + "'";
      return false;
    }
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closed by hand because closing flushes: a full disk may show only here, and the destructor
    // would swallow that failure. The rename must come after this test, or a cut-off file could
    // replace a good one.
    out.close();
    if (!out) {
      std::remove(temporary.c_str());
      error = "cannot write '" + path + "'";
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    error = "cannot write '" + path + "'";
    return false;
  }
  return true;
}

// Seconds since 1970. An unreadable time gives 0 and does not stop the compile; a time before 1970
// also gives 0, because casting -1 to uint64_t would give a huge stamp.
uint64_t ModificationTime(const std::string& path) {
  std::error_code error;
  const auto time = std::filesystem::last_write_time(path, error);
  if (error) return 0;
  // The file clock's epoch differs between platforms, so the time is moved to the system clock
  // before it is counted.
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::file_clock::to_sys(time).time_since_epoch());
  return seconds.count() < 0 ? 0 : uint64_t(seconds.count());
}

}  // namespace

bool Compiler::ParseCommandLine(const std::vector<std::string>& arguments, CompilerOptions& options,
                                std::string& error) {
  options = CompilerOptions();
  bool hasFlags = false;
  bool hasImports = false;
  bool hasOutput = false;
  bool hasName = false;
  for (const std::string& argument : arguments) {
    // Takes the value after a three-character prefix and refuses a repeated option. The fixed 3
    // holds only while the prefixes have that length.
    const auto value = [&](const char* prefix, bool& seen, std::string& target) {
      if (seen) {
        error = std::string("the option ") + prefix + " is given twice";
        return false;
      }
      seen = true;
      target = argument.substr(3);
      return true;
    };
    const std::string prefix = argument.substr(0, 3);
    std::string imports;
    if (prefix == "-f=") {
      if (!value("-f=", hasFlags, options.m_flagsFile)) return false;
    } else if (prefix == "-i=") {
      if (!value("-i=", hasImports, imports)) return false;
      options.m_importFolders = SplitFolders(imports);
    } else if (prefix == "-o=") {
      if (!value("-o=", hasOutput, options.m_outputFolder)) return false;
      // WithSlash leaves an empty folder empty, so a bare "-o=" is still caught by the last test
      // instead of becoming "/".
      options.m_outputFolder = WithSlash(options.m_outputFolder);
    } else if (!argument.empty() && argument[0] == '-') {
      error = "unknown option '" + argument + "'";
      return false;
    } else {
      if (hasName) {
        error = "more than one script is named";
        return false;
      }
      hasName = true;
      // "Door" and "Door.osc" both give the name "Door" and the file name "Door.osc"; "Door.OSC"
      // keeps its spelling in the file name. The name is tested after the ending is cut, since a
      // dot is not allowed in it.
      options.m_name = EndsWithOsc(argument) ? argument.substr(0, argument.size() - 4) : argument;
      options.m_sourceFileName = EndsWithOsc(argument) ? argument : argument + ".osc";
      if (!IsScriptName(options.m_name)) {
        error = "'" + argument + "' is not a script name";
        return false;
      }
    }
  }
  // The flags tell whether an option was given, the empty tests whether it had a value; both
  // faults get the usage line.
  if (!hasName || !hasFlags || !hasImports || !hasOutput || options.m_flagsFile.empty() ||
      options.m_importFolders.empty() || options.m_outputFolder.empty()) {
    error = kUsage;
    return false;
  }
  return true;
}

int Compiler::Run(const std::vector<std::string>& arguments, const std::string& programFolder, std::string& output) {
  output.clear();
  CompilerOptions options;
  std::string error;
  if (!ParseCommandLine(arguments, options, error)) {
    output = "OstrelCompiler: " + error + "\n";
    if (error != kUsage) output += std::string("OstrelCompiler: ") + kUsage + "\n";
    return kFailed;
  }

  // 1. The source: the first import folder's "<name>.osc".
  Diagnostics diagnostics;
  Declarations declarations(options.m_importFolders, diagnostics);
  // A second Declarations with just the first folder, so a script of the same name in a later
  // import folder is never compiled by mistake. FindSource also ignores case, which a plain path
  // would not do on every file system.
  const std::string sourcePath = Declarations({options.m_importFolders[0]}, diagnostics).FindSource(options.m_name);
  std::string source;
  if (sourcePath.empty() || !ReadWholeFile(sourcePath, source)) {
    output = "OstrelCompiler: cannot find the source file '" + options.m_importFolders[0] + options.m_name +
             ".osc'\n";
    return kFailed;
  }

  // 2. The flags file: as given when it names a folder, else in the import
  // folders, then beside the program.
  std::string flagsPath;
  // A name with a slash of either kind is used as it stands, with no search if it is missing.
  if (options.m_flagsFile.find('/') != std::string::npos || options.m_flagsFile.find('\\') != std::string::npos) {
    flagsPath = options.m_flagsFile;
  } else {
    std::vector<std::string> folders = options.m_importFolders;
    // Added last, so a flags file in an import folder wins over the one beside the program.
    if (!programFolder.empty()) folders.push_back(WithSlash(programFolder));
    for (const std::string& folder : folders) {
      if (FileExists(folder + options.m_flagsFile)) {
        flagsPath = folder + options.m_flagsFile;
        break;
      }
    }
  }
  std::string flagsText;
  if (flagsPath.empty() || !ReadWholeFile(flagsPath, flagsText)) {
    output = "OstrelCompiler: cannot find the flags file '" + options.m_flagsFile + "'\n";
    return kFailed;
  }
  FlagsFile flags;
  flags.Parse(flagsText, flagsPath, diagnostics);

  // 3. Parse, read the declarations it refers to, check.
  const Script script = ParseSource(source, sourcePath, diagnostics);
  if (!diagnostics.IsFull()) declarations.Check(script, options.m_name, sourcePath, flags);

  // 4. Generate.
  std::string bytes;
  // Generation starts only from a script without errors. The test is repeated below because
  // Generate reports errors of its own and then returns no bytes, which must not reach the output
  // file.
  if (!diagnostics.HasErrors()) {
    // The input holds references to the script, declarations and flags, so these locals have to
    // outlive the CodeGen.
    CodeGenInput input{script, declarations, flags, sourcePath, options.m_sourceFileName, ModificationTime(sourcePath)};
    bytes = CodeGen(input, diagnostics).Generate();
  }
  if (diagnostics.HasErrors()) {
    output = diagnostics.Text();
    return kCompileErrors;
  }

  // 5. Write beside the old file and replace it.
  if (!WriteReplacing(options.m_outputFolder + options.m_name + ".oex", bytes, error)) {
    output = "OstrelCompiler: " + error + "\n";
    return kFailed;
  }
  return kCompiled;
}

}  // namespace ostrel
