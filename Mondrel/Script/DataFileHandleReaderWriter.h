#pragma once
// MRScript::DataFileHandleReaderWriter: the editor's handle reader-writer for
// the script data of data files (a form's attached-script data is read
// through a local one). It has nothing to release of its own: deleting it
// through QXScript::IHandleReaderWriter is the interface's destructor.

#include "QXSystem/IHandleReaderWriter.h"

namespace MRScript {

class DataFileHandleReaderWriter : public QXScript::IHandleReaderWriter {
 public:
  DataFileHandleReaderWriter() = default;
};

}  // namespace MRScript
