#pragma once
// NiSearchPath: the candidate locations the kit tries for a file that a model
// refers to (a texture named by a model). The kit's own search answers the
// path as given and then the file name alone; the program may install a
// factory of its own (the engine answers the path once and leaves the rest to
// its file finder). One object serves one lookup, on one thread.

#include <cstdint>
#include <string>

class NiSearchPath {
 public:
  static constexpr uint32_t kMaxPath = 260;

  NiSearchPath() = default;
  virtual ~NiSearchPath() = default;
  NiSearchPath(const NiSearchPath&) = delete;
  NiSearchPath& operator=(const NiSearchPath&) = delete;

  // The referenced path; the next candidate is the first again.
  virtual void SetFilePath(const char* path);
  // Copies the next candidate into out (kMaxPath bytes); false when there is none.
  virtual bool GetNextSearchPath(char* out);

  using CreateFunction = NiSearchPath* (*)();
  // A new search path from the installed factory (the kit's own by default). Caller owns it.
  static NiSearchPath* Create();
  // Installs a factory (null restores the kit's); returns the previous one.
  static CreateFunction SetCreateFunction(CreateFunction function);

 protected:
  std::string m_path;
  uint32_t m_uiNextCandidate = 0;
};
