#pragma once
// The colouring of form list views (unit QRNDialog): rows of forms that a
// user holds in version control, of cells whose landscape another user
// holds, and of references whose 3D is highlighted or culled get their own
// text colour. The colours come from twelve settings of section General,
// read once. UI thread.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

class QRNForm;

namespace QRNDialog {

// The custom-draw answer for a form list view (item data: the row's form):
// CDRF_NOTIFYITEMDRAW at pre-paint; at item pre-paint CDRF_NEWFONT with
// clrText set when the row's form takes a colour, else 0.
LRESULT HandleFormListCustomDraw(NMLVCUSTOMDRAW* draw);
// The version-control colour of a form: held by the region system, by this
// user or by another; else, for a cell, its landscape held by another user.
// False (colour untouched) when it takes none.
bool GetVersionControlColor(QRNForm* form, COLORREF& color);

// "bUseToolTips:General": whether form lists show info tips.
extern SettingT<INISettingCollection> bUseToolTips;

// The info-tip answer for a form list view: when bUseToolTips is set and the
// tip's row holds a form, the form's tip text replaces the tip buffer's text,
// cut to the buffer size. 0.
LRESULT HandleFormListInfoTip(NMLVGETINFOTIPA* tip);

}  // namespace QRNDialog
