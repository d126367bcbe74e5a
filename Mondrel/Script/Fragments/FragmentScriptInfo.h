#pragma once
// MRScript::FragmentScriptInfo: one script fragment of a form: the fragment
// script and function it lives in, whether the slot holds a real fragment
// (present) or a placeholder, its code (or, when sourceLoaded is 0, the
// warning text that stands in for code that could not be read) and the
// script type the owning form is cast to inside it. Shared through counted
// pointers; nobody changes a record others may hold, so changes are made on
// copies (the copy starts its own count). Names and texts compare ignoring
// letter case.

#include <cstdint>
#include <string>

#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

namespace MRScript {

class FragmentScriptInfo : public QXIntrusiveRefCounted {
 public:
  using Pointer = QXTSmartPointer<FragmentScriptInfo>;

  FragmentScriptInfo(std::string scriptName, std::string functionName, bool present);
  FragmentScriptInfo(const FragmentScriptInfo& other);
  FragmentScriptInfo& operator=(const FragmentScriptInfo&) = delete;
  // Reports "Bad refcount" when still held.
  ~FragmentScriptInfo() override;

  // Copies the code out when present; answers present.
  bool GetCode(std::string& code) const;
  // Sets the code when present.
  void SetCode(const std::string& code);
  // Same script and function, both present, same code and autocast type.
  bool Equals(const FragmentScriptInfo& other) const;
  // False only for two present fragments of the same function of the same script.
  static bool AreDistinct(const Pointer& a, const Pointer& b);
  // A copy of fragment naming scriptName as its script.
  static Pointer Retargeted(const FragmentScriptInfo& fragment, const std::string& scriptName);
  // Null, not present, or holding the code read from its source.
  static bool IsHealthy(const Pointer& fragment);

  std::string scriptName;
  std::string functionName;
  uint8_t present = 0;
  uint8_t sourceLoaded = 0;
  std::string code;
  std::string autoCastType;
};

// Equality of names and texts that ignores ASCII letter case.
bool SameText(const std::string& a, const std::string& b);
struct SameTextEqual {
  bool operator()(const std::string& a, const std::string& b) const { return SameText(a, b); }
};

}  // namespace MRScript
