#pragma once
// QXhkbNameMap: a behaviour project's names (events, variables, character
// properties, synchronized clips) to their indices. Names compare without
// letter case, as the project's fixed strings do: "walk" finds "Walk".

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

struct QXhkbNameHash {
  size_t operator()(const std::string& name) const {
    // FNV-1a over the lower-cased bytes.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : name) {
      hash ^= uint64_t(std::tolower(c));
      hash *= 1099511628211ull;
    }
    return size_t(hash);
  }
};

struct QXhkbNameEqual {
  bool operator()(const std::string& a, const std::string& b) const {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    return true;
  }
};

using QXhkbNameMap = std::unordered_map<std::string, int32_t, QXhkbNameHash, QXhkbNameEqual>;
