#pragma once
// QXReference: a block of the model stream that stands for a named object
// living outside the file. It holds an owned copy of the name; when a
// QXStream in reference mode loads it, its entry in the stream's object list
// is replaced by the object the stream's reference table holds for the name.

#include "Platform/Gamebryo/NiObject.h"

class QXReference : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXReference() = default;
  // Copies name (null gives no name).
  explicit QXReference(const char* name);
  ~QXReference() override;

  const char* GetName() const { return m_pcName; }
  void SetName(const char* name);

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;

 private:
  char* m_pcName = nullptr;
};
