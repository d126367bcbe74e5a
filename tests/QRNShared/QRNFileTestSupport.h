#pragma once
// Test helpers for the data file reader and writer: a byte builder for
// either byte order (numbers and codes reversed in the other order, texts
// as they are), records, groups and header records built from the layout
// tables, and a report capture whose Yes/No questions are answered Yes.

#include "Platform/Win32/Win32.h"
#include "Platform/Zlib/Zlib.h"
#include "QRNShared/RecordsTestSupport.h"

#include <cstdint>
#include <string>

// Little-endian, or big-endian when big is set.
class Layout {
 public:
  explicit Layout(bool big = false) : m_big(big) {}
  Layout& U16(uint16_t value) {
    for (int i = 0; i < 2; ++i) Put(static_cast<uint8_t>(value >> (8 * (m_big ? 1 - i : i))));
    return *this;
  }
  Layout& U32(uint32_t value) {
    for (int i = 0; i < 4; ++i) Put(static_cast<uint8_t>(value >> (8 * (m_big ? 3 - i : i))));
    return *this;
  }
  // A four-character code: a u32 whose first character is the low byte.
  Layout& Sig(const char (&code)[5]) {
    return U32(uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
               uint32_t(uint8_t(code[3])) << 24);
  }
  Layout& Text(const std::string& text) {
    m_data += text;
    m_data.push_back('\0');
    return *this;
  }
  Layout& Raw(const std::string& bytes) {
    m_data += bytes;
    return *this;
  }
  // A sub-record header and its data.
  Layout& Chunk(const char (&code)[5], const std::string& data) {
    return Sig(code).U16(static_cast<uint16_t>(data.size())).Raw(data);
  }
  bool IsBig() const { return m_big; }
  const std::string& Get() const { return m_data; }
  uint32_t Size() const { return static_cast<uint32_t>(m_data.size()); }

 private:
  void Put(uint8_t byte) { m_data.push_back(static_cast<char>(byte)); }
  bool m_big;
  std::string m_data;
};

// Record header (type, data size, flags, form ID, stamp, form version 40,
// second stamp byte) and its data.
inline std::string RecordBytes(const char (&type)[5], uint32_t flags, uint32_t formID, const std::string& data,
                               bool big = false, uint32_t stamp = 0, uint16_t revision = 0) {
  return Layout(big).Sig(type).U32(uint32_t(data.size())).U32(flags).U32(formID).U32(stamp).U16(40).U16(revision)
             .Raw(data).Get();
}

// Group header ("GRUP", size including the header, label, type, stamp, 0, 0) and its contents.
inline std::string GroupBytes(uint32_t label, uint32_t type, const std::string& contents, bool big = false) {
  return Layout(big).Sig("GRUP").U32(uint32_t(contents.size() + 24)).U32(label).U32(type).U32(0).U16(0).U16(0)
             .Raw(contents).Get();
}

inline uint32_t CodeOf(const char (&code)[5]) {
  return uint32_t(uint8_t(code[0])) | uint32_t(uint8_t(code[1])) << 8 | uint32_t(uint8_t(code[2])) << 16 |
         uint32_t(uint8_t(code[3])) << 24;
}

// A header record with HEDR (version bits, record count, next form ID) and INTV 1.
inline std::string HeaderRecordBytes(uint32_t count, bool big = false, uint32_t versionBits = 0x3F70A3D7,
                                     uint32_t flags = 0) {
  const std::string data = Layout(big)
                               .Sig("HEDR").U16(12).U32(versionBits).U32(count).U32(0x800)
                               .Sig("INTV").U16(4).U32(1)
                               .Get();
  return RecordBytes("QRN4", flags, 0, data, big);
}

// Starts the message handler with boxes allowed and a box function that
// answers every question Yes while a YesCapture lives (0 otherwise).
struct YesCaptureStart {
  YesCaptureStart() {
    InitMessageHandler(false, false, true, true, &Answer);
    m_started = GetInstalledAssertionHandler();
    s_active = true;
  }
  static int Answer(const char* text, const char*, uint32_t) {
    if (!s_active) return 0;
    s_questions.push_back(text ? text : "");
    return IDYES;
  }
  IAssertionHandler* m_started;
  static inline bool s_active = false;
  static inline std::vector<std::string> s_questions;
};

// Like ReportCapture, but questions are answered Yes (and kept in m_questions).
class YesCapture : private YesCaptureStart, public MessageHandler {
 public:
  YesCapture() {
    s_questions.clear();
    InstallAssertionHandler(this);
  }
  ~YesCapture() override {
    s_active = false;
    RemoveAssertionHandler(this);
    delete static_cast<MessageHandler*>(m_started);
  }
  // The process's first thread beyond the memory context table is reported
  // once, into whichever test runs then: that report belongs to no test.
  int ReportAssertion(const char* file, int line, const char* message) override {
    if (message != nullptr && std::string(message) == "Too many threads for the memory context table") return 0;
    return MessageHandler::ReportAssertion(file, line, message);
  }
  int Warning(const char* text) override {
    m_reports.push_back({GetCurrentWarningCategory(), text ? text : ""});
    SetWarningCount(GetWarningCount() + 1);  // counted as the program's handler counts
    return 0;
  }
  int Count(const std::string& text) const {
    int count = 0;
    for (const CapturedReport& report : m_reports) count += report.m_text.find(text) != std::string::npos;
    return count;
  }
  const std::vector<std::string>& Questions() const { return s_questions; }
  std::vector<CapturedReport> m_reports;
};

// The text deflated at level 9, as the writer compresses records; empty when
// the compression fails.
inline std::string Deflated(const std::string& plain) {
  std::string out(Zlib::CompressBound(plain.size()), '\0');
  size_t written = 0;
  if (!Zlib::Compress(plain.data(), plain.size(), out.data(), out.size(), &written, 9)) return "";
  out.resize(written);
  return out;
}
