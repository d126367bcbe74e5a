/*
 * Paints the widget of a window from the state of the window model. PaintWindow sets the window's
 * font, then offers the window to the standard and common control painters; when neither takes it,
 * it fills the class background, draws the frame and replays the GDI operations recorded while the
 * window paints. The standard painters ask the control for its state through window messages and
 * hand it to the Qt style or draw it directly. ControlColours, DrawFrame and PaintRows are shared
 * steps, and client content is shifted by the widget's ClientOffset to clear the frame.
 */
#include "Platform/Win32/Qt/Win32QtPaint.h"

#include "Platform/Win32/Qt/Win32QtWindow.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace Win32QtDraw {

QString Utf8(const char* text) { return QString::fromUtf8(text ? text : ""); }
QString Utf8(const std::string& text) { return QString::fromUtf8(text.data(), (qsizetype)text.size()); }

QString WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  if (length <= 0) return QString();
  // One extra byte leaves room for the terminator, which the resize below drops again along with
  // any part of the buffer that was not written.
  std::string text((size_t)length + 1, '\0');
  int copied = GetWindowTextA(window, text.data(), length + 1);
  text.resize((size_t)std::max(0, copied));
  return Utf8(text);
}

// A COLORREF keeps red in its lowest byte, so 0x000000FF becomes QColor(255, 0, 0). The value
// can't be passed to QColor as a number, since Qt keeps blue there.
QColor Colour(COLORREF colour) { return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour)); }
QColor SystemColour(int index) { return Colour(GetSysColor(index)); }

QFont FontFrom(const LOGFONTA& font, const QFont& base) {
  QFont result = base;
  // Win32 uses a negative height for character height and a positive one for cell height; both are
  // taken as a pixel size of at least 8. So -13 gives 13, -5 gives 8, and 0 keeps the size of
  // base.
  if (font.lfHeight != 0) result.setPixelSize(std::max(8, (int)std::abs(font.lfHeight)));
  // Bold is added from weight 600 up but not taken away below it, so a bold base stays bold. The
  // three attributes after this one replace those of base. The font family also stays that of
  // base.
  if (font.lfWeight >= 600) result.setBold(true);
  result.setItalic(font.lfItalic != 0);
  result.setUnderline(font.lfUnderline != 0);
  result.setStrikeOut(font.lfStrikeOut != 0);
  return result;
}

QFont FontOf(HWND window, const QFont& base) {
  HFONT font = (HFONT)SendMessageA(window, WM_GETFONT, 0, 0);
  LOGFONTA description{};
  // GetObjectA returns the number of bytes it stored, so any other count means the description is
  // not complete and base is used.
  if (!font || GetObjectA(font, sizeof description, &description) != (int)sizeof description) return base;
  return FontFrom(description, base);
}

QImage ImageListImage(HIMAGELIST list, int index) {
  int width = 0, height = 0;
  if (!list || index < 0 || !ImageList_GetIconSize(list, &width, &height) || width <= 0 || height <= 0)
    return QImage();
  // ARGB32 keeps the alpha of the pixels, so transparent parts of the image stay transparent when
  // drawn.
  QImage image(width, height, QImage::Format_ARGB32);
  std::vector<std::uint32_t> pixels((size_t)width * (size_t)height);
  if (!Win32GetImageListPixels(list, index, pixels.data())) return QImage();
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.data() + (size_t)y * (size_t)width, width, (std::uint32_t*)image.scanLine(y));
  return image;
}

// Draws in recorded order, so later operations cover earlier ones. Pen, brush and font are left as
// the last operation set them; callers that go on drawing wrap the call in save and restore.
void Replay(QPainter& painter, const std::vector<Win32PaintOperation>& operations, const QFont& base) {
  for (const Win32PaintOperation& op : operations) {
    // Win32 rectangles exclude their right and bottom edges, so the size is the plain difference:
    // left 10 and right 30 give a width of 20.
    QRect rect(op.rect.left, op.rect.top, op.rect.right - op.rect.left, op.rect.bottom - op.rect.top);
    switch (op.kind) {
      case Win32PaintOperation::Kind::Fill:
        painter.fillRect(rect, Colour(op.colour));
        break;
      case Win32PaintOperation::Kind::Frame:
        painter.setPen(Colour(op.colour));
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen makes drawRect cover one pixel more than the rectangle's width and
        // height. Shrinking by one keeps the outline inside: a 20-pixel-wide frame is drawn from a
        // 19-pixel rectangle.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        break;
      case Win32PaintOperation::Kind::Text: {
        painter.setFont(op.hasFont ? FontFrom(op.font, base) : base);
        QString text = Utf8(op.text);
        // Format 0 means text placed at a point, with no box to align or wrap in; other values are
        // DrawText flags.
        if (op.format == 0) {
          QRect box = painter.fontMetrics().boundingRect(text);
          // boundingRect measures from the baseline, so the box starts above zero and has to be
          // moved to the text's top left corner before it is filled.
          box.moveTopLeft(QPoint(op.rect.left, op.rect.top));
          if (op.isOpaque) painter.fillRect(box, Colour(op.backColour));
          painter.setPen(Colour(op.colour));
          // Qt places text by its baseline while the operation gives the top, hence the ascent:
          // top 10 with ascent 12 draws at y 22.
          painter.drawText(QPoint(op.rect.left, op.rect.top + painter.fontMetrics().ascent()), text);
        } else {
          // DT_LEFT and DT_TOP are zero and can't be tested as bits, so they are what remains when
          // the other flags are absent.
          int flags = (op.format & DT_CENTER) ? Qt::AlignHCenter : (op.format & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
          flags |= (op.format & DT_VCENTER) ? Qt::AlignVCenter : Qt::AlignTop;
          if (!(op.format & DT_SINGLELINE)) flags |= Qt::TextWordWrap;
          if (op.isOpaque) painter.fillRect(rect, Colour(op.backColour));
          painter.setPen(Colour(op.colour));
          painter.drawText(rect, flags, text);
        }
        break;
      }
      case Win32PaintOperation::Kind::Image: {
        // The QImage below reads straight from op.pixels without a copy, so a vector with too few
        // entries would be read past its end. A 16 by 16 picture needs at least 256 entries.
        if (op.imageWidth <= 0 || op.imageHeight <= 0 ||
            op.pixels.size() < (size_t)op.imageWidth * (size_t)op.imageHeight)
          break;
        QImage image((const uchar*)op.pixels.data(), op.imageWidth, op.imageHeight, op.imageWidth * 4,
                     QImage::Format_RGB32);
        // Drawing into rect scales the picture when its size differs from that of the rectangle.
        painter.drawImage(rect, image);
        break;
      }
    }
  }
}

void ControlColours(HWND control, QColor* text, QColor* background) {
  // The outputs are written just when a valid colour comes back, so callers must set their
  // defaults before the call.
  COLORREF foreground = 0, back = 0;
  if (Win32QueryControlColours(control, &foreground, &back)) {
    if (foreground != CLR_INVALID) *text = Colour(foreground);
    if (back != CLR_INVALID) *background = Colour(back);
  }
}

void DrawFrame(QPainter& painter, Win32QtWindow& widget) {
  DWORD style = (DWORD)GetWindowLongA(widget.Handle(), GWL_STYLE);
  DWORD exStyle = (DWORD)GetWindowLongA(widget.Handle(), GWL_EXSTYLE);
  QRect r = widget.rect().adjusted(0, 0, -1, -1);
  // The client edge takes precedence over a plain border when both styles are set. Shadow on the
  // top and left with highlight on the bottom and right gives the sunken look, and a darker line
  // one pixel further in deepens it.
  if (exStyle & WS_EX_CLIENTEDGE) {
    painter.setPen(SystemColour(COLOR_BTNSHADOW));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(SystemColour(COLOR_BTNHIGHLIGHT));
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
    r.adjust(1, 1, -1, -1);
    painter.setPen(SystemColour(COLOR_3DDKSHADOW));
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
  } else if ((style & WS_BORDER) || (exStyle & WS_EX_STATICEDGE)) {
    painter.setPen(SystemColour((exStyle & WS_EX_STATICEDGE) ? COLOR_BTNSHADOW : COLOR_WINDOWFRAME));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(r);
  }
}

namespace {

// The background of a window of a program class: the class brush
// (COLOR_x + 1 or a solid brush), the dialog colour for dialogs.
QColor ClassBackground(HWND window, bool* has) {
  ULONG_PTR brush = GetClassLongPtrA(window, GCLP_HBRBACKGROUND);
  *has = true;
  // Small values are not handles but a system colour index plus one, which keeps index 0 apart
  // from "no brush". COLOR_WINDOW is 5, so a class stores 6 and gets SystemColour(5).
  if (brush && brush <= 31) return SystemColour((int)brush - 1);
  if (brush) {
    // A brush for which no single colour is reported falls through to the control colours. If
    // those give nothing either, *has is false and the returned colour must not be used.
    COLORREF colour = Win32BrushColour((HBRUSH)brush);
    if (colour != CLR_INVALID) return Colour(colour);
  }
  COLORREF text = 0, back = 0;
  if (Win32QueryControlColours(window, &text, &back) && back != CLR_INVALID) return Colour(back);
  *has = false;
  return QColor();
}

// The test is "at least" because a dialog class may reserve further bytes of its own after those
// of the dialog manager.
bool IsDialog(HWND window) {
  // Dialogs carry the dialog manager's window extra bytes.
  return GetClassLongA(window, GCL_CBWNDEXTRA) >= (DWORD)DLGWINDOWEXTRA;
}

}  // namespace

void PaintWindow(QPainter& painter, Win32QtWindow& widget) {
  // Must come first: the control painters measure and draw with the painter's current font.
  painter.setFont(FontOf(widget.Handle(), widget.font()));
  if (PaintStandardControl(painter, widget) || PaintCommonControl(painter, widget)) return;
  HWND window = widget.Handle();
  bool hasBackground = false;
  QColor background = ClassBackground(window, &hasBackground);
  if (!hasBackground && IsDialog(window)) {
    background = SystemColour(COLOR_BTNFACE);
    hasBackground = true;
  }
  // Background, frame and recorded content are drawn in this order, since each may cover the one
  // before.
  if (hasBackground) painter.fillRect(widget.rect(), background);
  DrawFrame(painter, widget);
  std::vector<Win32PaintOperation> operations;
  if (Win32PaintAndRecord(window, &operations) && !operations.empty()) {
    painter.save();
    // Recorded coordinates are relative to the client area, while the painter starts at the
    // widget's corner.
    painter.translate(widget.ClientOffset());
    Replay(painter, operations, painter.font());
    painter.restore();
  }
}

// ---- Standard controls --------------------------------------------------------

namespace {

QStyle::State StateOf(Win32QtWindow& widget) {
  QStyle::State state = QStyle::State_None;
  if (IsWindowEnabled(widget.Handle())) state |= QStyle::State_Enabled;
  if (GetFocus() == widget.Handle()) state |= QStyle::State_HasFocus;
  return state;
}

// The pixels of a 32-bit bitmap (registered resources, DIB sections), top-down.
QImage BitmapImage(HBITMAP bitmap, QImage::Format format = QImage::Format_RGB32) {
  // The format does not convert anything, it decides how the same 32-bit values are read: RGB32
  // ignores the alpha byte, ARGB32 blends with it.
  if (!bitmap) return QImage();
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  if (!GetDIBits(nullptr, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS)) return QImage();
  int width = info.bmiHeader.biWidth, height = std::abs(info.bmiHeader.biHeight);
  // The size limit bounds the allocation: 16384 by 16384 pixels at 4 bytes each is already 1 GiB,
  // and the buffer and the image both need that much.
  if (width <= 0 || height <= 0 || info.bmiHeader.biBitCount != 32 || width > 16384 || height > 16384) return QImage();
  QImage image(width, height, format);
  std::vector<std::uint32_t> pixels((size_t)width * (size_t)height);
  // GetDIBits returns the number of lines copied, so a partial read is treated as a failure.
  if (GetDIBits(nullptr, bitmap, 0, (UINT)height, pixels.data(), &info, DIB_RGB_COLORS) != height) return QImage();
  for (int y = 0; y < height; ++y)
    std::copy_n(pixels.data() + (size_t)y * (size_t)width, width, (std::uint32_t*)image.scanLine(y));
  return image;
}

void PaintOwnerDrawn(QPainter& painter, Win32QtWindow& widget) {
  std::vector<Win32PaintOperation> operations;
  if (Win32PaintAndRecord(widget.Handle(), &operations)) Replay(painter, operations, painter.font());
}

void PaintButton(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  // Button types are numbers within the mask, not separate bits, so they are compared with ==
  // after masking.
  DWORD type = style & BS_TYPEMASK;
  QStyle* qstyle = widget.style();
  QColor text = SystemColour(COLOR_BTNTEXT), background = SystemColour(COLOR_BTNFACE);
  if (type == BS_OWNERDRAW) {
    PaintOwnerDrawn(painter, widget);
    return;
  }
  QStyleOptionButton option;
  option.initFrom(&widget);
  option.rect = widget.rect();
  // Replaces the state that initFrom took from the Qt widget, because focus and enabling are
  // decided by the window model.
  option.state = StateOf(widget);
  option.text = WindowText(window);
  LRESULT check = SendMessageA(window, BM_GETCHECK, 0, 0);
  LRESULT state = SendMessageA(window, BM_GETSTATE, 0, 0);
  option.state |= check == BST_CHECKED ? QStyle::State_On : check == BST_INDETERMINATE ? QStyle::State_NoChange
                                                                                         : QStyle::State_Off;
  if (state & BST_PUSHED) option.state |= QStyle::State_Sunken;
  bool isCheck = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
  bool isRadio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
  if (type == BS_GROUPBOX) {
    // A frame and its title only: what lies inside is the dialog's and its controls'.
    ControlColours(window, &text, &background);
    QFontMetrics metrics = painter.fontMetrics();
    // The frame starts half a text line down so that the title sits across its top edge. With a
    // font height of 16 the line is at y 8 and the title covers rows 0 to 15.
    QRect frame = widget.rect().adjusted(0, metrics.height() / 2, -1, -1);
    painter.setPen(SystemColour(COLOR_BTNSHADOW));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(frame);
    if (!option.text.isEmpty()) {
      // The label is 4 pixels wider than the text, which is centred in it, so about 2 pixels of
      // background part the title from the line on each side.
      QRect label(8, 0, metrics.horizontalAdvance(option.text) + 4, metrics.height());
      painter.fillRect(label, background);  // the title breaks the frame's top line
      painter.setPen(IsWindowEnabled(window) ? text : SystemColour(COLOR_GRAYTEXT));
      painter.drawText(label, Qt::AlignCenter, option.text);
    }
    return;
  }
  // Check boxes and radio buttons with BS_PUSHLIKE skip this branch and are drawn as push buttons
  // below.
  if ((isCheck || isRadio) && !(style & BS_PUSHLIKE)) {
    ControlColours(window, &text, &background);
    painter.fillRect(widget.rect(), background);
    // Both roles get the colour so that the label shows it whichever of the two the style reads.
    option.palette.setColor(QPalette::WindowText, text);
    option.palette.setColor(QPalette::ButtonText, text);
    qstyle->drawControl(isRadio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &option, &painter, &widget);
    return;
  }
  // A push-like button has no check mark, so it shows its checked state by staying pressed.
  if ((isCheck || isRadio) && check == BST_CHECKED) option.state |= QStyle::State_Sunken;
  if (type == BS_DEFPUSHBUTTON) option.features |= QStyleOptionButton::DefaultButton;
  option.state |= QStyle::State_Raised;
  // A button given an icon or bitmap (BM_SETIMAGE) shows the image, centred, in place of its text;
  // the image's own alpha lets the face show through.
  HANDLE picture = (HANDLE)SendMessageA(window, BM_GETIMAGE, IMAGE_ICON, 0);
  // An icon wins over a bitmap when the button has both.
  if (!picture) picture = (HANDLE)SendMessageA(window, BM_GETIMAGE, IMAGE_BITMAP, 0);
  const QImage image = picture ? BitmapImage((HBITMAP)picture, QImage::Format_ARGB32) : QImage();
  // A picture that can't be read gives a null image, and the button is then drawn with its text.
  if (!image.isNull()) {
    option.text.clear();
    qstyle->drawControl(QStyle::CE_PushButton, &option, &painter, &widget);
    // For a button 100 wide and an image 16 wide the offset is 42. An image larger than the button
    // gets a negative offset and so stays centred: 32 in 20 gives -6.
    const QPoint offset((option.rect.width() - image.width()) / 2, (option.rect.height() - image.height()) / 2);
    painter.drawImage(option.rect.topLeft() + offset, image);
    return;
  }
  qstyle->drawControl(QStyle::CE_PushButton, &option, &painter, &widget);
}

void PaintStatic(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  // The type is a number, so a switch can pick it. Shapes and pictures return from inside the
  // switch; the text types leave it and share the code after it.
  DWORD type = style & SS_TYPEMASK;
  QRect r = widget.rect();
  QColor text = SystemColour(COLOR_WINDOWTEXT), background = SystemColour(COLOR_BTNFACE);
  switch (type) {
    case SS_OWNERDRAW:
      PaintOwnerDrawn(painter, widget);
      return;
    case SS_BLACKRECT: painter.fillRect(r, SystemColour(COLOR_WINDOWFRAME)); return;
    case SS_GRAYRECT: painter.fillRect(r, SystemColour(COLOR_BTNSHADOW)); return;
    case SS_WHITERECT: painter.fillRect(r, SystemColour(COLOR_WINDOW)); return;
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME:
    case SS_ETCHEDFRAME:
      painter.setPen(SystemColour(type == SS_WHITEFRAME ? COLOR_WINDOW : type == SS_BLACKFRAME ? COLOR_WINDOWFRAME
                                                                                                 : COLOR_BTNSHADOW));
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(r.adjusted(0, 0, -1, -1));
      return;
    // A shadow line next to a highlight line looks like an engraved groove; the vertical case does
    // the same with columns.
    case SS_ETCHEDHORZ:
      painter.setPen(SystemColour(COLOR_BTNSHADOW));
      painter.drawLine(0, 0, r.width(), 0);
      painter.setPen(SystemColour(COLOR_BTNHIGHLIGHT));
      painter.drawLine(0, 1, r.width(), 1);
      return;
    case SS_ETCHEDVERT:
      painter.setPen(SystemColour(COLOR_BTNSHADOW));
      painter.drawLine(0, 0, 0, r.height());
      painter.setPen(SystemColour(COLOR_BTNHIGHLIGHT));
      painter.drawLine(1, 0, 1, r.height());
      return;
    case SS_BITMAP: {
      QImage image = BitmapImage((HBITMAP)SendMessageA(window, STM_GETIMAGE, IMAGE_BITMAP, 0));
      if (!image.isNull()) {
        // The picture keeps its own size in both cases; SS_CENTERIMAGE changes just where it is
        // placed.
        QRect target = (style & SS_CENTERIMAGE) ? QRect(QPoint((r.width() - image.width()) / 2,
                                                               (r.height() - image.height()) / 2), image.size())
                                                : QRect(QPoint(0, 0), image.size());
        painter.drawImage(target.topLeft() + widget.ClientOffset(), image);
      }
      DrawFrame(painter, widget);
      return;
    }
    case SS_ICON:
    case SS_ENHMETAFILE:
      DrawFrame(painter, widget);
      return;
    default:
      break;
  }
  // The colours set at the top are the defaults that stay when the control's query gives none.
  ControlColours(window, &text, &background);
  painter.fillRect(r, background);
  DrawFrame(painter, widget);
  int flags = type == SS_CENTER ? Qt::AlignHCenter : type == SS_RIGHT ? Qt::AlignRight : Qt::AlignLeft;
  if (style & SS_CENTERIMAGE) flags |= Qt::AlignVCenter;
  else flags |= Qt::AlignTop;
  // Other text types, such as SS_SIMPLE and SS_LEFTNOWORDWRAP, stay on unwrapped lines.
  if (type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT) flags |= Qt::TextWordWrap;
  QString label = WindowText(window);
  // Removes mnemonic marks but keeps escaped ampersands. The doubled ones are first parked as
  // \x01, or removing single ones would delete them too: "&Save && Close" becomes "&Save \x01
  // Close", then "Save \x01 Close", then "Save & Close".
  if (!(style & SS_NOPREFIX)) label.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(QLatin1Char('&'))
                                  .replace(QLatin1Char('\x01'), QLatin1Char('&'));
  painter.setPen(IsWindowEnabled(window) ? text : SystemColour(COLOR_GRAYTEXT));
  painter.drawText(r.adjusted(widget.ClientOffset().x(), widget.ClientOffset().y(), 0, 0), flags, label);
  // A picture the program copied onto the control (BitBlt) lies over it.
  Win32PaintOperation picture;
  if (Win32GetWindowPicture(window, &picture)) {
    painter.save();
    painter.translate(widget.ClientOffset());
    Replay(painter, {picture}, painter.font());
    painter.restore();
  }
}

// Text of an edit control with the caret and selection (byte offsets of the UTF-8 text).
void PaintEdit(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  bool isEnabled = IsWindowEnabled(window);
  QColor text = SystemColour(COLOR_WINDOWTEXT);
  // Read-only and disabled controls default to the button face colour; ControlColours may still
  // replace it.
  QColor background = SystemColour((style & ES_READONLY) || !isEnabled ? COLOR_BTNFACE : COLOR_WINDOW);
  ControlColours(window, &text, &background);
  painter.fillRect(widget.rect(), background);
  DrawFrame(painter, widget);
  int length = GetWindowTextLengthA(window);
  std::string bytes((size_t)std::max(0, length) + 1, '\0');
  bytes.resize((size_t)std::max(0, GetWindowTextA(window, bytes.data(), length + 1)));
  DWORD start = 0, end = 0;
  // The pointers receive full 32-bit offsets, whereas the message's return value has just 16 bits
  // for each.
  SendMessageA(window, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  // Keeps both offsets within the bytes that were read.
  start = std::min<DWORD>(start, (DWORD)bytes.size());
  end = std::min<DWORD>(end, (DWORD)bytes.size());
  painter.save();
  painter.translate(widget.ClientOffset() + QPoint(2, 1));
  // The frame is taken off on both sides, then the 2-pixel and 1-pixel inner margins. A 100 by 20
  // widget with an offset of 2 each way leaves 92 by 14.
  QRect area(0, 0, widget.width() - 2 * widget.ClientOffset().x() - 4, widget.height() - 2 * widget.ClientOffset().y() - 2);
  painter.setClipRect(area);
  QFontMetrics metrics = painter.fontMetrics();
  painter.setPen(isEnabled ? text : SystemColour(COLOR_GRAYTEXT));
  bool hasFocus = GetFocus() == window;
  if (style & ES_MULTILINE) {
    QString all = Utf8(bytes);
    // Reduces line ends to a single character, so that split leaves no carriage return at the end
    // of a line to be drawn.
    all.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    int first = (int)SendMessageA(window, EM_GETFIRSTVISIBLELINE, 0, 0);
    QStringList lines = all.split(QLatin1Char('\n'));
    int y = 0;
    // Starts at the first visible line and stops once a line would begin below the area, so long
    // texts cost no more than what is shown.
    for (int i = std::max(0, first); i < lines.size() && y < area.height(); ++i, y += metrics.height())
      painter.drawText(QPoint(0, y + metrics.ascent()), lines[i]);
  } else {
    // One star stands for each UTF-16 unit of the decoded text, not for each byte: a two-byte
    // letter such as é shows one star.
    QString shown = (style & ES_PASSWORD) ? QString(Utf8(bytes).size(), QLatin1Char('*')) : Utf8(bytes);
    // Turns a byte offset into a horizontal position by measuring the text before it. For a
    // password the prefix is decoded just to count its units and the same number of stars is
    // measured, so the caret matches what is shown.
    auto xOf = [&](DWORD offset) {
      QString prefix = (style & ES_PASSWORD) ? shown.left(Utf8(bytes.substr(0, offset)).size())
                                             : Utf8(bytes.substr(0, offset));
      return metrics.horizontalAdvance(prefix);
    };
    // Centres the line: in an area 20 high, a font with height 16 and ascent 12 has its baseline
    // at 2 + 12 = 14.
    int baseline = (area.height() - metrics.height()) / 2 + metrics.ascent();
    if (hasFocus && start != end) {
      int left = xOf(std::min(start, end)), right = xOf(std::max(start, end));
      painter.fillRect(QRect(left, baseline - metrics.ascent(), right - left, metrics.height()),
                       SystemColour(COLOR_HIGHLIGHT));
    }
    painter.drawText(QPoint(0, baseline), shown);
    // The selected part is drawn a second time in the highlight text colour, clipped to the
    // selection. Drawing the whole string again at the same origin keeps the letters exactly over
    // the first pass.
    if (hasFocus && start != end) {
      painter.save();
      int left = xOf(std::min(start, end)), right = xOf(std::max(start, end));
      painter.setClipRect(QRect(left, 0, right - left, area.height()));
      painter.setPen(SystemColour(COLOR_HIGHLIGHTTEXT));
      painter.drawText(QPoint(0, baseline), shown);
      painter.restore();
    }
    if (hasFocus && !(style & ES_READONLY)) {
      // The caret stands at the end offset of the selection, which is also the insertion point
      // when nothing is selected.
      int x = xOf(end);
      painter.drawLine(x, baseline - metrics.ascent(), x, baseline + metrics.descent());
    }
  }
  painter.restore();
}

// Rows of a list box or of a combo box's list, from 'top' at 'origin'.
void PaintRows(QPainter& painter, HWND window, bool isCombo, QRect area, int top, int current, bool isMultiple) {
  // List boxes and combo boxes answer matching messages under different numbers, so picking the
  // four numbers here lets one loop serve both.
  UINT countMessage = isCombo ? CB_GETCOUNT : LB_GETCOUNT;
  UINT heightMessage = isCombo ? CB_GETITEMHEIGHT : LB_GETITEMHEIGHT;
  UINT lengthMessage = isCombo ? CB_GETLBTEXTLEN : LB_GETTEXTLEN;
  UINT textMessage = isCombo ? CB_GETLBTEXT : LB_GETTEXT;
  int count = (int)SendMessageA(window, countMessage, 0, 0);
  // A zero or failed height would draw the rows on top of each other or upwards, hence the minimum
  // of 1.
  int height = std::max(1, (int)SendMessageA(window, heightMessage, 0, 0));
  for (int i = std::max(0, top), y = area.top(); i < count && y < area.bottom(); ++i, y += height) {
    int length = (int)SendMessageA(window, lengthMessage, (WPARAM)i, 0);
    // An error length of -1 still yields a buffer of one byte, which reads as empty text.
    std::string bytes((size_t)std::max(0, length) + 1, '\0');
    SendMessageA(window, textMessage, (WPARAM)i, (LPARAM)bytes.data());
    bytes.resize(strlen(bytes.c_str()));
    // LB_GETSEL exists for list boxes alone, so a combo box must pass isMultiple as false. Testing
    // for > 0 keeps the error value -1 from counting as selected.
    bool selected = isMultiple ? SendMessageA(window, LB_GETSEL, (WPARAM)i, 0) > 0 : i == current;
    QRect row(area.left(), y, area.width(), height);
    if (selected) painter.fillRect(row, SystemColour(COLOR_HIGHLIGHT));
    painter.setPen(SystemColour(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    painter.drawText(row.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, Utf8(bytes));
  }
}

void PaintListBox(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  QColor text = SystemColour(COLOR_WINDOWTEXT), background = SystemColour(COLOR_WINDOW);
  ControlColours(window, &text, &background);
  painter.fillRect(widget.rect(), background);
  DrawFrame(painter, widget);
  QPoint offset = widget.ClientOffset();
  // The frame's offset is taken off on both sides, and the clip keeps a partly visible last row
  // from painting over the frame.
  QRect area(offset.x(), offset.y(), widget.width() - 2 * offset.x(), widget.height() - 2 * offset.y());
  painter.save();
  painter.setClipRect(area);
  PaintRows(painter, window, false, area, (int)SendMessageA(window, LB_GETTOPINDEX, 0, 0),
            (int)SendMessageA(window, LB_GETCURSEL, 0, 0), (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0);
  painter.restore();
}

void PaintComboBox(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  DWORD style = (DWORD)GetWindowLongA(window, GWL_STYLE);
  RECT bounds;
  GetWindowRect(window, &bounds);
  // The window rectangle gives the height of the closed box. The widget may be taller while the
  // list is down, and the part below this height belongs to the list.
  int closedHeight = (int)(bounds.bottom - bounds.top);
  QStyleOptionComboBox option;
  option.initFrom(&widget);
  option.rect = QRect(0, 0, widget.width(), closedHeight);
  option.state = StateOf(widget);
  // The low two bits hold the kind as a number: CBS_SIMPLE 1, CBS_DROPDOWN 2, CBS_DROPDOWNLIST 3.
  // Testing a single bit would mix up 2 and 3.
  option.editable = (style & 0x3) == CBS_DROPDOWN;
  int current = (int)SendMessageA(window, CB_GETCURSEL, 0, 0);
  // Typed text need not match any list entry, so an editable box shows the window text. A negative
  // index means no entry is selected.
  if (option.editable || current < 0) {
    option.currentText = WindowText(window);
  } else {
    int length = (int)SendMessageA(window, CB_GETLBTEXTLEN, (WPARAM)current, 0);
    std::string bytes((size_t)std::max(0, length) + 1, '\0');
    SendMessageA(window, CB_GETLBTEXT, (WPARAM)current, (LPARAM)bytes.data());
    option.currentText = Utf8(bytes.c_str());
  }
  widget.style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, &widget);
  // The complex control draws the box and its arrow but not the current text, which needs this
  // second call.
  widget.style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, &widget);
  if (SendMessageA(window, CB_GETDROPPEDSTATE, 0, 0) && widget.height() > closedHeight) {
    QRect list(0, closedHeight, widget.width(), widget.height() - closedHeight);
    painter.fillRect(list, SystemColour(COLOR_WINDOW));
    painter.setPen(SystemColour(COLOR_WINDOWFRAME));
    painter.drawRect(list.adjusted(0, 0, -1, -1));
    painter.save();
    painter.setClipRect(list.adjusted(1, 1, -1, -1));
    // The rows are inset by one pixel to stay within the list's frame, matching the clip set
    // above.
    PaintRows(painter, window, true, list.adjusted(1, 1, -1, -1), (int)SendMessageA(window, CB_GETTOPINDEX, 0, 0),
              current, false);
    painter.restore();
  }
}

void PaintScrollBar(QPainter& painter, Win32QtWindow& widget) {
  HWND window = widget.Handle();
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(window, SB_CTL, &info);
  QStyleOptionSlider option;
  option.initFrom(&widget);
  option.rect = widget.rect();
  option.state = StateOf(widget);
  option.orientation = (GetWindowLongA(window, GWL_STYLE) & SBS_VERT) ? Qt::Vertical : Qt::Horizontal;
  if (option.orientation == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  option.minimum = info.nMin;
  // Win32 counts the page as part of the range, while Qt wants the last position the slider can
  // reach. With range 0 to 99 and page 10 that is 99 - 9 = 90. A page of 0 takes nothing off, and
  // a page larger than the range gives nMin, so the maximum can't fall below the minimum.
  option.maximum = std::max(info.nMin, info.nMax - std::max(0, (int)info.nPage - 1));
  option.sliderPosition = option.sliderValue = info.nPos;
  option.pageStep = std::max(1, (int)info.nPage);
  widget.style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, &widget);
}

}  // namespace

bool PaintStandardControl(QPainter& painter, Win32QtWindow& widget) {
  const std::string& name = widget.ClassName();
  // Window class names are case-insensitive in Win32, so "BUTTON" and "Button" must match alike.
  // Rich edit classes share the plain edit painter. A false result lets PaintWindow go on to the
  // common controls.
  auto is = [&](const char* other) { return strcasecmp(name.c_str(), other) == 0; };
  if (is(WC_BUTTONA)) PaintButton(painter, widget);
  else if (is(WC_STATICA)) PaintStatic(painter, widget);
  else if (is(WC_EDITA) || is(RICHEDIT_CLASSA) || is(RICHEDIT_CLASS10A)) PaintEdit(painter, widget);
  else if (is(WC_LISTBOXA)) PaintListBox(painter, widget);
  else if (is(WC_COMBOBOXA)) PaintComboBox(painter, widget);
  else if (is(WC_SCROLLBARA)) PaintScrollBar(painter, widget);
  else return false;
  return true;
}

}  // namespace Win32QtDraw
