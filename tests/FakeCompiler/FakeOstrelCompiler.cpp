// A stand-in for the external script compiler in tests: prints its
// arguments one per line, reads "<name>.osc" from the first import folder
// that has it, and exits 1 with an error line when the source holds "error"
// (2 when no source is found). Each run appends its arguments to the file
// that FAKE_COMPILER_LOG names, when set.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv) {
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
