// tarnwick-rc: the resource compiler run by the build. Reads .rc scripts and
// writes their resources as C++ tables:
//
//   tarnwick-rc --name Mondrel --output MondrelResources.cpp [--depfile out.d] a.rc b.rc ...
//
// An error in a script or one of its images is reported as
// "file:line: error: reason" and fails the build (exit code 1).

#include "tools/ResourceCompiler/PngImage.h"
#include "tools/ResourceCompiler/ResourceScript.h"
#include "tools/ResourceCompiler/ResourceTableWriter.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool ReadFile(const std::string& path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  *text = s.str();
  return !in.bad();
}

// Writes the file only when its content changes, so an unchanged script
// does not rebuild what includes the tables.
bool WriteFileIfChanged(const std::string& path, const std::string& text) {
  std::string old;
  if (ReadFile(path, &old) && old == text) return true;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  return (bool)out;
}

std::string DependencyPath(const std::string& path) {
  std::string out;
  for (char c : path) {
    if (c == ' ' || c == '#') out += '\\';
    if (c == '$') out += '$';
    out += c;
  }
  return out;
}

int Fail(const std::string& message) {
  fprintf(stderr, "%s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name, output, depfile;
  std::vector<std::string> scripts;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--name" || arg == "--output" || arg == "--depfile") && i + 1 < argc) {
      (arg == "--name" ? name : arg == "--output" ? output : depfile) = argv[++i];
    } else if (!arg.empty() && arg[0] != '-') {
      scripts.push_back(arg);
    } else {
      return Fail("tarnwick-rc: unknown argument " + arg);
    }
  }
  bool identifier = !name.empty() && !isdigit((unsigned char)name[0]);
  for (char c : name) identifier = identifier && (isalnum((unsigned char)c) || c == '_');
  if (!identifier || output.empty() || scripts.empty())
    return Fail("usage: tarnwick-rc --name <identifier> --output <file.cpp> [--depfile <file.d>] <script.rc>...");

  ResourceScript script;
  for (const std::string& path : scripts) {
    std::string text;
    if (!ReadFile(path, &text)) return Fail(path + ": error: cannot read the script");
    ResourceError error;
    if (!ParseResourceScript(text, path, &script, &error)) return Fail(error.Message());
  }
  std::vector<PngImage> images(script.bitmaps.size());
  for (size_t i = 0; i < script.bitmaps.size(); ++i) {
    const ResourceBitmap& b = script.bitmaps[i];
    std::string file, reason;
    ResourceError error{b.scriptFile, b.line, ""};
    if (!ReadFile(b.path, &file)) {
      error.reason = "cannot read bitmap file " + b.path;
      return Fail(error.Message());
    }
    if (!DecodePng(std::vector<uint8_t>(file.begin(), file.end()), &images[i], &reason)) {
      error.reason = "bitmap file " + b.path + ": " + reason;
      return Fail(error.Message());
    }
  }
  if (!WriteFileIfChanged(output, WriteResourceTables(script, images, name, scripts)))
    return Fail(output + ": error: cannot write the tables");
  if (!depfile.empty()) {
    std::string deps = DependencyPath(output) + ":";
    for (const std::string& s : scripts) deps += " " + DependencyPath(s);
    for (const ResourceBitmap& b : script.bitmaps) deps += " " + DependencyPath(b.path);
    if (!WriteFileIfChanged(depfile, deps + "\n")) return Fail(depfile + ": error: cannot write the dependencies");
  }
  return 0;
}
