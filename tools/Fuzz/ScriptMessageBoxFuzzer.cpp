// libFuzzer target for the import of old scripts' message-box texts: every
// input is the text file the import reads, applied to two scripts whose
// texts hold message boxes. Damaged lines must be reported and skipped,
// never crash or reach past a script's text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "QRNShared/QRNForms/Gameplay/QRNScript.h"
#include "QRNShared/QRNForms/Gameplay/QRNScriptTools.h"

namespace {

constexpr const char* kTexts[] = {
    "scn FuzzBoxes\r\nbegin GameMode\r\nMessageBox \"Hello\" \"Yes\" \"No\"\r\nShowMessage\r\nend\r\n",
    "scn FuzzMore\r\n\r\nbegin OnActivate\r\n  Message \"One \"\"two\" \"three\"\r\nend",
};

struct Scripts {
  Scripts() {
    for (uint32_t i = 0; i < 2; ++i) {
      scripts[i].SetFormID(0x00000D40 + i, false);
      scripts[i].SetEditorID(i == 0 ? "FuzzBoxes" : "FuzzMore");
    }
  }
  QRNScript scripts[2];
};

const std::string& Path() {
  static const std::string path = [] {
    std::error_code error;
    return (std::filesystem::temp_directory_path(error) / "tarnwick-fuzz-message-boxes.txt").string();
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Scripts* s_scripts = new Scripts();
  for (uint32_t i = 0; i < 2; ++i) s_scripts->scripts[i].SetText(kTexts[i]);
  FILE* file = std::fopen(Path().c_str(), "wb");
  if (file == nullptr) return 0;
  const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) return 0;
  (void)ImportScriptMessageBoxes(Path().c_str());
  return 0;
}
