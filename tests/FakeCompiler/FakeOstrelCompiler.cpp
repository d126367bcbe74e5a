// A stand-in for the external script compiler in tests: prints its
// arguments one per line, reads "<name>.osc" from the first import folder
// that has it, and exits 1 with an error line when the source holds "error"
// (2 when no source is found). Each run appends its arguments to the file
// that FAKE_COMPILER_LOG names, when set.
//
// Driven by the environment instead, when FAKE_COMPILER_EXIT is set: it
// writes FAKE_COMPILER_STDOUT to its standard output and FAKE_COMPILER_STDERR
// to its standard error (each as given, "|" starting a new line), waits
// FAKE_COMPILER_SLEEP_MS, writes FAKE_COMPILER_LAST to its standard error
// just before it exits, and exits with FAKE_COMPILER_EXIT.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <chrono>

namespace {

void WriteLines(std::FILE* stream, const char* text) {
  if (text == nullptr) return;
  for (const char* c = text; *c != '\0'; ++c) std::fputc(*c == '|' ? '\n' : *c, stream);
  std::fflush(stream);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* exitCode = std::getenv("FAKE_COMPILER_EXIT")) {
    WriteLines(stdout, std::getenv("FAKE_COMPILER_STDOUT"));
    WriteLines(stderr, std::getenv("FAKE_COMPILER_STDERR"));
    if (const char* sleep = std::getenv("FAKE_COMPILER_SLEEP_MS"))
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(sleep)));
    WriteLines(stderr, std::getenv("FAKE_COMPILER_LAST"));
    std::_Exit(std::atoi(exitCode));
  }
  std::string name;
  std::string imports;
  std::string line;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    std::printf("%s\n", argument.c_str());
    line += (i > 1 ? " " : "") + argument;
    if (argument.rfind("-i=", 0) == 0) {
      imports = argument.substr(3);
    } else if (argument.rfind("-", 0) != 0 && name.empty()) {
      name = argument;
    }
  }
  if (const char* log = std::getenv("FAKE_COMPILER_LOG")) {
    std::ofstream out(log, std::ios::app);
    out << line << "\n";
  }
  // As the real compiler: the name may be given with its ".osc" (any case).
  if (name.size() > 4) {
    std::string extension = name.substr(name.size() - 4);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (extension == ".osc") name.resize(name.size() - 4);
  }
  std::stringstream folders(imports);
  for (std::string folder; std::getline(folders, folder, ';');) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    std::ifstream in(folder + name + ".osc", std::ios::binary);
    if (!in) continue;
    std::stringstream text;
    text << in.rdbuf();
    if (text.str().find("error") != std::string::npos) {
      std::printf("%s.osc(1,1): error: the fragment does not compile\n", name.c_str());
      return 1;
    }
    return 0;
  }
  std::printf("%s.osc: source not found\n", name.c_str());
  return 2;
}
