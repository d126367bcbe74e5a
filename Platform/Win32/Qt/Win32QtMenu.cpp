/*
 * Mirrors Win32 menus as Qt menus. ReadItem copies one entry into an Item, AddItem turns that into
 * a Qt action or submenu, and Fill runs the pair over a whole menu, recursing into submenus;
 * FillBar handles the top level of a menu bar. When a submenu opens, the owner first gets
 * WM_INITMENUPOPUP and the entries are then read afresh. Choices travel back to the owner as
 * posted WM_COMMAND messages.
 */
#include "Platform/Win32/Qt/Win32QtMenu.h"

#include "Platform/Win32/Qt/Win32QtPaint.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>

#include <cstdlib>

namespace Win32QtMenu {
namespace {

struct Item {
  UINT type = 0;
  UINT state = 0;
  UINT id = 0;
  HMENU submenu = nullptr;
  QString text;
  QImage picture;  // what the owner drew for the item
};

// The 32-bit picture of a bitmap, or a null image.
QImage PictureOf(HBITMAP bitmap) {
  if (!bitmap) return QImage();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  // With no pixel buffer this call just fills in the header, which gives the size and depth needed
  // to allocate the image.
  if (!GetDIBits(nullptr, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS)) return QImage();
  const int width = info.bmiHeader.biWidth, height = std::abs(info.bmiHeader.biHeight);
  if (width <= 0 || height <= 0 || info.bmiHeader.biBitCount != 32) return QImage();
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y) {
    if (GetDIBits(nullptr, bitmap, (UINT)y, 1, image.scanLine(y), &info, DIB_RGB_COLORS) != 1) return QImage();
  }
  return image;
}

Item ReadItem(HMENU menu, int position) {
  char text[260] = {};
  MENUITEMINFOA info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  info.dwTypeData = text;
  info.cch = sizeof text - 1;
  Item item;
  // On failure the caller gets a default Item: enabled, with no text, submenu or picture.
  if (!GetMenuItemInfoA(menu, (UINT)position, TRUE, &info)) return item;
  text[sizeof text - 1] = 0;
  item.type = info.fType;
  item.state = info.fState;
  item.id = info.wID;
  item.submenu = info.hSubMenu;
  item.text = Win32QtDraw::Utf8(text);
  item.picture = PictureOf(Win32GetMenuItemPicture(menu, (UINT)position));
  return item;
}

void AddItem(QMenu* target, const Item& item, HWND owner, bool postCommands, int position) {
  if (item.type & MFT_SEPARATOR) {
    target->addSeparator();
    return;
  }
  bool enabled = !(item.state & (MF_GRAYED | MF_DISABLED));
  if (item.submenu) {
    QMenu* sub = target->addMenu(item.text);
    sub->setEnabled(enabled);
    HMENU source = item.submenu;
    QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, source, owner, postCommands, position] {
      // Sent, not posted, so that the owner has finished updating the menu before it is read again
      // below. The low word carries the item's position, and FALSE marks it as not the system
      // menu.
      if (IsWindow(owner)) SendMessageA(owner, WM_INITMENUPOPUP, (WPARAM)source, MAKELPARAM(position, FALSE));
      sub->clear();
      // The owner's handler may have destroyed the menu, so the handle is tested again after the
      // message.
      if (IsMenu(source)) Fill(sub, source, owner, postCommands);
    });
    return;
  }
  QAction* action = target->addAction(item.text);
  if (!item.picture.isNull()) action->setIcon(QIcon(QPixmap::fromImage(item.picture)));
  action->setData(item.id);
  action->setEnabled(enabled);
  if (item.state & MF_CHECKED) {
    action->setCheckable(true);
    action->setChecked(true);
  }
  if (postCommands) {
    UINT id = item.id;
    // The lambda copies owner and id because item is a reference that is gone by the time the user
    // chooses. Posting lets the Qt signal return before the owner acts on the command.
    QObject::connect(action, &QAction::triggered, action, [owner, id] {
      if (IsWindow(owner)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    });
  }
}

}  // namespace

// Appends to target without clearing it. GetMenuItemCount gives -1 for a bad handle, so the loop
// then does nothing.
void Fill(QMenu* target, HMENU source, HWND owner, bool postCommands) {
  int count = GetMenuItemCount(source);
  for (int i = 0; i < count; ++i) {
    Item item = ReadItem(source, i);
    if (item.submenu) {
      // Fill submenus now too, so that a popup shows them at once; they are
      // refreshed when about to show.
      QMenu* before = nullptr;
      AddItem(target, item, owner, postCommands, i);
      QList<QAction*> actions = target->actions();
      // AddItem returns nothing, so the new submenu is found as the menu of the last action. A
      // separator has no menu there and ends the recursion.
      if (!actions.isEmpty()) before = actions.back()->menu();
      if (before && IsMenu(item.submenu)) Fill(before, item.submenu, owner, postCommands);
    } else {
      AddItem(target, item, owner, postCommands, i);
    }
  }
}

void FillBar(QMenuBar* target, HMENU source, HWND owner) {
  target->clear();
  int count = GetMenuItemCount(source);
  for (int i = 0; i < count; ++i) {
    Item item = ReadItem(source, i);
    // Bar submenus stay empty until first shown, when the handler below fills them.
    if (item.submenu) {
      QMenu* sub = target->addMenu(item.text);
      sub->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
      HMENU menu = item.submenu;
      QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, menu, owner, i] {
        if (IsWindow(owner)) SendMessageA(owner, WM_INITMENUPOPUP, (WPARAM)menu, MAKELPARAM(i, FALSE));
        sub->clear();
        if (IsMenu(menu)) Fill(sub, menu, owner, true);
      });
    } else if (!(item.type & MFT_SEPARATOR)) {
      QAction* action = target->addAction(item.text);
      UINT id = item.id;
      action->setEnabled(!(item.state & (MF_GRAYED | MF_DISABLED)));
      QObject::connect(action, &QAction::triggered, action, [owner, id] {
        if (IsWindow(owner)) PostMessageA(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
      });
    }
  }
}

}  // namespace Win32QtMenu
