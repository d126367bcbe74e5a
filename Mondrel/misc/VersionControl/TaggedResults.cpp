/*
 * Sorts tagged output lines into a map from key to values, filled in the constructor and only read
 * afterwards.
 */
#include "Mondrel/misc/VersionControl/TaggedResults.h"

#include <strings.h>

namespace QXPerforce {

bool TaggedResults::KeyLess::operator()(const std::string& a, const std::string& b) const {
  // Keys differing only in case are equal here, so "Client" and "client" share one entry.
  return strcasecmp(a.c_str(), b.c_str()) < 0;
}

TaggedResults::TaggedResults(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) {
    const size_t blank = line.find(' ');
    if (blank == std::string::npos) {
      m_values[line].push_back(line);
    } else {
      // Later blanks stay in the value: "desc a b" gives key "desc" and value "a b".
      m_values[line.substr(0, blank)].push_back(line.substr(blank + 1));
    }
  }
}

bool TaggedResults::Lookup(const std::string& key, std::string& value) const {
  value.clear();
  const auto found = m_values.find(key);
  if (found == m_values.end()) return false;
  if (!found->second.empty()) value = found->second.front();
  return true;
}

const std::vector<std::string>& TaggedResults::GetValues(const std::string& key) const {
  // Static, so the returned reference outlives the call.
  static const std::vector<std::string> kNone;
  const auto found = m_values.find(key);
  return found != m_values.end() ? found->second : kNone;
}

}  // namespace QXPerforce
