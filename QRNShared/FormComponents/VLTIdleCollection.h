#pragma once
// VLTIdleCollection: the idle animations an actor plays at an idle marker
// or while running a package: an ordered list of idle forms (IDLE), played
// at random or in sequence, optionally once, with an idle timer.
// Sub-records "IDLF" (flags byte), "IDLC" (count byte), "IDLT" (timer f32)
// and "IDLA" (u32 form ID per idle). UI thread only.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class VLTIdleCollection : public BaseFormComponent {
 public:
  static constexpr uint8_t kFlagRunInSequence = 0x1;
  static constexpr uint8_t kFlagOldPickType = 0x2;  // obsolete, cleared after loading
  static constexpr uint8_t kFlagRunOnce = 0x4;
  static constexpr uint8_t kFlagFirstFlagIdlesOnly = 0x8;
  static constexpr uint32_t kMaxIdles = 255;  // the count is one byte
  static constexpr int kListControl = 2409;
  static constexpr int kRandomRadio = 1012;
  static constexpr int kSequenceRadio = 1034;
  static constexpr int kRunOnceCheck = 1036;
  static constexpr int kTimerEdit = 1101;
  static constexpr int kMoveLeftButton = 4008;
  static constexpr int kMoveRightButton = 4009;
  static constexpr uint32_t kPopupMenu = 270;  // 249 new, 251 delete
  static constexpr uint32_t kNewCommand = 249;
  static constexpr uint32_t kDeleteCommand = 251;

  VLTIdleCollection() = default;

  // Flags 0, no idles, timer 0.
  void InitComponent() override;
  // Drops the idles; flags and timer stay.
  void ResetComponent() override { m_idles.clear(); }
  // Flags, idles and timer; user lists are not touched.
  void CopyComponent(BaseFormComponent* source) override;
  // Different for another class, other flags, count or timer (a NaN timer is
  // never equal), or another idle at some position.
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // List 2409: Left and Right move the first selected idle, Insert adds a
  // picked idle before the selection, Delete removes the selected ones; row
  // texts on request. Buttons 4008 ("<<") and 4009 (">>") act as Left and
  // Right. Handled messages set the result to 0.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND) override { return true; }
  // List 2409 (columns "Idle" and "Event Name", one row per idle), the
  // order radio buttons 1012/1034, check box 1036 and the timer edit 1101.
  void LoadDialog(HWND window) override;
  // Reads the order, run-once and timer controls back into the data.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTIdleCollection>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // Null is ignored; inserted before position, or appended at or past the
  // end. False (nothing changes) when 255 idles exist already.
  bool InsertIdle(QRNForm* idle, uint32_t position);
  // Nothing at or past the count; later entries move up.
  void RemoveIdleAt(uint32_t position);
  // Exchanges two entries when both positions are below the count.
  void SwapIdles(uint32_t a, uint32_t b);
  // Record or remove form as a user of every idle (nothing for null).
  void AddFormUses(QRNForm* form);
  void RemoveFormUses(QRNForm* form);

  // The current sub-record when it is one of the four; others are ignored.
  void LoadChunk(QRNFile* file);
  // The four sub-records; nothing when there are no idles. With unresolved
  // set the entries are still the form IDs read by LoadChunk (before InitItem).
  void SaveChunks(bool unresolved = false) const;
  // Clears the old pick type, resolves the IDs for owner and removes (with
  // MASTERFILE warnings) missing, non-idle and event-less idles.
  void InitItem(QRNForm* owner);

  uint8_t GetIdleFlags() const { return m_flags; }
  void SetIdleFlags(uint8_t flags) { m_flags = flags; }
  float GetTimer() const { return m_timer; }
  void SetTimer(float seconds) { m_timer = seconds; }
  uint32_t GetIdleCount() const { return uint32_t(m_idles.size()); }
  QRNForm* GetIdle(uint32_t index) const { return index < m_idles.size() ? m_idles[index] : nullptr; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* GetOwningForm();

  uint8_t m_flags = 0;
  std::vector<QRNForm*> m_idles;  // raw form IDs (as pointer values) until InitItem
  float m_timer = 0.0f;           // seconds
};

// The animation event name of an idle form, installed by the idle form
// class; null or "" means none. Without one every idle counts as having one.
using IdleAnimationEventFunction = const char* (*)(const QRNForm* idle);
void SetIdleAnimationEventFunction(IdleAnimationEventFunction function);
IdleAnimationEventFunction GetIdleAnimationEventFunction();
// The installed function's event name of idle (null when it answers null);
// "" without one.
const char* GetIdleAnimationEventName(const QRNForm* idle);
// Whether an idle's own first flag is set, installed by the idle form class;
// without one no idle is known to carry the flag.
using IdleFirstFlagFunction = bool (*)(const QRNForm* idle);
void SetIdleFirstFlagFunction(IdleFirstFlagFunction function);
IdleFirstFlagFunction GetIdleFirstFlagFunction();
bool IdleHasFirstFlag(const QRNForm* idle);
// The idle picker of the editor (owner window; with firstFlagOnly only idles
// whose own first flag is set are offered); the chosen idle or null when
// cancelled. Without one, Insert adds nothing.
using IdlePickerFunction = QRNForm* (*)(HWND owner, bool firstFlagOnly);
void SetIdlePickerFunction(IdlePickerFunction function);
IdlePickerFunction GetIdlePickerFunction();
// The installed picker's choice; null without one.
QRNForm* RunIdlePicker(HWND owner, bool firstFlagOnly);
