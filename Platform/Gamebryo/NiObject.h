#pragma once
// NiObject: the base of every streamable kit object. It carries the run-time
// type record and the stream protocol that each class implements for its own
// members (base class first):
//   create function  a static CreateObject() returning a new, empty object;
//   LoadBinary       reads the members from the block; link ids are only read
//                    here and resolved in LinkObject;
//   LinkObject       resolves the link ids read by LoadBinary, in the same order;
//   PostLinkObject   runs once every object of the file is linked;
//   RegisterStreamables  registers the object and everything it links to for saving;
//   SaveBinary       writes what LoadBinary reads;
//   IsEqual          compares type and members (linked objects compared deeply).
// Cloning: CreateClone makes the copy, ProcessClone fixes links that point
// into the cloned tree.

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "Platform/Gamebryo/NiRefObject.h"
#include "Platform/Gamebryo/NiViewerStrings.h"

class NiAVObject;
class NiCloningProcess;
class NiGeometry;
class NiNode;
class NiObjectNET;
class NiStream;

class NiObject : public NiRefObject, public NiMemObject {
 public:
  static const NiRTTI ms_RTTI;
  virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }
  bool IsKindOf(const NiRTTI* rtti) const { return GetRTTI()->IsKindOf(rtti); }
  bool IsExactKindOf(const NiRTTI* rtti) const { return GetRTTI() == rtti; }

  // Fast casts: the object as that class, or null.
  virtual NiObjectNET* IsObjectNET() { return nullptr; }
  virtual NiAVObject* IsAVObject() { return nullptr; }
  virtual NiNode* IsNode() { return nullptr; }
  virtual NiGeometry* IsGeometry() { return nullptr; }
  // Whether the object is the engine's fade node (a model's root).
  virtual bool IsFadeNode() const { return false; }

  // Stream protocol (see above).
  virtual void LoadBinary(NiStream& stream);
  virtual void LinkObject(NiStream& stream);
  virtual void PostLinkObject(NiStream& stream);
  virtual bool RegisterStreamables(NiStream& stream);
  virtual void SaveBinary(NiStream& stream);
  virtual bool IsEqual(NiObject* other);
  // Whether a loader without this class may skip its block by its recorded size.
  virtual bool StreamCanSkip() { return false; }
  // The name under which the block is written (the class name by default).
  virtual const char* GetStreamableRTTIName() const { return GetRTTI()->GetName(); }

  // Appends "name = value" lines describing the object, base class first.
  virtual void GetViewerStrings(NiViewerStringsArray* strings);

  // Cloning. Clone runs CreateClone then ProcessClone with process;
  // CloneWithDefaultProcess does so with a fresh process that has the
  // current default copy type and suffix character. The caller owns the result.
  NiObject* Clone(NiCloningProcess& process);
  NiObject* CloneWithDefaultProcess();
  // The copy type (a NiCloningProcess::CopyType: 1 same names, 2 names plus
  // the suffix) and suffix of CloneWithDefaultProcess; 1 and '$' at start.
  // Set during start-up, before other threads clone.
  static void SetDefaultCopyType(int copyType);
  static int GetDefaultCopyType();
  static void SetDefaultAppendCharacter(char character);
  static char GetDefaultAppendCharacter();
  // Makes the copy (abstract classes answer null); the copy is entered in the clone map.
  virtual NiObject* CreateClone(NiCloningProcess& process);
  // Fixes links of the clone of this object that point into the cloned tree.
  virtual void ProcessClone(NiCloningProcess& process);

 protected:
  NiObject() = default;
  ~NiObject() override = default;
  // Copies this class's members into clone (called by CreateClone of derived classes).
  void CopyMembers(NiObject* clone, NiCloningProcess& process);
};

using NiObjectPtr = NiPointer<NiObject>;
