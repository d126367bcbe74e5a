#pragma once
// AtlasOptions: the texture atlas builder's settings, read from a
// command-line style argument list (options first, then texture file names).
// Errors and warnings go to standard error, as for a command-line tool.

#include <cstdint>

class AtlasOptions {
 public:
  // Option indices, in matching order.
  enum Option : int32_t {
    kHelpShort = 0,  // "-h"
    kHelp = 1,       // "-help"
    kHelpQuery = 2,  // "-?"
    kNoMipmap = 3,   // "-nomipmap"
    kVolume = 4,     // "-volume"
    kHalfTexel = 5,  // "-halftexel"
    kWidth = 6,      // "-width <w>"
    kHeight = 7,     // "-height <h>"
    kDepth = 8,      // "-depth <d>"
    kOutput = 9,     // "-o <filename>"
    kOptionCount = 10
  };

  AtlasOptions() = default;

  // Reads arguments[1 .. count - 1] (arguments[0] is the program's name and
  // skipped). The arguments are not copied: they must outlive this object.
  // Sets and answers the ok flag.
  bool Parse(int32_t count, const char* const* arguments);

  bool IsOk() const { return m_ok; }
  // False for an index outside 0..9.
  bool IsSet(int32_t index) const;
  // The option's n-th argument; null unless index < 10, n < the option's
  // argument count and the argument lies inside the list.
  const char* GetArgument(int32_t index, int32_t n) const;
  int32_t GetFileNameCount() const { return m_fileNameCount; }
  // The i-th texture file name (null outside 0..count - 1).
  const char* GetFileName(int32_t i) const;

  // The usage text, to standard error.
  static void PrintUsage();
  // Option tables: matched name, displayed name, argument count, description.
  static const char* GetName(int32_t index);
  static const char* GetDisplayName(int32_t index);
  static int32_t GetArgumentCount(int32_t index);
  static const char* GetDescription(int32_t index);

 private:
  // The "-width", "-height" and "-depth" checks: an integer above 1 and a power of two.
  bool CheckDimension(int32_t index) const;

  bool m_ok = false;
  bool m_set[kOptionCount] = {};
  const char* const* m_arguments[kOptionCount] = {};  // where each option's arguments start
  int32_t m_available[kOptionCount] = {};             // arguments present in the list (may be fewer than asked)
  int32_t m_fileNameCount = 0;
  const char* const* m_fileNames = nullptr;
};
