#pragma once
// QXhkNonTransformController: lets one float track of an animation graph's
// output drive a property of the animated 3D that is not a bone transform.
// The graph makes one per float slot whose name ("type:target:extra")
// names a registered type, initialises it with the parsed name, the slot
// index and the 3D root, and updates it with every generator output. Types
// are registered once, from start-up (RegisterControllerTypes); "hkVis" is
// the visibility controller. UI thread (the graph's).

#include <cstddef>
#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXTCreateFactoryManager.h"

class hkbGeneratorOutput;

class QXhkNonTransformController {
 public:
  // A float slot's name split into its parts, with the slot and the root.
  struct ControllerRecord {
    char m_type[32] = {};
    char m_target[64] = {};
    char m_extra[32] = {};
    uint32_t m_slotIndex = 0;
    NiAVObject* m_root = nullptr;
  };
  using Factory = QXTCreateFactoryManager<QXFixedString, QXhkNonTransformController, 32>;

  QXhkNonTransformController() = default;
  virtual ~QXhkNonTransformController() = default;
  QXhkNonTransformController(const QXhkNonTransformController&) = delete;
  QXhkNonTransformController& operator=(const QXhkNonTransformController&) = delete;

  // Takes the slot index as the track index and looks up the target; true.
  virtual bool Initialize(const ControllerRecord& record);
  // Applies the output's value of the controller's float track.
  virtual void Update(const hkbGeneratorOutput& output) = 0;
  // Holds the object of the name under root (none for an empty name);
  // whether a target is held.
  virtual bool SetTarget(const char* name, NiAVObject* root);

  uint32_t GetFloatTrackIndex() const { return m_floatTrackIndex; }
  NiAVObject* GetTarget() const { return m_target; }

  // The controller types by name (process-wide; filled by RegisterControllerTypes).
  static Factory& GetFactory();
  // Registers "hkVis" once; start-up and tests call it.
  static void RegisterControllerTypes();
  // Splits a float slot's name into record's parts (each trimmed and held to
  // its field; a name without a colon leaves all three empty).
  static void ParseSlotName(const char* name, ControllerRecord& record);
  // Copies length characters of source, trimmed of blanks, tabs and line
  // breaks, into destination (capacity bytes with the terminator). False
  // for a source over 126 characters, blanks only, or a text that does not
  // fit (warned: "String %s is longer than the allowed %d").
  static bool CopyBoundedName(const char* source, size_t length, char* destination, size_t capacity);

 protected:
  uint32_t m_floatTrackIndex = 0;
  NiPointer<NiAVObject> m_target;
};
