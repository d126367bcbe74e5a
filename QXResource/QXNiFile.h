#pragma once
// QXNiFile: the kit's file object over an engine file (a loose QXFile or a
// file inside a .qxa archive), so that whatever the kit opens by name (models,
// images) comes through the file finder. It owns the engine file.

#include "Platform/Gamebryo/NiFile.h"
#include "QXSystem/QXFile.h"

#include <memory>

class QXNiFile : public NiFile {
 public:
  // file must not be null; mode is the mode it was opened in.
  QXNiFile(std::unique_ptr<QXFile> file, OpenMode mode);
  ~QXNiFile() override;

  bool IsValid() const override { return m_bGood; }
  void Seek(int32_t offset) override;
  void SetEndianSwap(bool swap) override;

  QXFile* GetEngineFile() const { return m_file.get(); }

 private:
  static uint32_t EngineRead(NiBinaryStream* stream, void* buffer, uint32_t bytes, const uint32_t* componentSizes,
                             uint32_t componentCount);
  static uint32_t EngineWrite(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                              const uint32_t* componentSizes, uint32_t componentCount);
  static uint32_t EngineReadSwap(NiBinaryStream* stream, void* buffer, uint32_t bytes,
                                 const uint32_t* componentSizes, uint32_t componentCount);
  static uint32_t EngineWriteSwap(NiBinaryStream* stream, const void* buffer, uint32_t bytes,
                                  const uint32_t* componentSizes, uint32_t componentCount);

  std::unique_ptr<QXFile> m_file;
};
