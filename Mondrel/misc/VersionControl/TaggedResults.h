#pragma once
// QXPerforce::TaggedResults: tagged output lines ("key value") by key. A line
// splits at its first blank (the value is empty when the blank is last); a
// line without a blank is key and value both. Keys compare ignoring case;
// a repeated key appends to its values, in output order.

#include <map>
#include <string>
#include <vector>

#include "Mondrel/misc/VersionControl/QXPerforce.h"

namespace QXPerforce {

class TaggedResults {
 public:
  explicit TaggedResults(const std::vector<std::string>& lines);

  // Whether key is present; value receives its first value ("" for none).
  bool Lookup(const std::string& key, std::string& value) const;
  // Every value of key, in output order (empty when it is missing).
  const std::vector<std::string>& GetValues(const std::string& key) const;

 private:
  struct KeyLess {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  std::map<std::string, std::vector<std::string>, KeyLess> m_values;
};

}  // namespace QXPerforce
