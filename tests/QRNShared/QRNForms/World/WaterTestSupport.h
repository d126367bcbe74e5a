#pragma once
// Water type records for the tests, written from the record layout: the
// 228-byte visual block with its defaults and the whole WATR record as a
// fresh water type writes it.

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"

// The block's defaults as (offset, float), the three colours as (offset, 0x00BBGGRR).
inline std::vector<std::pair<uint32_t, float>> WaterBlockDefaultFloats() {
  return {{0, 0.1f},      {4, 90.0f},      {8, 0.5f},     {12, 1.0f},    {16, 50.0f},   {20, 0.5f},
          {24, 0.025f},   {56, 0.1f},      {60, 0.6f},    {64, 0.985f},  {68, 2.0f},    {72, 0.01f},
          {76, 0.4f},     {80, 0.6f},      {84, 0.985f},  {88, 10.0f},   {92, 0.05f},   {96, 300.0f},
          {124, 300.0f},  {128, 300.0f},   {132, 1.0f},   {140, 1.0f},   {148, 1000.0f}, {152, 250.0f},
          {156, 100.0f},  {160, 1.0f},     {164, 10000.0f}, {168, 1.0f}, {172, 100.0f}, {176, 100.0f},
          {180, 100.0f},  {196, 1.0f},     {200, 1.0f},   {204, 1.0f},   {208, 1.0f},   {212, 1.0f},
          {216, 1.0f},    {220, 1.0f},     {224, 1.0f}};
}

// The 57 words of the block: defaults, then the changes (offset, word).
inline std::vector<uint32_t> WaterBlockWords(const std::vector<std::pair<uint32_t, uint32_t>>& changes = {}) {
  std::vector<uint32_t> words(57, 0);
  for (const auto& [offset, value] : WaterBlockDefaultFloats()) words[offset / 4] = FixtureBuilder::Bits(value);
  words[40 / 4] = 0x00808000;  // shallow (0, 128, 128)
  words[44 / 4] = 0x00190000;  // deep (0, 0, 25)
  words[48 / 4] = 0x00FFFFFF;  // reflection (255, 255, 255)
  for (const auto& [offset, value] : changes) words[offset / 4] = value;
  return words;
}

// The block's bytes in the file's order: every word swapped in a big-endian file but the one at 52.
inline std::string WaterBlockBytes(bool big, const std::vector<uint32_t>& words) {
  std::string out;
  for (uint32_t i = 0; i < words.size(); ++i) {
    const bool swap = big && i * 4 != 52;
    for (int b = 0; b < 4; ++b) out += char(words[i] >> (swap ? 8 * (3 - b) : 8 * b));
  }
  return out;
}

// The sub-records after EDID of a fresh water type: three empty noise
// paths, opacity 75, no flags, damage 0, the default block, no related
// water types, no velocities.
inline std::string FreshWaterSubRecords(FixtureBuilder& b) {
  return b.Sub()
      .Chunk("NNAM", std::string(1, '\0'))
      .Chunk("NNAM", std::string(1, '\0'))
      .Chunk("NNAM", std::string(1, '\0'))
      .Chunk("ANAM", std::string(1, char(75)))
      .Chunk("FNAM", std::string(1, '\0'))
      .Chunk("DATA", std::string(2, '\0'))
      .Chunk("DNAM", WaterBlockBytes(b.IsBig(), WaterBlockWords()))
      .Chunk("GNAM", std::string(12, '\0'))
      .Chunk("NAM0", std::string(12, '\0'))
      .Chunk("NAM1", std::string(12, '\0'))
      .Get();
}
