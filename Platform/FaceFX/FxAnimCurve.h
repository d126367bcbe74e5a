#pragma once
// FxAnimCurve: one named curve of a facial animation, keys of (time in
// seconds, value) evaluated by straight lines between them. Before the first
// key the first value holds, after the last the last; a curve without keys
// is 0. One thread at a time.

#include <string>
#include <vector>

class FxAnimCurve {
 public:
  struct Key {
    float time;
    float value;
  };

  explicit FxAnimCurve(const char* name) : m_name(name != nullptr ? name : "") {}

  const std::string& GetName() const { return m_name; }
  // Keys go in time order; one earlier than the last key is put in its place.
  void AddKey(float time, float value);
  const std::vector<Key>& GetKeys() const { return m_keys; }
  float Evaluate(float time) const;

 private:
  std::string m_name;
  std::vector<Key> m_keys;
};
