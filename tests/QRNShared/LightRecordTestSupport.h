#pragma once
// Light forms read from a one-record data file whose DATA carries the light
// flags at offset 12 (in either byte order).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

// Lights read from a record whose DATA carries flags at offset 12.
class LightRecords {
 public:
  QRNForm* Load(uint32_t flags, bool swap, uint32_t dataSize = 48) {
    std::string data = swap ? record_test::SwappedBytes().U32(0).U32(256).U32(0).U32(flags).Get()
                            : Bytes().U32(0).U32(256).U32(0).U32(flags).Get();
    data.resize(dataSize, '\0');
    const std::string chunk = swap ? record_test::SwappedBytes().Chunk("DATA", data).Get() : Bytes().Chunk("DATA", data).Get();
    const uint32_t size = uint32_t(chunk.size());
    const std::string record =
        swap ? record_test::SwappedBytes().Sig("LIGH").U32(size).U32(0).U32(0x990).U32(0).U16(40).U16(0).Get() + chunk
             : Bytes().Sig("LIGH").U32(size).U32(0).U32(0x990).U32(0).U16(40).U16(0).Raw(chunk).Get();
    m_folder.Write("Data/Light.qdp", record);
    QRNFile file("Light.qdp");
    EXPECT_TRUE(file.OpenForRead());
    file.SetNeedsByteSwap(swap);
    EXPECT_TRUE(file.ReadNextRecord());
    auto* light = new QRNObjectLIGH();
    light->Load(&file);
    file.CloseQRN();
    m_lights.emplace_back(light);
    return light;
  }

 private:
  TemporaryWorkingFolder m_folder;
  std::vector<std::unique_ptr<QRNForm>> m_lights;
};

