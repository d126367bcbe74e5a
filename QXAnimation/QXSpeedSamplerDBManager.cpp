/*
 * Answers which output value reaches a wanted movement speed, from tables measured per project.
 * Create fills the one shared instance from the pack, Preload adds a project's own file on demand,
 * and Query finds the state, then the direction, then blends between two speed samples. The
 * searches are binary and loading does not sort, so the tables must arrive in ascending order.
 * Tables are immutable once stored and shared by pointer, so the lock covers only the map lookup.
 * The world scale kept here is separate global state outside that lock.
 */
#include "QXAnimation/QXAnimationStatics.h"
#include "QXAnimation/QXSpeedSamplerDBManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceStream.h"
#include "QXResource/QXResourceSystem.h"

namespace {

std::unique_ptr<QXSpeedSamplerDBManager> g_speedDatabase;
float g_worldScale = 1.0f;
float g_inverseWorldScale = 1.0f;

std::string KeyOf(const std::string& name) {
  std::string key = name;
  // The unsigned char matters: tolower is undefined for negative values, which a plain char above
  // 127 may become.
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return key;
}

bool ReadWord(const uint8_t*& at, const uint8_t* end, uint32_t& out) {
  if (end - at < 4) return false;
  // Little-endian whatever the machine: the bytes 01 02 00 00 give 1 + 2 * 256 = 513. On failure
  // the position does not move.
  out = uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
  at += 4;
  return true;
}

bool ReadFloat(const uint8_t*& at, const uint8_t* end, float& out) {
  uint32_t bits = 0;
  if (!ReadWord(at, end, bits)) return false;
  std::memcpy(&out, &bits, sizeof(out));
  return true;
}

// A count whose smallest records would pass the end is refused before anything is allocated.
bool ReadCount(const uint8_t*& at, const uint8_t* end, size_t recordBytes, uint32_t& out) {
  // The product is taken in 64 bits so that a huge count cannot wrap. Three records of 8 bytes
  // need 24, so with 20 bytes left the count is refused.
  return ReadWord(at, end, out) && uint64_t(out) * recordBytes <= uint64_t(end - at);
}


// The index of key among sorted keys (exact, else the insertion point), signed and half-open.
template <class T, class Key, class KeyOfEntry>
size_t Search(const std::vector<T>& entries, Key key, KeyOfEntry keyOf) {
  // For the keys 10, 20, 30: 20 gives 1, 25 gives 2 (the next higher entry) and 40 gives 3, the
  // size. Callers must therefore check the result against the size before using it.
  size_t low = 0;
  size_t high = entries.size();
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    const Key probed = keyOf(entries[middle]);
    if (probed == key) return middle;
    if (probed < key) low = middle + 1;
    else high = middle;
  }
  return low;
}

}  // namespace

void QXSpeedSamplerDBManager::Create() {
  if (g_speedDatabase != nullptr) return;
  g_speedDatabase = std::make_unique<QXSpeedSamplerDBManager>();
  std::vector<uint8_t> bytes;
  // The instance exists even when the pack cannot be read; it is then empty, queries return their
  // goal, and Preload can still add projects.
  if (QXResource::ReadWholeResourceFile(QXAnimationNames::SpeedDataPack().c_str(), bytes)) g_speedDatabase->LoadPack(bytes);
}

void QXSpeedSamplerDBManager::Destroy() { g_speedDatabase.reset(); }

QXSpeedSamplerDBManager* QXSpeedSamplerDBManager::GetSingleton() { return g_speedDatabase.get(); }

bool QXSpeedSamplerDBManager::ReadTable(const uint8_t*& at, const uint8_t* end, SpeedTable& out) {
  out.m_states.clear();
  uint32_t unused = 0;
  uint32_t states = 0;
  // The first word is read only to step over it. The 8 is the least a state can take: its number
  // and its direction count.
  if (!ReadWord(at, end, unused) || !ReadCount(at, end, 8, states)) return false;
  out.m_states.resize(states);
  for (State& state : out.m_states) {
    uint32_t value = 0;
    uint32_t directions = 0;
    if (!ReadWord(at, end, value) || !ReadCount(at, end, 8, directions)) return false;
    state.m_state = int32_t(value);
    state.m_directions.resize(directions);
    for (Direction& direction : state.m_directions) {
      uint32_t samples = 0;
      if (!ReadFloat(at, end, direction.m_direction) || !ReadCount(at, end, 8, samples)) return false;
      direction.m_samples.resize(samples);
      for (Sample& sample : direction.m_samples)
        if (!ReadFloat(at, end, sample.m_output) || !ReadFloat(at, end, sample.m_speed)) return false;
    }
  }
  return true;
}

bool QXSpeedSamplerDBManager::LoadPack(const std::vector<uint8_t>& bytes) {
  const uint8_t* at = bytes.data();
  const uint8_t* end = bytes.data() + bytes.size();
  // A line of at most 259 characters, without its line feed.
  auto line = [&at, end](std::string& out) {
    out.clear();
    while (at < end && *at != '\n') {
      if (out.size() < 259) out.push_back(char(*at));
      ++at;
    }
    if (at < end) ++at;
    if (!out.empty() && out.back() == '\r') out.pop_back();
  };
  std::string text;
  line(text);
  // Text that is not a number gives 0 and so an empty pack; the cast wraps, so 65537 becomes 1.
  const auto count = uint16_t(std::atoi(text.c_str()));
  std::vector<std::string> names(count);
  for (std::string& name : names) {
    line(text);
    // Both slash kinds are accepted: "a/b\\Wolf.x" is stored under "Wolf", and a name without a
    // dot stays whole.
    const size_t slash = text.find_last_of("/\\");
    std::string file = slash == std::string::npos ? text : text.substr(slash + 1);
    const size_t dot = file.rfind('.');
    name = dot == std::string::npos ? file : file.substr(0, dot);
  }
  for (const std::string& name : names) {
    auto table = std::make_shared<SpeedTable>();
    if (!ReadTable(at, end, *table)) return false;
    Store(name, table);
  }
  return true;
}

void QXSpeedSamplerDBManager::Store(const std::string& project, TablePtr table) {
  std::lock_guard<std::mutex> guard(m_lock);
  m_tables[KeyOf(project)] = std::move(table);
}

bool QXSpeedSamplerDBManager::Preload(const char* project, TablePtr& out) {
  const std::string name = project != nullptr ? project : "";
  {
    // The lock is given up before the file is read. Store takes the same non-recursive mutex, so
    // holding it on would deadlock, and queries would wait for the disk.
    std::lock_guard<std::mutex> guard(m_lock);
    if (auto found = m_tables.find(KeyOf(name)); found != m_tables.end()) {
      out = found->second;
      return false;
    }
  }
  // A project without speed data of its own is not worth a warning: most
  // projects have none. One whose file exists was left out of the pack.
  std::vector<uint8_t> bytes;
  const std::string path = std::string(QXAnimationNames::SpeedDataFolder().c_str()) + name +
                           QXAnimationNames::SpeedDataSuffix().c_str() + "/" + name +
                           QXAnimationNames::SpeedDataExtension().c_str();
  if (!QXResource::ReadWholeResourceFile(path.c_str(), bytes)) return false;
  ReportWarning(WarningCategory::Animation, "The speed sampled data for %s was not preloaded.", name.c_str());
  auto table = std::make_shared<SpeedTable>();
  const uint8_t* at = bytes.data();
  if (!ReadTable(at, bytes.data() + bytes.size(), *table)) {
    ReportWarning(WarningCategory::Animation, "The speed sampled data file %s is cut short; it is not used.",
                  path.c_str());
    return false;
  }
  out = table;
  Store(name, table);
  return true;
}

float QXSpeedSamplerDBManager::Query(const char* project, int32_t state, float direction, float goal) const {
  TablePtr table;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Copying the shared pointer keeps the table alive after the lock is released, even if Store
    // replaces it meanwhile.
    if (auto found = m_tables.find(KeyOf(project != nullptr ? project : "")); found != m_tables.end())
      table = found->second;
  }
  return table != nullptr ? Query(*table, state, direction, goal) : goal;
}

float QXSpeedSamplerDBManager::Query(const SpeedTable& table, int32_t state, float direction, float goal) {
  const size_t s = Search(table.m_states, state, [](const State& e) { return e.m_state; });
  if (s >= table.m_states.size() || table.m_states[s].m_state != state) return goal;
  const std::vector<Direction>& directions = table.m_states[s].m_directions;
  if (directions.empty()) return goal;
  // Directions are not blended: the exact or next higher one is used. With entries 0, 1 and 2, a
  // direction of 0.5 uses 1 and 2.5 wraps to 0.
  size_t d = Search(directions, direction, [](const Direction& e) { return e.m_direction; });
  // Directions wrap round: above the last uses the first.
  if (d >= directions.size()) d = 0;
  const std::vector<Sample>& samples = directions[d].m_samples;
  const size_t h = Search(samples, goal, [](const Sample& e) { return e.m_speed; });
  // A goal faster than the last sample, or an empty list, is answered with the goal itself.
  if (h >= samples.size()) return goal;
  const Sample hi = samples[h];
  const Sample lo = h > 0 ? samples[h - 1] : Sample{};
  float t = 1.0f;
  // t is the weight of the slower sample. For {output 1, speed 100} and {output 2, speed 200}, a
  // goal of 125 gives t = 0.75 and 0.25 * 2 + 0.75 * 1 = 1.25. Nearly equal speeds would divide by
  // almost zero, so t stays 1 and the slower sample's output is used.
  if (std::fabs(hi.m_speed - lo.m_speed) > 1.1920929e-7f) t = (hi.m_speed - goal) / (hi.m_speed - lo.m_speed);
  return (1.0f - t) * hi.m_output + t * lo.m_output;
}

void QXSpeedSamplerDBManager::SetBehaviorWorldScale(float scale) {
  // Zero has no finite reciprocal, and a NaN or infinity would spread into the converted
  // translations; the former scale stays in force.
  if (scale == 0.0f || !std::isfinite(scale)) return;
  g_worldScale = scale;
  g_inverseWorldScale = 1.0f / scale;
}

float QXSpeedSamplerDBManager::GetBehaviorWorldScale() { return g_worldScale; }
float QXSpeedSamplerDBManager::GetInverseBehaviorWorldScale() { return g_inverseWorldScale; }

void QXSpeedSamplerDBManager::ConvertTransforms(bool toPhysics, float factor, const hkQsTransform* source,
                                                hkQsTransform* destination, size_t count) {
  if (source == nullptr || destination == nullptr) return;
  // With a world scale of 50 and a factor of 2, toPhysics gives 0.02 * 2 = 0.04, so x = 100
  // becomes 4. Source and destination may be the same array.
  const float scale = (toPhysics ? g_inverseWorldScale : g_worldScale) * factor;
  for (size_t i = 0; i < count; ++i) {
    destination[i] = source[i];
    destination[i].m_translation.x *= scale;
    destination[i].m_translation.y *= scale;
    destination[i].m_translation.z *= scale;
  }
}

void QXSpeedSamplerDBManager::ConvertTransform(bool toPhysics, const hkQsTransform& source, hkQsTransform& destination) {
  const float scale = toPhysics ? g_inverseWorldScale : g_worldScale;
  destination = source;
  destination.m_translation.x *= scale;
  destination.m_translation.y *= scale;
  destination.m_translation.z *= scale;
  destination.m_translation.w *= scale;
}
