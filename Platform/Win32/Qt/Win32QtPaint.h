#pragma once
// Drawing of the window model with QPainter and the widget style: each
// control class is drawn from the state its own messages report. Windows of
// other classes get their class background and the GDI calls they make while
// painting (Win32PaintAndRecord), replayed. Not a public header.

#include "Platform/Win32/Win32User.h"
#include "Platform/Win32/Win32WindowObserver.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>

#include <string>
#include <vector>

class QPainter;
class Win32QtWindow;

namespace Win32QtDraw {

// Draws the whole widget of a window.
void PaintWindow(QPainter& painter, Win32QtWindow& widget);
// Per family; false when the class is not theirs.
bool PaintStandardControl(QPainter& painter, Win32QtWindow& widget);
bool PaintCommonControl(QPainter& painter, Win32QtWindow& widget);
// The chart control (FlowchartWindow); false for any other window.
bool PaintFlowchart(QPainter& painter, Win32QtWindow& widget);

// Helpers shared by the painters.
QString Utf8(const char* text);
QString Utf8(const std::string& text);
QString WindowText(HWND window);
QColor Colour(COLORREF colour);
QColor SystemColour(int index);
// The window's WM_GETFONT font as a Qt font derived from 'base'.
QFont FontOf(HWND window, const QFont& base);
QFont FontFrom(const LOGFONTA& font, const QFont& base);
// One image of an image list, or a null image.
QImage ImageListImage(HIMAGELIST list, int index);
void Replay(QPainter& painter, const std::vector<Win32PaintOperation>& operations, const QFont& base);
// The control's WM_CTLCOLOR* colours, or the defaults given.
void ControlColours(HWND control, QColor* text, QColor* background);
// Draws the sunken edge of WS_EX_CLIENTEDGE / WS_BORDER in widget coordinates.
void DrawFrame(QPainter& painter, Win32QtWindow& widget);

}  // namespace Win32QtDraw
