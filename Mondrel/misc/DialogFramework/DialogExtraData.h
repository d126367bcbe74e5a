#pragma once
// The typed elements of a window's dialog extra-data list (QRNDialog.h):
// each editor window keeps its edited form, working copy, attached
// sub-windows, timers, menus and working words in them. Type numbers are
// fixed; the elements own what the table of each class says. UI thread only.

#include <cstdint>
#include <map>
#include <memory>

#include "Mondrel/misc/DialogFramework/BaseExtraList.h"
#include "Mondrel/misc/Previews/HavokAnimationPreviewControl.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/Pickers/QRNRefSelectControl.h"
#include "Platform/Win32/Win32User.h"
#include "QXCore/QXSimpleList.h"

class FreeformFaceControl;
class QRNActorBase;
class QRNQuest;
class QRNForm;
class QRNPreviewControl;
class QRNSubWindow;

enum DialogExtraType : uint8_t {
  kDialogExtraParam = 0,
  kDialogExtraLocalCopy = 1,
  kDialogExtraColorControl = 3,
  kDialogExtraSubWindow = 5,
  kDialogExtraConditionsDialog = 6,
  kDialogExtraCurrCondItem = 7,
  kDialogExtraWorkingData = 8,
  kDialogExtraFactionData = 9,
  kDialogExtraPopupMenu = 10,
  kDialogExtraRefSelectControl = 11,
  kDialogExtraReactionData = 13,
  kDialogExtraPreviewControl = 14,
  kDialogExtraFreeformFaceControl = 15,
  kDialogExtraDialogData = 16,
  kDialogExtraNotifyInfo = 17,
  kDialogExtraQuestStageData = 18,
  kDialogExtraTimer = 19,
  kDialogExtraQuestFilter = 20,
  kDialogExtraRects = 21,
  kDialogExtraHavokAnimationPreview = 23,
  kDialogExtraStoryManagerData = 24,
  kDialogExtraWindowStartingRects = 25,
  kDialogExtraWeather = 26,
  kDialogExtraScriptListDlg = 27,
  kDialogExtraNPCDlgData = 28,
  kDialogExtraNPCAnimationPreviewData = 29,
};

// A colour control (owned), keyed by its red field's id.
class DialogExtraColorControl : public QXExtraData {
 public:
  DialogExtraColorControl(QRNColorControl* control, uint32_t key)
      : QXExtraData(kDialogExtraColorControl), m_control(control), m_key(key) {}
  std::unique_ptr<QRNColorControl> m_control;
  uint32_t m_key;
};

// A reference picker (owned), keyed by its pick button's id.
class DialogExtraRefSelectControl : public QXExtraData {
 public:
  DialogExtraRefSelectControl(QRNRefSelectControl* control, uint32_t key)
      : QXExtraData(kDialogExtraRefSelectControl), m_control(control), m_key(key) {}
  std::unique_ptr<QRNRefSelectControl> m_control;
  uint32_t m_key;
};

// A preview control (owned), keyed by its item id.
class DialogExtraPreviewControl : public QXExtraData {
 public:
  DialogExtraPreviewControl(QRNPreviewControl* control, uint32_t key);
  ~DialogExtraPreviewControl() override;
  std::unique_ptr<QRNPreviewControl> m_control;
  uint32_t m_key;
};

// A freeform face control (owned), keyed by its item id.
class DialogExtraFreeformFaceControl : public QXExtraData {
 public:
  DialogExtraFreeformFaceControl(FreeformFaceControl* control, uint32_t key);
  ~DialogExtraFreeformFaceControl() override;
  std::unique_ptr<FreeformFaceControl> m_control;
  uint32_t m_key;
};

// A Havok animation preview (counted), with its key.
class DialogExtraHavokAnimationPreview : public QXExtraData {
 public:
  DialogExtraHavokAnimationPreview(HavokAnimationPreviewControl* control, uint32_t key);
  ~DialogExtraHavokAnimationPreview() override;
  QXTSmartPointer<HavokAnimationPreviewControl> m_control;
  uint32_t m_key;
};

// The four words of a form dialog's open request (FormDialogRequest).
class DialogExtraParam : public QXExtraData {
 public:
  DialogExtraParam(uint8_t formType, QRNForm* form, uint8_t argument, uintptr_t extra)
      : QXExtraData(kDialogExtraParam), m_formType(formType), m_form(form), m_argument(argument), m_extra(extra) {}
  uint32_t m_formType;  // low byte
  QRNForm* m_form;      // the stored form; null for a new one
  uint32_t m_argument;  // low byte
  uintptr_t m_extra;    // packages: their context object
};

// The working copy of the edited form (type 1).
class DialogExtraLocalCopy : public QXExtraData {
 public:
  // A reference copy for references (type 61), a base-object copy otherwise;
  // it owns the form from then on. Null for a null form.
  static DialogExtraLocalCopy* Create(QRNForm* form);
  virtual QRNForm* GetForm() const = 0;
  virtual void SetHandle(uintptr_t handle) = 0;
  virtual void SetForm(QRNForm* form) = 0;

 protected:
  DialogExtraLocalCopy() : QXExtraData(kDialogExtraLocalCopy) {}
};

class DialogExtraLocalBaseObjectCopy : public DialogExtraLocalCopy {
 public:
  ~DialogExtraLocalBaseObjectCopy() override;  // deletes the form
  QRNForm* GetForm() const override { return m_form; }
  void SetHandle(uintptr_t) override {}
  void SetForm(QRNForm* form) override { m_form = form; }

 private:
  QRNForm* m_form = nullptr;
};

// The reference working copy, held through its handle (made by SetForm).
// Destroying the element removes the reference's 3D and destroys the
// handle, which lets the reference go once nothing else holds it.
class DialogExtraLocalReferenceCopy : public DialogExtraLocalCopy {
 public:
  ~DialogExtraLocalReferenceCopy() override;
  // The reference the handle resolves to, or null once it is gone.
  QRNForm* GetForm() const override;
  // Stores a raw handle value.
  void SetHandle(uintptr_t handle) override { m_handle = uint32_t(handle); }
  // Stores the handle of a reference (made when it has none); null or another form clears it.
  void SetForm(QRNForm* form) override;
  uint32_t GetHandleValue() const { return m_handle; }

 private:
  uint32_t m_handle = 0;
};

// A sub-window of copied template controls (owned), with its key.
class DialogExtraSubWindow : public QXExtraData {
 public:
  DialogExtraSubWindow(QRNSubWindow* subWindow, uint32_t key)
      : QXExtraData(kDialogExtraSubWindow), m_subWindow(subWindow), m_key(key) {}
  ~DialogExtraSubWindow() override;  // destroys the controls and the sub-window
  QRNSubWindow* m_subWindow;
  uint32_t m_key;
};

// Two words of dialog-specific working data; the owner frees what they point to.
class DialogExtraWorkingData : public QXExtraData {
 public:
  DialogExtraWorkingData(uintptr_t first = 0, uintptr_t second = 0)
      : QXExtraData(kDialogExtraWorkingData), m_first(first), m_second(second) {}
  uintptr_t m_first;
  uintptr_t m_second;
};

// A pointer and an index (faction dialog 9, reaction dialog 13).
class DialogExtraFactionData : public QXExtraData {
 public:
  DialogExtraFactionData() : QXExtraData(kDialogExtraFactionData) {}
  void* m_pointer = nullptr;
  int32_t m_index = -1;
};

class DialogExtraReactionData : public QXExtraData {
 public:
  DialogExtraReactionData() : QXExtraData(kDialogExtraReactionData) {}
  void* m_pointer = nullptr;
  int32_t m_index = -1;
};

// A loaded popup menu (destroyed with the element), its first submenu and resource id.
class DialogExtraPopupMenu : public QXExtraData {
 public:
  DialogExtraPopupMenu(HMENU menu, HMENU subMenu, uint32_t menuID)
      : QXExtraData(kDialogExtraPopupMenu), m_menu(menu), m_subMenu(subMenu), m_menuID(menuID) {}
  ~DialogExtraPopupMenu() override;
  HMENU m_menu;
  HMENU m_subMenu;
  uint32_t m_menuID;
  uint32_t m_reserved = 0;
};

// One word of dialog data (the resizable pickers: their last client rectangle, owned by the dialog).
class DialogExtraDialogData : public QXExtraData {
 public:
  explicit DialogExtraDialogData(uintptr_t word = 0) : QXExtraData(kDialogExtraDialogData), m_word(word) {}
  uintptr_t m_word;
};

// The window to notify when a base object opened from a reference dialog is committed.
class DialogExtraNotifyInfo : public QXExtraData {
 public:
  DialogExtraNotifyInfo(HWND window, QRNForm* object)
      : QXExtraData(kDialogExtraNotifyInfo), m_window(window), m_object(object) {}
  HWND m_window;
  QRNForm* m_object;
};

// The filtered dialogue window's record (type 20), made by its opener: the
// selected quests, the filter form (a voice type, an NPC or a talking
// activator; null for none) and the actor bases that use the filter voice
// type. The dialogue pages read it to choose the quests, topics and infos
// they show. Owns none of the forms.
class DialogExtraQuestFilter : public QXExtraData {
 public:
  DialogExtraQuestFilter() : QXExtraData(kDialogExtraQuestFilter) {}
  DialogExtraQuestFilter(const DialogExtraQuestFilter&) = delete;
  DialogExtraQuestFilter& operator=(const DialogExtraQuestFilter&) = delete;
  QXSimpleList<QRNQuest*> m_quests;
  QRNForm* m_filterForm = nullptr;
  QXSimpleList<QRNActorBase*> m_speakers;
};

// A window timer (killed with the element).
class DialogExtraTimer : public QXExtraData {
 public:
  DialogExtraTimer(HWND window, UINT_PTR timerID)
      : QXExtraData(kDialogExtraTimer), m_window(window), m_timerID(timerID) {}
  ~DialogExtraTimer() override;
  HWND m_window;
  UINT_PTR m_timerID;
  DWORD m_lastTick = 0;
};

// 56 bytes of rectangles of the actor-base data and race dialogs.
class DialogExtraRects : public QXExtraData {
 public:
  DialogExtraRects() : QXExtraData(kDialogExtraRects) {}
  uint8_t m_rects[56] = {};
};

// Each tracked window's normal-position rectangle.
class DialogExtraWindowStartingRects : public QXExtraData {
 public:
  DialogExtraWindowStartingRects() : QXExtraData(kDialogExtraWindowStartingRects) {}
  // Stores the window's normal-position rectangle (replacing an earlier one).
  void StoreWindowRect(HWND window);
  std::map<HWND, RECT> m_rects;
};

// The NPC dialog's copy of the face as it was opened: 19 morph values and 4 face parts.
class DialogExtraNPCDlgData : public QXExtraData {
 public:
  DialogExtraNPCDlgData() : QXExtraData(kDialogExtraNPCDlgData) {}
  float m_morphs[19] = {};
  uint32_t m_faceParts[4] = {};
  // The race and class the dialog gave a form that had none (form IDs, 0 for
  // none): shown and used while the dialog is open, not stored unless chosen.
  uint32_t m_filledRaceID = 0;
  uint32_t m_filledClassID = 0;
};

// The NPC dialog's face animation preview: the chosen keyframe (-1 none),
// the 16 phoneme and 17 modifier values (0 to 1).
class DialogExtraNPCAnimationPreviewData : public QXExtraData {
 public:
  DialogExtraNPCAnimationPreviewData() : QXExtraData(kDialogExtraNPCAnimationPreviewData) {}
  int32_t m_index = -1;
  float m_phonemes[16] = {};
  float m_modifiers[17] = {};
};
