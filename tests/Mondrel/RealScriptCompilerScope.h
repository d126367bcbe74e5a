#pragma once
// Our own script compiler for in-process tests: the editor's script machine
// compiles from "Source/Scripts/" (the base scripts' sources and the flag
// file written there) into "Data/Scripts/" of the working folder with the
// built OstrelCompiler. A compile shows in the compiled file it writes.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "Mondrel/Script/MondrelVM.h"
#include "tools/SampleData/SampleScripts.h"

class RealScriptCompilerScope {
 public:
  // The machine must exist; its folders go back to the defaults at the end.
  RealScriptCompilerScope() {
    std::filesystem::create_directories("Source/Scripts");
    std::filesystem::create_directories("Data/Scripts");
    for (const auto& [file, text] : SampleData::SampleScripts::BaseScriptSources()) {
      std::ofstream(std::filesystem::path("Source/Scripts") / file, std::ios::binary) << text;
    }
    std::ofstream(std::filesystem::path("Source/Scripts") / MondrelVM::kFlagsFileName, std::ios::binary)
        << SampleData::SampleScripts::FlagsFileText();
    const std::string compilerFolder =
        std::filesystem::path(TARNWICK_OSTREL_COMPILER).parent_path().string() + "/";
    MondrelVM::GetSingleton()->SetFolders("Source/Scripts/", "Data/Scripts/", compilerFolder.c_str());
  }
  ~RealScriptCompilerScope() {
    if (MondrelVM* vm = MondrelVM::GetSingletonOrNull()) {
      vm->SetFolders(MondrelVM::kDefaultSourceFolder, MondrelVM::kDefaultCompiledFolder,
                     MondrelVM::kDefaultCompilerFolder);
    }
  }
  RealScriptCompilerScope(const RealScriptCompilerScope&) = delete;
  RealScriptCompilerScope& operator=(const RealScriptCompilerScope&) = delete;

  // Compiles the alias scripts, so that the machine types alias properties
  // as in a data folder with the base scripts (read through a compiled-script
  // database over "Data" while one lives). Output gets the compiler's messages.
  static bool CompileAliasScripts(std::string& output) {
    for (const char* base : {"Alias", "ReferenceAlias"}) {
      if (!MondrelVM::GetSingleton()->RunScriptCompiler(base, "Source/Scripts", "Data/Scripts", output)) return false;
    }
    return true;
  }
  // Sets every compiled file an hour back, so that a compile from now on shows.
  static void Mark() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("Data/Scripts", error)) {
      std::filesystem::last_write_time(entry.path(), Stale(), error);
    }
  }
  // True when the script (name case as written) was compiled since the last Mark or the scope's start.
  static bool Compiled(const std::string& name) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time("Data/Scripts/" + name + ".oex", error);
    return !error && written > Stale() + std::chrono::minutes(30);
  }

 private:
  static std::filesystem::file_time_type Stale() {
    return std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  }
};
