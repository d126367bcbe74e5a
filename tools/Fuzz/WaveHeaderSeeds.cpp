// Writes the wave header fuzzer's seeds into the folder given: PCM, byte-
// swapped PCM, xWMA with a seek table, XMA2, extensible, and a file with a
// sampler loop after an odd-sized chunk.

#include <cstdio>
#include <string>

#include "QXAudio/XAudio2/WaveHeaderReader.h"
#include "tools/Audio/WaveFileBuilder.h"

namespace {

// False when the file can't be opened, comes up short or fails to close. The close comes first in
// the last test, so the handle is given back even after a short write, and bytes still buffered by
// stdio have their failure counted.
bool WriteWaveSeed(const std::string& folder, const char* name, WaveFileBuilder& file) {
  FILE* out = std::fopen((folder + "/" + name).c_str(), "wb");
  if (!out) return false;
  const bool written = std::fwrite(file.Bytes().data(), 1, file.Bytes().size(), out) == file.Bytes().size();
  return std::fclose(out) == 0 && written;
}

// The chunk's 8 bytes are four 16-bit samples: 0, 1000, 2000 and 3000.
void AddData(WaveFileBuilder& file) {
  file.Chunk("data", 8);
  for (uint16_t sample = 0; sample < 4; ++sample) file.U16(sample * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  // A failed seed clears ok but doesn't stop the rest from being written; the exit code then is 1.
  bool ok = true;
  for (bool swapped : {false, true}) {
    WaveFileBuilder pcm(swapped);
    pcm.Format(WAVE_FORMAT_PCM, 16);
    AddData(pcm);
    ok &= WriteWaveSeed(folder, swapped ? "pcm-swapped.wav" : "pcm.wav", pcm);
  }
  WaveFileBuilder xwma(true, "XWMA");
  xwma.Format(WAVE_FORMAT_WMAUDIO2, 18);
  // The declared format size is 18, and these 2 bytes follow the 16 that Format accounts for. The
  // same sum gives Pad(36) for 52 and Pad(24) for 40.
  xwma.U16(0);
  xwma.Chunk("dpds", 8);
  // The seek table holds running totals of decoded bytes, so the second entry includes the first.
  xwma.U32(4096);
  xwma.U32(8192);
  AddData(xwma);
  ok &= WriteWaveSeed(folder, "xwma-swapped.xwm", xwma);
  WaveFileBuilder xma(true);
  xma.Format(WAVE_FORMAT_XMA2, 52);
  xma.Pad(36);
  AddData(xma);
  ok &= WriteWaveSeed(folder, "xma2-swapped.wav", xma);
  WaveFileBuilder extensible;
  extensible.Format(WAVE_FORMAT_EXTENSIBLE, 40);
  extensible.Pad(24);
  AddData(extensible);
  ok &= WriteWaveSeed(folder, "extensible.wav", extensible);
  WaveFileBuilder looped(true);
  looped.Chunk("odd ", 3);
  looped.Pad(3);
  looped.Format(WAVE_FORMAT_PCM, 16);
  looped.Chunk("smpl", 60);
  // The pieces must add up to the declared 60: 28 + 4 + 12 + 4 + 4 + 8. That puts the loop count
  // at offset 28 and the loop's start and end, 10 and 20, at offsets 44 and 48.
  looped.Pad(28);
  looped.U32(1);
  looped.Pad(12);
  looped.U32(10);
  looped.U32(20);
  looped.Pad(8);
  AddData(looped);
  ok &= WriteWaveSeed(folder, "looped-swapped.wav", looped);
  return ok ? 0 : 1;
}
