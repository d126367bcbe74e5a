/*
 * Presents one model window as a Qt widget: the Sync methods copy the model's state to the widget,
 * and the event handlers send desktop input back to the model. A top-level widget covers the
 * client area plus a menu bar above it, while a control's widget covers its whole window
 * rectangle. ClientOffset and ModelOrigin hide this difference and underlie the conversions
 * between widget, client and screen coordinates. Input is posted first and then announced with
 * NoteInput, so that a waiting message loop finds it. m_isSyncing marks geometry that comes from
 * the model, and m_isPainting marks drawing, so that neither is taken for a new change.
 */
#include "Platform/Win32/Qt/Win32QtWindow.h"

#include "Platform/Win32/Qt/Win32QtMenu.h"
#include "Platform/Win32/Qt/Win32QtPaint.h"
#include "Platform/Win32/Qt/Win32QtPresenterImpl.h"
#include "Platform/Win32/Win32Region.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <strings.h>

namespace {

// The least height of the menu bar; the bar grows to what its font needs
// (the fallback font of Chinese titles is often taller than the Latin one).
constexpr int kMinimumMenuBarHeight = 20;

// Window class names are compared without regard to case, as Windows does.
bool IsClass(const std::string& name, const char* other) { return strcasecmp(name.c_str(), other) == 0; }

// Windows' virtual key for a Qt key, 0 when there is none.
WPARAM VirtualKey(int key) {
  // Letters, digits and function keys are consecutive in both numberings, so the distance from the
  // first carries over: Key_C is 2 past Key_A and gives 'C', Key_F5 gives VK_F1 + 4.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return (WPARAM)('A' + (key - Qt::Key_A));
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return (WPARAM)('0' + (key - Qt::Key_0));
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return (WPARAM)(VK_F1 + (key - Qt::Key_F1));
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own. It becomes a plain Tab here, and the Shift state
    // recorded by RecordModifiers tells the two apart.
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Period: return VK_OEM_PERIOD;
    case Qt::Key_Comma: return VK_OEM_COMMA;
    case Qt::Key_Minus: return VK_OEM_MINUS;
    // With 0 InjectKey sends no key message, just the characters of the event's text.
    default: return 0;
  }
}

// Keys whose WM_CHAR TranslateMessage makes from WM_KEYDOWN.
bool IsTranslatedKey(WPARAM key) {
  // This list must match what TranslateMessage handles. A key missing here would deliver its
  // character twice, and one listed wrongly would deliver none.
  return (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == VK_SPACE || key == VK_BACK ||
         key == VK_TAB || key == VK_ESCAPE || key == VK_RETURN || key == VK_OEM_PERIOD || key == VK_OEM_MINUS ||
         key == VK_OEM_COMMA;
}

// Builds the key flags that mouse messages carry in the low word of wParam; InjectMouse adds the
// wheel distance above them.
WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  WPARAM keys = 0;
  if (buttons & Qt::LeftButton) keys |= MK_LBUTTON;
  if (buttons & Qt::RightButton) keys |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) keys |= MK_MBUTTON;
  if (modifiers & Qt::ShiftModifier) keys |= MK_SHIFT;
  if (modifiers & Qt::ControlModifier) keys |= MK_CONTROL;
  return keys;
}

// Takes the state from the event instead of counting presses, so a modifier released while another
// application had the keyboard is corrected at the next input.
void RecordModifiers(Qt::KeyboardModifiers modifiers) {
  Win32SetKeyDown(VK_SHIFT, (modifiers & Qt::ShiftModifier) != 0);
  Win32SetKeyDown(VK_CONTROL, (modifiers & Qt::ControlModifier) != 0);
  // The desktop does not tell the sides apart: Control counts as the left one.
  Win32SetKeyDown(VK_LCONTROL, (modifiers & Qt::ControlModifier) != 0);
  Win32SetKeyDown(VK_MENU, (modifiers & Qt::AltModifier) != 0);
}

UINT ButtonMessage(Qt::MouseButton button, UINT left, UINT right, UINT middle) {
  switch (button) {
    case Qt::LeftButton: return left;
    case Qt::RightButton: return right;
    case Qt::MiddleButton: return middle;
    // Extra buttons have no message here; InjectMouse drops the event when it gets 0.
    default: return 0;
  }
}

// How a top-level window is framed on the desktop.
Qt::WindowFlags WindowFlags(HWND window, bool isOwned) {
  DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  DWORD exStyle = (DWORD)GetWindowLongA(window, GWL_EXSTYLE);
  // The tool window style wins over ownership: an owned tool window is a Tool, another owned
  // window a Dialog.
  Qt::WindowFlags flags = (exStyle & WS_EX_TOOLWINDOW) ? Qt::Tool : isOwned ? Qt::Dialog : Qt::Window;
  // WS_CAPTION consists of two bits, one of them WS_BORDER. Comparing the whole mask keeps a
  // window with just a border from getting a title bar.
  if ((style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
  if (exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

}  // namespace

// For a top-level window the parent is the owner's widget, and having one makes it a dialog; for a
// control it is the widget it sits in.
Win32QtWindow::Win32QtWindow(Win32QtPresenterImpl& presenter, HWND window, QWidget* parent, bool isTopLevel)
    : QWidget(parent, isTopLevel ? WindowFlags(window, parent != nullptr) : Qt::Widget),
      m_presenter(presenter),
      m_window(window),
      m_isTopLevel(isTopLevel) {
  char name[256] = {};
  GetClassNameA(window, name, (int)sizeof name);
  m_className = name;
  // Without tracking Qt reports moves just while a button is down, and the program would miss
  // WM_MOUSEMOVE for hovering.
  setMouseTracking(true);
  // Tells Qt that it need not prepare the pixels beneath this widget. That holds just for windows
  // that cover them all.
  setAttribute(Qt::WA_OpaquePaintEvent, PaintsAllItsPixels());
  // The model keeps the focus: Qt's focus stays on the top-level window,
  // whose key events go to the model's focus window.
  setFocusPolicy(isTopLevel ? Qt::StrongFocus : Qt::NoFocus);
  setAcceptDrops(true);  // file drops go to windows with WS_EX_ACCEPTFILES (dragEnterEvent)
}

Win32QtWindow::~Win32QtWindow() = default;

int Win32QtWindow::MenuBarHeight() const {
  // The top-level test comes first because GetMenu is not meaningful for a child window.
  if (!m_isTopLevel || !GetMenu(m_window)) return 0;
  // Before SyncMenu has made the bar the minimum stands in. Later a bar that wants 26 pixels gets
  // 26, and one that wants 17 gets 20.
  return m_menuBar ? std::max(kMinimumMenuBarHeight, m_menuBar->sizeHint().height()) : kMinimumMenuBarHeight;
}

std::vector<std::string> Win32QtWindow::MenuBarTitles() const {
  std::vector<std::string> titles;
  if (!m_menuBar || !m_menuBar->isVisible()) return titles;
  const QRect bar = m_menuBar->rect();
  for (QAction* action : m_menuBar->actions()) {
    // Titles that do not fit go to the bar's overflow menu and are not drawn.
    const QRect place = m_menuBar->actionGeometry(action);
    // Just titles that lie wholly inside the bar count, so one that is cut off at the edge is left
    // out too.
    if (action->isVisible() && !place.isEmpty() && bar.contains(place)) titles.push_back(action->text().toStdString());
  }
  return titles;
}

// Where the client area starts inside the widget. For a control it is the border: a window at x
// 100 whose client area starts at 102 gives 2.
QPoint Win32QtWindow::ClientOffset() const {
  if (m_isTopLevel) return QPoint(0, MenuBarHeight());
  POINT client{0, 0};
  ClientToScreen(m_window, &client);
  RECT bounds;
  GetWindowRect(m_window, &bounds);
  return QPoint(client.x - bounds.left, client.y - bounds.top);
}

// The screen position, in the model's terms, of the widget's own (0, 0). A top-level client area
// at (100, 200) under a 20 pixel menu bar gives (100, 180).
POINT Win32QtWindow::ModelOrigin() const {
  POINT client{0, 0};
  ClientToScreen(m_window, &client);
  QPoint offset = ClientOffset();
  return POINT{client.x - offset.x(), client.y - offset.y()};
}

void Win32QtWindow::SyncGeometry() {
  // Set while the model's geometry is applied, so that moveEvent and resizeEvent do not take it
  // for the person's doing and write it back.
  m_isSyncing = true;
  if (m_isTopLevel) {
    RECT client;
    GetClientRect(m_window, &client);
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    int menu = MenuBarHeight();
    // The widget starts one menu bar above the client area, which keeps the client area where the
    // model has it. A size of at least 1 x 1 keeps an empty client area valid as a window.
    setGeometry(origin.x, origin.y - menu, std::max<int>(1, client.right), std::max<int>(1, client.bottom + menu));
    if (m_menuBar) m_menuBar->setGeometry(0, 0, width(), menu);
  } else if (auto* parent = dynamic_cast<Win32QtWindow*>(parentWidget())) {
    RECT bounds;
    GetWindowRect(m_window, &bounds);
    // Measured from the parent widget's corner, not from its client area, because Qt places
    // children from that corner and a menu bar or border may lie between the two.
    POINT origin = parent->ModelOrigin();
    int height = bounds.bottom - bounds.top;
    if (IsClass(m_className, WC_COMBOBOXA) && SendMessageA(m_window, CB_GETDROPPEDSTATE, 0, 0)) {
      // The dropped list hangs below the closed box.
      RECT dropped;
      SendMessageA(m_window, CB_GETDROPPEDCONTROLRECT, 0, (LPARAM)&dropped);
      int itemHeight = std::max(1, (int)SendMessageA(m_window, CB_GETITEMHEIGHT, 0, 0));
      int count = std::max(1, (int)SendMessageA(m_window, CB_GETCOUNT, 0, 0));
      // The list gets room for at least five items, or more if the dropped rectangle is taller.
      // With a box of 24, items of 16 and a dropped rectangle of 224 the room is 200: 10 items
      // give 24 + 160 + 2 = 186, 30 items give 24 + 200 + 2 = 226.
      int room = std::max<int>(itemHeight * 5, dropped.bottom - dropped.top - height);
      height += std::min(count * itemHeight, room) + 2;
      // The open list reaches over controls below the box and must lie above them.
      raise();
    }
    setGeometry(bounds.left - origin.x, bounds.top - origin.y, std::max<int>(0, bounds.right - bounds.left),
                std::max(0, height));
  }
  // The mask is in widget coordinates and depends on the menu bar's height, so it is worked out
  // again along with the geometry.
  SyncRegion();
  m_isSyncing = false;
}

void Win32QtWindow::SyncRegion() {
  std::vector<RECT> rects;
  if (!Win32GetWindowRegion(m_window, rects)) {
    // No region means that the whole window shows, so a mask left from an earlier region is taken
    // off.
    if (!mask().isEmpty()) clearMask();
    return;
  }
  // The region is in window coordinates; a top-level widget starts at the
  // client origin, its menu bar above it.
  int dx = 0, dy = 0;
  if (m_isTopLevel) {
    RECT bounds;
    GetWindowRect(m_window, &bounds);
    POINT origin{0, 0};
    ClientToScreen(m_window, &origin);
    // Moves window coordinates to the widget's corner. With the window at (100, 200), its client
    // area at (104, 230) and a 20 pixel menu bar, dx is 4 and dy is 10, so region point (4, 10)
    // lands on (0, 0).
    dx = origin.x - bounds.left;
    dy = origin.y - bounds.top - MenuBarHeight();
  }
  QRegion shown;
  for (const RECT& r : rects) shown += QRect(r.left - dx, r.top - dy, r.right - r.left, r.bottom - r.top);
  // An empty region shows nothing (an empty mask would show everything).
  setMask(shown.isEmpty() ? QRegion(0, 0, 1, 1) : shown);
}

void Win32QtWindow::SyncVisibility() {
  bool visible = (GetWindowLongA(m_window, GWL_STYLE) & WS_VISIBLE) != 0;
  // Equality means that the two disagree. isHidden() tells the widget's own state; isVisible()
  // would also be false for a shown control in a hidden window, and would cause needless calls.
  if (visible == isHidden()) setVisible(visible);
}

// Button types are numbers in a shared field, not separate bits, so the whole field is masked out
// and compared.
bool Win32QtWindow::IsGroupBox() const {
  return IsClass(m_className, WC_BUTTONA) &&
         ((DWORD)GetWindowLongA(m_window, GWL_STYLE) & BS_TYPEMASK) == (DWORD)BS_GROUPBOX;
}

// A group box and an owner-drawn static may leave pixels untouched. With false Qt draws the parent
// beneath them first, so those pixels do not show old contents.
bool Win32QtWindow::PaintsAllItsPixels() const {
  if (m_isTopLevel || IsGroupBox()) return false;
  return !IsClass(m_className, WC_STATICA) ||
         ((DWORD)GetWindowLongA(m_window, GWL_STYLE) & SS_TYPEMASK) != (DWORD)SS_OWNERDRAW;
}

void Win32QtWindow::SyncStyle() {
  SyncVisibility();
  // The button or static type is part of the style, so a style change can alter whether the window
  // covers its pixels.
  setAttribute(Qt::WA_OpaquePaintEvent, PaintsAllItsPixels());
  update();
}

void Win32QtWindow::SyncText() {
  // Just top-level windows have a title on the desktop; a control's new text shows through the
  // repaint.
  if (m_isTopLevel) setWindowTitle(Win32QtDraw::WindowText(m_window));
  update();
}

void Win32QtWindow::SyncEnabled() { update(); }

void Win32QtWindow::SyncMenu() {
  if (!m_isTopLevel) return;
  HMENU menu = GetMenu(m_window);
  // The bar is made when a menu first appears and is kept afterwards: if the menu is removed it is
  // hidden, and a later menu fills it again.
  if (menu && !m_menuBar) m_menuBar = new QMenuBar(this);
  if (m_menuBar) {
    if (menu) Win32QtMenu::FillBar(m_menuBar, menu, m_window);
    m_menuBar->setVisible(menu != nullptr);
  }
  // The bar's height feeds into the widget's position and into ModelOrigin, from which the
  // controls are placed. Both must follow a menu that came, went or changed height.
  SyncGeometry();
  for (QObject* child : children())
    if (auto* window = dynamic_cast<Win32QtWindow*>(child); window && !window->IsTopLevelWindow()) window->SyncGeometry();
}

void Win32QtWindow::SyncStacking() {
  if (m_isTopLevel) return;
  HWND parent = GetAncestor(m_window, GA_PARENT);
  std::vector<HWND> order;  // topmost first
  // The count limit ends the walk even if the sibling chain does not end while it is being read.
  for (HWND child = GetWindow(parent, GW_CHILD); child && order.size() < 100000; child = GetWindow(child, GW_HWNDNEXT))
    order.push_back(child);
  // Raises from the bottom up, so the last one raised is the topmost. For an order A, B, C with A
  // on top, the calls go C, B, A.
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (Win32QtWindow* widget = m_presenter.WidgetOf(*it)) widget->raise();
  // The first control of a dialog is its topmost, so a group box lies above
  // the controls it holds: each goes just under the lowest of them, which
  // keeps them whole and the group above what lies under them all.
  for (HWND child : order) {
    Win32QtWindow* group = m_presenter.WidgetOf(child);
    if (!group || !group->IsGroupBox()) continue;
    RECT frame;
    GetWindowRect(child, &frame);
    Win32QtWindow* lowest = nullptr;
    for (HWND other : order) {  // topmost first: the last one held is the lowest
      // A control counts as held when it lies wholly inside the frame; one that sticks out by a
      // pixel does not. Other group boxes are left out, so nested groups are not placed by each
      // other here.
      Win32QtWindow* widget = other == child ? nullptr : m_presenter.WidgetOf(other);
      RECT r;
      if (widget && !widget->IsGroupBox() && GetWindowRect(other, &r) && r.left >= frame.left &&
          r.top >= frame.top && r.right <= frame.right && r.bottom <= frame.bottom)
        lowest = widget;
    }
    if (lowest) group->stackUnder(lowest);
  }
}

void Win32QtWindow::paintEvent(QPaintEvent*) {
  // A paint request can still arrive after the model window is gone and before its widget is
  // deleted.
  if (!IsWindow(m_window)) return;
  QPainter painter(this);
  if (m_isTopLevel) painter.fillRect(rect(), Win32QtDraw::SystemColour(COLOR_BTNFACE));
  // While this is set, the presenter does not schedule a repaint for content changes that the
  // drawing itself causes, which would otherwise go round without end.
  m_isPainting = true;
  Win32QtDraw::PaintWindow(painter, *this);
  m_isPainting = false;
}

void Win32QtWindow::InjectMouse(UINT message, QPoint position, Qt::MouseButtons buttons,
                                Qt::KeyboardModifiers modifiers, WPARAM extra) {
  // A message of 0 comes from a button that has no counterpart.
  if (!message || !IsWindow(m_window)) return;
  RecordModifiers(modifiers);
  WPARAM keys = MouseKeys(buttons, modifiers) | extra;
  POINT origin = ModelOrigin();
  // From widget to screen: with ModelOrigin (100, 180), position (5, 25) becomes (105, 205).
  POINT screen{origin.x + position.x(), origin.y + position.y()};
  RECT bounds;
  GetWindowRect(m_window, &bounds);
  // The widget is taller than the model window while the list is open, so a position at or below
  // the window's own height is in the list. By its screen point it would belong to whatever
  // control lies there, so it is posted to the combo box directly.
  if (IsClass(m_className, WC_COMBOBOXA) && message != WM_MOUSEWHEEL && position.y() >= bounds.bottom - bounds.top &&
      SendMessageA(m_window, CB_GETDROPPEDSTATE, 0, 0)) {
    // A click in the dropped list is the combo box's own (its list is below its client area).
    POINT client = screen;
    ScreenToClient(m_window, &client);
    Win32SetCursorPosition(screen);
    PostMessageA(m_window, message, keys, MAKELPARAM(client.x, client.y));
  } else if (message == WM_MOUSEWHEEL) {
    Win32SetCursorPosition(screen);
    // The wheel goes to the focus window, or to this one when there is none. Its position is in
    // screen coordinates, unlike that of the other mouse messages.
    HWND target = GetFocus() ? GetFocus() : m_window;
    PostMessageA(target, WM_MOUSEWHEEL, keys, MAKELPARAM(screen.x, screen.y));
  } else {
    Win32InjectMouse(message, screen, keys);
  }
  // Comes after the posting, so that the loop it wakes finds the message in its queue.
  m_presenter.NoteInput();
}

void Win32QtWindow::mousePressEvent(QMouseEvent* event) {
  InjectMouse(ButtonMessage(event->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN), event->position().toPoint(),
              event->buttons(), event->modifiers());
}

void Win32QtWindow::mouseReleaseEvent(QMouseEvent* event) {
  // By now event->buttons() no longer holds the released button, which matches the key flags of a
  // button-up message.
  InjectMouse(ButtonMessage(event->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP), event->position().toPoint(),
              event->buttons(), event->modifiers());
}

void Win32QtWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press: the window manager makes it a double click for CS_DBLCLKS classes.
  mousePressEvent(event);
}

void Win32QtWindow::mouseMoveEvent(QMouseEvent* event) {
  InjectMouse(WM_MOUSEMOVE, event->position().toPoint(), event->buttons(), event->modifiers());
}

void Win32QtWindow::wheelEvent(QWheelEvent* event) {
  int delta = event->angleDelta().y();
  // A purely horizontal turn has no vertical part and sends nothing.
  if (!delta) return;
  // The distance goes into the high word. The cast through WORD keeps a negative one to 16 bits:
  // -120 is 0xFF88 and gives 0xFF880000.
  InjectMouse(WM_MOUSEWHEEL, event->position().toPoint(), event->buttons(), event->modifiers(),
              (WPARAM)(WORD)(short)delta << 16);
}

void Win32QtWindow::InjectKey(QKeyEvent* event, bool down) {
  // Recorded before the key is injected, so that the program finds the matching Shift, Control and
  // Alt state when it handles the message.
  RecordModifiers(event->modifiers());
  WPARAM key = VirtualKey(event->key());
  bool alt = (event->modifiers() & Qt::AltModifier) != 0;
  LPARAM flags = (LPARAM)(event->isAutoRepeat() ? 1 : 1) | (down ? 0 : (LPARAM)0xC0000000);
  if (key) {
    // On some platforms the event's modifiers do not yet include a modifier that is just going
    // down, or still include one that is going up. The key's own state is therefore set from the
    // direction.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) Win32SetKeyDown((int)key, down);
    if (key == VK_CONTROL) Win32SetKeyDown(VK_LCONTROL, down);
    // Alt itself, and keys pressed while it is held, use the system key messages: Alt+F arrives as
    // WM_SYSKEYDOWN with 'F'.
    UINT message = alt || key == VK_MENU ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    Win32InjectKey(message, key, flags);
  }
  // For "a" the key message is enough, since TranslateMessage makes the character. "/" has no
  // virtual key here and arrives as WM_CHAR 0x2F alone. Control combinations make no characters,
  // and the range test below drops control codes such as the 0x7F of Delete.
  if (down && (!key || !IsTranslatedKey(key)) && !(event->modifiers() & Qt::ControlModifier)) {
    // Characters TranslateMessage does not make (punctuation, text beyond ASCII).
    for (char32_t ch : event->text().toUcs4())
      if (ch >= 0x20 && ch != 0x7F) Win32InjectKey(WM_CHAR, (WPARAM)ch, flags);
  }
  m_presenter.NoteInput();
}

void Win32QtWindow::keyPressEvent(QKeyEvent* event) { InjectKey(event, true); }
void Win32QtWindow::keyReleaseEvent(QKeyEvent* event) { InjectKey(event, false); }

bool Win32QtWindow::focusNextPrevChild(bool) { return false; }  // Tab belongs to the dialog manager

void Win32QtWindow::closeEvent(QCloseEvent* event) {
  // The program decides: the close box is SC_CLOSE, which becomes WM_CLOSE.
  event->ignore();
  // The widget stays until the model reports the window destroyed, so a program that asks first or
  // refuses keeps its window.
  if (IsWindow(m_window)) PostMessageA(m_window, WM_SYSCOMMAND, SC_CLOSE, 0);
  m_presenter.NoteInput();
}

void Win32QtWindow::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  // What passes is a move made on the desktop; the model's own moves, controls and runs without a
  // person stop here.
  if (m_isSyncing || !m_isTopLevel || !m_presenter.IsInteractive() || !isVisible()) return;
  RECT bounds, client;
  GetWindowRect(m_window, &bounds);
  POINT origin{0, 0};
  ClientToScreen(m_window, &origin);
  // How far the desktop moved the client area from where the model has it. A widget at y 200 with
  // a 20 pixel menu bar and a model client area at 210 gives dy 10.
  int dx = x() - origin.x, dy = y() + MenuBarHeight() - origin.y;
  if (!dx && !dy) return;
  GetClientRect(m_window, &client);
  m_isSyncing = true;
  // The difference is applied to the outer rectangle, so the model's own frame widths need not
  // match the desktop's.
  SetWindowPos(m_window, nullptr, bounds.left + dx, bounds.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  m_isSyncing = false;
}

void Win32QtWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Done before the early return, because the bar must span the new width whether the model or the
  // person changed it.
  if (m_menuBar) m_menuBar->setGeometry(0, 0, width(), MenuBarHeight());
  if (m_isSyncing || !m_isTopLevel || !m_presenter.IsInteractive() || !isVisible()) return;
  RECT bounds, client;
  GetWindowRect(m_window, &bounds);
  GetClientRect(m_window, &client);
  int width = this->width(), height = this->height() - MenuBarHeight();
  if (width == client.right && height == client.bottom) return;
  m_isSyncing = true;
  // The outer size changes by as much as the client size. An outer 408 x 330 with a client area of
  // 400 x 300 and a new client size of 500 x 400 gives 508 x 430.
  SetWindowPos(m_window, nullptr, 0, 0, (bounds.right - bounds.left) + width - client.right,
               (bounds.bottom - bounds.top) + height - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The window may refuse the size (its least or greatest track size): the widget follows it.
  GetClientRect(m_window, &client);
  if (client.right != width || client.bottom != height) resize(client.right, client.bottom + MenuBarHeight());
  m_isSyncing = false;
}

// True means that the question is settled, even when there is nothing to show. False hands the
// event on to Qt's own handling.
bool Win32QtWindow::ShowTooltip(QHelpEvent* help) {
  QPoint p = help->pos() - ClientOffset();
  POINT point{p.x(), p.y()};
  QString tip;
  if (IsClass(m_className, TOOLBARCLASSNAMEA)) {
    int count = (int)SendMessageA(m_window, TB_BUTTONCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) {
      RECT r{};
      TBBUTTON button{};
      // Passes over separators, buttons that do not answer and buttons elsewhere. The first button
      // under the point ends the search, with or without a text.
      if (!SendMessageA(m_window, TB_GETITEMRECT, (WPARAM)i, (LPARAM)&r) ||
          !SendMessageA(m_window, TB_GETBUTTON, (WPARAM)i, (LPARAM)&button) || (button.fsStyle & TBSTYLE_SEP) ||
          !PtInRect(&r, point))
        continue;
      char text[80] = {};
      if (Win32GetToolbarTooltip(m_window, button.idCommand, text, (int)sizeof text)) tip = Win32QtDraw::Utf8(text);
      break;
    }
  } else if (IsClass(m_className, WC_LISTVIEWA) &&
             (SendMessageA(m_window, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0) & LVS_EX_INFOTIP)) {
    LVHITTESTINFO hit{};
    hit.pt = point;
    // The hit test must name a row: over empty space it yields -1, and the tip stays empty.
    if (SendMessageA(m_window, LVM_SUBITEMHITTEST, 0, (LPARAM)&hit) >= 0 && hit.iItem >= 0) {
      char text[1024] = {};
      if (Win32QueryListViewInfoTip(m_window, hit.iItem, hit.iSubItem, text, (int)sizeof text))
        tip = Win32QtDraw::Utf8(text);
    }
  } else {
    // Windows of our own that show tooltips answer the query; the others keep Qt's handling.
    std::string text;
    // The point travels packed in wParam and the answer is written into the string behind lParam,
    // so the call has to be a direct send that returns after the string is filled.
    if (!SendMessageA(m_window, kWin32QueryToolTipMessage, WPARAM(MAKELPARAM(point.x, point.y)), LPARAM(&text)))
      return false;
    tip = Win32QtDraw::Utf8(text.c_str());
  }
  // An empty tip hides one still open from a neighbouring button or row.
  if (tip.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(help->globalPos(), tip, this);
  return true;
}

bool Win32QtWindow::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip && ShowTooltip(static_cast<QHelpEvent*>(event))) return true;
  // The check for the active window ends the circle in which SetActiveWindow reports Activated and
  // Apply activates the widget again. A disabled window, such as the owner of a modal dialog, does
  // not become active in the model.
  if (event->type() == QEvent::WindowActivate && m_isTopLevel && m_presenter.IsInteractive() &&
      GetActiveWindow() != m_window && IsWindowEnabled(m_window))
    SetActiveWindow(m_window);  // the desktop activated the window (keyboard, task bar)
  return QWidget::event(event);
}

void Win32QtWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Read at each drag, so the program can turn the style on or off at run time. Qt delivers a drop
  // just where the drag was accepted, which is why dropEvent does not test the style again.
  bool accepts = (GetWindowLongA(m_window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) != 0;
  if (accepts && event->mimeData()->hasUrls()) event->acceptProposedAction();
  else event->ignore();
}

void Win32QtWindow::dropEvent(QDropEvent* event) {
  std::vector<std::string> paths;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) paths.push_back(url.toLocalFile().toStdString());
  // Links to remote places are not file paths; a drop with nothing but those is left unaccepted.
  if (paths.empty()) return;
  // Collected after the paths are complete: a vector that grows moves its strings, and pointers
  // taken earlier could then be stale.
  std::vector<const char*> pointers;
  for (const std::string& path : paths) pointers.push_back(path.c_str());
  QPoint client = event->position().toPoint() - ClientOffset();
  // When the model does not take the files, the drop is not accepted and no waiting loop is woken.
  if (Win32DropFiles(m_window, pointers.data(), (int)pointers.size(), POINT{client.x(), client.y()})) {
    event->acceptProposedAction();
    m_presenter.NoteInput();
  }
}
