#pragma once
// QXReference: a block of the model stream that stands for a named object
// living outside the file. It holds an owned copy of the name; when a
// QXStream in reference mode loads it, its entry in the stream's object list
// is replaced by the object the stream's reference table holds for the name.

#include "Platform/Gamebryo/NiObject.h"

class NiObjectNET;
class QXStream;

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
  // Frees the previous copy and keeps a copy of name (none for null).
  void SetName(const char* name);

  // The object stream's reference table holds under the name; null (reported
  // through the assertion reporter) when there is none.
  NiObjectNET* Resolve(const QXStream& stream) const;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  // The base's equality and the same name ignoring case; false when either has no name.
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Answers this object: a cloned model shares its references.
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  char* m_pcName = nullptr;
};
