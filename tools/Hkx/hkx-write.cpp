// hkx-write: writes a .hkx packfile from a text description
// (tools/Hkx/HkxWriter.h describes it).
//   hkx-write <description.txt> <out.hkx>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/Hkx/HkxWriter.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: hkx-write <description.txt> <out.hkx>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "hkx-write: cannot read %s\n", argv[1]);
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  if (!Hkx::HkxWriter::WriteDescriptionToFile(text.str(), argv[2], &error)) {
    std::fprintf(stderr, "hkx-write: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  return 0;
}
