#pragma once
// Walks a comma-separated list of names as the archive and prefix settings
// give them: blanks before each item are skipped, empty items (which would
// name the whole root folder) and items of 260 characters or more are left out.

#include <cstddef>
#include <cstring>

namespace QXResource {

template <class Each>
void ForEachListItem(const char* list, Each&& each) {
  if (list == nullptr) {
    return;
  }
  const char* at = list;
  while (*at != '\0') {
    while (*at == ' ' || *at == '\t') {
      ++at;
    }
    const char* end = std::strchr(at, ',');
    const size_t length = end != nullptr ? static_cast<size_t>(end - at) : std::strlen(at);
    if (length > 0 && length < 260) {
      char item[260];
      std::memcpy(item, at, length);
      item[length] = '\0';
      each(static_cast<const char*>(item));
    }
    if (end == nullptr) {
      break;
    }
    at = end + 1;
  }
}

}  // namespace QXResource
