// Drawing of the common controls: list view, tree view, tab control,
// trackbar, progress bar, up-down, toolbar and status bar.

#include "Platform/Win32/Qt/Win32QtPaint.h"

#include "Platform/Win32/Qt/Win32QtWindow.h"
#include "Platform/Win32/Win32RowScroll.h"
#include "Platform/Flowchart/FlowchartWindow.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace Win32QtDraw {
namespace {

// Draws the standard Win32 controls with Qt, reading what to show from each window's answers to
// its own messages, so no items or positions are kept between paints. PaintCommonControl is the
// way in: it picks a painter by window class, which fills the background, queries the window and
// draws with QPainter or the widget's QStyle. List and tree rows also take colours and a font from
// the parent through ItemColours. Both painters move into client coordinates for their rows and
// must undo that before PaintRowScrollBar, which starts from the widget's origin.
QRect ToQRect(const RECT& r) { return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top); }

// Row colours: the custom-draw answer of the parent over the selection
// colours; true when the parent colours each cell of the row itself.
bool ItemColours(HWND control, DWORD_PTR item, bool selected, bool focused, QColor* text, QColor* background,
                 QFont* font) {
  // The output colours and font are written only where there is something to say, so the caller
  // has to fill them with its defaults first.
  Win32ItemLook look{};
  bool hasLook = Win32QueryItemLook(control, item, &look);
  // Selection wins over the parent's colours, so a selected row looks the same whatever the parent
  // answers. Without focus it turns to the grey face colour with normal text.
  if (selected) {
    *text = SystemColour(focused ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    *background = SystemColour(focused ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  } else if (hasLook) {
    // CLR_INVALID and CLR_DEFAULT both leave the caller's colour standing; for the background
    // CLR_NONE does so too.
    if (look.text != CLR_INVALID && look.text != CLR_DEFAULT) *text = Colour(look.text);
    if (look.background != CLR_INVALID && look.background != CLR_DEFAULT && look.background != CLR_NONE)
      *background = Colour(look.background);
  }
  // The parent's font applies to selected rows as well, unlike its colours; the font passed in is
  // the fallback for FontFrom.
  if (hasLook && look.hasFont) *font = FontFrom(look.font, *font);
  return hasLook && look.perCell;
}

// A cell's own colours where the parent gives them (an unselected row).
void CellColours(HWND listView, int item, int subItem, QColor* text, QColor* background) {
  Win32ItemLook look{};
  // With no answer for the cell, both colours stay as the row set them.
  if (!Win32QueryCellLook(listView, item, subItem, &look)) return;
  if (look.text != CLR_INVALID && look.text != CLR_DEFAULT) *text = Colour(look.text);
  if (look.background != CLR_INVALID && look.background != CLR_DEFAULT && look.background != CLR_NONE)
    *background = Colour(look.background);
}

// The vertical scroll bar of a row control (list or tree view) whose rows
// overflow its page, right of its client area and as tall as it, where the
// control takes the presses; painter's origin is the widget's.
void PaintRowScrollBar(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  // The message has to go first: the control publishes its row range in answer, and GetScrollInfo
  // below reads it. A zero answer means there is no bar to draw.
  if (!SendMessageA(window, kWin32PublishRowScrollMessage, 0, 0)) return;
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(window, SB_VERT, &info);
  // The range is inclusive, so nMin 0 and nMax 99 make 100 rows.
  if (!Win32Internal::HasRowScrollBar({info.nMax - info.nMin + 1, (int)info.nPage, info.nPos})) return;
  QStyleOptionSlider option;
  option.initFrom(&widget);
  // The bar's rectangle is in client coordinates while the painter stands at the widget's origin,
  // so the client offset is added.
  option.rect = ToQRect(Win32Internal::RowScrollBarRect(window)).translated(widget.ClientOffset());
  option.state = IsWindowEnabled(window) ? QStyle::State_Enabled : QStyle::State_None;
  option.orientation = Qt::Vertical;
  option.minimum = info.nMin;
  // Qt's maximum is the last top row, whereas nMax is the last row. With rows 0 to 99 and a page
  // of 10 it is 99 - 9 = 90; the outer max keeps it from falling below the minimum when the page
  // exceeds the rows.
  option.maximum = std::max(info.nMin, info.nMax - std::max(0, (int)info.nPage - 1));
  option.sliderPosition = option.sliderValue = info.nPos;
  option.pageStep = std::max(1, (int)info.nPage);
  option.singleStep = 1;
  painter.save();
  // The origin moves to the bar's corner and the option's rectangle to 0,0, so the style draws in
  // coordinates local to the bar.
  painter.translate(option.rect.topLeft());
  option.rect.moveTo(0, 0);
  widget.style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &widget);
  painter.restore();
}

// Fetches one cell's text through the control's own message. The buffer starts zeroed and its last
// byte is forced to zero, so an unanswered query gives an empty string and a long text is cut at
// 519 bytes.
std::string ListViewText(HWND window, int item, int subItem) {
  char buffer[520] = {};
  LVITEMA query{};
  query.iSubItem = subItem;
  query.pszText = buffer;
  query.cchTextMax = (int)sizeof buffer;
  SendMessageA(window, LVM_GETITEMTEXTA, (WPARAM)item, (LPARAM)&query);
  buffer[sizeof buffer - 1] = 0;
  return buffer;
}

// A report view's column: width, caption, alignment and the sub-item it shows.
struct Column {
  int width;
  // The sub-item to ask for when filling this column, which need not equal the column's position
  // in the vector.
  int subItem;
  // The raw LVCFMT flags; users mask them with LVCFMT_JUSTIFYMASK before comparing, since other
  // format bits may be set.
  int format;
  QString text;
};

// Asks for columns by rising index until the list refuses one, so no column count is needed; the
// loop bound of 256 ends it even if the list never refuses. A list without columns gives an empty
// vector, which PaintListView handles as a single cell.
std::vector<Column> ListColumns(HWND list) {
  std::vector<Column> columns;
  for (int c = 0; c < 256; ++c) {
    char text[260] = {};
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.pszText = text;
    column.cchTextMax = (int)sizeof text;
    if (!SendMessageA(list, LVM_GETCOLUMNA, (WPARAM)c, (LPARAM)&column)) break;
    text[sizeof text - 1] = 0;
    columns.push_back(Column{column.cx, column.iSubItem, column.fmt, Utf8(text)});
  }
  return columns;
}

// The column header row: a raised section per column with its caption, the
// empty rest up to width; painter's origin is the header's top left.
void PaintHeaderSections(QPainter& painter, Win32QtWindow& widget, const std::vector<Column>& columns, int width,
                         int height) {
  // Sections are laid side by side from the left. Columns of 100 and 60 in a width of 200 start at
  // 0 and 100, and the empty rest covers 160 to 199.
  int x = 0;
  for (const Column& column : columns) {
    QStyleOptionHeader section;
    section.initFrom(&widget);
    section.rect = QRect(x, 0, column.width, height);
    section.text = column.text;
    // Only the justify bits count here; whatever is neither centre nor right is drawn left.
    int format = column.format & LVCFMT_JUSTIFYMASK;
    section.textAlignment = (format == LVCFMT_CENTER ? Qt::AlignHCenter : format == LVCFMT_RIGHT ? Qt::AlignRight
                                                                                               : Qt::AlignLeft) |
                            Qt::AlignVCenter;
    section.state = QStyle::State_Enabled | QStyle::State_Raised;
    widget.style()->drawControl(QStyle::CE_Header, &section, &painter, &widget);
    x += column.width;
  }
  // Nothing is added when the columns already reach or pass the width.
  if (x < width) {
    QStyleOptionHeader rest;
    rest.initFrom(&widget);
    rest.rect = QRect(x, 0, width - x, height);
    rest.state = QStyle::State_Enabled | QStyle::State_Raised;
    widget.style()->drawControl(QStyle::CE_HeaderEmptyArea, &rest, &painter, &widget);
  }
}

// A list view's header control (made when someone asks the list for it): it
// lies over the list's own header row and shows the list's columns.
void PaintHeader(QPainter& painter, Win32QtWindow& widget) {
  HWND list = GetParent(widget.Handle());
  char name[64] = {};
  if (list != nullptr) GetClassNameA(list, name, sizeof name);
  RECT client;
  GetClientRect(widget.Handle(), &client);
  painter.fillRect(widget.rect(), SystemColour(COLOR_BTNFACE));
  // The column messages mean something only to a list view, so under another parent the header
  // stays a plain face. With no parent the name is still empty and ends here as well.
  if (strcasecmp(name, WC_LISTVIEWA) != 0) return;
  painter.save();
  painter.translate(widget.ClientOffset());
  // The captions in the list's own font, as the list draws them.
  painter.setFont(FontOf(list, painter.font()));
  PaintHeaderSections(painter, widget, ListColumns(list), client.right, client.bottom);
  painter.restore();
}

// An item's state image (its index in bits 12 to 15, from 1) in the 16
// pixels at left, where a press toggles a check box: the state image list's
// picture, or for a list with check boxes and no such list the style's check
// box (image 2 checked). The left edge of what follows.
int PaintStateImage(QPainter& painter, Win32QtWindow& widget, int item, HIMAGELIST stateImages, DWORD exStyle,
                    const QRect& cell, int left) {
  HWND window = widget.Handle();
  // A state of 0x2000 gives index 2. The answer is masked again before the shift, so stray bits
  // cannot enter the index.
  const UINT index = ((UINT)SendMessageA(window, LVM_GETITEMSTATE, (WPARAM)item, LVIS_STATEIMAGEMASK) &
                      LVIS_STATEIMAGEMASK) >> 12;
  const bool checkBoxes = (exStyle & LVS_EX_CHECKBOXES) != 0;
  // Index 0 means the item has no state image; the text then starts at left with no room set
  // aside.
  if (index == 0 || (stateImages == nullptr && !checkBoxes)) return left;
  const QRect box(left, cell.top() + (cell.height() - 16) / 2, 16, 16);
  // State indexes count from 1 and image list entries from 0, hence the minus one.
  QImage image = stateImages != nullptr ? ImageListImage(stateImages, (int)index - 1) : QImage();
  if (!image.isNull()) {
    painter.drawImage(QPoint(box.left(), cell.top() + (cell.height() - image.height()) / 2), image);
  } else if (checkBoxes) {
    QStyleOptionButton option;
    option.initFrom(&widget);
    // One pixel off the left and top and two off the right and bottom leave a 13 by 13 indicator
    // inside the 16-pixel box.
    option.rect = box.adjusted(1, 1, -2, -2);
    option.state = QStyle::State_Enabled | (index == 2 ? QStyle::State_On : QStyle::State_Off);
    widget.style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, &widget);
  }
  // 16 pixels for the picture and 2 of gap, taken even if no picture could be drawn, so the texts
  // of such rows stay aligned.
  return left + 18;
}

// Paints from back to front: background, frame, visible rows with their cells, vertical grid
// lines, header row, and last the scroll bar outside the client area. Report view draws one cell
// per column; the other views draw each item as a single cell as wide as its bounds.
void PaintListView(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  DWORD exStyle = (DWORD)SendMessageA(window, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
  COLORREF back = (COLORREF)SendMessageA(window, LVM_GETBKCOLOR, 0, 0);
  // A list with no background colour of its own falls back to the window colour; rows later
  // compare against this value to decide whether they need a fill.
  QColor background = back == CLR_NONE || back == CLR_INVALID ? SystemColour(COLOR_WINDOW) : Colour(back);
  painter.fillRect(widget.rect(), background);
  DrawFrame(painter, widget);
  QPoint offset = widget.ClientOffset();
  RECT client;
  GetClientRect(window, &client);
  painter.save();
  painter.translate(offset);
  painter.setClipRect(ToQRect(client));
  bool isReport = (style & LVS_TYPEMASK) == LVS_REPORT;
  bool hasFocus = GetFocus() == window;
  // An unfocused list hides its selection unless its style asks to keep it, and its rows are then
  // coloured as unselected ones.
  bool showSelection = hasFocus || (style & LVS_SHOWSELALWAYS);

  // Columns (report view): width, text, alignment and the sub-item they show.
  const std::vector<Column> columns = isReport ? ListColumns(window) : std::vector<Column>();
  HIMAGELIST images = (HIMAGELIST)SendMessageA(window, LVM_GETIMAGELIST, LVSIL_SMALL, 0);
  HIMAGELIST stateImages = (HIMAGELIST)SendMessageA(window, LVM_GETIMAGELIST, LVSIL_STATE, 0);
  int count = (int)SendMessageA(window, LVM_GETITEMCOUNT, 0, 0);
  int top = (int)SendMessageA(window, LVM_GETTOPINDEX, 0, 0);
  int perPage = (int)SendMessageA(window, LVM_GETCOUNTPERPAGE, 0, 0);
  // One row more than the full page, so a row cut off at the bottom is drawn too. With top 20 and
  // 10 per page the loop runs from 20 to 30, or to the last item if that comes sooner.
  int last = isReport ? std::min(count, top + perPage + 1) : count;
  QFont baseFont = painter.font();
  for (int i = std::max(0, top); i < last; ++i) {
    RECT bounds{};
    // The message reads left as the code for which rectangle is wanted before it overwrites the
    // structure with the answer.
    bounds.left = LVIR_BOUNDS;
    if (!SendMessageA(window, LVM_GETITEMRECT, (WPARAM)i, (LPARAM)&bounds)) continue;
    QRect row = ToQRect(bounds);
    if (row.top() > client.bottom) break;
    UINT state = (UINT)SendMessageA(window, LVM_GETITEMSTATE, (WPARAM)i, LVIS_SELECTED | LVIS_FOCUSED |
                                                                      LVIS_DROPHILITED);
    // A drop target is shown like a selected item, under the same focus condition.
    bool selected = (state & (LVIS_SELECTED | LVIS_DROPHILITED)) && showSelection;
    QColor text = SystemColour(COLOR_WINDOWTEXT), rowBack = background;
    QFont font = baseFont;
    // ItemColours stands first in the condition because it must run for every row: it also sets
    // the text colour, background and font. The cell colours matter only in an unselected report
    // row.
    const bool perCell =
        ItemColours(window, (DWORD_PTR)i, selected, hasFocus || (state & LVIS_DROPHILITED), &text, &rowBack, &font) &&
        isReport && !selected;
    painter.setFont(font);
    bool isFullRow = (exStyle & LVS_EX_FULLROWSELECT) || !isReport;
    // The row is filled only if its colour differs from the list's. A selected row without
    // full-row select is left out, as just the first column's text gets the highlight further
    // down.
    if (rowBack != background && (isFullRow || !selected)) painter.fillRect(row, rowBack);
    int x = row.left();
    // A report view without columns still draws one cell, with sub-item 0 and the full row width.
    size_t shown = isReport ? std::max<size_t>(1, columns.size()) : 1;
    for (size_t c = 0; c < shown; ++c) {
      int width = isReport && c < columns.size() ? columns[c].width : row.width();
      int subItem = c < columns.size() ? columns[c].subItem : 0;
      QRect cell(x, row.top(), width, row.height());
      QColor cellText = text;
      if (perCell) {
        QColor cellBack = rowBack;
        CellColours(window, i, subItem, &cellText, &cellBack);
        if (cellBack != rowBack) painter.fillRect(cell, cellBack);
      }
      int textLeft = cell.left() + 2;
      // The state image comes first, then the icon, then the text; each step moves textLeft on.
      // Both belong to sub-item 0, wherever its column stands.
      if (subItem == 0) textLeft = PaintStateImage(painter, widget, i, stateImages, exStyle, cell, textLeft);
      if (subItem == 0 && images) {
        LVITEMA query{};
        query.mask = LVIF_IMAGE;
        query.iItem = i;
        // A negative image index means no picture, and the text keeps its place. With a valid
        // index the 18 pixels are used even if the image turns out null.
        if (SendMessageA(window, LVM_GETITEMA, 0, (LPARAM)&query) && query.iImage >= 0) {
          QImage image = ImageListImage(images, query.iImage);
          if (!image.isNull())
            painter.drawImage(QPoint(textLeft, cell.top() + (cell.height() - image.height()) / 2), image);
          textLeft += 18;
        }
      }
      QRect textBox(textLeft, cell.top(), std::max(0, cell.right() - textLeft - 2), cell.height());
      // Partial selection: the highlight covers just the text box of the first column, widened by
      // 2 pixels on each side, leaving icon and check box on the row's background.
      if (selected && !isFullRow && c == 0) painter.fillRect(textBox.adjusted(-2, 0, 2, 0), rowBack);
      int format = c < columns.size() ? columns[c].format & LVCFMT_JUSTIFYMASK : LVCFMT_LEFT;
      int align = format == LVCFMT_CENTER ? Qt::AlignHCenter : format == LVCFMT_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
      // In a partly highlighted row the later columns lie on the unhighlighted background, so they
      // need the window text colour; the selection's text colour might not be readable there.
      bool useRowColour = isFullRow || c == 0 || !selected;
      painter.setPen(useRowColour ? cellText : SystemColour(COLOR_WINDOWTEXT));
      QString value = Utf8(ListViewText(window, i, subItem));
      // Text too wide for its cell ends in an ellipsis instead of running into the next column.
      painter.drawText(textBox, align | Qt::AlignVCenter,
                       painter.fontMetrics().elidedText(value, Qt::ElideRight, textBox.width()));
      x += width;
    }
    if ((state & LVIS_FOCUSED) && hasFocus) {
      QStyleOptionFocusRect focus;
      focus.initFrom(&widget);
      focus.rect = row;
      widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget);
    }
    if (exStyle & LVS_EX_GRIDLINES) {
      painter.setPen(SystemColour(COLOR_BTNFACE));
      painter.drawLine(row.bottomLeft(), row.bottomRight());
    }
  }
  // Rows may have set the parent's font; the header below is drawn in the base one.
  painter.setFont(baseFont);
  // The vertical lines wait until all rows are done, since row and cell fills would cover them.
  // Each takes the last pixel of its column: widths 100 and 60 give lines at 99 and 159.
  if (isReport && (exStyle & LVS_EX_GRIDLINES)) {
    painter.setPen(SystemColour(COLOR_BTNFACE));
    int x = 0;
    for (const Column& column : columns) {
      x += column.width;
      painter.drawLine(x - 1, 0, x - 1, client.bottom);
    }
  }
  if (isReport && !(style & LVS_NOCOLUMNHEADER)) {
    // The header: the first row's top is the header's height.
    RECT first{};
    first.left = LVIR_BOUNDS;
    int headerHeight = 24;
    // With no items there is no row to measure, so the default of 24 pixels stays.
    if (count > 0 && SendMessageA(window, LVM_GETITEMRECT, (WPARAM)top, (LPARAM)&first)) headerHeight = first.top;
    PaintHeaderSections(painter, widget, columns, client.right, headerHeight);
  }
  painter.restore();
  // Drawn after the restore because the bar lies outside the client area, where the clip would cut
  // it off.
  PaintRowScrollBar(painter, widget);
}

// Walks the visible items from the first one shown downwards, asking the tree for each next one,
// and stops below the client area. For each item it draws the icon, the connecting lines, the
// expand button over them, and then the label.
void PaintTreeView(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  COLORREF back = (COLORREF)SendMessageA(window, TVM_GETBKCOLOR, 0, 0);
  QColor background = back == (COLORREF)-1 ? SystemColour(COLOR_WINDOW) : Colour(back);
  painter.fillRect(widget.rect(), background);
  DrawFrame(painter, widget);
  RECT client;
  GetClientRect(window, &client);
  painter.save();
  painter.translate(widget.ClientOffset());
  painter.setClipRect(ToQRect(client));
  bool hasFocus = GetFocus() == window;
  bool showSelection = hasFocus || (style & TVS_SHOWSELALWAYS);
  // At least 5 pixels, since half the indent places the lines and the button left of the item.
  int indent = std::max(5, (int)SendMessageA(window, TVM_GETINDENT, 0, 0));
  HIMAGELIST images = (HIMAGELIST)SendMessageA(window, TVM_GETIMAGELIST, TVSIL_NORMAL, 0);
  QFont baseFont = painter.font();
  HTREEITEM item = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0);
  // The counter bounds the walk, so a chain of items that never ends cannot hang the paint.
  for (int guard = 0; item && guard < 10000; ++guard) {
    RECT box{};
    // TVM_GETITEMRECT takes the item's handle in the first bytes of the rectangle it will fill.
    // Copying bytes works for a handle wider than one field, and TRUE asks for the text's
    // rectangle alone.
    std::memcpy(&box, &item, sizeof(item));
    if (!SendMessageA(window, TVM_GETITEMRECT, TRUE, (LPARAM)&box)) break;
    if (box.top > client.bottom) break;
    char text[520] = {};
    TVITEMA query{};
    query.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_STATE | TVIF_CHILDREN | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    query.hItem = item;
    query.stateMask = 0xFFFF;
    query.pszText = text;
    query.cchTextMax = (int)sizeof text;
    SendMessageA(window, TVM_GETITEMA, 0, (LPARAM)&query);
    text[sizeof text - 1] = 0;
    bool selected = (query.state & (TVIS_SELECTED | TVIS_DROPHILITED)) && showSelection;
    QColor colour = SystemColour(COLOR_WINDOWTEXT), itemBack = background;
    QFont font = baseFont;
    if (query.state & TVIS_BOLD) font.setBold(true);
    // The defaults, bold included, are set before this call so that they hold where the parent has
    // no wishes. The per-cell answer is not used, as an item has just one label.
    ItemColours(window, (DWORD_PTR)item, selected, hasFocus || (query.state & TVIS_DROPHILITED), &colour, &itemBack,
                &font);
    painter.setFont(font);
    QRect label = ToQRect(box);
    // The label grows if the font in use needs more than the tree's rectangle, for instance a bold
    // or parent-given one, so the highlight and focus frame still enclose the text.
    label.setWidth(std::max(label.width(), painter.fontMetrics().horizontalAdvance(Utf8(text)) + 6));
    // The left edge of the whole item: 19 pixels before the label if the tree has an image list,
    // whether or not this item's image can be drawn.
    int left = label.left() - (images ? 19 : 0);
    if (images) {
      QImage image = ImageListImage(images, selected ? query.iSelectedImage : query.iImage);
      if (!image.isNull()) painter.drawImage(QPoint(left + 1, label.top() + (label.height() - image.height()) / 2), image);
    }
    HTREEITEM parent = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_PARENT, (LPARAM)item);
    // Items at the root get a button only if the style also asks for lines at the root.
    bool hasButton = (style & TVS_HASBUTTONS) && query.cChildren != 0 && (parent || (style & TVS_LINESATROOT));
    if ((style & TVS_HASLINES) && (parent || (style & TVS_LINESATROOT))) {
      // Dotted lines: to this item, on to its next sibling, and through the
      // rows of every ancestor that has a next sibling.
      auto next = [&](HTREEITEM of, WPARAM code) { return (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, code, (LPARAM)of); };
      painter.setPen(QPen(SystemColour(COLOR_BTNSHADOW), 1, Qt::DotLine));
      // The line runs down the middle of the indent before the item. With left at 41 and an indent
      // of 19, cx is 41 - 9 = 32.
      int cx = left - indent / 2, cy = label.center().y();
      painter.drawLine(cx, cy, left - 2, cy);
      // The upper half is left out only for a root item with no previous sibling, the lower half
      // for an item with no next one; the line then starts or ends at the row's middle.
      int lineTop = (parent || next(item, TVGN_PREVIOUS)) ? label.top() : cy;
      int lineBottom = next(item, TVGN_NEXT) ? label.bottom() + 1 : cy;
      painter.drawLine(cx, lineTop, cx, lineBottom);
      for (HTREEITEM ancestor = parent; ancestor; ancestor = next(ancestor, TVGN_PARENT)) {
        // An ancestor with no later sibling has nothing below to connect to, and a root ancestor's
        // line shows only with lines at the root.
        if (!next(ancestor, TVGN_NEXT) || (!next(ancestor, TVGN_PARENT) && !(style & TVS_LINESATROOT))) continue;
        RECT at{};
        std::memcpy(&at, &ancestor, sizeof(ancestor));
        if (!SendMessageA(window, TVM_GETITEMRECT, TRUE, (LPARAM)&at)) continue;
        // Only the ancestor's horizontal position is used; the stroke spans the current row, so
        // the pieces drawn row by row form one continuous line.
        int ax = at.left - (images ? 19 : 0) - indent / 2;
        painter.drawLine(ax, label.top(), ax, label.bottom() + 1);
      }
    }
    // Comes after the lines so that the filled square hides them where they cross it.
    if (hasButton) {
      int cx = left - indent / 2, cy = label.center().y();
      QRect button(cx - 4, cy - 4, 9, 9);
      painter.setPen(SystemColour(COLOR_BTNSHADOW));
      painter.setBrush(SystemColour(COLOR_WINDOW));
      painter.drawRect(button);
      painter.setPen(SystemColour(COLOR_WINDOWTEXT));
      painter.drawLine(cx - 2, cy, cx + 2, cy);
      // The second stroke turns the minus into a plus for an item that is not expanded.
      if (!(query.state & TVIS_EXPANDED)) painter.drawLine(cx, cy - 2, cx, cy + 2);
      painter.setBrush(Qt::NoBrush);
    }
    if (itemBack != background) painter.fillRect(label, itemBack);
    painter.setPen(colour);
    painter.drawText(label.adjusted(3, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, Utf8(text));
    if (selected && hasFocus) {
      QStyleOptionFocusRect focus;
      focus.initFrom(&widget);
      focus.rect = label;
      widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget);
    }
    item = (HTREEITEM)SendMessageA(window, TVM_GETNEXTITEM, TVGN_NEXTVISIBLE, (LPARAM)item);
  }
  painter.setFont(baseFont);
  painter.restore();
  PaintRowScrollBar(painter, widget);
}

// Draws the page frame first and the tabs over it, because the current tab has to cover part of
// the frame's top line.
void PaintTabControl(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  painter.fillRect(widget.rect(), SystemColour(COLOR_BTNFACE));
  int count = (int)SendMessageA(window, TCM_GETITEMCOUNT, 0, 0);
  int current = (int)SendMessageA(window, TCM_GETCURSEL, 0, 0);
  // Used when there are no tabs to measure; otherwise the bottom of the last tab that answers sets
  // where the page begins.
  int tabBottom = 22;
  for (int i = 0; i < count; ++i) {
    RECT r{};
    if (SendMessageA(window, TCM_GETITEMRECT, (WPARAM)i, (LPARAM)&r)) tabBottom = r.bottom;
  }
  // The page's raised frame below the tabs.
  QRect page(0, tabBottom, widget.width() - 1, widget.height() - tabBottom - 1);
  painter.setPen(SystemColour(COLOR_BTNHIGHLIGHT));
  painter.drawLine(page.topLeft(), page.topRight());
  painter.drawLine(page.topLeft(), page.bottomLeft());
  painter.setPen(SystemColour(COLOR_BTNSHADOW));
  painter.drawLine(page.bottomLeft(), page.bottomRight());
  painter.drawLine(page.topRight(), page.bottomRight());
  for (int i = 0; i < count; ++i) {
    RECT r{};
    if (!SendMessageA(window, TCM_GETITEMRECT, (WPARAM)i, (LPARAM)&r)) continue;
    char text[260] = {};
    TCITEMA query{};
    query.mask = TCIF_TEXT;
    query.pszText = text;
    query.cchTextMax = (int)sizeof text;
    SendMessageA(window, TCM_GETITEMA, (WPARAM)i, (LPARAM)&query);
    text[sizeof text - 1] = 0;
    // Classic tabs: the current one raised and joined to the page.
    QRect box = ToQRect(r);
    // The current tab grows by 2 pixels left, up and right, and 1 down. For a tab with bottom 22
    // its last pixel row becomes 22, the page's top line, which the fill below wipes out; the
    // others stop at row 20.
    if (i == current) box.adjust(-2, -2, 2, 1);
    else box.adjust(0, 0, 0, -1);
    painter.fillRect(box.adjusted(1, 1, -1, 0), SystemColour(COLOR_BTNFACE));
    painter.setPen(SystemColour(COLOR_BTNHIGHLIGHT));
    painter.drawLine(box.left(), box.bottom(), box.left(), box.top() + 2);
    painter.drawLine(box.left() + 2, box.top(), box.right() - 2, box.top());
    painter.drawPoint(box.left() + 1, box.top() + 1);
    painter.setPen(SystemColour(COLOR_BTNSHADOW));
    painter.drawLine(box.right() - 1, box.top() + 1, box.right() - 1, box.bottom());
    painter.setPen(SystemColour(COLOR_3DDKSHADOW));
    painter.drawLine(box.right(), box.top() + 2, box.right(), box.bottom());
    painter.setPen(SystemColour(IsWindowEnabled(window) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    // The text uses the tab's own rectangle, not the grown one, so it stays put when the selection
    // changes.
    painter.drawText(ToQRect(r), Qt::AlignCenter, Utf8(text));
    if (i == current && GetFocus() == window) {
      QStyleOptionFocusRect focus;
      focus.initFrom(&widget);
      focus.rect = ToQRect(r).adjusted(3, 3, -3, -3);
      widget.style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, &widget);
    }
  }
}

void PaintTrackbar(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  painter.fillRect(widget.rect(), SystemColour(COLOR_BTNFACE));
  QStyleOptionSlider option;
  option.initFrom(&widget);
  option.rect = widget.rect();
  // This replaces the state that initFrom set, so the horizontal flag has to be added again
  // afterwards.
  option.state = IsWindowEnabled(window) ? QStyle::State_Enabled : QStyle::State_None;
  option.orientation = (style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal;
  if (option.orientation == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  option.minimum = (int)SendMessageA(window, TBM_GETRANGEMIN, 0, 0);
  // A range given the wrong way round collapses to its minimum.
  option.maximum = std::max(option.minimum, (int)SendMessageA(window, TBM_GETRANGEMAX, 0, 0));
  option.sliderPosition = option.sliderValue = (int)SendMessageA(window, TBM_GETPOS, 0, 0);
  option.pageStep = std::max(1, (int)SendMessageA(window, TBM_GETPAGESIZE, 0, 0));
  option.singleStep = std::max(1, (int)SendMessageA(window, TBM_GETLINESIZE, 0, 0));
  // With TBS_NOTICKS the option keeps its default of no ticks. Otherwise there is one tick per
  // page step, which is at least 1.
  if (!(style & TBS_NOTICKS)) {
    option.tickPosition = (style & TBS_BOTH) ? QSlider::TicksBothSides : (style & TBS_TOP) ? QSlider::TicksAbove
                                                                                            : QSlider::TicksBelow;
    option.tickInterval = option.pageStep;
  }
  option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle | QStyle::SC_SliderTickmarks;
  widget.style()->drawComplexControl(QStyle::CC_Slider, &option, &painter, &widget);
}

void PaintProgressBar(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  // 0 to 100 stays in force if the control does not fill in the range.
  PBRANGE range{0, 100};
  SendMessageA(window, PBM_GETRANGE, TRUE, (LPARAM)&range);
  QStyleOptionProgressBar option;
  option.initFrom(&widget);
  option.rect = widget.rect();
  option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
  option.minimum = range.iLow;
  option.maximum = std::max(range.iLow, range.iHigh);
  option.progress = (int)SendMessageA(window, PBM_GETPOS, 0, 0);
  option.textVisible = false;
  widget.style()->drawControl(QStyle::CE_ProgressBar, &option, &painter, &widget);
}

void PaintUpDown(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  bool horizontal = (GetWindowLongA(window, GWL_STYLE) & UDS_HORZ) != 0;
  QRect r = widget.rect();
  // Integer halves, so the second button takes an odd pixel: a height of 21 splits into 10 and 11.
  // As bottom() is the last row inside, the second part starts one after it.
  QRect first = horizontal ? QRect(r.left(), r.top(), r.width() / 2, r.height())
                           : QRect(r.left(), r.top(), r.width(), r.height() / 2);
  QRect second = horizontal ? QRect(first.right() + 1, r.top(), r.width() - first.width(), r.height())
                            : QRect(r.left(), first.bottom() + 1, r.width(), r.height() - first.height());
  for (int part = 0; part < 2; ++part) {
    QStyleOptionButton button;
    button.initFrom(&widget);
    button.rect = part == 0 ? first : second;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    widget.style()->drawControl(QStyle::CE_PushButtonBevel, &button, &painter, &widget);
    QStyleOption arrow;
    arrow.initFrom(&widget);
    arrow.rect = button.rect.adjusted(2, 2, -2, -2);
    arrow.state = QStyle::State_Enabled;
    QStyle::PrimitiveElement element = horizontal ? (part == 0 ? QStyle::PE_IndicatorArrowLeft : QStyle::PE_IndicatorArrowRight)
                                                  : (part == 0 ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown);
    widget.style()->drawPrimitive(element, &arrow, &painter, &widget);
  }
}

void PaintToolbar(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  painter.fillRect(widget.rect(), SystemColour(COLOR_BTNFACE));
  HIMAGELIST images = (HIMAGELIST)SendMessageA(window, TB_GETIMAGELIST, 0, 0);
  int count = (int)SendMessageA(window, TB_BUTTONCOUNT, 0, 0);
  for (int i = 0; i < count; ++i) {
    TBBUTTON button{};
    RECT r{};
    // Buttons that give no data or rectangle, and hidden ones, leave their place bare.
    if (!SendMessageA(window, TB_GETBUTTON, (WPARAM)i, (LPARAM)&button) ||
        !SendMessageA(window, TB_GETITEMRECT, (WPARAM)i, (LPARAM)&r) || (button.fsState & TBSTATE_HIDDEN))
      continue;
    QRect box = ToQRect(r);
    if (button.fsStyle & TBSTYLE_SEP) {
      painter.setPen(SystemColour(COLOR_BTNSHADOW));
      painter.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
      continue;
    }
    bool enabled = (button.fsState & TBSTATE_ENABLED) != 0;
    // Checked and pressed buttons share the sunken look; the others have no bevel and show the
    // bar's face.
    if (button.fsState & (TBSTATE_CHECKED | TBSTATE_PRESSED)) {
      QStyleOptionButton bevel;
      bevel.initFrom(&widget);
      bevel.rect = box;
      bevel.state = QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_On;
      widget.style()->drawPrimitive(QStyle::PE_PanelButtonTool, &bevel, &painter, &widget);
    }
    QImage image = ImageListImage(images, button.iBitmap);
    if (!image.isNull()) {
      painter.setOpacity(enabled ? 1.0 : 0.4);
      painter.drawImage(QPoint(box.left() + (box.width() - image.width()) / 2,
                               box.top() + (box.height() - image.height()) / 2),
                        image);
      // The painter goes on to the next button, so the fading of a disabled image must not outlast
      // it.
      painter.setOpacity(1.0);
    } else {
      painter.setPen(SystemColour(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      // A button without a usable image shows an outline in its place, grey when disabled.
      painter.drawRect(box.adjusted(3, 3, -4, -4));
    }
  }
}

void PaintStatusBar(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  painter.fillRect(widget.rect(), SystemColour(COLOR_BTNFACE));
  int rights[256] = {};
  bool isSimple = SendMessageA(window, SB_ISSIMPLE, 0, 0) != 0;
  // Capped at the size of the array, as the loop below reads one right edge per part.
  int parts = isSimple ? 1 : std::min(256, (int)SendMessageA(window, SB_GETPARTS, 256, (LPARAM)rights));
  // A simple bar, or one without parts, is drawn as a single part; -1 stands for the right edge of
  // the window.
  if (isSimple || parts <= 0) {
    parts = 1;
    rights[0] = -1;
  }
  int left = 0;
  for (int i = 0; i < parts; ++i) {
    int right = rights[i] < 0 ? widget.width() : std::min(rights[i], widget.width());
    // Two pixels are left as a gap before the next part. With right edges 100 and -1 in a width of
    // 300, the parts start at 0 and 100 and are 98 and 198 wide. An edge left of the previous one
    // gives width 0.
    QRect part(left, 2, std::max(0, right - left - 2), widget.height() - 3);
    painter.setPen(SystemColour(COLOR_BTNSHADOW));
    painter.drawLine(part.topLeft(), part.topRight());
    painter.drawLine(part.topLeft(), part.bottomLeft());
    painter.setPen(SystemColour(COLOR_BTNHIGHLIGHT));
    painter.drawLine(part.bottomLeft(), part.bottomRight());
    painter.drawLine(part.topRight(), part.bottomRight());
    WPARAM index = isSimple ? SB_SIMPLEID : (WPARAM)i;
    // The low word of the answer is the text's length; the high word holds drawing flags. One byte
    // more is reserved for the terminating zero that SB_GETTEXTA writes.
    int length = LOWORD(SendMessageA(window, SB_GETTEXTLENGTHA, index, 0));
    std::string text((size_t)length + 1, '\0');
    SendMessageA(window, SB_GETTEXTA, index, (LPARAM)text.data());
    painter.setPen(SystemColour(COLOR_BTNTEXT));
    painter.drawText(part.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, Utf8(text.c_str()));
    left = right;
  }
}

}  // namespace

// Returns true once the control is drawn and false for a class it does not know, so the caller can
// tell that nothing was painted. For the chart it passes on PaintFlowchart's answer, which is
// false while the window has no chart. Names are compared without regard to case, as Win32 does
// with window classes.
bool PaintCommonControl(QPainter& painter, Win32QtWindow& widget) {
  const std::string& name = widget.ClassName();
  auto is = [&](const char* other) { return strcasecmp(name.c_str(), other) == 0; };
  if (is(WC_LISTVIEWA)) PaintListView(painter, widget);
  else if (is(WC_HEADERA)) PaintHeader(painter, widget);
  else if (is(WC_TREEVIEWA)) PaintTreeView(painter, widget);
  else if (is(WC_TABCONTROLA)) PaintTabControl(painter, widget);
  else if (is(TRACKBAR_CLASSA)) PaintTrackbar(painter, widget);
  else if (is(PROGRESS_CLASSA)) PaintProgressBar(painter, widget);
  else if (is(UPDOWN_CLASSA)) PaintUpDown(painter, widget);
  else if (is(TOOLBARCLASSNAMEA)) PaintToolbar(painter, widget);
  else if (is(STATUSCLASSNAMEA)) PaintStatusBar(painter, widget);
  else if (is(FlowchartWindow::kClassName)) return PaintFlowchart(painter, widget);
  else return false;
  return true;
}

}  // namespace Win32QtDraw
