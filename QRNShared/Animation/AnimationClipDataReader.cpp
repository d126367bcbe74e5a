/*
 * Reads the animation clip data of all projects from text files into a map of project records
 * keyed by lower-case name. ReadAll takes either one collated file or a folder with a file per
 * project, and both paths use the same two block readers. For each project the clip block comes
 * first, then the bound-animation block if the first one calls for it, and last the clips'
 * animation IDs are turned into indices. That order matters, because the indices come from the ID
 * list the second block fills. A project that cannot be read completely enough is left out of the
 * map.
 */
#include "QRNShared/Animation/AnimationClipDataReader.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "QRNShared/Animation/AnimationTextFileLines.h"
#include "QXResource/QXResourceSystem.h"

namespace {

constexpr const char* kClipDataFolder = "Meshes/AnimationData/";
// These sizes are handed to the line reader as the limit for one line of each kind.
constexpr uint32_t kListLine = 260;
constexpr uint32_t kHeadLine = 1024;
constexpr uint32_t kNumberLine = 64;
constexpr uint32_t kBoundLine = 128;
// Used for a project with files of its own, where the end of the file ends the block.
constexpr uint32_t kNoLimit = 0xFFFFFFFFu;

// The 13 event names whose times clips keep, in the order they are tested.
constexpr const char* kImportantClipEvents[] = {
    "HitFrame",          "arrowRelease",          "preHitFrame",      "weaponSwing",    "weaponLeftSwing",
    "AttackWinStart",    "AttackWinEnd",          "MLh_SpellFire_Event", "MRh_SpellFire_Event",
    "Voice_SpellFire_Event", "PathTweenerStart", "PathTweenerEnd",   "PickUp"};

using ClipDataLines = AnimationTextFileLines;

// Reads lines of one block up to its line limit.
class ClipDataBlock {
 public:
  ClipDataBlock(ClipDataLines& lines, uint32_t limit) : m_lines(lines), m_limit(limit) {}
  bool Read(uint32_t size, std::string& line) {
    // In the collated file blocks follow one another, so this limit keeps one project from reading
    // into the next. Comment lines count towards it as well.
    if (m_read >= m_limit) return false;
    if (m_lines.Next(size, line) == 0) return false;
    ++m_read;
    return true;
  }

 private:
  ClipDataLines& m_lines;
  uint32_t m_limit;
  uint32_t m_read = 0;
};

// Only the end is trimmed; leading blanks stay part of the text.
std::string TrimClipDataLine(std::string text) {
  while (!text.empty() && std::strchr("\t\n\r ", text.back()) != nullptr) text.pop_back();
  return text;
}

// An empty line of a file with CR LF line ends starts with '\r' and is skipped like a '#' line.
// The block readers test this only where a new entry may start.
bool IsClipDataComment(const std::string& line) { return !line.empty() && (line[0] == '\r' || line[0] == '#'); }

// Only digits, an optional leading '-' and at most one '.'.
bool IsClipDataNumber(const std::string& text) {
  // "-1.5" and "12" are numbers; "1.2.3", "-" and a file name with letters are not.
  if (text.empty()) return false;
  bool dot = false;
  bool digit = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '-' && i == 0) continue;
    if (c == '.' && !dot) {
      dot = true;
      continue;
    }
    if (c < '0' || c > '9') return false;
    digit = true;
  }
  return digit;
}

// The value is cut to 16 bits, so "-1" becomes 65535.
uint16_t ClipDataU16(const std::string& line) { return uint16_t(std::atoi(line.c_str())); }

// The number after the index-th blank (0: the line's start; -1: after the last blank).
float ClipDataField(const std::string& line, int index) {
  // For "0.5 10 20 30", index 0 gives 0.5, index 1 gives 10 and -1 gives 30. A line with too few
  // blanks gives 0.
  size_t at = 0;
  if (index < 0) {
    const size_t last = line.rfind(' ');
    at = last == std::string::npos ? 0 : last + 1;
  } else {
    for (int i = 0; i < index; ++i) {
      const size_t blank = line.find(' ', at);
      if (blank == std::string::npos) return 0.0f;
      at = blank + 1;
    }
  }
  return float(std::atof(line.c_str() + at));
}

// m_hasClipData tells the caller that a bound-animation block belongs to the project; m_ok tells
// whether the project may be kept.
struct ClipDataHead {
  bool m_hasClipData = false;
  bool m_ok = false;
};

ClipDataHead ReadClipProjectBlock(ClipDataLines& lines, uint32_t limit, AnimationClipProjectRecord& project) {
  ClipDataHead head;
  ClipDataBlock block(lines, limit);
  std::string line;
  if (!block.Read(kHeadLine, line)) return head;
  const std::string first = TrimClipDataLine(line);
  // Two layouts are told apart by the first line. A nonzero number starts the longer one: a file
  // count, that many file names and a flag for clip data. Otherwise the line is itself the only
  // file name, and clip data is taken to follow.
  if (IsClipDataNumber(first) && ClipDataU16(first) != 0) {
    if (!block.Read(kHeadLine, line)) return head;
    const int count = std::atoi(line.c_str());
    for (int i = 0; i < count; ++i) {
      if (!block.Read(kHeadLine, line)) return head;
      project.m_files.Add(QXFixedString(TrimClipDataLine(line).c_str()));
    }
    if (!block.Read(kHeadLine, line)) return head;
    head.m_hasClipData = std::atoi(line.c_str()) > 0;
  } else {
    project.m_files.Add(QXFixedString(first.c_str()));
    head.m_hasClipData = true;
  }
  if (!head.m_hasClipData) {
    // A project that has no clip data is complete with its file names alone.
    head.m_ok = true;
    return head;
  }
  uint32_t clips = 0;
  for (;;) {
    // The clips have no count; they run until the line limit or the end of the file. Running out
    // in the middle of a clip drops that clip and keeps those before it.
    if (!block.Read(kHeadLine, line)) break;
    if (IsClipDataComment(line)) continue;
    const std::string name = TrimClipDataLine(line);
    AnimationClipRecord clip;
    std::string number;
    if (!block.Read(kHeadLine, number)) break;
    clip.m_boundAnimIndex = ClipDataU16(number);
    if (!block.Read(kNumberLine, number)) break;
    clip.m_value = float(std::atof(number.c_str()));
    // Two lines are read and dropped here; without this the event count would be taken from the
    // wrong line.
    if (!block.Read(kNumberLine, number) || !block.Read(kNumberLine, number)) break;
    if (!block.Read(kNumberLine, number)) break;
    int events = std::atoi(number.c_str());
    if (events < 0) events = 0;
    bool complete = true;
    for (int i = 0; i < events; ++i) {
      if (!block.Read(kHeadLine, line)) {
        complete = false;
        break;
      }
      // An event line is a name, a colon and a time: "hitframe:0.53" is kept as HitFrame at 0.53.
      // Lines without a colon and names not in the list are passed over, but still use up one of
      // the counted lines.
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      QXFixedString canonical;
      if (!AnimationClipDataReader::IsImportantEvent(line.substr(0, colon).c_str(), &canonical)) continue;
      bool seen = false;
      for (const AnimationClipRecord::Event& event : clip.m_events) seen = seen || event.m_name == canonical;
      // The first time of an event wins; repeats in the same clip are ignored.
      if (!seen) clip.m_events.push_back({canonical, float(std::atof(line.c_str() + colon + 1))});
    }
    if (!complete) break;
    // The clip is stored only after its last line was read. A later clip of the same name replaces
    // the earlier one.
    project.m_clips[name] = clip;
    ++clips;
  }
  head.m_ok = clips > 0;
  return head;
}

// A bound-animation block; false without an entry.
bool ReadClipBoundAnimBlock(ClipDataLines& lines, uint32_t limit, AnimationClipProjectRecord& project,
                            std::vector<uint16_t>& ids) {
  // Each entry is an ID, a duration, a counted list of translation keys and a counted list of
  // rotation keys, one line each.
  ClipDataBlock block(lines, limit);
  std::string line;
  uint32_t entries = 0;
  for (;;) {
    if (!block.Read(kHeadLine, line)) break;
    if (IsClipDataComment(line)) continue;
    const uint16_t id = ClipDataU16(line);
    AnimationBoundAnimRecord record;
    if (!block.Read(kBoundLine, line)) break;
    record.m_duration = float(std::atof(line.c_str()));
    if (!block.Read(kBoundLine, line)) break;
    const int translations = std::atoi(line.c_str());
    std::vector<QXLinearInterpolator<NiPoint3>::Key> moves;
    bool complete = true;
    for (int i = 0; i < translations && complete; ++i) {
      complete = block.Read(kBoundLine, line);
      if (complete) {
        // A translation line is time, x, y, z. The last value is taken after the last blank, so
        // "0.5 0 64 0" is y 64 at half a second.
        moves.push_back({ClipDataField(line, 0),
                         NiPoint3(ClipDataField(line, 1), ClipDataField(line, 2), ClipDataField(line, -1))});
      }
    }
    // The rotation count follows directly on the last translation key, so it can be read only once
    // all of those were there.
    if (!complete || !block.Read(kBoundLine, line)) break;
    const int rotations = std::atoi(line.c_str());
    std::vector<QXLinearInterpolator<NiQuaternion>::Key> turns;
    for (int i = 0; i < rotations && complete; ++i) {
      complete = block.Read(kBoundLine, line);
      if (complete) {
        // The line holds time, x, y, z, w, while the constructor takes w first; hence the last
        // field leads. "0 0 0 0 1" is the identity.
        turns.push_back({ClipDataField(line, 0), NiQuaternion(ClipDataField(line, -1), ClipDataField(line, 1),
                                                              ClipDataField(line, 2), ClipDataField(line, 3))});
      }
    }
    if (!complete) break;
    // A lone key that does not move or turn carries nothing.
    if (moves.size() == 1 && moves[0].second.x == 0.0f && moves[0].second.y == 0.0f && moves[0].second.z == 0.0f)
      moves.clear();
    // The identity is matched exactly; a lone key with any other rotation is kept.
    if (turns.size() == 1) {
      const NiQuaternion& q = turns[0].second;
      if (q.m_fW == 1.0f && q.m_fX == 0.0f && q.m_fY == 0.0f && q.m_fZ == 0.0f) turns.clear();
    }
    record.m_translation = QXLinearInterpolator<NiPoint3>(moves, true);
    record.m_rotation = QXLinearInterpolator<NiQuaternion>(turns, true);
    project.m_boundAnims.push_back(std::move(record));
    bool known = false;
    for (uint16_t existing : ids) known = known || existing == id;
    // ids keeps each ID once, in the order of first appearance, which is what RemapClipBoundAnims
    // searches.
    if (!known) ids.push_back(id);
    ++entries;
  }
  return entries > 0;
}

// Clip IDs below 0x8000 become the index of their first occurrence in ids.
void RemapClipBoundAnims(AnimationClipProjectRecord& project, const std::vector<uint16_t>& ids) {
  for (auto& [name, clip] : project.m_clips) {
    // IDs from 0x8000 up are left as they are.
    if (clip.m_boundAnimIndex >= 0x8000) continue;
    // With ids 3, 7, 9 a clip with ID 7 gets index 1; an ID that is not listed gets 0xFFFF.
    uint16_t index = 0xFFFF;
    for (size_t i = 0; i < ids.size(); ++i) {
      if (ids[i] == clip.m_boundAnimIndex) {
        index = uint16_t(i);
        break;
      }
    }
    clip.m_boundAnimIndex = index;
  }
}

bool ReadCollatedClipData(AnimationClipDataReader::ProjectMap& out) {
  ClipDataLines lines;
  // False is returned only when the file cannot be opened or has no first line; ReadAll then turns
  // to the folder.
  if (!lines.Open("Meshes/AnimationDataSingleFile.txt")) return false;
  std::string line;
  if (lines.Next(kListLine, line) == 0) return false;
  const uint16_t count = ClipDataU16(line);
  std::vector<std::string> names;
  for (uint16_t i = 0; i < count; ++i) {
    lines.Next(kListLine, line);
    names.push_back(TrimClipDataLine(line));
  }
  // The blocks stand in the order of the name list read above, each preceded by a line with its
  // line count. The names are therefore read in full before the first block.
  for (const std::string& name : names) {
    AnimationClipProjectRecordPtr project(new AnimationClipProjectRecord);
    lines.Next(kListLine, line);
    const ClipDataHead head = ReadClipProjectBlock(lines, ClipDataU16(line), *project);
    if (!head.m_ok) continue;
    std::vector<uint16_t> ids;
    if (head.m_hasClipData) {
      lines.Next(kListLine, line);
      if (!ReadClipBoundAnimBlock(lines, ClipDataU16(line), *project, ids)) continue;
    }
    RemapClipBoundAnims(*project, ids);
    out[AnimationClipDataReader::ProjectKey(name.c_str())] = project;
  }
  return true;
}

void ReadClipDataFolder(AnimationClipDataReader::ProjectMap& out) {
  ClipDataLines list;
  // Without the directory list nothing is read and the map stays as it was.
  if (!list.Open(std::string(kClipDataFolder) + "DirList.txt")) return;
  std::vector<std::string> names;
  names.reserve(128);
  std::string line;
  while (list.Next(kListLine, line) != 0) names.push_back(TrimClipDataLine(line));
  for (const std::string& name : names) {
    ClipDataLines file;
    // A listed file that cannot be opened costs only its own project.
    if (!file.Open(kClipDataFolder + name)) continue;
    AnimationClipProjectRecordPtr project(new AnimationClipProjectRecord);
    const ClipDataHead head = ReadClipProjectBlock(file, kNoLimit, *project);
    if (!head.m_ok) continue;
    std::vector<uint16_t> ids;
    if (head.m_hasClipData) {
      ClipDataLines bound;
      // The bound animations lie in a file of their own, named after the project file with
      // "Anims_" in front. A project that has clip data but lacks this file is left out.
      if (!bound.Open(std::string(kClipDataFolder) + "BoundAnims/Anims_" + name)) continue;
      if (!ReadClipBoundAnimBlock(bound, kNoLimit, *project, ids)) continue;
    }
    RemapClipBoundAnims(*project, ids);
    out[AnimationClipDataReader::ProjectKey(name.c_str())] = project;
  }
}

}  // namespace

void AnimationClipDataReader::ReadAll(bool collated, ProjectMap& out) {
  if (collated && ReadCollatedClipData(out)) return;
  ReadClipDataFolder(out);
}

std::string AnimationClipDataReader::ProjectKey(const char* listedName) {
  std::string key = listedName != nullptr ? listedName : "";
  // Only the last extension goes: "Wolf.txt" becomes "wolf", while a name whose only dot comes
  // first, such as ".txt", keeps it.
  const size_t dot = key.rfind('.');
  if (dot != std::string::npos && dot != 0) key.resize(dot);
  // The cast is needed because tolower is undefined for negative values, which a plain char above
  // 127 can have.
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

bool AnimationClipDataReader::IsImportantEvent(const char* name, QXFixedString* canonical) {
  if (name == nullptr) return false;
  for (const char* important : kImportantClipEvents) {
    // Case is ignored in the match, but the listed spelling is handed out, so "HITFRAME" and
    // "hitFrame" both become HitFrame and count as one event in a clip.
    if (strcasecmp(name, important) != 0) continue;
    if (canonical != nullptr) *canonical = QXFixedString(important);
    return true;
  }
  return false;
}
