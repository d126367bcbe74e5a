// The editor side of the actor base data: the controls of the NPC dialog's
// pages (see QRNActorBaseDataDialog.h).

#include "Mondrel/QRNForms/FormComponents/QRNActorBaseDataDialog.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/Quests/FilteredDialogueWindow.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/QRNForms/Character/FactionMembershipClipboard.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Win32/Win32.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Moves actor base data between a QRNActorBaseData and the NPC dialog's controls and reacts to
// edits on its pages. Install hands the functions to the component, which calls them through its
// dialog slots. Load fills the controls; Get, ReadStatControls and ReadTraitControls read separate
// parts back. HandleMessage writes faction, level and template changes into the component at once.
// A template change goes through RefreshFromTemplate, which reads the dialog back before it
// refills it. The level's unit depends on kPCLevelMult, so that flag must be up to date before the
// level is read or shown.
void QRNActorBaseDataDialog::Install() {
  QRNActorBaseData::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_validate = &Validate;
  functions.m_load = &Load;
  functions.m_get = &Get;
  functions.m_setupLevelControls = &SetupLevelControls;
  functions.m_readStatControls = &ReadStatControls;
  functions.m_readTraitControls = &ReadTraitControls;
  QRNActorBaseData::SetDialogFunctions(functions);
}

// Checks the controls in table order and stops at the first one missing, so one run reports one
// name.
bool QRNActorBaseDataDialog::Validate(QRNActorBaseData*, HWND window) {
  static const struct {
    int id;
    const char* name;
  } kControls[] = {{1063, "IDC_LEVEL"}, {5305, "IDC_THAUMIS"}, {5304, "IDC_STAMINA"}, {1013, "IDC_SPEED"},
                   {1066, "IDC_BASE_DISPOSITION"}};
  for (const auto& control : kControls) {
    if (GetDlgItem(window, control.id) == nullptr) {
      ReportWarning(WarningCategory::Editor, "Dialog box missing %s control in QRNActorBase form component.",
                    control.name);
      return false;
    }
  }
  return true;
}

namespace {

constexpr int kLevelEdit = 1063;
constexpr int kLevelLabel = 3211;
constexpr int kCalcMinEdit = 1064;
constexpr int kCalcMaxEdit = 1065;
constexpr int kThaumisEdit = 5305;
constexpr int kStaminaEdit = 5304;
constexpr int kHealthEdit = 1024;
constexpr int kSpeedEdit = 1013;
constexpr int kDispositionEdit = 1066;
constexpr int kBleedoutEdit = 5461;
constexpr int kPCLevelMultCheck = 1684;
constexpr int kBleedoutCheck = 1685;
constexpr int kEssentialCheck = 1180;
constexpr int kProtectedCheck = 1182;
constexpr int kUniqueCheck = 1181;
constexpr int kDeathItemCombo = 1085;
constexpr int kVoiceTypeCombo = 2545;
constexpr int kTemplateCombo = 1052;
constexpr int kEditTemplateButton = 1090;
constexpr int kFactionList = 1088;
constexpr int kStatusText = 2176;
constexpr int kPreviewImage = 2175;
constexpr uint32_t kFactionMenu = 3136;
// Sent to the dialog after a change of the level, the level bounds or the factions, once the
// component holds the new values.
constexpr UINT kRecalculateMessage = WM_USER + 24;
constexpr UINT kDropMessage = WM_USER + 7;
constexpr UINT kDropQueryMessage = WM_USER + 8;
constexpr int kCopyStackCommand = 40915;
constexpr int kPasteStackCommand = 40917;

// The flag check boxes other than essential and protected, in read-back order.
constexpr struct {
  int id;
  uint32_t flag;
} kFlagChecks[] = {{5253, QRNActorBaseData::kSimpleActor}, {1181, QRNActorBaseData::kUnique},
                   {5239, QRNActorBaseData::kGhost},       {5240, QRNActorBaseData::kInvulnerable},
                   {1216, QRNActorBaseData::kRespawns},    {1199, QRNActorBaseData::kSummonable},
                   {1183, QRNActorBaseData::kFlag2000},    {5254, QRNActorBaseData::kStealthMeter}};
// The template flag boxes and their bits.
constexpr struct {
  int id;
  // A shift count, not a mask: bit 9 stands for 0x0200. The boxes' ids do not follow the order of
  // the bits (1695 is bit 9, 1697 is bit 8), so one cannot be computed from the other.
  uint32_t bit;
} kTemplateChecks[] = {{1690, 0}, {1691, 1}, {1692, 2}, {1693, 3},  {2730, 4},  {2731, 5}, {1694, 6},
                       {1696, 7}, {1695, 9}, {1697, 8}, {1698, 10}, {1699, 11}, {1700, 12}};

bool Has(HWND dialog, int id) { return GetDlgItem(dialog, id) != nullptr; }

// HandleMessage uses this to notice a click on one of the template boxes, which makes the whole
// dialog refill.
bool IsTemplateCheck(int id) {
  for (const auto& box : kTemplateChecks) {
    if (box.id == id) return true;
  }
  return false;
}

// For whole-number edits. The level edit is left to SetupLevelControls because its range changes
// with the multiplier flag.
void Clamp(HWND dialog, int id, float low, float high) { ClampEditControl(GetDlgItem(dialog, id), low, high, true, 0); }

// The template filter: not the edited form, not a form whose template chain
// holds it; for an NPC only NPCs (the levelled lists are added separately).
bool IsTemplateCandidate(QRNForm* form, void* userData) {
  QRNForm* edited = static_cast<QRNForm*>(userData);
  if (form == nullptr || form == edited) return false;
  if (form->GetFormType() != kFormTypeNPC_) return false;
  // Choosing a form whose chain already contains the edited one would close the template chain
  // into a loop. Without an edited form there is nothing to exclude.
  return edited == nullptr || !QRNActorBaseData::IsInTemplateChain(edited, form);
}

// Rows carry the faction pointer as item data (see FillFactionList), so a row is turned into a
// faction without relying on the order of m_factions.
QRNForm* RowFaction(HWND list, int row) { return static_cast<QRNForm*>(ListViewGetItemData(list, row)); }

// The page's rectangles in its DialogExtraRects: the first window rectangle
// (bytes 0-15), the first client rectangle (16-31), the preview's left edge
// less 10 (32-35) and the client rectangle of the last WM_SIZE (36-51).
constexpr size_t kWindowRectOffset = 0;
constexpr size_t kClientRectOffset = 16;
constexpr size_t kPreviewLeftOffset = 32;
constexpr size_t kLastClientOffset = 36;

// Copied with memcpy because the rectangles lie at byte offsets in a shared record, next to a lone
// four-byte number; the copy needs no RECT object at that address.
RECT GetStoredRect(const DialogExtraRects& rects, size_t offset) {
  RECT rect;
  std::memcpy(&rect, rects.m_rects + offset, sizeof(rect));
  return rect;
}
void StoreRect(DialogExtraRects& rects, size_t offset, const RECT& rect) {
  std::memcpy(rects.m_rects + offset, &rect, sizeof(rect));
}
static_assert(kLastClientOffset + sizeof(RECT) <= sizeof(DialogExtraRects::m_rects), "the page's rectangles fit");

// On the first fill: the page's first size, so that it never shrinks below it.
void RecordFirstRects(HWND dialog) {
  BaseExtraList* list = QRNDialog::GetExtraList(dialog);
  // Only the first call records anything. Load runs again after each template change, and
  // recording then would turn the size the user has dragged the page to into the new minimum.
  if (list == nullptr || QRNDialog::GetRects(dialog) != nullptr) return;
  auto* rects = new DialogExtraRects;
  RECT window = {}, client = {};
  GetWindowRect(dialog, &window);
  GetClientRect(dialog, &client);
  StoreRect(*rects, kWindowRectOffset, window);
  StoreRect(*rects, kClientRectOffset, client);
  // The last client size starts out equal to the first, so GrowPreview measures its first
  // difference from the real starting size.
  StoreRect(*rects, kLastClientOffset, client);
  int32_t previewLeft = 0;
  if (HWND preview = GetDlgItem(dialog, kPreviewImage)) {
    RECT bounds = {};
    GetWindowRect(preview, &bounds);
    POINT corner = {bounds.left, bounds.top};
    // GetWindowRect gives screen coordinates; the stored edge has to be relative to the page, or
    // it would depend on where the window stood. A preview starting at client x 310 is stored as
    // 300.
    ScreenToClient(dialog, &corner);
    previewLeft = int32_t(corner.x) - 10;
  }
  std::memcpy(rects->m_rects + kPreviewLeftOffset, &previewLeft, sizeof(previewLeft));
  list->AddExtra(rects);
}

// WM_SIZING: the page keeps at least its first size.
bool KeepFirstSize(HWND dialog, WPARAM edge, LPARAM lParam) {
  const DialogExtraRects* rects = QRNDialog::GetRects(dialog);
  if (rects == nullptr || lParam == 0) return false;
  RECT* sizing = reinterpret_cast<RECT*>(lParam);
  // The window rectangle is used, not the client one, because WM_SIZING passes the whole window's
  // rectangle, borders included.
  const RECT first = GetStoredRect(*rects, kWindowRectOffset);
  const LONG minimumWidth = first.right - first.left, minimumHeight = first.bottom - first.top;
  const bool fromLeft = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  const bool fromTop = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  // The edge being dragged is the one corrected, so the opposite side stays put. With a minimum
  // width of 800, dragging the left edge to 500 with the right at 1200 leaves 700, and left is set
  // back to 400. Correcting the wrong side would make the window slide.
  if (sizing->right - sizing->left < minimumWidth) {
    if (fromLeft) {
      sizing->left = sizing->right - minimumWidth;
    } else {
      sizing->right = sizing->left + minimumWidth;
    }
  }
  if (sizing->bottom - sizing->top < minimumHeight) {
    if (fromTop) {
      sizing->top = sizing->bottom - minimumHeight;
    } else {
      sizing->bottom = sizing->top + minimumHeight;
    }
  }
  return true;
}

// WM_SIZE: the preview image grows (or shrinks) with the client area.
void GrowPreview(HWND dialog, LPARAM lParam) {
  DialogExtraRects* rects = QRNDialog::GetRects(dialog);
  if (rects == nullptr) return;
  const RECT last = GetStoredRect(*rects, kLastClientOffset);
  const RECT now = {0, 0, LONG(LOWORD(lParam)), LONG(HIWORD(lParam))};
  // The preview changes by the difference from the previous size, not to a share of the page. From
  // 600x400 to 640x380 the differences are 40 and -20, so a preview of 200x150 becomes 240x130.
  const LONG dx = (now.right - now.left) - (last.right - last.left);
  const LONG dy = (now.bottom - now.top) - (last.bottom - last.top);
  // Stored before the early return below, so a later WM_SIZE never counts the same difference
  // again.
  StoreRect(*rects, kLastClientOffset, now);
  HWND preview = GetDlgItem(dialog, kPreviewImage);
  if (preview == nullptr || (dx == 0 && dy == 0)) return;
  RECT bounds = {};
  GetWindowRect(preview, &bounds);
  // Kept at 0 or more, since the page can shrink by more than the preview measures.
  const int width = std::max<int>(0, int(bounds.right - bounds.left + dx));
  const int height = std::max<int>(0, int(bounds.bottom - bounds.top + dy));
  SetWindowPos(preview, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetNumber(HWND dialog, int id, int32_t value) {
  if (!Has(dialog, id)) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d", value);
  SetDlgItemTextA(dialog, id, text);
}

// The edit's number kept to [low, high]; fallback when the dialog lacks it or it holds no number.
double ReadNumber(HWND dialog, int id, double low, double high, double fallback) {
  if (!Has(dialog, id)) return fallback;
  char text[64] = {};
  GetDlgItemTextA(dialog, id, text, int(sizeof text));
  char* end = nullptr;
  const double value = std::strtod(text, &end);
  // strtod also accepts "inf" and "nan". Both are refused here, because a NaN would pass through
  // the clamp and then be converted to an integer by the callers.
  if (end == text || !std::isfinite(value)) return fallback;
  return std::clamp(value, low, high);
}

}  // namespace

void QRNActorBaseDataDialog::FillStatControls(const QRNActorBaseData* component, HWND dialog) {
  if (Has(dialog, kLevelEdit)) {
    char text[32];
    // With the multiplier flag the level holds thousandths, so 1500 shows as 1.50. Without it the
    // same field is a plain level, shown as a signed 16-bit number.
    if ((component->m_flags & QRNActorBaseData::kPCLevelMult) != 0) {
      std::snprintf(text, sizeof text, "%.2f", component->m_level / 1000.0);
    } else {
      std::snprintf(text, sizeof text, "%d", int(int16_t(component->m_level)));
    }
    SetDlgItemTextA(dialog, kLevelEdit, text);
  }
  SetNumber(dialog, kCalcMinEdit, component->m_calcMinLevel);
  SetNumber(dialog, kCalcMaxEdit, component->m_calcMaxLevel);
  SetNumber(dialog, kThaumisEdit, component->m_thaumisOffset);
  SetNumber(dialog, kStaminaEdit, component->m_staminaOffset);
  SetNumber(dialog, kHealthEdit, component->m_healthOffset);
  SetNumber(dialog, kSpeedEdit, component->m_speedMultiplier);
  SetNumber(dialog, kDispositionEdit, component->m_baseDisposition);
  SetNumber(dialog, kBleedoutEdit, component->m_bleedoutOverride);
}

void QRNActorBaseDataDialog::ReadStatControls(QRNActorBaseData* component, HWND dialog) {
  // Each read is limited to the range of its field before the cast, so 40000 typed as an offset
  // becomes 32767 instead of wrapping to a negative number. The current value is the fallback,
  // which leaves fields without a control unchanged. Fractions are cut off: 12.9 gives 12.
  component->m_thaumisOffset = int16_t(ReadNumber(dialog, kThaumisEdit, -32768, 32767, component->m_thaumisOffset));
  component->m_staminaOffset = int16_t(ReadNumber(dialog, kStaminaEdit, -32768, 32767, component->m_staminaOffset));
  component->m_healthOffset = int16_t(ReadNumber(dialog, kHealthEdit, -32768, 32767, component->m_healthOffset));
  component->m_speedMultiplier = uint16_t(ReadNumber(dialog, kSpeedEdit, 0, 65535, component->m_speedMultiplier));
  component->m_bleedoutOverride = uint16_t(ReadNumber(dialog, kBleedoutEdit, 0, 65535, component->m_bleedoutOverride));
  // The flag is read before the level because it decides the unit in which the level edit is read
  // below. The other way round, a multiplier of 1.5 could be stored as level 1.
  if (Has(dialog, kPCLevelMultCheck)) {
    component->SetFlag(QRNActorBaseData::kPCLevelMult, IsDlgButtonChecked(dialog, kPCLevelMultCheck) == BST_CHECKED);
  }
  if (Has(dialog, kBleedoutCheck)) {
    component->SetFlag(QRNActorBaseData::kBleedoutOverride, IsDlgButtonChecked(dialog, kBleedoutCheck) == BST_CHECKED);
  }
  if ((component->m_flags & QRNActorBaseData::kPCLevelMult) != 0) {
    const double multiplier = ReadNumber(dialog, kLevelEdit, 0.1, 10.0, component->m_level / 1000.0);
    // Rounded, not cut off, because a decimal times 1000 can land just below the whole number:
    // 1.005 gives a little under 1005, which a plain cast would store as 1004.
    component->m_level = uint16_t(std::lround(multiplier * 1000.0));
  } else {
    component->m_level = uint16_t(ReadNumber(dialog, kLevelEdit, 0, 32767, component->m_level));
  }
  component->m_calcMinLevel = uint16_t(ReadNumber(dialog, kCalcMinEdit, 0, 65535, component->m_calcMinLevel));
  component->m_calcMaxLevel = uint16_t(ReadNumber(dialog, kCalcMaxEdit, 0, 65535, component->m_calcMaxLevel));
  // Keeps the bounds in order by raising the maximum: a minimum of 20 with a maximum of 10 is
  // stored as 20 and 20.
  if (component->m_calcMaxLevel < component->m_calcMinLevel) component->m_calcMaxLevel = component->m_calcMinLevel;
}

// Takes its state from the component's flags, not from the check boxes, so a caller must set the
// flags first. The calculated-level bounds are open only with the multiplier, and the bleedout
// edit only with its override flag.
void QRNActorBaseDataDialog::SetupLevelControls(QRNActorBaseData* component, HWND dialog) {
  const bool multiplier = (component->m_flags & QRNActorBaseData::kPCLevelMult) != 0;
  if (multiplier) {
    ClampEditControl(GetDlgItem(dialog, kLevelEdit), 0.1f, 10.0f, false, 2);
  } else {
    ClampEditControl(GetDlgItem(dialog, kLevelEdit), 0.0f, 32767.0f, true, 0);
  }
  if (Has(dialog, kLevelLabel)) SetDlgItemTextA(dialog, kLevelLabel, multiplier ? "等级倍数" : "等级");
  for (int id : {kCalcMinEdit, kCalcMaxEdit}) {
    if (Has(dialog, id)) EnableWindow(GetDlgItem(dialog, id), multiplier);
  }
  if (Has(dialog, kBleedoutEdit)) {
    EnableWindow(GetDlgItem(dialog, kBleedoutEdit), (component->m_flags & QRNActorBaseData::kBleedoutOverride) != 0);
  }
}

void QRNActorBaseDataDialog::Load(QRNActorBaseData* component, HWND dialog) {
  // Ranges of the edits (the level edit's by SetupLevelControls).
  Clamp(dialog, kCalcMinEdit, 0, 65535);
  Clamp(dialog, kCalcMaxEdit, 0, 65535);
  for (int id : {kThaumisEdit, kStaminaEdit, kHealthEdit}) Clamp(dialog, id, -32768, 32767);
  for (int id : {kSpeedEdit, kDispositionEdit, kBleedoutEdit}) Clamp(dialog, id, 0, 65535);
  // Death item and voice type.
  if (HWND combo = GetDlgItem(dialog, kDeathItemCombo)) {
    // Filled before the selection is made, as the stored form can only be selected once it has an
    // entry.
    QRNDialog::FillFormComboBox(combo, kFormTypeLVLI, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(combo, component->m_deathItem);
  }
  if (HWND combo = GetDlgItem(dialog, kVoiceTypeCombo)) {
    QRNDialog::FillFormComboBox(combo, kFormTypeVTYP, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(combo, component->m_voiceType);
  }
  // The numbers.
  FillStatControls(component, dialog);
  // An actor whose template chain ends at a leveled list cannot be unique.
  QRNForm* owner = component->GetOwner();
  // GetNonNPCTemplate gives the form other than an NPC that the owner's template chain leads to. A
  // null result, or no owner at all, leaves the unique box usable.
  const bool leveled = owner != nullptr && QRNActorBaseData::GetNonNPCTemplate(owner, nullptr) != nullptr;
  // Loading changes the component here, not just the dialog. It has to happen before the flag
  // boxes are checked below, or the unique box would still show the old state.
  if (leveled) component->SetFlag(QRNActorBaseData::kUnique, false);
  if (Has(dialog, kUniqueCheck)) EnableWindow(GetDlgItem(dialog, kUniqueCheck), !leveled);
  // Flags and level controls.
  auto check = [&](int id, bool on) {
    if (Has(dialog, id)) CheckDlgButton(dialog, id, on ? BST_CHECKED : BST_UNCHECKED);
  };
  check(kEssentialCheck, (component->m_flags & QRNActorBaseData::kEssential) != 0);
  check(kProtectedCheck, (component->m_flags & QRNActorBaseData::kProtected) != 0);
  check(kPCLevelMultCheck, (component->m_flags & QRNActorBaseData::kPCLevelMult) != 0);
  check(kBleedoutCheck, (component->m_flags & QRNActorBaseData::kBleedoutOverride) != 0);
  for (const auto& box : kFlagChecks) check(box.id, (component->m_flags & box.flag) != 0);
  component->SetupLevelControls(dialog);
  // Template and the template-use boxes.
  FillTemplateCombo(component, dialog);
  for (const auto& box : kTemplateChecks) {
    // The boxes show the stored bits but can be clicked only with a template. RefreshFromTemplate
    // clears the bits when the template is gone.
    check(box.id, (component->m_templateFlags & (1u << box.bit)) != 0);
    if (Has(dialog, box.id)) EnableWindow(GetDlgItem(dialog, box.id), component->m_template != nullptr);
  }
  // Factions, their menu, and the preview's status text.
  if (HWND list = GetDlgItem(dialog, kFactionList)) {
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Load runs again on every refill, so the old columns are removed first or each pass would add
    // two more. Column 0 is deleted until the list view reports that none is left.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0)) {
    }
    RECT client = {};
    GetClientRect(list, &client);
    const int width = int(client.right - client.left);
    // The two columns share the client width one to four; a list 300 pixels wide gets 60 and 240.
    ListViewInsertColumn(list, 0, "身分", int(width * 0.2), LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "阵营", int(width * 0.8), LVCFMT_LEFT);
    FillFactionList(component, list);
    AttachComponentPopupMenu(dialog, kFactionMenu);
  }
  if (Has(dialog, kStatusText)) SetDlgItemTextA(dialog, kStatusText, "");
  RecordFirstRects(dialog);
}

// The combo takes NPCs that pass IsTemplateCandidate, with the component's owner as the edited
// form, and then the leveled actor lists. The selection comes last because m_template may be of
// either kind.
void QRNActorBaseDataDialog::FillTemplateCombo(QRNActorBaseData* component, HWND dialog) {
  HWND combo = GetDlgItem(dialog, kTemplateCombo);
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, kFormTypeNPC_, true, true, &IsTemplateCandidate, component->GetOwner(), nullptr,
                              nullptr);
  QRNDialog::FillFormComboBox(combo, kFormTypeLVLN, false, false, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(combo, component->m_template);
}

void QRNActorBaseDataDialog::FillFactionList(const QRNActorBaseData* component, HWND list) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Rows are callback items: they hold the faction but no text. The list asks for rank and editor
  // ID through LVN_GETDISPINFOA, which HandleFactionListNotify answers from the component.
  for (const FactionRank& entry : component->m_factions) ListViewInsertCallbackItem(list, entry.m_faction, false, -1);
}

void QRNActorBaseDataDialog::RefreshFactionList(const QRNActorBaseData* component, HWND list) {
  if (list == nullptr) return;
  // The top row is read before the refill, which deletes all rows and would otherwise throw the
  // user back to the start of the list.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  FillFactionList(component, list);
  ListViewScrollToItem(list, top);
}

// Reads the template, the flag boxes and the template bits; the numbers, death item and voice type
// belong to ReadStatControls and ReadTraitControls. A control the dialog lacks leaves its part of
// the component as it was.
void QRNActorBaseDataDialog::Get(QRNActorBaseData* component, HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, kTemplateCombo)) {
    component->m_template = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
  }
  auto checked = [&](int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; };
  // Essential and protected exclude each other; protected wins when both are checked.
  if (Has(dialog, kEssentialCheck) && checked(kEssentialCheck)) {
    // Setting one flag clears the other in the same step. With both boxes checked this line sets
    // essential, then the protected branch below sets protected and clears essential again, so the
    // order of the two blocks decides the winner.
    component->m_flags = (component->m_flags | QRNActorBaseData::kEssential) & ~QRNActorBaseData::kProtected;
  } else if (Has(dialog, kEssentialCheck)) {
    component->m_flags &= ~QRNActorBaseData::kEssential;
  }
  if (Has(dialog, kProtectedCheck) && checked(kProtectedCheck)) {
    component->m_flags = (component->m_flags | QRNActorBaseData::kProtected) & ~QRNActorBaseData::kEssential;
  } else if (Has(dialog, kProtectedCheck)) {
    component->m_flags &= ~QRNActorBaseData::kProtected;
  }
  for (const auto& box : kFlagChecks) {
    if (Has(dialog, box.id)) component->SetFlag(box.flag, checked(box.id));
  }
  for (const auto& box : kTemplateChecks) {
    if (!Has(dialog, box.id)) continue;
    // For box 1695 the mask is 1 << 9, or 0x0200. Only that bit is changed, so bits whose boxes
    // are not in the dialog keep their value.
    const uint16_t bit = uint16_t(1u << box.bit);
    component->m_templateFlags =
        checked(box.id) ? uint16_t(component->m_templateFlags | bit) : uint16_t(component->m_templateFlags & ~bit);
  }
}

// The fields are overwritten only if their control exists. An existing combo without a chosen form
// may clear the pointer, which is how an entry of none is stored.
void QRNActorBaseDataDialog::ReadTraitControls(QRNActorBaseData* component, HWND dialog) {
  component->m_baseDisposition = uint16_t(ReadNumber(dialog, kDispositionEdit, 0, 65535, component->m_baseDisposition));
  if (HWND combo = GetDlgItem(dialog, kDeathItemCombo)) {
    component->m_deathItem = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
  }
  if (HWND combo = GetDlgItem(dialog, kVoiceTypeCombo)) {
    component->m_voiceType = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
  }
}

// Reads the whole dialog back into the form, tells the template data
// changed and fills the dialog again (the pages depend on the template).
void QRNActorBaseDataDialog::RefreshFromTemplate(QRNActorBaseData* component, HWND dialog) {
  QRNForm* owner = component->GetOwner();
  // Must come first: the refill at the end writes the form's values into every control, and edits
  // not yet read back would be lost.
  if (owner != nullptr) owner->GetFormDialog(dialog);
  // Done after the read-back, because reading the boxes would set the bits again, and before the
  // refill, which shows them.
  if (component->m_template == nullptr) component->m_templateFlags = 0;
  component->TemplateDataChanged();
  if (owner != nullptr) owner->SetFormDialog(dialog);
}

// Returns whether the notification was handled; only then does *result hold the answer. Changes go
// to the component first, then the view is refilled from it.
bool QRNActorBaseDataDialog::HandleFactionListNotify(QRNActorBaseData* component, HWND dialog, const NMHDR* header,
                                                     INT_PTR* result) {
  HWND list = header->hwndFrom;
  switch (header->code) {
    case LVN_GETDISPINFOA: {
      auto* info = reinterpret_cast<NMLVDISPINFOA*>(const_cast<NMHDR*>(header));
      const QRNForm* faction = reinterpret_cast<const QRNForm*>(info->item.lParam);
      // The list also asks for images and states, which are left to it. The text is written into
      // the buffer the list supplies, so a null pointer or an empty buffer ends here.
      if ((info->item.mask & LVIF_TEXT) == 0 || faction == nullptr || info->item.pszText == nullptr ||
          info->item.cchTextMax <= 0) {
        return false;
      }
      // The rank stands in column 0 because a list view edits only the first column's label in
      // place; F2 and LVN_ENDLABELEDITA rely on that.
      if (info->item.iSubItem == 0) {
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%d",
                      int(component->GetFactionRank(faction, false)));
      } else {
        std::snprintf(info->item.pszText, size_t(info->item.cchTextMax), "%s", faction->GetFormEditorID());
      }
      *result = 0;
      return true;
    }
    case LVN_KEYDOWN: {
      const WORD key = reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey;
      if (key == VK_INSERT) {
        // A faction from the picker joins with rank 0 unless it is listed already.
        const uint8_t factionType = kFormTypeFACT;
        QRNForm* faction = SelectComponentForm(dialog, &factionType, 1, nullptr);
        // GetFactionRank answers kNoRank for a faction that is not listed. Without this test,
        // picking a listed faction would set its rank back to 0.
        if (faction != nullptr && component->GetFactionRank(faction, false) == QRNActorBaseData::kNoRank) {
          component->SetFactionRank(faction, 0);
        }
        RefreshFactionList(component, list);
        SendMessageA(dialog, kRecalculateMessage, 0, 0);
      } else if (key == VK_DELETE) {
        // Every entry of each selected row's faction goes.
        std::vector<QRNForm*> doomed;
        // The factions are collected before the removal. If two selected rows hold the same
        // faction, the second turn finds no rank left and does nothing.
        for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
             row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
          doomed.push_back(RowFaction(list, row));
        }
        for (QRNForm* faction : doomed) {
          // Setting kNoRank takes an entry away, and the loop repeats it until the faction has no
          // rank, since the same faction can be entered more than once.
          while (component->GetFactionRank(faction, false) != QRNActorBaseData::kNoRank) {
            component->SetFactionRank(faction, int8_t(QRNActorBaseData::kNoRank));
          }
        }
        RefreshFactionList(component, list);
        SendMessageA(dialog, kRecalculateMessage, 0, 0);
      } else if (key == VK_F2) {
        const int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_FOCUSED));
        if (row >= 0) SendMessageA(list, LVM_EDITLABELA, WPARAM(row), 0);
      } else if (key == VK_F7) {
        if (QRNForm* faction = static_cast<QRNForm*>(ListViewGetSelectedData(list))) {
          QRNDialog::OpenFormDialog(faction, QRNDialog::GetMainWindow(), false, 0);
        }
      } else {
        return false;
      }
      *result = 0;
      return true;
    }
    case NM_DBLCLK:
      if (QRNForm* faction = static_cast<QRNForm*>(ListViewGetSelectedData(list))) {
        QRNDialog::OpenFormDialog(faction, QRNDialog::GetMainWindow(), false, 0);
      }
      *result = 0;
      return true;
    case LVN_ENDLABELEDITA: {
      const auto* info = reinterpret_cast<const NMLVDISPINFOA*>(header);
      QRNForm* faction = RowFaction(list, info->item.iItem);
      // The text is null when the user cancelled the edit, so the rank stays as it was.
      if (info->item.pszText == nullptr || faction == nullptr) return false;
      // The rank keeps to -1 at the bottom and to what a rank byte holds at the top.
      const long typed = std::strtol(info->item.pszText, nullptr, 10);
      // "200" becomes 127 and "-7" becomes -1. Text without a leading number reads as 0. The clamp
      // comes before the cast, which would otherwise turn 200 into a negative rank.
      component->SetFactionRank(faction, int8_t(std::clamp<long>(typed, -1, 127)));
      RefreshFactionList(component, list);
      *result = TRUE;
      return true;
    }
    case LVN_COLUMNCLICK: {
      const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
      const int32_t previous = int32_t(GetWindowLongPtrA(list, GWLP_USERDATA));
      // One-based and signed, as in the package list: the first click on column 1 stores 2, the
      // second -2. Here the component's own entries are reordered, not just the view, so the order
      // is kept with the actor.
      int32_t key = column + 1;
      if (previous == key) key = -key;
      component->SortFactions(key);
      SetWindowLongPtrA(list, GWLP_USERDATA, key);
      RefreshFactionList(component, list);
      *result = 0;
      return true;
    }
    case NM_RCLICK:
      // The menu notes the faction list as its control. HandleMessage looks for that note when the
      // chosen command arrives as WM_COMMAND.
      if (!ShowComponentPopupMenu(dialog, kFactionMenu, kFactionList)) return false;
      *result = 0;
      return true;
    default:
      return false;
  }
}

// Returns true only when no one else should handle the message. Several branches act and still
// return false, so their messages remain open to other handlers.
bool QRNActorBaseDataDialog::HandleMessage(QRNActorBaseData* component, HWND dialog, uint32_t message, WPARAM wParam,
                                           LPARAM lParam, INT_PTR* result) {
  // Callers may pass no result; the branches below can then write through out without testing it
  // each time.
  INT_PTR dummy = 0;
  INT_PTR* out = result != nullptr ? result : &dummy;
  HWND factions = GetDlgItem(dialog, kFactionList);
  if (message == WM_SIZING) {
    if (!KeepFirstSize(dialog, wParam, lParam)) return false;
    *out = TRUE;
    return true;
  }
  if (message == WM_SIZE) {
    GrowPreview(dialog, lParam);
    return false;
  }
  if (message == kDropQueryMessage) {
    // Answers only for the faction list. For a drag over other windows the message stays
    // unhandled, so another handler can accept it.
    if (factions == nullptr || reinterpret_cast<HWND>(lParam) != factions) return false;
    *out = (wParam & 0xFF) == kFormTypeFACT ? 1 : 0;
    return true;
  }
  if (message == kDropMessage) {
    // Forms dropped on the faction list: each faction not listed yet joins with rank 0.
    if (factions == nullptr || lParam == 0 || WindowFromPoint(*reinterpret_cast<const POINT*>(lParam)) != factions) {
      return false;
    }
    const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
    for (QRNForm* faction : dropped) {
      if (faction != nullptr && faction->GetFormType() == kFormTypeFACT &&
          component->GetFactionRank(faction, false) == QRNActorBaseData::kNoRank) {
        component->SetFactionRank(faction, 0);
      }
    }
    RefreshFactionList(component, factions);
    SendMessageA(dialog, kRecalculateMessage, 0, 0);
    *out = 0;
    return true;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // Notifications of other controls are passed over by their id before any code is looked at, as
    // the same codes come from every list view.
    return header->idFrom == UINT_PTR(kFactionList) && HandleFactionListNotify(component, dialog, header, out);
  }
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  // Menu commands carry code 0, and BN_CLICKED is 0 as well. The menu branches therefore also
  // check which control the menu was opened for, and they come before the button handling below.
  const int code = HIWORD(wParam);
  // The faction menu's commands.
  if (code == 0 && GetComponentPopupMenuControl(dialog, kFactionMenu) == kFactionList &&
      (id == kListMenuNewCommand || id == kListMenuEditCommand || id == kListMenuDeleteCommand)) {
    // The command is turned into the key press that does the same: new becomes Insert, edit
    // becomes F7 and delete becomes Delete. The work thus lives in one place, in
    // HandleFactionListNotify.
    NMLVKEYDOWN key = {};
    key.hdr.hwndFrom = factions;
    key.hdr.idFrom = UINT_PTR(kFactionList);
    key.hdr.code = LVN_KEYDOWN;
    key.wVKey = id == kListMenuNewCommand ? VK_INSERT : id == kListMenuEditCommand ? VK_F7 : VK_DELETE;
    // Cleared before the command is carried out, so a later command with the same id is not taken
    // for one from this menu.
    SetComponentPopupMenuControl(dialog, kFactionMenu, 0);
    SendMessageA(dialog, WM_NOTIFY, WPARAM(kFactionList), reinterpret_cast<LPARAM>(&key));
    *out = 0;
    return true;
  }
  // Copy replaces the faction clipboard with every entry; paste applies every clipboard entry.
  if (code == 0 && GetComponentPopupMenuControl(dialog, kFactionMenu) == kFactionList &&
      (id == kCopyStackCommand || id == kPasteStackCommand)) {
    SetComponentPopupMenuControl(dialog, kFactionMenu, 0);
    if (id == kCopyStackCommand) {
      FactionMembershipClipboard::Clear();
      for (const FactionRank& entry : component->m_factions) FactionMembershipClipboard::Add(entry.m_faction, entry.m_rank);
    } else {
      for (const FactionMembershipClipboard::Entry& entry : FactionMembershipClipboard::GetEntries()) {
        // An entry that no longer resolves to a form is skipped, and the rest are still pasted.
        if (QRNForm* faction = FactionMembershipClipboard::Resolve(entry)) {
          component->SetFactionRank(faction, entry.m_rank);
        }
      }
      RefreshFactionList(component, factions);
      SendMessageA(dialog, kRecalculateMessage, 0, 0);
    }
    *out = 0;
    return true;
  }
  if (id == kTemplateCombo && code == CBN_SELENDOK) {
    // The template is set before the refresh, which reads the dialog back, drops the template bits
    // if no template is left and fills the pages again.
    component->m_template = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(dialog, kTemplateCombo)));
    RefreshFromTemplate(component, dialog);
    return false;
  }
  if (code == BN_CLICKED && IsTemplateCheck(id)) {
    RefreshFromTemplate(component, dialog);
    return false;
  }
  if (code == EN_KILLFOCUS && (id == kLevelEdit || id == kCalcMinEdit || id == kCalcMaxEdit)) {
    // The same unit rule as in ReadStatControls, but taken from the component's flag, which the
    // click on the multiplier box has already updated.
    if ((component->m_flags & QRNActorBaseData::kPCLevelMult) != 0) {
      component->m_level =
          uint16_t(std::lround(ReadNumber(dialog, kLevelEdit, 0.1, 10.0, component->m_level / 1000.0) * 1000.0));
    } else {
      component->m_level = uint16_t(ReadNumber(dialog, kLevelEdit, 0, 32767, component->m_level));
    }
    // The bounds are stored as typed here; the maximum is raised to the minimum in
    // ReadStatControls. This lets the user fill in the two edits one after the other.
    component->m_calcMinLevel = uint16_t(ReadNumber(dialog, kCalcMinEdit, 0, 65535, component->m_calcMinLevel));
    component->m_calcMaxLevel = uint16_t(ReadNumber(dialog, kCalcMaxEdit, 0, 65535, component->m_calcMaxLevel));
    SendMessageA(dialog, kRecalculateMessage, 0, 0);
    return false;
  }
  if (code != BN_CLICKED) return false;
  if (id == kPCLevelMultCheck) {
    const bool on = IsDlgButtonChecked(dialog, kPCLevelMultCheck) == BST_CHECKED;
    component->SetFlag(QRNActorBaseData::kPCLevelMult, on);
    // The old number is dropped, not converted, because the unit changes: level 30 read as
    // thousandths would be a multiplier of 0.03. 1000 stands for a multiplier of 1.0, and 1 is the
    // lowest plain level offered after a switch back.
    component->m_level = on ? 1000 : 1;
    // Called after the flag is set, since it reads the flag, and before the new text is written,
    // so that the edit already has the range and the decimals this text needs.
    component->SetupLevelControls(dialog);
    if (Has(dialog, kLevelEdit)) {
      if (on) {
        SetDlgItemFloat(dialog, kLevelEdit, 1.0f, 2);
      } else {
        SetNumber(dialog, kLevelEdit, 1);
      }
    }
    SendMessageA(dialog, kRecalculateMessage, 0, 0);
  } else if (id == kBleedoutCheck) {
    if (HWND edit = GetDlgItem(dialog, kBleedoutEdit)) {
      // Only opens or closes the edit; the flag itself is stored by ReadStatControls.
      EnableWindow(edit, IsDlgButtonChecked(dialog, kBleedoutCheck) == BST_CHECKED);
    }
  } else if (id == kEssentialCheck || id == kProtectedCheck) {
    if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) {
      // Checking one box clears the other at once, so the user sees the exclusion that Get
      // applies. Unchecking leaves the other alone, as neither is a valid state.
      CheckDlgButton(dialog, id == kEssentialCheck ? kProtectedCheck : kEssentialCheck, BST_UNCHECKED);
    }
  } else if (id == kEditTemplateButton) {
    if (component->m_template != nullptr) {
      QRNDialog::OpenFormDialog(component->m_template, QRNDialog::GetMainWindow(), false, 0);
    }
  } else if (id == FilteredDialogueWindow::kActorDialogueButton) {
    // The dialogue of the actor being edited (the stored form; the pages compare against it).
    QRNForm* actor = QRNDialog::GetDialogForm(dialog);
    // A dialog without a stored form falls back to the local copy it is editing.
    if (actor == nullptr) actor = QRNDialog::GetLocalCopyForm(dialog);
    FilteredDialogueWindow::OpenForActor(GetParent(dialog), actor);
  }
  return false;
}
