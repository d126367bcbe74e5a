#pragma once
// AnimationTextFileLines: a text file of the animation data (clip data, set
// data) read whole through the resource system and handed out line by
// line into buffers of fixed size: a line ends at '\n' (a '\r' before it
// stays); a longer line is cut and its rest comes as the next line.

#include <cstdint>
#include <string>
#include <vector>

class AnimationTextFileLines {
 public:
  // False when the file does not open.
  bool Open(const std::string& path);
  // The next line (without its '\n'), at most size - 1 characters; the
  // count of characters (0 at the end or for an empty line).
  uint32_t Next(uint32_t size, std::string& line);
  bool AtEnd() const { return m_at >= m_bytes.size(); }

 private:
  std::vector<uint8_t> m_bytes;
  size_t m_at = 0;
};
