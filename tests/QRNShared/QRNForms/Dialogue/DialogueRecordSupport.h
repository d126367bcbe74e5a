#pragma once
// Topic, info and branch records as the editor writes them, for the tests
// that load and save dialogue: each holds every sub-record the writer adds,
// so that a saved file comes back byte for byte (a byte-swapped save leaves
// the responses' notes out, so big-endian records have none).

#include <cstdint>
#include <string>

#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace dialogue_test {

inline std::string Z(const std::string& text) { return text + std::string(1, '\0'); }

// DIAL: EDID, FULL (when given), PNAM, BNAM and QNAM (when given), DATA, SNAM, TIFC.
inline std::string Topic(bool big, const char* editorID, const char* text, uint8_t priority, uint32_t branch,
                         uint32_t quest, uint16_t subtype, const char (&code)[5], uint8_t category, uint32_t infos) {
  Layout out(big);
  out.Chunk("EDID", Z(editorID));
  if (text[0] != '\0') out.Chunk("FULL", Z(text));
  out.Chunk("PNAM", Layout(big).U32(record_test::FloatBits(float(priority))).Get());
  if (branch != 0) out.Chunk("BNAM", Layout(big).U32(branch).Get());
  if (quest != 0) out.Chunk("QNAM", Layout(big).U32(quest).Get());
  out.Chunk("DATA", Layout(big).Raw(std::string{0, char(category)}).U16(subtype).Get());
  out.Chunk("SNAM", Layout(big).Sig(code).Get());
  out.Chunk("TIFC", Layout(big).U32(infos).Get());
  return out.Get();
}

// One response: TRDT, NAM1 and (little-endian) NAM2 and NAM3.
inline std::string Response(bool big, uint32_t emotion, uint32_t value, uint8_t number, const char* text,
                            const char* notes = "") {
  Layout out(big);
  out.Chunk("TRDT", Layout(big).U32(emotion).U32(value).U32(0).Raw(std::string{char(number), 0, 0, 0}).U32(0)
                        .Raw(std::string{1, 0, 0, 0}).Get());
  out.Chunk("NAM1", Z(text));
  if (!big) out.Chunk("NAM2", Z(notes)).Chunk("NAM3", Z(""));
  return out.Get();
}

// INFO: ENAM, PNAM, CNAM, the responses, extra (conditions ...), RNAM when a prompt is given.
inline std::string Info(bool big, uint16_t flags, uint32_t previous, const std::string& responses,
                        const std::string& extra = "", const char* prompt = "") {
  Layout out(big);
  out.Chunk("ENAM", Layout(big).U16(flags).U16(0).Get());
  out.Chunk("PNAM", Layout(big).U32(previous).Get());
  out.Chunk("CNAM", std::string(1, '\0'));
  out.Raw(responses).Raw(extra);
  if (prompt[0] != '\0') out.Chunk("RNAM", Z(prompt));
  return out.Get();
}

// DLBR: EDID, QNAM, TNAM, DNAM, SNAM.
inline std::string Branch(bool big, const char* editorID, uint32_t quest, uint32_t flags, uint32_t startingTopic) {
  return Layout(big)
      .Chunk("EDID", Z(editorID)).Chunk("QNAM", Layout(big).U32(quest).Get()).Chunk("TNAM", Layout(big).U32(0).Get())
      .Chunk("DNAM", Layout(big).U32(flags).Get()).Chunk("SNAM", Layout(big).U32(startingTopic).Get())
      .Get();
}

}  // namespace dialogue_test
