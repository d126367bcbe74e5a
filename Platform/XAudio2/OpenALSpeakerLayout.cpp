/*
 * Works out which speaker layout OpenAL Soft's configuration asks for and at what levels each
 * speaker of a 5.1 mix feeds the device's slots. The configuration files are read in order of
 * rising precedence, the "channels" value is taken from each, and the last non-empty one is parsed
 * into a layout. The level function is separate and keeps no state: the caller passes it the
 * layout and one speaker bit at a time.
 */
#include "Platform/XAudio2/OpenALSpeakerLayout.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>


namespace {

// One over the square root of two: its square is 0.5, so a signal sent to two speakers at this
// level keeps its total power.
constexpr float kMinus3dB = 0.70710678f;

// The wave format speaker bits of a 5.1 mix.
constexpr uint32_t kFrontLeft = 0x1, kFrontRight = 0x2, kFrontCentre = 0x4, kLowFrequency = 0x8, kBackLeft = 0x10,
                   kBackRight = 0x20;

std::string Lowered(std::string text) {
  // Taken as unsigned char because tolower is undefined for negative values, which a plain char
  // can hold.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A file that cannot be opened gives an empty string, so the paths need no check for existence.
std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// OpenAL Soft's configuration files in the order it reads them.
std::vector<std::filesystem::path> ConfigurationFiles() {
  std::vector<std::filesystem::path> files{"/etc/openal/alsoft.conf"};
  std::string dirs = Environment("XDG_CONFIG_DIRS");
  if (dirs.empty()) dirs = "/etc/xdg";
  std::vector<std::string> split;
  std::istringstream list(dirs);
  for (std::string dir; std::getline(list, dir, ':');) {
    if (!dir.empty()) split.push_back(dir);
  }
  // The first listed folder matters most: it is read last.
  for (auto dir = split.rbegin(); dir != split.rend(); ++dir) files.push_back(std::filesystem::path(*dir) / "alsoft.conf");
  const std::string home = Environment("HOME");
  if (!home.empty()) files.push_back(std::filesystem::path(home) / ".alsoftrc");
  // The .config folder under HOME is only the fallback for an unset or empty XDG_CONFIG_HOME; the
  // two are not both read.
  const std::string configHome = Environment("XDG_CONFIG_HOME");
  if (!configHome.empty()) {
    files.push_back(std::filesystem::path(configHome) / "alsoft.conf");
  } else if (!home.empty()) {
    files.push_back(std::filesystem::path(home) / ".config" / "alsoft.conf");
  }
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) files.push_back(program.parent_path() / "alsoft.conf");
  const std::string named = Environment("ALSOFT_CONF");
  if (!named.empty()) files.push_back(named);
  return files;
}

}  // namespace

// Case does not matter, but the value must otherwise match whole. Plain "surround51" has its rear
// pair at the sides; only "surround51rear" uses the back speakers. An empty value gives kUnknown.
OpenALSpeakerLayout ParseOpenALSpeakerLayout(const std::string& value) {
  const std::string name = Lowered(value);
  if (name == "mono") return OpenALSpeakerLayout::kMono;
  if (name == "stereo") return OpenALSpeakerLayout::kStereo;
  if (name == "quad") return OpenALSpeakerLayout::kQuad;
  if (name == "surround51") return OpenALSpeakerLayout::kSide51;
  if (name == "surround51rear") return OpenALSpeakerLayout::kRear51;
  if (name == "surround61") return OpenALSpeakerLayout::k61;
  if (name == "surround71") return OpenALSpeakerLayout::k71;
  return OpenALSpeakerLayout::kUnknown;
}

std::string FindOpenALChannelsSetting(const std::string& configuration) {
  std::istringstream lines(configuration);
  // Starts true, so settings before the first section header count as general.
  bool general = true;
  std::string found;
  for (std::string line; std::getline(lines, line);) {
    // Without a '#', find returns npos and substr keeps the whole line. For example, channels =
    // "Quad" # note yields Quad.
    line = Trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    if (line.front() == '[') {
      const size_t end = line.find(']');
      // A header lacking its closing bracket ends the general section, so the keys after it are
      // ignored.
      general = end != std::string::npos && Lowered(Trimmed(line.substr(1, end - 1))) == "general";
      continue;
    }
    const size_t equals = line.find('=');
    if (!general || equals == std::string::npos || Trimmed(line.substr(0, equals)) != "channels") continue;
    std::string value = Trimmed(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    // No early return: a later line in the same text replaces an earlier one.
    found = value;
  }
  return found;
}

OpenALSpeakerLayout ConfiguredOpenALSpeakerLayout() {
  std::string channels;
  for (const std::filesystem::path& file : ConfigurationFiles()) {
    const std::string value = FindOpenALChannelsSetting(ReadText(file));
    // A file that does not name the setting leaves the value of an earlier file in force.
    if (!value.empty()) channels = value;
  }
  return ParseOpenALSpeakerLayout(channels);
}

// speakerBit must be a single bit. A combination such as 0x3, or a bit outside the 5.1 set,
// matches no case and leaves all levels at 0, which is silence.
void OpenALSpeakerLevels(OpenALSpeakerLayout layout, uint32_t speakerBit, float levels[kSlotCount]) {
  std::fill(levels, levels + kSlotCount, 0.0f);
  using Layout = OpenALSpeakerLayout;
  switch (speakerBit) {
    case kFrontLeft:
    case kFrontRight: {
      const uint32_t own = speakerBit == kFrontLeft ? kSlotFrontLeft : kSlotFrontRight;
      if (layout == Layout::kMono) {
        levels[kSlotFrontCentre] = kMinus3dB;
      } else {
        levels[own] = 1.0f;
      }
      return;
    }
    case kFrontCentre:
      // Mono has a centre slot of its own, and an unknown layout keeps the centre as well, so only
      // these two layouts split it.
      if (layout == Layout::kStereo || layout == Layout::kQuad) {
        levels[kSlotFrontLeft] = levels[kSlotFrontRight] = kMinus3dB;
      } else {
        levels[kSlotFrontCentre] = 1.0f;
      }
      return;
    case kLowFrequency:
      if (layout == Layout::kMono) {
        levels[kSlotFrontCentre] = kMinus3dB;
      } else if (layout == Layout::kStereo || layout == Layout::kQuad) {
        levels[kSlotFrontLeft] = levels[kSlotFrontRight] = kMinus3dB;
      } else if (layout == Layout::kUnknown) {
        // OpenAL places a low frequency channel only on a device that has
        // one: the centre, which every device hears, takes it instead.
        levels[kSlotFrontCentre] = kMinus3dB;
      } else {
        levels[kSlotLowFrequency] = 1.0f;
      }
      return;
    case kBackLeft:
    case kBackRight: {
      const bool left = speakerBit == kBackLeft;
      switch (layout) {
        case Layout::kMono:
          // 0.5 is the -3 dB step taken twice, 0.7071 * 0.7071: once for folding back to front,
          // once for folding left and right into one.
          levels[kSlotFrontCentre] = 0.5f;
          return;
        case Layout::kStereo:
          levels[left ? kSlotFrontLeft : kSlotFrontRight] = kMinus3dB;
          return;
        case Layout::kSide51:
        // These layouts have their surround pair in the side slots, so the mix's back pair moves
        // there at full level.
        case Layout::k61:
          levels[left ? kSlotSideLeft : kSlotSideRight] = 1.0f;
          return;
        // Quad, rear 5.1, 7.1 and unknown: the back pair keeps its own slots.
        default:
          levels[left ? kSlotBackLeft : kSlotBackRight] = 1.0f;
          return;
      }
    }
    default:
      return;
  }
}
