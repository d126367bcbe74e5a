// The C++ form of compiled resources.

#include "tools/ResourceCompiler/ResourceTableWriter.h"

#include <cstdio>
#include <filesystem>

namespace {

// A narrow string literal of UTF-8 text: printable ASCII and the bytes of
// other characters as they stand, quotes, backslashes and control bytes escaped.
std::string Literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += (char)c;
    } else if (c < 0x20 || c == 0x7F) {
      char octal[8];
      snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else if (c == '?') {
      out += "\\?";  // no trigraphs
    } else {
      out += (char)c;
    }
  }
  return out + "\"";
}

std::string Hex(uint32_t value) {
  char text[16];
  snprintf(text, sizeof text, "0x%Xu", value);
  return text;
}

// A constant array of {count, pixel} runs; returns the number of runs.
size_t WriteRuns(const std::string& array, const std::vector<uint32_t>& pixels, std::string* out) {
  *out += "constexpr std::uint32_t " + array + "[] = {";
  size_t runs = 0;
  for (size_t at = 0; at < pixels.size();) {
    size_t end = at + 1;
    while (end < pixels.size() && pixels[end] == pixels[at] && end - at < 0xFFFFFFFFu) ++end;
    *out += (runs % 6 == 0 ? "\n    " : " ") + std::to_string(end - at) + ", " + Hex(pixels[at]) + ",";
    ++runs;
    at = end;
  }
  *out += "\n};\n\n";
  return runs;
}

}  // namespace

std::string WriteResourceTables(const ResourceScript& script, const std::vector<PngImage>& images,
                                const std::string& name, const std::vector<std::string>& sources) {
  std::string out = "// Compiled by tarnwick-rc from";
  for (const std::string& s : sources) out += " " + std::filesystem::path(s).filename().string();
  out += ". Do not edit.\n\n#include \"Platform/Win32/Win32Resources.h\"\n\nnamespace {\n\n";

  for (size_t i = 0; i < script.dialogs.size(); ++i) {
    const ResourceDialog& d = script.dialogs[i];
    if (d.controls.empty()) continue;
    out += "constexpr Win32ResourceDialogItem kDialog" + std::to_string(i) + "Items[] = {\n";
    for (const ResourceDialogControl& c : d.controls)
      out += "    {" + std::to_string(c.id) + ", " + Literal(c.className) + ", " + Literal(c.text) + ", " +
             Hex(c.style) + ", " + Hex(c.exStyle) + ", " + std::to_string(c.x) + ", " + std::to_string(c.y) + ", " +
             std::to_string(c.cx) + ", " + std::to_string(c.cy) + "},\n";
    out += "};\n\n";
  }
  if (!script.dialogs.empty()) {
    out += "constexpr Win32ResourceDialog kDialogs[] = {\n";
    for (size_t i = 0; i < script.dialogs.size(); ++i) {
      const ResourceDialog& d = script.dialogs[i];
      out += "    {" + Literal(d.name) + ", " + Literal(d.caption) + ", " + Hex(d.style) + ", " + Hex(d.exStyle) +
             ", " + Literal(d.className) + ", " + Literal(d.menu) + ", " + std::to_string(d.pointSize) + ", " +
             Literal(d.faceName) + ", " + std::to_string(d.x) + ", " + std::to_string(d.y) + ", " +
             std::to_string(d.cx) + ", " + std::to_string(d.cy) + ", " +
             (d.controls.empty() ? "nullptr" : "kDialog" + std::to_string(i) + "Items") + ", " +
             std::to_string(d.controls.size()) + "},\n";
    }
    out += "};\n\n";
  }

  for (size_t i = 0; i < script.menus.size(); ++i) {
    out += "constexpr Win32ResourceMenuItem kMenu" + std::to_string(i) + "Items[] = {\n";
    for (const ResourceMenuItem& item : script.menus[i].items)
      out += "    {" + Literal(item.text) + ", " + std::to_string(item.id) + ", " + Hex(item.flags) + ", " +
             std::to_string(item.depth) + "},\n";
    if (script.menus[i].items.empty()) out += "    {\"\", 0, 0, -1},\n";  // never read: the count is 0
    out += "};\n\n";
  }
  if (!script.menus.empty()) {
    out += "constexpr Win32ResourceMenu kMenus[] = {\n";
    for (size_t i = 0; i < script.menus.size(); ++i)
      out += "    {" + Literal(script.menus[i].name) + ", kMenu" + std::to_string(i) + "Items, " +
             std::to_string(script.menus[i].items.size()) + "},\n";
    out += "};\n\n";
  }

  for (size_t i = 0; i < script.accelerators.size(); ++i) {
    out += "constexpr ACCEL kAccelerators" + std::to_string(i) + "[] = {\n";
    for (const ResourceAccelerator& a : script.accelerators[i].entries)
      out += "    {" + Hex(a.flags) + ", " + std::to_string(a.key) + ", " + std::to_string(a.command) + "},\n";
    out += "};\n\n";
  }
  if (!script.accelerators.empty()) {
    out += "constexpr Win32ResourceAccelerators kAcceleratorTables[] = {\n";
    for (size_t i = 0; i < script.accelerators.size(); ++i)
      out += "    {" + Literal(script.accelerators[i].name) + ", kAccelerators" + std::to_string(i) + ", " +
             std::to_string(script.accelerators[i].entries.size()) + "},\n";
    out += "};\n\n";
  }

  if (!script.strings.empty()) {
    out += "constexpr Win32ResourceString kStrings[] = {\n";
    for (const ResourceString& s : script.strings)
      out += "    {" + std::to_string(s.id) + ", " + Literal(s.text) + "},\n";
    out += "};\n\n";
  }

  std::vector<size_t> runCounts;
  for (size_t i = 0; i < script.bitmaps.size(); ++i)
    runCounts.push_back(WriteRuns("kBitmap" + std::to_string(i) + "Runs", images[i].pixels, &out));
  if (!script.bitmaps.empty()) {
    out += "constexpr Win32ResourceBitmap kBitmaps[] = {\n";
    for (size_t i = 0; i < script.bitmaps.size(); ++i)
      out += "    {" + Literal(script.bitmaps[i].name) + ", " + std::to_string(images[i].width) + ", " +
             std::to_string(images[i].height) + ", kBitmap" + std::to_string(i) + "Runs, " +
             std::to_string(runCounts[i]) + "},\n";
    out += "};\n\n";
  }

  std::vector<size_t> cursorRunCounts;
  for (size_t i = 0; i < script.cursors.size(); ++i)
    cursorRunCounts.push_back(WriteRuns("kCursor" + std::to_string(i) + "Runs", script.cursors[i].pixels, &out));
  if (!script.cursors.empty()) {
    out += "constexpr Win32ResourceCursor kCursors[] = {\n";
    for (size_t i = 0; i < script.cursors.size(); ++i) {
      const ResourceCursor& c = script.cursors[i];
      out += "    {" + Literal(c.name) + ", " + std::to_string(c.width) + ", " + std::to_string(c.height) + ", " +
             std::to_string(c.hotX) + ", " + std::to_string(c.hotY) + ", kCursor" + std::to_string(i) + "Runs, " +
             std::to_string(cursorRunCounts[i]) + "},\n";
    }
    out += "};\n\n";
  }

  auto table = [](bool any, const char* array, size_t count) {
    return any ? std::string(array) + ", " + std::to_string(count) : std::string("nullptr, 0");
  };
  out += "constexpr Win32ResourceTables kTables = {\n    " +
         table(!script.dialogs.empty(), "kDialogs", script.dialogs.size()) + ",\n    " +
         table(!script.menus.empty(), "kMenus", script.menus.size()) + ",\n    " +
         table(!script.accelerators.empty(), "kAcceleratorTables", script.accelerators.size()) + ",\n    " +
         table(!script.strings.empty(), "kStrings", script.strings.size()) + ",\n    " +
         table(!script.bitmaps.empty(), "kBitmaps", script.bitmaps.size()) + ",\n    " +
         table(!script.cursors.empty(), "kCursors", script.cursors.size()) + ",\n};\n\n";
  out += "}  // namespace\n\nconst Win32ResourceTables& " + name + "ResourceTables() { return kTables; }\n";
  return out;
}
