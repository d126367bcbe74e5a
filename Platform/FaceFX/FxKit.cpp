/*
 * Holds the started flag and a cache of dictionaries, which GetPronunciation fills and Shutdown
 * empties. Startup must come first, as lookups give null until then.
 */
#include "Platform/FaceFX/FxKit.h"

#include <filesystem>
#include <map>
#include <memory>

#include "Platform/FaceFX/FxPronunciation.h"
#include "Platform/Win32/Win32Path.h"

namespace {

bool s_started = false;
std::map<std::string, std::unique_ptr<FxPronunciation>>& Dictionaries() {
  static std::map<std::string, std::unique_ptr<FxPronunciation>> dictionaries;
  return dictionaries;
}

}  // namespace

void FxKit::Startup() { s_started = true; }

void FxKit::Shutdown() {
  // Frees the dictionaries, so pointers from GetPronunciation end here.
  Dictionaries().clear();
  s_started = false;
}

bool FxKit::IsStarted() { return s_started; }

const FxPronunciation* FxKit::GetPronunciation(const std::string& dataPath) {
  if (!s_started) return nullptr;
  // A file is known by where it lies and when it last changed.
  std::error_code error;
  const std::filesystem::path where = std::filesystem::absolute(Win32ResolvePath(dataPath.c_str()), error);
  const auto changed = std::filesystem::last_write_time(where, error);
  if (error) return nullptr;
  // A changed file gets a new key and is read again, while the old dictionary stays, so pointers
  // to it hold until Shutdown.
  const std::string key = where.string() + "|" + std::to_string(changed.time_since_epoch().count());
  auto& known = Dictionaries();
  const auto found = known.find(key);
  if (found != known.end()) return found->second.get();
  auto dictionary = std::make_unique<FxPronunciation>();
  if (!dictionary->LoadDictionary(dataPath.c_str())) return nullptr;
  // Stored after a successful load, so a failed file is tried again on the next call.
  return (known[key] = std::move(dictionary)).get();
}
