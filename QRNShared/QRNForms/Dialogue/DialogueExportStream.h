#pragma once
// DialogueExportStream: the output of the dialogue exports. Every field goes
// through Write, which hands the text to the concrete output and adds its
// length to the running total. The export command's file output is one
// implementation; tests record the fields.

#include <cstdint>

class DialogueExportStream {
 public:
  virtual ~DialogueExportStream() = default;

  // Writes length bytes of text and counts them.
  void Write(const char* text, uint32_t length) {
    WriteText(text, length);
    m_total += length;
  }
  // The bytes written so far.
  uint64_t GetTotal() const { return m_total; }
  // Whether a write fell short (the output says so).
  bool HasFailed() const { return m_failed; }

 protected:
  virtual void WriteText(const char* text, uint32_t length) = 0;
  void MarkFailed() { m_failed = true; }

 private:
  uint64_t m_total = 0;
  bool m_failed = false;
};
