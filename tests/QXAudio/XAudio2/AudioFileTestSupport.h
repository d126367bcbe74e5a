#pragma once
// Sound files for the back end's tests: written into a temporary data
// folder and made known to the resource system under their names, as the
// loose audio registrar does for files in the data folder.

#include "tests/QXResource/ResourceTestSupport.h"

#include "QXResource/QXResourceSystem.h"

#include <string>
#include <vector>

namespace AudioFileTest {

class AudioFilesFixture : public ResourceTest::ResourceSystemTest {
 protected:
  // name as "sound\\x.wav".
  void AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string relative = name;
    for (char& c : relative)
      if (c == '\\') c = '/';
    m_folder.Write(relative, bytes);
    QXResource::StreamPtr stream;
    ASSERT_EQ(QXResource::OpenStream(name.c_str(), stream, 0), QXResource::kResultSuccess);
    QXResource::RegisterStream(name.c_str(), stream.Get());
  }
};

}  // namespace AudioFileTest
