// libFuzzer target for the data file reader: every input is written to a
// file and read as a data file: its header record, then every record and
// group (a byte of the input decides whether a group is skipped), each
// record's sub-records copied out whole, cut and as numbers, and each record
// loaded into a form by its type's factory. Damaged input must be refused or
// read within bounds, never crash.

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string s_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Without a message handler warnings are dropped and questions answer
  // "no box": the file is never cut.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("tarnwick-fuzz-" + std::to_string(GetCurrentProcessId()));
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) std::abort();
  s_folder = folder.string() + "/";
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(s_folder, ignored);
  });
  // One form lives for the whole run, so the form maps are not rebuilt for every input.
  FormThreadMarks::Get().m_constructingFromRecord = true;
  static QRNForm s_keepMaps;
  FormThreadMarks::Get().m_constructingFromRecord = false;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = s_folder + "fuzz.qdp";
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  QRNFile file(s_folder.c_str(), "fuzz.qdp", 4096, false);
  file.IsTooNew();
  for (uint32_t i = 1; i <= file.GetMasterCount(); ++i) (void)file.GetMasterName(i);
  file.SetLoadIndex(1);
  file.ResolveMasters({}, false);
  if (!file.OpenQRN(false, false)) return 0;
  std::vector<uint8_t> buffer;
  std::vector<std::unique_ptr<QRNForm>> forms;
  uint32_t steps = 0;
  while (file.NextFormSkippingIgnored(steps % 3 == 0) && ++steps < 4096) {
    const QRNRecordHeader& header = file.GetCurrentHeader();
    if (header.IsGroup()) {
      if (size > 0 && (data[steps % size] & 1)) file.SkipGroup();
      continue;
    }
    if (!file.LoadRecordData()) continue;
    for (uint32_t type = file.GetChunkType(); type != 0; type = file.NextChunk() ? file.GetChunkType() : 0) {
      buffer.assign(file.GetChunkSize() + 1, 0);
      file.GetWholeChunkData(buffer.data());
      file.GetChunkData(buffer.data(), 3);
      uint32_t word = 0;
      uint16_t half = 0;
      uint32_t words[3] = {};
      file.GetChunkDataUInt32(&word);
      file.ReadUInt16(&half);
      file.GetChunkUInt32Array(words, 3);
    }
    file.FirstChunk();
    if (forms.size() < 64) {
      if (IFormFactory* factory = IFormFactory::GetFormFactory(file.GetFormType())) {
        FormThreadMarks::Get().m_constructingFromRecord = true;
        std::unique_ptr<QRNForm> form(factory->Create());
        FormThreadMarks::Get().m_constructingFromRecord = false;
        if (form) {
          form->Load(&file);
          form->ClearFileList();
          forms.push_back(std::move(form));
        }
      }
    }
  }
  file.SetOffset(static_cast<uint32_t>(size / 2));
  file.CloseQRN();
  return 0;
}
