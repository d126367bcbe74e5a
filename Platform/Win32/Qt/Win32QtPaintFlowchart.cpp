// Drawing of the chart control (FlowchartWindow): its items in z-order, at
// the chart's zoom and scroll. Boxes by style (16 plain, 17 rounded, 2000
// header with bold text), tables with their caption band and rows of two
// cells; texts with their "<b>" runs, wrapped where the style wraps.

#include "Platform/Win32/Qt/Win32QtPaint.h"

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartMarkup.h"
#include "Platform/Flowchart/FlowchartWindow.h"
#include "Platform/Win32/Qt/Win32QtWindow.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>

#include <algorithm>

namespace Win32QtDraw {
namespace {

// Draws a flowchart window from its Flowchart model. PaintFlowchart fills the background, clips to
// the client area and hands each item in draw order to PaintTable or PaintBox, then draws the
// arrows over them and the frame last. Positions pass through the chart's DocToClient, which gives
// client pixels, while fonts are scaled here by the zoom percentage and never fall below one
// pixel: a height of 12 at 5 percent would otherwise become 0. All text goes through
// DrawMarkedText, which lays it out as HTML.
QFont ChartFont(const FlowchartFont& font, int zoom) {
  QFont out(QString::fromStdString(font.face));
  out.setPixelSize(std::max(1, font.height * zoom / 100));
  out.setWeight(font.weight >= 600 ? QFont::Bold : QFont::Normal);
  return out;
}

// Turns the runs into HTML for QTextDocument. The order matters: text is escaped first, so a "<"
// or "&" in it shows as typed, and the line breaks and bold tags are added afterwards, or they
// would be escaped too.
QString Html(const std::string& text) {
  QString html;
  for (const FlowchartMarkup::Run& run : FlowchartMarkup::Split(text)) {
    QString part = Utf8(run.text).toHtmlEscaped();
    part.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    html += run.bold ? QStringLiteral("<b>") + part + QStringLiteral("</b>") : part;
  }
  return html;
}

enum class Place { TopLeft, Centre, Line };

// Draws marked-up text into the rectangle: wrapped from the top left,
// wrapped and centred both ways, or one line cut at the edge.
void DrawMarkedText(QPainter& painter, const QRect& area, const std::string& text, const QFont& font,
                    const QColor& colour, Place place, bool bold = false) {
  // The document has a margin of 1 pixel on each side, so a width of 2 or less leaves no room for
  // text.
  if (text.empty() || area.width() <= 2 || area.height() <= 0) return;
  painter.save();
  // Intersecting keeps the caller's clip in force, so a cell's text cannot leave its table or the
  // client area.
  painter.setClipRect(area, Qt::IntersectClip);
  QTextDocument document;
  QFont used = font;
  if (bold) used.setWeight(QFont::Bold);
  document.setDefaultFont(used);
  document.setDocumentMargin(1);
  QString html = Html(text);
  // Line breaks become spaces and white-space:pre stops wrapping, so the text stays on one line
  // and the clip cuts it at the edge.
  if (place == Place::Line) {
    html.replace(QStringLiteral("<br>"), QStringLiteral(" "));
    html = QStringLiteral("<p style=\"white-space:pre\">") + html + QStringLiteral("</p>");
  } else if (place == Place::Centre) {
    html = QStringLiteral("<div align=\"center\">") + html + QStringLiteral("</div>");
  }
  document.setHtml(html);
  // The width makes the text wrap, and it gives the centred block something to be centred in; a
  // single line must go without it.
  if (place != Place::Line) document.setTextWidth(area.width());
  QPointF origin = area.topLeft();
  // Text taller than the area starts at its top, so the beginning stays readable. In an area 40
  // high, a text 24 high starts 8 pixels down.
  if (place == Place::Centre) origin.setY(area.top() + std::max(0.0, (area.height() - document.size().height()) / 2));
  painter.translate(origin);
  QAbstractTextDocumentLayout::PaintContext context;
  // The HTML names no colour, so the palette's text colour decides it.
  context.palette.setColor(QPalette::Text, colour);
  document.documentLayout()->draw(&painter, context);
  painter.restore();
}

// Converts both corners rather than a corner and a size, so items that share an edge in the
// document share it on screen at any zoom. The right and bottom of a QRect lie inside it, hence
// the minus one: 10 to 50 gives right() 49 and width 40.
QRect ItemRect(const Flowchart& chart, float left, float top, float right, float bottom) {
  const POINT a = chart.DocToClient(left, top);
  const POINT b = chart.DocToClient(right, bottom);
  return QRect(QPoint(a.x, a.y), QPoint(b.x - 1, b.y - 1));
}

void PaintBox(QPainter& painter, const Flowchart& chart, const FlowchartBox& box) {
  const QRect area = ItemRect(chart, box.GetLeft(), box.GetTop(), box.GetRight(), box.GetBottom());
  // An item without a font of its own uses the chart's.
  const QFont font = ChartFont(box.GetFont() != nullptr ? *box.GetFont() : chart.GetFont(), chart.GetZoomFactor());
  const int style = box.GetStyle();
  // A transparent box has neither frame nor fill, but its text is still drawn.
  if (!box.IsTransparent()) {
    painter.setPen(Colour(box.GetFrameColor()));
    painter.setBrush(Colour(box.GetFillColor()));
    if (style == kFlowchartStylePlain || style == kFlowchartStyleHeader) {
      painter.drawRect(area);
    } else {
      // 8 pixels at 100 percent, 4 at 50, but at most half the shorter side, so a box 6 pixels
      // high gets a radius of 3.
      const qreal radius = std::min<qreal>(8.0 * chart.GetZoomFactor() / 100.0, std::min(area.width(), area.height()) / 2.0);
      painter.setRenderHint(QPainter::Antialiasing, true);
      painter.drawRoundedRect(area, radius, radius);
      // Smoothing is for the round corners only; left on, it would carry over to the items drawn
      // next.
      painter.setRenderHint(QPainter::Antialiasing, false);
    }
  }
  const QColor text = Colour(box.GetTextColor());
  if (style == kFlowchartStylePlain)
    DrawMarkedText(painter, area.adjusted(2, 1, -2, -1), box.GetText(), font, text, Place::TopLeft);
  else
    DrawMarkedText(painter, area.adjusted(2, 1, -2, -1), box.GetText(), font, text, Place::Centre,
                   style == kFlowchartStyleHeader);
}

void PaintTable(QPainter& painter, const Flowchart& chart, const FlowchartTable& table) {
  const QRect area = ItemRect(chart, table.GetLeft(), table.GetTop(), table.GetRight(), table.GetBottom());
  const int zoom = chart.GetZoomFactor();
  const QFont font = ChartFont(table.GetFont() != nullptr ? *table.GetFont() : chart.GetFont(), zoom);
  const QColor frame = Colour(table.GetFrameColor());
  painter.save();
  painter.setPen(frame);
  painter.setBrush(Colour(table.GetFillColor()));
  painter.drawRect(area);
  // An outline drawn with a one-pixel pen reaches one pixel past the rectangle on the right and
  // bottom, so the clip is widened by that much to keep it.
  painter.setClipRect(area.adjusted(0, 0, 1, 1), Qt::IntersectClip);
  // A negative caption height counts as none; DrawMarkedText then skips the caption.
  const int captionHeight = chart.DocToClientLength(std::max<float>(0.0f, table.GetCaptionHeight()));
  const QRect caption(area.left(), area.top(), area.width(), captionHeight);
  DrawMarkedText(painter, caption.adjusted(2, 0, -2, 0), table.GetCaption(), font, Colour(table.GetTextColor()),
                 Place::TopLeft);
  const int column0 = chart.DocToClientLength(table.GetColumnWidth(0));
  for (uint32_t row = 0; row < table.GetRowCount(); ++row) {
    const POINT top = chart.DocToClient(table.GetLeft(), table.GetRowTop(row));
    const int height = chart.DocToClientLength(table.GetRowHeight(row));
    // Row tops are taken to increase, so the first row below the table ends the loop.
    if (top.y > area.bottom()) break;
    const QRect cell0(area.left(), top.y, column0, height);
    // The second column takes whatever width the first leaves, so the cells fill the table exactly
    // whatever the rounding.
    const QRect cell1(area.left() + column0, top.y, area.width() - column0, height);
    painter.setPen(frame);
    painter.setBrush(Colour(table.GetCellColor(0, row)));
    painter.drawRect(cell0);
    painter.setBrush(Colour(table.GetCellColor(1, row)));
    painter.drawRect(cell1);
    // The row's text comes from column 1, in the cell's font if it has one and otherwise the
    // table's; column 0 shows its colour alone.
    const QFont cellFont = table.GetCellFont(1, row) != nullptr ? ChartFont(*table.GetCellFont(1, row), zoom) : font;
    const bool wraps = table.GetCellStyle(1, row) == kFlowchartStylePlain;
    DrawMarkedText(painter, cell1.adjusted(2, 0, -2, 0), table.GetCellText(1, row), cellFont,
                   Colour(table.GetRowTextColor(row)), wraps ? Place::TopLeft : Place::Line);
  }
  painter.restore();
}

// An arrow as its polyline in its colour (line style 3 dotted, else solid)
// with a filled head at its end.
void PaintArrow(QPainter& painter, const Flowchart& chart, const FlowchartArrow& arrow) {
  const std::vector<FlowchartPoint>& points = arrow.GetPoints();
  // The head needs a last segment to take its direction from, and the lookup of the point before
  // the end relies on there being two.
  if (points.size() < 2) return;
  QPolygon line;
  for (const FlowchartPoint& point : points) {
    const POINT pixel = chart.DocToClient(point.x, point.y);
    line << QPoint(pixel.x, pixel.y);
  }
  QPen pen(Colour(arrow.GetColor()));
  pen.setStyle(arrow.GetLineStyle() == 3 ? Qt::DotLine : Qt::SolidLine);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(line);
  const QPoint tip = line.back(), from = line[line.size() - 2];
  // The head scales with the zoom but stays at least 3 pixels long.
  const int head = std::max(3, chart.DocToClientLength(6.0f));
  // dx and dy point back from the tip along the last segment, by sign alone. For a line running
  // right to 100,50 with a head of 6, dx is -6 and dy 0, and the other two corners are 94,53 and
  // 94,47.
  const int dx = tip.x() > from.x() ? -head : (tip.x() < from.x() ? head : 0);
  const int dy = tip.y() > from.y() ? -head : (tip.y() < from.y() ? head : 0);
  QPolygon arrowHead;
  arrowHead << tip << QPoint(tip.x() + dx - dy / 2, tip.y() + dy - dx / 2) << QPoint(tip.x() + dx + dy / 2, tip.y() + dy + dx / 2);
  painter.setPen(Colour(arrow.GetColor()));
  painter.setBrush(Colour(arrow.GetColor()));
  painter.drawPolygon(arrowHead);
  painter.setBrush(Qt::NoBrush);
}

}  // namespace

bool PaintFlowchart(QPainter& painter, Win32QtWindow& widget) {
  Flowchart* chart = FlowchartWindow::FromWindow(widget.Handle());
  // False tells PaintCommonControl's caller that nothing was drawn.
  if (chart == nullptr) return false;
  painter.fillRect(widget.rect(), QColor(255, 255, 255));
  painter.save();
  painter.translate(widget.ClientOffset());
  const QRect client(0, 0, chart->GetClientWidth(), chart->GetClientHeight());
  painter.setClipRect(client);
  for (const FlowchartBox* item : chart->GetItemsInDrawOrder()) {
    const QRect area = ItemRect(*chart, item->GetLeft(), item->GetTop(), item->GetRight(), item->GetBottom());
    // Items wholly outside the client area are skipped before any text is laid out.
    if (!area.intersects(client)) continue;
    if (const FlowchartTable* table = item->AsTable())
      PaintTable(painter, *chart, *table);
    else
      PaintBox(painter, *chart, *item);
  }
  for (uint32_t i = 0; i < chart->GetArrowCount(); ++i) PaintArrow(painter, *chart, *chart->GetArrow(i));
  painter.restore();
  // The frame belongs to the whole widget, so it is drawn after the restore has lifted the client
  // offset and clip.
  DrawFrame(painter, widget);
  return true;
}

}  // namespace Win32QtDraw
