/*
 * Mirrors a headless window model on the desktop through Qt widgets and turns desktop events back
 * into work for the program's message loop. Model changes enter through OnWindowChanged, move to
 * the presenter's thread if needed, and reach Apply, which creates, syncs or deletes the widget
 * held for that HWND in m_widgets. In the other direction widgets post input and call NoteInput,
 * which ends a running WaitForInput. The application must exist before the widgets and outlive
 * them, so construction and destruction follow a strict order. The public presenter class forwards
 * to this machinery and adds grabbing, screenshots and simulated clicks and keys.
 */
#include "Platform/Win32/Qt/Win32QtPresenter.h"

#include "Platform/Win32/Qt/Win32QtMenu.h"
#include "Platform/Win32/Qt/Win32QtPaint.h"
#include "Platform/Win32/Qt/Win32QtPresenterImpl.h"
#include "Platform/Win32/Qt/Win32QtWindow.h"
#include "Platform/Win32/Win32.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEventLoop>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Longest wait in one go: messages posted by other threads do not wake the
// desktop's event loop, so a wait looks at the queue again this often.
constexpr int kWaitSliceMilliseconds = 10;

// A variable that is set but empty counts as not set: the second test looks at the first
// character.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// The desktop cursor for a system one: LoadCursorA encodes its id.
Qt::CursorShape SystemCursorShape(HCURSOR cursor) {
  // The encoding is 0x40000000 plus the resource id, so 0x40007F01 gives 0x7F01 = 32513, the
  // I-beam. Smaller values, null included, give id 0 and end at the arrow.
  ULONG_PTR value = (ULONG_PTR)cursor;
  ULONG_PTR id = value >= 0x40000000 ? value - 0x40000000 : 0;
  switch (id) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    // Ids without a match here share the arrow, which DesktopCursorOf reports as false, so no
    // override cursor is set for them.
    default: return Qt::ArrowCursor;
  }
}

// A cursor resource becomes a cursor of its own image and hot spot; a
// system cursor the desktop's shape. False for the plain arrow.
bool DesktopCursorOf(HCURSOR cursor, QCursor* out) {
  Win32CursorImage image;
  if (Win32GetCursorImage(cursor, &image)) {
    // BGRA with alpha in the top byte is Qt's ARGB32 word for word.
    QImage pixels(image.width, image.height, QImage::Format_ARGB32);
    // The source rows are packed, width pixels each: with a width of 32, row 2 starts at pixel 64.
    // The target row is asked from QImage, which decides its own row layout.
    for (int y = 0; y < image.height; ++y)
      memcpy(pixels.scanLine(y), image.pixels.data() + (size_t)y * (size_t)image.width, (size_t)image.width * 4);
    *out = QCursor(QPixmap::fromImage(pixels), image.hotX, image.hotY);
    return true;
  }
  // Reached when the handle has no image to offer; its numeric value is then the remaining clue.
  const Qt::CursorShape shape = SystemCursorShape(cursor);
  if (shape == Qt::ArrowCursor) return false;
  *out = QCursor(shape);
  return true;
}

// Shared by EnumWindows and EnumChildWindows. The list travels in the LPARAM, and TRUE keeps the
// enumeration going to its end.
BOOL CALLBACK CollectWindow(HWND window, LPARAM list) {
  reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

}  // namespace

// ---- Win32QtPresenterImpl ----------------------------------------------------------

Win32QtPresenterImpl::Win32QtPresenterImpl(int& argc, char** argv) : m_thread(std::this_thread::get_id()) {
  // Must come before the other Qt objects, since widgets and pixmaps need an application. When the
  // host already has one, m_ownApplication stays null and the destructor leaves the host's alone.
  if (!QApplication::instance()) m_ownApplication = std::make_unique<QApplication>(argc, argv);
  // Created here so that it lives on the presenter's thread: a call queued to it from another
  // thread runs on this one.
  m_context = std::make_unique<QObject>();
  // Closing a window is the program's decision (WM_CLOSE), never Qt's.
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QString platform = QGuiApplication::platformName();
  // These two platforms draw into memory with nobody in front of them. The popup menu hook is
  // therefore left out below, as its menu would wait for a choice that cannot come.
  m_isInteractive = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect all = screen->geometry(), work = screen->availableGeometry();
    // QRect's right() and bottom() name the last pixel inside, RECT's the first one outside. A
    // 1920 wide screen at 0 has right() 1919, so 1 is added to get 1920.
    Win32SetScreen(RECT{all.left(), all.top(), all.right() + 1, all.bottom() + 1},
                   RECT{work.left(), work.top(), work.right() + 1, work.bottom() + 1});
  }
  Win32SetWindowObserver(this);
  if (m_isInteractive) Win32SetPopupMenuHook(&Win32QtPresenterImpl::PopupMenuHook, this);
  Win32SetCommonDialogHook(&Win32QtPresenterImpl::CommonDialogHook, this);
  // Runs after the observer is installed: windows that exist already get widgets here, later ones
  // through OnWindowChanged. A window met twice is harmless, because Create reuses its widget.
  MirrorExisting();
}

Win32QtPresenterImpl::~Win32QtPresenterImpl() {
  // The hooks and the observer hold a raw pointer to this object, so they are unhooked before
  // anything is torn down. The menu hook is cleared under the same condition under which it was
  // set.
  if (m_isInteractive) Win32SetPopupMenuHook(nullptr, nullptr);
  Win32SetCommonDialogHook(nullptr, nullptr);
  Win32SetWindowObserver(nullptr);
  // Qt keeps override cursors on a stack, so this pops one just when SyncCursor has left one
  // there.
  if (m_hasOverrideCursor) QGuiApplication::restoreOverrideCursor();
  // Deleting an owner's widget deletes the widgets it holds; QPointer notices.
  for (auto& entry : m_widgets)
    if (entry.second) delete entry.second.data();
  // The application goes last, after the widgets and the context that depend on it. Destroying the
  // context also drops changes still queued to it, which would otherwise call into a dead object.
  m_widgets.clear();
  m_context.reset();
  m_ownApplication.reset();
}

// Null has two causes: the window has no entry, or Qt deleted the widget along with its parent and
// the QPointer cleared itself.
Win32QtWindow* Win32QtPresenterImpl::WidgetOf(HWND window) const {
  auto found = m_widgets.find(window);
  return found == m_widgets.end() ? nullptr : found->second.data();
}

void Win32QtPresenterImpl::OnWindowChanged(HWND window, Win32WindowChange change) {
  // On the presenter's own thread the widget is updated before the notifying call returns. From
  // other threads the change is queued and arrives later, so Apply must cope with a window that
  // has moved on since.
  if (std::this_thread::get_id() == m_thread) {
    Apply(window, change);
    return;
  }
  // Widgets belong to the presenter's thread: hand the change over.
  QMetaObject::invokeMethod(m_context.get(), [this, window, change] { Apply(window, change); }, Qt::QueuedConnection);
}

void Win32QtPresenterImpl::Apply(HWND window, Win32WindowChange change) {
  // Handled ahead of the IsWindow test, because the handle may be invalid by now and the widget
  // still has to go.
  if (change == Win32WindowChange::Destroyed) {
    Destroy(window);
    return;
  }
  // A queued change can arrive after its window has been destroyed.
  if (!IsWindow(window)) return;
  Win32QtWindow* widget = WidgetOf(window);
  // A window without a widget gets one at its next change, for example when its parent was not
  // presented earlier. Create syncs geometry, text, menu, visibility and stacking itself, hence
  // the return.
  if (change == Win32WindowChange::Created || !widget) {
    widget = Create(window);
    return;
  }
  switch (change) {
    case Win32WindowChange::Shown:
    case Win32WindowChange::Hidden:
      widget->SyncVisibility();
      break;
    case Win32WindowChange::Style:
      widget->SyncStyle();
      break;
    case Win32WindowChange::Moved:
      widget->SyncGeometry();
      break;
    case Win32WindowChange::Text:
      widget->SyncText();
      break;
    case Win32WindowChange::Enabled:
      widget->SyncEnabled();
      break;
    case Win32WindowChange::ZOrder:
      widget->SyncStacking();
      break;
    case Win32WindowChange::Focus: {
      // Both windows are redrawn, so the old one loses its focus marks and the new one gains them.
      // With no earlier focus WidgetOf finds nothing for null.
      if (Win32QtWindow* old = WidgetOf(m_focus)) old->update();
      m_focus = window;
      widget->update();
      break;
    }
    case Win32WindowChange::Activated:
      // Controls have no desktop window to activate, and without a person there is no desktop
      // activation to follow.
      if (widget->IsTopLevelWindow() && m_isInteractive) {
        widget->raise();
        widget->activateWindow();
      }
      break;
    case Win32WindowChange::Menu:
      widget->SyncMenu();
      break;
    case Win32WindowChange::Content:
      // A combo box's list opens and closes with its content.
      if (widget->ClassName() == WC_COMBOBOXA) widget->SyncGeometry();
      if (!widget->IsPainting()) widget->update();
      break;
    default:
      // Content, Selection, Invalidated. What a window's own painting
      // changes while it is drawn would only draw it again.
      if (!widget->IsPainting()) widget->update();
      break;
  }
}

// Finds or makes the widget, then brings it fully up to date. Null means that the window is not
// presented, which also keeps its child windows from being presented.
Win32QtWindow* Win32QtPresenterImpl::Create(HWND window) {
  Win32QtWindow* widget = WidgetOf(window);
  if (!widget) {
    // Only the presenter thread's windows: drawing reads controls through
    // SendMessage, which must not wait for a busy thread.
    if (GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId()) return nullptr;
    bool isChild = (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0;
    QWidget* parent = nullptr;
    if (isChild) {
      HWND parentWindow = GetAncestor(window, GA_PARENT);
      // Message-only windows and children of the desktop itself have no widget to sit in.
      if (!parentWindow || parentWindow == GetDesktopWindow() || parentWindow == HWND_MESSAGE) return nullptr;
      Win32QtWindow* parentWidget = WidgetOf(parentWindow);
      // Climbs until it meets a presented ancestor or a top-level window. For a button in a panel
      // in a dialog, with nothing presented yet, the dialog's widget is made first, then the
      // panel's, then the button's.
      if (!parentWidget) parentWidget = Create(parentWindow);
      if (!parentWidget) return nullptr;
      parent = parentWidget;
    } else if (HWND owner = GetWindow(window, GW_OWNER)) {
      // An owner that is not presented leaves the parent null; the window is then shown as an
      // independent one.
      parent = WidgetOf(owner);
    }
    widget = new Win32QtWindow(*this, window, parent, !isChild);
    // Entered before the sync calls, because SyncStacking finds widgets through WidgetOf and would
    // pass over this one otherwise.
    m_widgets[window] = widget;
  }
  // Visibility comes after geometry, text and menu, so that a window appears at its final place
  // with its title and menu bar.
  widget->SyncGeometry();
  widget->SyncText();
  widget->SyncMenu();
  widget->SyncVisibility();
  widget->SyncStacking();
  return widget;
}

void Win32QtPresenterImpl::Destroy(HWND window) {
  auto found = m_widgets.find(window);
  if (found == m_widgets.end()) return;
  QPointer<Win32QtWindow> widget = found->second;
  // The entry goes before the widget does, so WidgetOf cannot hand out a widget that is being
  // deleted.
  m_widgets.erase(found);
  if (m_focus == window) m_focus = nullptr;
  if (widget) {
    // Widgets of owned windows are its Qt children but the model destroys them
    // itself: keep them until their own notification.
    for (QObject* child : widget->children())
      if (auto* owned = dynamic_cast<Win32QtWindow*>(child); owned && owned->IsTopLevelWindow()) {
        owned->setParent(nullptr, owned->windowFlags());
      }
    // The widgets of its controls are Qt children and go with it. Their entries then hold null
    // pointers until their own notifications erase them.
    delete widget.data();
  }
}

void Win32QtPresenterImpl::MirrorExisting() {
  std::vector<HWND> topLevel;
  EnumWindows(&CollectWindow, (LPARAM)&topLevel);
  // Owners first, so that owned windows find their owner's widget.
  std::reverse(topLevel.begin(), topLevel.end());
  for (HWND window : topLevel) {
    Create(window);
    std::vector<HWND> children;
    // Lists descendants at every depth, not just direct children. The order does not matter, since
    // Create makes missing parents first.
    EnumChildWindows(window, &CollectWindow, (LPARAM)&children);
    for (HWND child : children) Create(child);
  }
}

void Win32QtPresenterImpl::NoteInput() {
  // The flag serves input that arrives while no wait is running, such as during ProcessEvents;
  // quitting the loop serves a wait in progress.
  m_hasInput = true;
  if (m_wait) m_wait->quit();
}

void Win32QtPresenterImpl::ProcessEvents() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Win32QtPresenterImpl::SyncCursor() {
  // ShowCursor returns the counter after the change, and the cursor shows while the counter is 0
  // or more. A counter of 0 probes as 1 and is visible; -1 probes as 0 and is hidden.
  const bool hidden = ShowCursor(TRUE) <= 0;
  ShowCursor(FALSE);  // undo the probe
  const HCURSOR cursor = GetCursor();
  // WaitForInput comes here at every slice, so an unchanged cursor must cost nothing.
  // m_isCursorSynced forces the first pass, when a null cursor would already equal the initial
  // fields.
  if (m_isCursorSynced && cursor == m_shownCursor && hidden == m_isCursorHidden) return;
  // The override cursor shows over whichever window is under the mouse,
  // also while a window holds the capture, as the program's cursor does.
  QCursor shown;
  const bool any = hidden ? (shown = QCursor(Qt::BlankCursor), true) : DesktopCursorOf(cursor, &shown);
  // The previous override is popped before the new one is pushed, so the presenter has at most one
  // on Qt's stack. For the plain arrow none is pushed.
  if (m_hasOverrideCursor) QGuiApplication::restoreOverrideCursor();
  if (any) QGuiApplication::setOverrideCursor(shown);
  m_hasOverrideCursor = any;
  m_shownCursor = cursor;
  m_isCursorHidden = hidden;
  m_isCursorSynced = true;
}

void Win32QtPresenterImpl::WaitForInput(DWORD timeoutMilliseconds) {
  // The queue is empty: what the program did with the cursor is final now.
  SyncCursor();
  // Gives queued changes, painting and input their turn first. Input that arrives here makes the
  // wait below unnecessary.
  ProcessEvents();
  if (m_hasInput || timeoutMilliseconds == 0) {
    m_hasInput = false;
    return;
  }
  // The wait may be shorter than asked for: 500 ms gives a slice of 10, 4 ms gives 4, INFINITE
  // gives 10. The caller has to look at its queue and wait again.
  int slice = timeoutMilliseconds == INFINITE ? kWaitSliceMilliseconds
                                              : (int)std::min<DWORD>(timeoutMilliseconds, kWaitSliceMilliseconds);
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(slice);
  // An event handled inside the loop can start another wait. NoteInput then ends the innermost
  // one, and restoring the outer pointer keeps m_wait from naming a loop whose stack frame is
  // gone.
  QEventLoop* outer = m_wait;
  m_wait = &loop;
  loop.exec();
  m_wait = outer;
  m_hasInput = false;
}

UINT Win32QtPresenterImpl::PopupMenuHook(HMENU menu, int x, int y, HWND owner, void* context) {
  auto* self = static_cast<Win32QtPresenterImpl*>(context);
  QMenu popup(self->WidgetOf(owner));
  Win32QtMenu::Fill(&popup, menu, owner, false);
  // Runs its own event loop until the person picks an entry or dismisses the menu. The command id
  // is read from the chosen action's data; 0 stands for no choice.
  QAction* chosen = popup.exec(QPoint(x, y));
  return chosen ? chosen->data().toUInt() : 0;
}

// ---- Win32QtPresenter -------------------------------------------------------------------

bool Win32QtPresenter::IsDisplayAvailable() {
  // Looks at the environment alone and does not try to connect to a display.
  return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM");
}

std::unique_ptr<Win32QtPresenter> Win32QtPresenter::StartIfDisplayAvailable(int& argc, char** argv) {
  if (!IsDisplayAvailable()) return nullptr;
  return std::make_unique<Win32QtPresenter>(argc, argv);
}

Win32QtPresenter::Win32QtPresenter(int& argc, char** argv)
    : m_impl(std::make_unique<Win32QtPresenterImpl>(argc, argv)) {}

Win32QtPresenter::~Win32QtPresenter() = default;

bool Win32QtPresenter::IsInteractive() const { return m_impl->IsInteractive(); }

void Win32QtPresenter::ProcessEvents() {
  // The cursor comes first, so a caller that pumps events without waiting also sees the program's
  // latest choice.
  m_impl->SyncCursor();
  m_impl->ProcessEvents();
}

bool Win32QtPresenter::AnswerCommonDialog(const std::string& value) { return m_impl->AnswerCommonDialog(value); }

bool Win32QtPresenter::Grab(HWND window, Win32QtImage* image) {
  Win32QtWindow* widget = m_impl->WidgetOf(window);
  if (!widget || !image) return false;
  m_impl->ProcessEvents();
  // The conversion guarantees one 32-bit word per pixel, which the row copy below relies on.
  QImage picture = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
  if (picture.isNull()) return false;
  image->width = picture.width();
  image->height = picture.height();
  // Widened before multiplying, so that a large picture does not overflow int.
  image->pixels.resize((size_t)image->width * (size_t)image->height);
  for (int y = 0; y < image->height; ++y)
    std::copy_n((const std::uint32_t*)picture.constScanLine(y), image->width,
                image->pixels.data() + (size_t)y * (size_t)image->width);
  return true;
}

bool Win32QtPresenter::SaveScreenshot(HWND window, const std::string& path, int maxWidth, int maxHeight) {
  Win32QtWindow* widget = m_impl->WidgetOf(window);
  if (!widget) return false;
  m_impl->ProcessEvents();
  QPixmap picture = widget->grab();
  // Pictures are shrunk but not enlarged, and one side over its limit is enough. 1600 x 900 with
  // limits 800 x 800 becomes 800 x 450.
  if (maxWidth > 0 && maxHeight > 0 && (picture.width() > maxWidth || picture.height() > maxHeight))
    picture = picture.scaled(maxWidth, maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return picture.save(QString::fromUtf8(path.c_str()), "PNG");
}

std::vector<std::string> Win32QtPresenter::MenuBarTitles(HWND window) {
  Win32QtWindow* widget = m_impl->WidgetOf(window);
  if (!widget) return {};
  m_impl->ProcessEvents();
  return widget->MenuBarTitles();
}

// Each character may come from a different family, so a mixed text passes without one font
// covering it all. Working on UCS-4 keeps characters beyond 16 bits whole. An empty text passes.
bool Win32QtPresenter::CanDisplay(const std::string& text) const {
  const QStringList families = QFontDatabase::families();
  for (char32_t ch : QString::fromUtf8(text.c_str()).toUcs4()) {
    bool found = false;
    for (const QString& family : families)
      if (QFontMetrics(QFont(family)).inFontUcs4(ch)) {
        found = true;
        break;
      }
    if (!found) return false;
  }
  return true;
}

bool Win32QtPresenter::Click(HWND window, POINT clientPoint, bool isRightButton) {
  Win32QtWindow* widget = m_impl->WidgetOf(window);
  if (!widget) return false;
  // Widget coordinates start above the menu bar or at the control's border, client ones inside it.
  // Under a 20 pixel menu bar client point (5, 5) becomes (5, 25).
  QPointF local = QPointF(widget->ClientOffset() + QPoint(clientPoint.x, clientPoint.y));
  QPointF global = QPointF(widget->mapToGlobal(local.toPoint()));
  Qt::MouseButton button = isRightButton ? Qt::RightButton : Qt::LeftButton;
  // Sent directly, so the handler has run when sendEvent returns. The second button argument is
  // the state after the event: held for the press, empty for the release.
  QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
  return true;
}

bool Win32QtPresenter::PressKey(HWND window, int qtKey, const std::string& text) {
  Win32QtWindow* widget = m_impl->WidgetOf(window);
  if (!widget) return false;
  QString characters = QString::fromUtf8(text.c_str());
  // Press and release carry the same text, but InjectKey makes characters from the press alone.
  QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, characters);
  QCoreApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, characters);
  QCoreApplication::sendEvent(widget, &release);
  return true;
}
