#pragma once
// QXFXSimpleParser: finds the vertex and pixel entry points of each
// technique of an FX text with a line scan ("technique Name", then the lines
// whose first word begins with "VertexShader" or "PixelShader"). Made for
// one compile and destroyed after it. Any thread.
//
// Its three errors (an entry point missing, too many techniques) go to the
// shader manager's error reporter and mark the parse as failed: the compile
// that made the parser then fails, and the program goes on.

#include <cstdint>
#include <string>

class QXFXSimpleParser {
 public:
  static constexpr uint32_t MAX_NUM_TECHNIQUES = 16;
  enum EntryKind : uint32_t { kPixelEntry = 1, kVertexEntry = 2 };

  QXFXSimpleParser(const char* text, uint32_t length);
  QXFXSimpleParser(const QXFXSimpleParser&) = delete;
  QXFXSimpleParser& operator=(const QXFXSimpleParser&) = delete;

  // The entry point of a technique (exact, case-sensitive name; the last
  // record of that name wins); null for a null or unknown name or another kind.
  const char* GetEntryPoint(const char* technique, uint32_t kind) const;
  uint32_t GetTechniqueCount() const { return m_uiTechniqueCount; }
  // Whether one of the three errors was reported.
  bool HasFailed() const { return m_bFailed; }

 private:
  struct TechniqueRecord {
    std::string m_kName;
    std::string m_kVertexEntry;
    std::string m_kPixelEntry;
  };
  void Parse(const char* text, uint32_t length);

  TechniqueRecord m_akTechniques[MAX_NUM_TECHNIQUES];
  uint32_t m_uiTechniqueCount = 0;
  bool m_bFailed = false;
};
