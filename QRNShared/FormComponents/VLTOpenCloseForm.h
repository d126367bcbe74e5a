#pragma once
// VLTOpenCloseForm: the interface of base forms whose placed references
// open and close (activators, containers, doors). It has no data; the
// handlers are told when a reference's "Open" or "Close" animation event
// arrives.
//
// The open state of a reference lives in its extra data: action flag 4 of
// ExtraAction while it is open, and ExtraOpenCloseActivateRef with the
// handle of the reference that opened or closed it until the animation
// event consumes it. Opening and closing play the "Open" and "Close"
// sequences of the reference's 3D (or pose their end state at once), and an
// instant change of a plain door moves it between the open and closed doors
// of the navmesh obstacles. UI thread only.

#include <cstdint>

class NiAVObject;
class NiControllerManager;
class NiControllerSequence;
class QRNForm;
class QRNObjectREFR;

class VLTOpenCloseForm {
 public:
  VLTOpenCloseForm() = default;
  virtual ~VLTOpenCloseForm() = default;                                         // 0
  VLTOpenCloseForm(const VLTOpenCloseForm&) = delete;
  VLTOpenCloseForm& operator=(const VLTOpenCloseForm&) = delete;

  // The reference was opened (closed) by activator; nothing by default.
  virtual void HandleOpen(QRNObjectREFR* reference, QRNObjectREFR* activator);   // 1
  virtual void HandleClose(QRNObjectREFR* reference, QRNObjectREFR* activator);  // 2
  virtual bool QueryFlag() const { return false; }                               // 3

  // GetOpenState answers.
  enum OpenState : int { kNone = 0, kOpen = 1, kOpening = 2, kClosed = 3, kClosing = 4 };
  static constexpr uint8_t kOpenActionFlag = 4;

  // Sets or clears the open flag of reference and plays (or, instant, poses)
  // the sequence of the new state. False for a null reference, a base form
  // that is not ACTI, CONT or DOOR, a reference without 3D or controller
  // manager, or one whose 3D lacks the "Open" or the "Close" sequence (the
  // flag is changed all the same).
  static bool SetOpenState(QRNObjectREFR* reference, bool open, bool instant);
  // kNone for null or a base form of another type; kOpening or kClosing while
  // that sequence is active; else kOpen or kClosed by the open flag.
  static int GetOpenState(QRNObjectREFR* reference);
  // An animation event named exactly "Open" or "Close": the base form's
  // handler is told with the stored activator (whose handle is cleared), and
  // the open/close event goes to the listeners. Other names are ignored.
  static void HandleAnimationEvent(QRNObjectREFR* reference, const char* eventName);
  // Makes the manager active and plays newSequence from its start
  // (otherSequence stopped); instant poses the first frame of otherSequence,
  // which is the end state of newSequence, and stops both.
  static void PlaySequences(QRNObjectREFR* reference, NiControllerManager* manager,
                            NiControllerSequence* newSequence, NiControllerSequence* otherSequence, bool instant);
};

// The sequence of that name in the manager, or null (null manager or name).
NiControllerSequence* FindControllerSequence(NiControllerManager* manager, const char* name);
// The controller manager among object's controllers, or null.
NiControllerManager* FindControllerManager(const NiAVObject* object);

// True for ACTI (24), CONT (28) and DOOR (29); false for null and every other type.
bool IsOpenCloseFormType(const QRNForm* form);
// The interface of an ACTI, CONT or DOOR form; null otherwise.
VLTOpenCloseForm* GetFormAsOpenCloseForm(QRNForm* form);
