// Flowchart: the chart's XML file, written and read back.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <fstream>
#include <algorithm>
#include <map>
#include <sstream>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Win32/Win32Path.h"

namespace {

// Works in one pass over the source characters, so the ampersand of an inserted entity is not
// escaped again: a<b becomes a&lt;b. With the quote and the less-than sign gone from the result,
// the reader can find the end of an attribute value at the next quote and the end of an element's
// text at its closing tag.
std::string Escape(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

// False for an entity we do not write.
bool Unescape(const std::string& text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '&') {
      out += text[i];
      continue;
    }
    static const std::pair<const char*, char> kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}};
    bool known = false;
    for (const auto& entity : kEntities) {
      const size_t length = std::strlen(entity.first);
      if (text.compare(i, length, entity.first) == 0) {
        out += entity.second;
        // The loop's own ++i steps over the last character: for &lt; (length 4) this adds 3 and
        // the loop adds 1.
        i += length - 1;
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

// Nine significant digits are enough for a float to come back unchanged after the loader parses it
// as a double and casts it down.
std::string Number(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

// A reader over the file's text; every step checks what is left.
class XmlReader {
 public:
  explicit XmlReader(const std::string& text) : m_text(text) {}

  void SkipSpace() {
    while (m_at < m_text.size() && std::strchr(" \t\r\n", m_text[m_at]) != nullptr) ++m_at;
  }
  // Matches a prefix, not a whole word. On a mismatch only the white space before it is consumed,
  // so a caller can try one literal after another, as the loader does with <Table and <Box.
  bool Take(const char* literal) {
    SkipSpace();
    const size_t length = std::strlen(literal);
    if (m_text.compare(m_at, length, literal) != 0) return false;
    m_at += length;
    return true;
  }
  bool Peek(const char* literal) {
    SkipSpace();
    return m_text.compare(m_at, std::strlen(literal), literal) == 0;
  }
  // Name="value" pairs up to ">" or "/>"; selfClosing tells which.
  bool Attributes(std::map<std::string, std::string>& attributes, bool& selfClosing) {
    for (;;) {
      SkipSpace();
      if (Take("/>")) {
        selfClosing = true;
        return true;
      }
      if (Take(">")) {
        selfClosing = false;
        return true;
      }
      const size_t equals = m_text.find('=', m_at);
      // The length test comes before the character test, so an equals sign at the very end of the
      // text is refused without reading past it.
      if (equals == std::string::npos || equals + 1 >= m_text.size() || m_text[equals + 1] != '"') return false;
      const std::string name = m_text.substr(m_at, equals - m_at);
      const size_t end = m_text.find('"', equals + 2);
      if (name.empty() || end == std::string::npos) return false;
      std::string value;
      if (!Unescape(m_text.substr(equals + 2, end - equals - 2), value)) return false;
      attributes[name] = value;
      m_at = end + 1;
    }
  }
  // The escaped text up to "</name>", consumed.
  bool TextUntil(const std::string& close, std::string& text) {
    const size_t end = m_text.find(close, m_at);
    if (end == std::string::npos || !Unescape(m_text.substr(m_at, end - m_at), text)) return false;
    m_at = end + close.size();
    return true;
  }

 private:
  const std::string& m_text;
  size_t m_at = 0;
};

// The number must fill the whole value: 12px fails at the p, and a missing, empty or out-of-range
// value fails too. strtod also accepts inf and nan, so callers that need a finite number check for
// it themselves.
bool ReadNumber(const std::map<std::string, std::string>& attributes, const char* name, double& value) {
  const auto found = attributes.find(name);
  if (found == attributes.end() || found->second.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(found->second.c_str(), &end);
  return errno == 0 && end != nullptr && *end == '\0';
}

// A whole number within [low, high].
bool ReadInteger(const std::map<std::string, std::string>& attributes, const char* name, double low, double high,
                 double& value) {
  // NaN fails because it does not equal its own floor, and an infinity fails the range test. A
  // double holds each 32-bit integer exactly, so the later casts to 32-bit types lose nothing.
  return ReadNumber(attributes, name, value) && value == std::floor(value) && value >= low && value <= high;
}

struct LoadedRow {
  double height = 0, textColor = 0;
  std::string outAnchor;
  std::string text[FlowchartTable::kColumnCount];
  double color[FlowchartTable::kColumnCount] = {}, style[FlowchartTable::kColumnCount] = {};
};

// One parsed item, held apart from the chart until the whole text has been accepted. Numbers stay
// doubles because ReadNumber and ReadInteger fill them; they are cast once their ranges are known.
struct LoadedBox {
  bool table = false;
  double bounds[4] = {};
  double fill = 0, textColor = 0, frame = 0, style = 0, frameStyle = 0, zIndex = 0, transparent = 0;
  double captionHeight = 0;
  std::string anchor, text, toolTip, caption, inAnchor;
  std::vector<LoadedRow> rows;
};

// Origin and destination are positions in the file's list of items, counted from 0; row is -1 for
// an arrow that starts at the item and not at a table row.
struct LoadedArrow {
  double origin = 0, row = 0, destination = 0, color = 0, lineStyle = 0, segments = 0;
};

// The largest uint32_t and int32_t values. Signed fields use -kMaxInt as their lower bound, which
// keeps their casts to int32_t in range.
constexpr double kMaxWord = 4294967295.0;
constexpr double kMaxInt = 2147483647.0;

}  // namespace

// Writes the items in m_items order and then the arrows, which name their ends by position in that
// order. The loader depends on this: it refuses an item that follows an arrow. The items' tags are
// not written.
std::string Flowchart::SaveToXmlText() const {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Diagram Version=\"" << m_versionWord << "\">\r\n";
  for (const FlowchartBox* box : m_items) {
    const FlowchartTable* table = box->AsTable();
    out << (table != nullptr ? "<Table" : "<Box") << " Left=\"" << Number(box->GetLeft()) << "\" Top=\"" << Number(box->GetTop()) << "\" Right=\""
        << Number(box->GetRight()) << "\" Bottom=\"" << Number(box->GetBottom()) << "\" Fill=\""
        << box->GetFillColor() << "\" TextColor=\"" << box->GetTextColor() << "\" Frame=\"" << box->GetFrameColor()
        << "\" Style=\"" << box->GetStyle() << "\" FrameStyle=\"" << box->GetFrameStyle() << "\" ZIndex=\""
        << box->GetZIndex() << "\" Transparent=\"" << (box->IsTransparent() ? 1 : 0) << "\" Anchor=\""
        << Escape(box->GetAnchorPattern()) << "\"";
    if (table != nullptr) {
      // The row count is written ahead of the rows so that the loader can tell a table with
      // missing or surplus rows.
      out << " Caption=\"" << Escape(table->GetCaption()) << "\" CaptionHeight=\"" << table->GetCaptionHeight()
          << "\" InAnchor=\"" << Escape(table->GetInAnchor()) << "\" Rows=\"" << table->GetRowCount() << "\"";
    }
    // Both elements are written even when empty, because the loader requires them, in this order
    // and before any row.
    out << "><Text>" << Escape(box->GetText()) << "</Text><Tooltip>" << Escape(box->GetToolTip()) << "</Tooltip>";
    if (table != nullptr) {
      for (uint32_t row = 0; row < table->GetRowCount(); ++row) {
        out << "<Row Height=\"" << Number(table->GetRowHeight(row)) << "\" TextColor=\"" << table->GetRowTextColor(row)
            << "\" OutAnchor=\"" << Escape(table->GetRowOutAnchor(row)) << "\"";
        // The column number becomes part of the attribute name (Text0, Color0, Style0), and the
        // loader builds the same names, so a change here needs one there.
        for (uint32_t column = 0; column < FlowchartTable::kColumnCount; ++column) {
          out << " Text" << column << "=\"" << Escape(table->GetCellText(column, row)) << "\" Color" << column << "=\""
              << table->GetCellColor(column, row) << "\" Style" << column << "=\"" << table->GetCellStyle(column, row)
              << "\"";
        }
        out << "/>";
      }
    }
    out << (table != nullptr ? "</Table>\r\n" : "</Box>\r\n");
  }
  for (const FlowchartArrow* arrow : m_arrows) {
    // The offset from begin() is the item's index. Both ends must be in m_items: with three items,
    // an end not found would be written as 3, which the loader refuses.
    const auto origin = std::find(m_items.begin(), m_items.end(), arrow->GetOrigin());
    const auto destination = std::find(m_items.begin(), m_items.end(), arrow->GetDestination());
    // An arrow from a row is kept only while its table still has that row: with two rows, rows 0
    // and 1 are written and row 2 is skipped. Writing it would make LoadFromXmlText refuse the
    // whole file.
    const FlowchartTable* table = arrow->GetOrigin()->AsTable();
    // A row since taken off its table leaves nothing to point from.
    if (arrow->GetOriginRow() >= 0 && (table == nullptr || uint32_t(arrow->GetOriginRow()) >= table->GetRowCount())) continue;
    out << "<Arrow Origin=\"" << (origin - m_items.begin()) << "\" Row=\"" << arrow->GetOriginRow()
        << "\" Destination=\"" << (destination - m_items.begin()) << "\" Color=\"" << arrow->GetColor()
        << "\" LineStyle=\"" << arrow->GetLineStyle() << "\" Segments=\"" << arrow->GetSegmentCount() << "\"/>\r\n";
  }
  out << "</Diagram>\r\n";
  return out.str();
}

bool Flowchart::SaveToXml(const char* path) const {
  // Binary mode keeps the \r\n already in the text from gaining a second \r on Windows. Opening
  // truncates the file, so a write that fails later does not leave the former contents.
  std::ofstream file(Win32ResolvePath(path), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  const std::string text = SaveToXmlText();
  file.write(text.data(), std::streamsize(text.size()));
  // Flushing here brings a failure of the buffered write into the result; the destructor would
  // close the file without reporting it.
  return bool(file.flush());
}

// Works in two phases: it parses and checks everything into LoadedBox and LoadedArrow, then clears
// the chart and builds it anew. A false result comes only from the first phase, so the chart is
// then unchanged. Text after </Diagram> is not looked at.
bool Flowchart::LoadFromXmlText(const std::string& text) {
  XmlReader reader(text);
  std::string declaration;
  // The declaration is optional and its content is dropped.
  if (reader.Peek("<?xml") && !reader.TextUntil("?>", declaration)) return false;
  std::map<std::string, std::string> attributes;
  bool selfClosing = false;
  double version = 0;
  // A self-closed Diagram is refused, so even an empty chart needs its closing tag.
  if (!reader.Take("<Diagram") || !reader.Attributes(attributes, selfClosing) || selfClosing ||
      !ReadNumber(attributes, "Version", version) || version < 0 || version > 4294967295.0) {
    return false;
  }
  std::vector<LoadedBox> boxes;
  std::vector<LoadedArrow> arrows;
  // Text that ends too early does not loop: with nothing left to take, neither an arrow nor an
  // item matches and the load fails.
  while (!reader.Take("</Diagram>")) {
    // Without this, an attribute missing from this element would be found with the previous
    // element's value.
    attributes.clear();
    if (reader.Take("<Arrow")) {
      LoadedArrow arrow;
      // The upper bound is computed as a double, so with no items read yet it is -1 and no index
      // fits, where an unsigned subtraction would wrap to a huge number.
      if (!reader.Attributes(attributes, selfClosing) || !selfClosing ||
          !ReadInteger(attributes, "Origin", 0, double(boxes.size()) - 1, arrow.origin) ||
          !ReadInteger(attributes, "Destination", 0, double(boxes.size()) - 1, arrow.destination) ||
          !ReadInteger(attributes, "Row", -1, kMaxInt, arrow.row) ||
          !ReadInteger(attributes, "Color", 0, kMaxWord, arrow.color) ||
          !ReadInteger(attributes, "LineStyle", -kMaxInt, kMaxInt, arrow.lineStyle) ||
          !ReadInteger(attributes, "Segments", 1, kMaxInt, arrow.segments) || arrow.origin == arrow.destination) {
        return false;
      }
      const LoadedBox& origin = boxes[size_t(arrow.origin)];
      // Row -1 passes for a box or a table; a row from 0 up needs a table that has it, so a table
      // of two rows accepts 0 and 1.
      if (arrow.row >= 0 && (!origin.table || arrow.row >= double(origin.rows.size()))) return false;
      arrows.push_back(arrow);
      continue;
    }
    if (!arrows.empty()) return false;  // arrows follow every item they name
    LoadedBox box;
    box.table = reader.Take("<Table");
    if ((!box.table && !reader.Take("<Box")) || !reader.Attributes(attributes, selfClosing) || selfClosing) return false;
    static const char* const kBounds[4] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) {
      if (!ReadNumber(attributes, kBounds[i], box.bounds[i]) || !std::isfinite(box.bounds[i])) return false;
    }
    if (!ReadInteger(attributes, "Fill", 0, kMaxWord, box.fill) ||
        !ReadInteger(attributes, "TextColor", 0, kMaxWord, box.textColor) ||
        !ReadInteger(attributes, "Frame", 0, kMaxWord, box.frame) ||
        !ReadInteger(attributes, "Style", -kMaxInt, kMaxInt, box.style) ||
        !ReadInteger(attributes, "FrameStyle", -kMaxInt, kMaxInt, box.frameStyle) ||
        !ReadInteger(attributes, "ZIndex", -kMaxInt, kMaxInt, box.zIndex) ||
        !ReadInteger(attributes, "Transparent", 0, 1, box.transparent)) {
      return false;
    }
    // Unlike the attributes checked above, a missing anchor is accepted and reads as empty. A
    // named pattern must already be registered when the load runs, or the whole text is refused.
    box.anchor = attributes["Anchor"];
    if (!box.anchor.empty() && !IsAnchorPatternRegistered(box.anchor)) return false;
    double rowCount = 0;
    if (box.table) {
      // The caption height is held to the range of int16_t, to which it is cast later. A row takes
      // up at least one character, so a row count above the text's length cannot be true.
      if (!ReadInteger(attributes, "CaptionHeight", -32768, 32767, box.captionHeight) ||
          !ReadInteger(attributes, "Rows", 0, double(text.size()), rowCount)) {
        return false;
      }
      box.caption = attributes["Caption"];
      box.inAnchor = attributes["InAnchor"];
      if (!box.inAnchor.empty() && !IsAnchorPatternRegistered(box.inAnchor)) return false;
    }
    if (!reader.Take("<Text>") || !reader.TextUntil("</Text>", box.text) || !reader.Take("<Tooltip>") ||
        !reader.TextUntil("</Tooltip>", box.toolTip)) {
      return false;
    }
    if (box.table) {
      while (reader.Take("<Row")) {
        // Each row gets a fresh map, so no cell value carries over from the row before.
        std::map<std::string, std::string> cells;
        LoadedRow row;
        if (!reader.Attributes(cells, selfClosing) || !selfClosing || !ReadNumber(cells, "Height", row.height) ||
            !std::isfinite(row.height) || !ReadInteger(cells, "TextColor", 0, kMaxWord, row.textColor)) {
          return false;
        }
        row.outAnchor = cells["OutAnchor"];
        if (!row.outAnchor.empty() && !IsAnchorPatternRegistered(row.outAnchor)) return false;
        for (uint32_t column = 0; column < FlowchartTable::kColumnCount; ++column) {
          const std::string suffix = std::to_string(column);
          // The cell's text must be present but may be empty; ReadInteger makes the same demand
          // for colour and style, where empty is refused as well.
          const auto cellText = cells.find("Text" + suffix);
          if (cellText == cells.end() ||
              !ReadInteger(cells, ("Color" + suffix).c_str(), 0, kMaxWord, row.color[column]) ||
              !ReadInteger(cells, ("Style" + suffix).c_str(), -kMaxInt, kMaxInt, row.style[column])) {
            return false;
          }
          row.text[column] = cellText->second;
        }
        box.rows.push_back(row);
        // Surplus rows stop the load at once, and the test after the loop catches missing ones:
        // with Rows at 2, a third row fails here and a single row fails there.
        if (double(box.rows.size()) > rowCount) return false;
      }
      if (double(box.rows.size()) != rowCount || !reader.Take("</Table>")) return false;
    } else if (!reader.Take("</Box>")) {
      return false;
    }
    boxes.push_back(box);
  }
  // The point of no return: the old items go only now that the whole text has passed its checks,
  // and nothing below returns false.
  ClearAll();
  m_versionWord = uint32_t(version);
  // Filled in file order, one entry for each loaded item, so an arrow's checked index leads
  // straight to the new item.
  std::vector<FlowchartBox*> made;
  for (const LoadedBox& loaded : boxes) {
    const float left = float(loaded.bounds[0]), top = float(loaded.bounds[1]);
    const float right = float(loaded.bounds[2]), bottom = float(loaded.bounds[3]);
    FlowchartBox* box = nullptr;
    if (loaded.table) {
      FlowchartTable* table = CreateTable(left, top, right, bottom);
      table->SetCaption(loaded.caption.c_str());
      table->SetCaptionHeight(int16_t(loaded.captionHeight));
      table->SetInAnchor(loaded.inAnchor.c_str());
      // The rows must exist before the loop below fills them by index.
      table->SetRowCount(uint32_t(loaded.rows.size()));
      for (uint32_t row = 0; row < loaded.rows.size(); ++row) {
        const LoadedRow& source = loaded.rows[row];
        table->SetRowHeight(row, float(source.height));
        table->SetRowTextColor(1, row, uint32_t(source.textColor));
        table->SetRowOutAnchor(row, source.outAnchor.c_str());
        for (uint32_t column = 0; column < FlowchartTable::kColumnCount; ++column) {
          table->SetCellText(column, row, source.text[column].c_str());
          table->SetCellColor(column, row, uint32_t(source.color[column]));
          table->SetCellStyle(column, row, int32_t(source.style[column]));
        }
      }
      box = table;
    } else {
      box = CreateBox(left, top, right, bottom);
    }
    // The setters from here on apply to boxes and tables alike; what only a table has was set in
    // the branch above.
    box->SetFillColor(uint32_t(loaded.fill));
    box->SetTextColor(uint32_t(loaded.textColor));
    box->SetFrameColor(uint32_t(loaded.frame));
    box->SetStyle(int32_t(loaded.style));
    box->SetFrameStyle(int32_t(loaded.frameStyle));
    box->SetZIndex(int32_t(loaded.zIndex));
    box->SetTransparent(loaded.transparent != 0);
    box->SetAnchorPattern(loaded.anchor.c_str());
    box->SetText(loaded.text.c_str());
    box->SetToolTip(loaded.toolTip.c_str());
    made.push_back(box);
  }
  for (const LoadedArrow& loaded : arrows) {
    FlowchartArrow* arrow = CreateArrow(made[size_t(loaded.origin)], int32_t(loaded.row), made[size_t(loaded.destination)]);
    // An arrow the chart does not make is left out, and the load still succeeds.
    if (arrow == nullptr) continue;
    arrow->SetColor(uint32_t(loaded.color));
    arrow->SetLineStyle(int32_t(loaded.lineStyle));
    arrow->SetSegmentCount(int32_t(loaded.segments));
    // Routed after the setters, so that the loaded segment count is in place when the path is
    // laid.
    RouteArrow(arrow);
  }
  return true;
}

// Reads the whole file before parsing. A file that cannot be opened, or an empty one, gives false
// and leaves the chart as it was.
bool Flowchart::LoadFromXml(const char* path) {
  std::ifstream file(Win32ResolvePath(path), std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  return LoadFromXmlText(text.str());
}
