/*
 * Turns an argument list into checked atlas settings, driven by one static table whose row numbers
 * double as option numbers. Parse walks the list once, notes where each option's arguments start,
 * and takes the first word that matches no option as the start of the file names. Only then does
 * it check that the options fit together, and the first failing check ends it with the ok flag
 * false. Later reads go through getters that answer null, zero or false for a bad index.
 */
#include "QXMain/NVTextureAtlas/AtlasOptions.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace {

struct OptionInfo {
  const char* name;
  const char* display;
  int32_t arguments;
  const char* description;
};

// Rows must stand in the order of the Option enumeration, because kWidth, kOutput and the rest
// index this table directly.
constexpr OptionInfo kOptions[AtlasOptions::kOptionCount] = {
    {"-h", "-h", 0, "prints this usage help"},
    {"-help", "-help", 0, "prints this usage help"},
    {"-?", "-?", 0, "prints this usage help"},
    {"-nomipmap", "-nomipmap", 0, "only writes out the top-level mipmap"},
    {"-volume", "-volume", 0, "only valid w/ -nomipmap; make atlases volume textures"},
    {"-halftexel", "-halftexel", 0, "adds a half-texel offset to the generated texture coordinates"},
    {"-width", "-width <w>", 1, "limits texture atlases to a maximum width of w texels"},
    {"-height", "-height <h>", 1, "limits texture atlases to a maximum height of h texels"},
    {"-depth", "-depth <d>", 1, "limits texture atlases to a maximum depth of d slices"},
    {"-o", "-o <filename>", 1, "mandatory option that specifies output filename"},
};

bool EqualsIgnoringCase(const char* a, const char* b) {
  // The loop stops at the end of the shorter text, so the final comparison holds only when both
  // end together: "-h" does not match "-help". The unsigned char cast keeps bytes above 127 from
  // reaching tolower as negative values, which would be undefined.
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b))) return false;
  }
  return *a == *b;
}

void Warning(const char* message) { std::fprintf(stderr, "Warning: %s\n", message); }

bool Error(const char* message) {
  // Has no newline because PrintUsage starts with one. The constant false result lets callers
  // report and fail in a single return.
  std::fprintf(stderr, "*** Error: %s", message);
  AtlasOptions::PrintUsage();
  return false;
}

}  // namespace

const char* AtlasOptions::GetName(int32_t index) {
  return index >= 0 && index < kOptionCount ? kOptions[index].name : nullptr;
}
const char* AtlasOptions::GetDisplayName(int32_t index) {
  return index >= 0 && index < kOptionCount ? kOptions[index].display : nullptr;
}
int32_t AtlasOptions::GetArgumentCount(int32_t index) {
  return index >= 0 && index < kOptionCount ? kOptions[index].arguments : 0;
}
const char* AtlasOptions::GetDescription(int32_t index) {
  return index >= 0 && index < kOptionCount ? kOptions[index].description : nullptr;
}

bool AtlasOptions::IsSet(int32_t index) const { return index >= 0 && index < kOptionCount && m_set[index]; }

const char* AtlasOptions::GetArgument(int32_t index, int32_t n) const {
  // For an option that takes no arguments, n = 0 already fails this test.
  if (index < 0 || index >= kOptionCount || n < 0 || n >= kOptions[index].arguments) return nullptr;
  if (!m_set[index] || n >= m_available[index]) return nullptr;
  return m_arguments[index][n];
}

const char* AtlasOptions::GetFileName(int32_t i) const {
  return i >= 0 && i < m_fileNameCount ? m_fileNames[i] : nullptr;
}

void AtlasOptions::PrintUsage() {
  std::fprintf(stderr, "\n");
  std::fprintf(stderr, "Usage: TextureAtlasTool.exe");
  for (const OptionInfo& option : kOptions) std::fprintf(stderr, " %s", option.display);
  std::fprintf(stderr, " <img1> <img2> ...\n");
  // The 13-character column fits the longest display text, "-o <filename>".
  for (const OptionInfo& option : kOptions) std::fprintf(stderr, "   %-13s   %s\n", option.display, option.description);
  std::fprintf(stderr, "\n");
  std::fprintf(stderr, "For example: TextureAtlasTool.exe -halftexel -o Default Textures\\*.png\n\n");
}

bool AtlasOptions::CheckDimension(int32_t index) const {
  char message[256];
  const char* text = GetArgument(index, 0);
  int value = 0;
  // "%i" also reads hexadecimal and octal, so "0x100" counts as 256. The text is null when the
  // option stood last in the list.
  if (text == nullptr || std::sscanf(text, "%i", &value) != 1 || value <= 1) {
    std::snprintf(message, sizeof message, "%s option requires argument to be an integer greater than 1.",
                  kOptions[index].display);
    return Error(message);
  }
  // The value is at least 2 here. 256 gives exactly 8 and passes; 96 gives about 6.58, which
  // differs from its floor, and is refused.
  const double exponent = std::log2(static_cast<double>(value));
  if (exponent != std::floor(exponent)) {
    std::snprintf(message, sizeof message, "%s option requires argument to be a power of 2.", kOptions[index].display);
    return Error(message);
  }
  return true;
}

bool AtlasOptions::Parse(int32_t count, const char* const* arguments) {
  *this = AtlasOptions();
  // With {"tool", "-width", "256", "-o", "Out", "a.png", "b.png"}, i takes the values 1, 3 and 5:
  // each option consumes one argument, then "a.png" matches nothing and two file names remain.
  for (int32_t i = 1; i < count && arguments != nullptr; ++i) {
    int32_t match = -1;
    for (int32_t option = 0; option < kOptionCount && match < 0; ++option) {
      if (EqualsIgnoringCase(arguments[i], kOptions[option].name)) match = option;
    }
    // A misspelt option also ends the options here, and options written after a file name are kept
    // as file names.
    if (match < 0) {  // the first file name: the rest are file names too
      m_fileNames = arguments + i;
      m_fileNameCount = count - i;
      break;
    }
    if (m_set[match]) {
      char message[256];
      std::snprintf(message, sizeof message, "Option '%s' specified multiple times on the cmd-line:",
                    kOptions[match].display);
      Warning(message);
      Warning("         Only keeping the last value.");
    }
    m_set[match] = true;
    m_arguments[match] = arguments + i + 1;
    // An option standing last has fewer arguments than it takes: only those present count.
    const int32_t left = count - i - 1;
    m_available[match] = kOptions[match].arguments < left ? kOptions[match].arguments : left;
    // Steps over the arguments just taken; the loop's own increment then reaches the next word.
    // They are not compared with the option names.
    i += m_available[match];
  }

  char message[256];
  // "-h" alone also ends here: the usage is printed through this error and the result is false.
  if (m_fileNameCount == 0) return m_ok = Error("No texture filenames specified.");
  // With -volume a given width or height only causes a warning and its value is not checked. Depth
  // is the reverse: it is checked only with -volume.
  if (m_set[kWidth]) {
    if (m_set[kVolume]) {
      std::snprintf(message, sizeof message, "%s currently uses the passed in texture's width and thus ignores %s",
                    kOptions[kVolume].display, kOptions[kWidth].display);
      Warning(message);
    } else if (!CheckDimension(kWidth)) {
      return m_ok = false;
    }
  }
  if (m_set[kHeight]) {
    if (m_set[kVolume]) {
      std::snprintf(message, sizeof message, "%s currently uses the passed in texture's height and thus ignores %s",
                    kOptions[kVolume].display, kOptions[kHeight].display);
      Warning(message);
    } else if (!CheckDimension(kHeight)) {
      return m_ok = false;
    }
  }
  if (m_set[kDepth]) {
    if (!m_set[kVolume]) {
      std::snprintf(message, sizeof message, "%s specified, yet %s is not specified: ignoring %s",
                    kOptions[kDepth].display, kOptions[kVolume].display, kOptions[kDepth].display);
      Warning(message);
    } else if (!CheckDimension(kDepth)) {
      return m_ok = false;
    }
  }
  if (m_set[kVolume] && !m_set[kNoMipmap]) {
    std::snprintf(message, sizeof message, "%s option requires %s option to be set.", kOptions[kVolume].display,
                  kOptions[kNoMipmap].display);
    return m_ok = Error(message);
  }
  if (!m_set[kOutput] || GetArgument(kOutput, 0) == nullptr) {
    std::snprintf(message, sizeof message, "%s option has to be set.", kOptions[kOutput].display);
    return m_ok = Error(message);
  }
  // Reached only after the checks above have passed; asking for help does not make the parse fail.
  if (m_set[kHelpShort] || m_set[kHelp] || m_set[kHelpQuery]) PrintUsage();
  return m_ok = true;
}
