#pragma once
// MRScript::IEditDlgUIHandler: what the script edit window asks of its
// owner. The window itself compiles and stores nothing: the handler compiles
// a text, tells whether the text may be changed and stores it. Counted: the
// window keeps a reference while it runs. UI thread.

#include <string>

#include "Platform/Gamebryo/NiRefObject.h"

namespace MRScript {

class IEditDlgUIHandler : public NiRefObject {
 public:
  // Compiles text; true on success, the compiler's output either way.
  virtual bool Compile(const std::string& text, std::string& output) = 0;
  virtual bool IsReadOnly() = 0;
  // Stores text; true when it was stored.
  virtual bool Save(const std::string& text) = 0;
};

}  // namespace MRScript
