// The attach techniques' lookup key (see AttachTechniqueKey.h).

#include "QRNShared/misc/AttachTechniqueKey.h"

#include "QXSystem/QXFixedString.h"

#include <cstring>

namespace {

// The prefix of every key, interned once.
const QXFixedString& KeyPrefix() {
  static const QXFixedString prefix("AtT");
  return prefix;
}

// Appends text to out (size bytes, terminated) while it fits whole; false when it did not.
bool AppendWhole(char* out, uint32_t size, uint32_t& length, const char* text, uint32_t textLength) {
  if (length + textLength + 1 > size) return false;
  std::memcpy(out + length, text, textLength);
  length += textLength;
  out[length] = '\0';
  return true;
}

}  // namespace

void EscapeAttachName(const char* name, char* out, uint32_t size) {
  if (out == nullptr || size == 0) return;
  out[0] = '\0';
  if (name == nullptr) return;
  uint32_t length = 0;
  for (const char* c = name; *c != '\0'; ++c) {
    bool fitted = true;
    switch (*c) {
      case ' ': fitted = AppendWhole(out, size, length, "%SPC%", 5); break;
      case '[': fitted = AppendWhole(out, size, length, "%LBR%", 5); break;
      case ']': fitted = AppendWhole(out, size, length, "%RBR%", 5); break;
      default: fitted = AppendWhole(out, size, length, c, 1); break;
    }
    if (!fitted) return;
  }
}

void AttachTechniqueKey::Set(const char* techniqueName) {
  char escaped[kKeySize];
  EscapeAttachName(techniqueName, escaped, sizeof escaped);
  std::memset(m_key, 0, sizeof m_key);
  uint32_t length = 0;
  const char* prefix = KeyPrefix().c_str();
  AppendWhole(m_key, kKeySize, length, prefix, uint32_t(std::strlen(prefix)));
  AppendWhole(m_key, kKeySize, length, "_", 1);
  // The bounded append: what does not fit in the key is cut.
  const uint32_t room = kKeySize - 1 - length;
  const uint32_t escapedLength = uint32_t(std::strlen(escaped));
  const uint32_t copied = escapedLength < room ? escapedLength : room;
  std::memcpy(m_key + length, escaped, copied);
  m_key[length + copied] = '\0';
  m_keyLength = uint32_t(std::strlen(m_key));
  m_match = nullptr;
}
