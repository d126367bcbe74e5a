/*
 * Answers two list view notifications for rows whose item data is a form pointer: custom draw,
 * which picks the text colour, and the info tip. A row's colour is settled in order: the node
 * flags of a reference's 3D, then the user number in the form's stamp, then the landscape of a
 * cell. The version-control steps can also be called on their own, without the 3D test.
 * Configurable colours are packed from settings once, so a later change to a setting does not
 * reach the rows.
 */
#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

using INI = SettingT<INISettingCollection>;

// Three settings make one colour, a channel each. The defaults give dark green (0, 120, 0), red,
// yellow (255, 255, 0) and grey.
INI iTextColorMyFormR(int32_t(0), "iTextColorMyFormR:General");
INI iTextColorMyFormG(int32_t(120), "iTextColorMyFormG:General");
INI iTextColorMyFormB(int32_t(0), "iTextColorMyFormB:General");
INI iTextColorLockedFormR(int32_t(255), "iTextColorLockedFormR:General");
INI iTextColorLockedFormG(int32_t(0), "iTextColorLockedFormG:General");
INI iTextColorLockedFormB(int32_t(0), "iTextColorLockedFormB:General");
INI iTextColorLockedChildFormR(int32_t(255), "iTextColorLockedChildFormR:General");
INI iTextColorLockedChildFormG(int32_t(255), "iTextColorLockedChildFormG:General");
INI iTextColorLockedChildFormB(int32_t(0), "iTextColorLockedChildFormB:General");
INI iTextColorRegionFormR(int32_t(160), "iTextColorRegionFormR:General");
INI iTextColorRegionFormG(int32_t(160), "iTextColorRegionFormG:General");
INI iTextColorRegionFormB(int32_t(160), "iTextColorRegionFormB:General");

constexpr uint32_t kHighlightedNodeFlag = 1u << 21;
constexpr uint32_t kCulledNodeFlag = 1u << 0;

// Keeps the low byte of each setting instead of clamping it: 256 becomes 0 and -1 becomes 255.
COLORREF Pack(const INI& red, const INI& green, const INI& blue) {
  return RGB(red.GetInt() & 0xFF, green.GetInt() & 0xFF, blue.GetInt() & 0xFF);
}

struct Colors {
  COLORREF myForm;
  COLORREF lockedForm;
  COLORREF lockedChildForm;
  COLORREF regionForm;
};

// Read on first use and kept for the run.
const Colors& GetColors() {
  // The first call fixes the values, so the settings must be loaded before a row first needs one
  // of these colours.
  static const Colors colors = {
      Pack(iTextColorMyFormR, iTextColorMyFormG, iTextColorMyFormB),
      Pack(iTextColorLockedFormR, iTextColorLockedFormG, iTextColorLockedFormB),
      Pack(iTextColorLockedChildFormR, iTextColorLockedChildFormG, iTextColorLockedChildFormB),
      Pack(iTextColorRegionFormR, iTextColorRegionFormG, iTextColorRegionFormB),
  };
  return colors;
}

// The colour of a row's form; false when it takes none.
bool GetRowColor(QRNForm* form, COLORREF& color) {
  if (QRNObjectREFR* reference = form->AsReference()) {
    NiAVObject* object = reference->Get3D();
    // Once the reference has a node, its flags alone decide; without one the row falls through to
    // the version-control colours.
    if (object != nullptr && object->IsNode() != nullptr) {
      const uint32_t flags = object->GetFlags();
      // Tested before the culled flag, so a node with both flags gets cyan, not magenta.
      if (flags & kHighlightedNodeFlag) {
        color = RGB(0, 255, 255);
        return true;
      }
      if (flags & kCulledNodeFlag) {
        color = RGB(255, 0, 255);
        return true;
      }
      return false;
    }
  }
  return QRNDialog::GetVersionControlColor(form, color);
}

}  // namespace

namespace QRNDialog {

bool GetVersionControlColor(QRNForm* form, COLORREF& color) {
  if (form == nullptr) return false;
  // The top byte of the stamp is the holder's number and 0 means nobody: a stamp of 0x05001234
  // gives user 5.
  const uint32_t user = form->GetStamp() >> 24;
  if (user != 0) {
    const QRNVersionControlServices* services = QRNVersionControlServices::Get();
    if (user == QRNVersionControlServices::kRegionUser) {
      color = GetColors().regionForm;
    } else if (services != nullptr && user == services->GetCurrentUser()) {
      color = GetColors().myForm;
    } else {
      color = GetColors().lockedForm;
    }
    return true;
  }
  // Reached only when nobody holds the cell itself, so a held cell shows its own holder's colour
  // and not its landscape's.
  if (form->GetFormTypeByte() == kFormTypeCELL) {
    const auto* cell = dynamic_cast<const QRNObjectCELL*>(form);
    const QRNObjectLAND* land = cell != nullptr ? cell->GetLand() : nullptr;
    if (land != nullptr && !land->IsNotCheckedOutByOther()) {
      color = GetColors().lockedChildForm;
      return true;
    }
  }
  return false;
}

LRESULT HandleFormListCustomDraw(NMLVCUSTOMDRAW* draw) {
  if (draw == nullptr) return CDRF_DODEFAULT;
  // Without this answer the control sends no item stage, and no row would be coloured.
  if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
  if (draw->nmcd.dwDrawStage != CDDS_ITEMPREPAINT) return CDRF_DODEFAULT;
  auto* form = static_cast<QRNForm*>(ListViewGetItemData(draw->nmcd.hdr.hwndFrom, int(draw->nmcd.dwItemSpec)));
  if (form == nullptr) return CDRF_DODEFAULT;
  COLORREF color = 0;
  if (!GetRowColor(form, color)) return CDRF_DODEFAULT;
  draw->clrText = color;
  return CDRF_NEWFONT;
}

SettingT<INISettingCollection> bUseToolTips(true, "bUseToolTips:General");

LRESULT HandleFormListInfoTip(NMLVGETINFOTIPA* tip) {
  if (tip == nullptr || !bUseToolTips.GetBool()) return 0;
  if (tip->pszText == nullptr || tip->cchTextMax <= 0 || tip->iItem < 0) return 0;
  const auto* form = static_cast<const QRNForm*>(ListViewGetItemData(tip->hdr.hwndFrom, tip->iItem));
  if (form == nullptr) return 0;
  form->GetInfoTipText(tip->pszText, static_cast<uint32_t>(tip->cchTextMax));
  return 0;
}

}  // namespace QRNDialog
