// Flowchart: the chart's XML file, written and read back.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Win32/Win32Path.h"

namespace {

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
        i += length - 1;
        known = true;
        break;
      }
    }
    if (!known) return false;
  }
  return true;
}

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

bool ReadNumber(const std::map<std::string, std::string>& attributes, const char* name, double& value) {
  const auto found = attributes.find(name);
  if (found == attributes.end() || found->second.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(found->second.c_str(), &end);
  return errno == 0 && end != nullptr && *end == '\0';
}

struct LoadedBox {
  double bounds[4] = {};
  double fill = 0, textColor = 0, frame = 0, style = 0, frameStyle = 0, zIndex = 0, transparent = 0;
  std::string anchor, text, toolTip;
};

}  // namespace

std::string Flowchart::SaveToXmlText() const {
  std::ostringstream out;
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Diagram Version=\"" << m_versionWord << "\">\r\n";
  for (const FlowchartBox* box : m_boxes) {
    out << "<Box Left=\"" << Number(box->GetLeft()) << "\" Top=\"" << Number(box->GetTop()) << "\" Right=\""
        << Number(box->GetRight()) << "\" Bottom=\"" << Number(box->GetBottom()) << "\" Fill=\""
        << box->GetFillColor() << "\" TextColor=\"" << box->GetTextColor() << "\" Frame=\"" << box->GetFrameColor()
        << "\" Style=\"" << box->GetStyle() << "\" FrameStyle=\"" << box->GetFrameStyle() << "\" ZIndex=\""
        << box->GetZIndex() << "\" Transparent=\"" << (box->IsTransparent() ? 1 : 0) << "\" Anchor=\""
        << Escape(box->GetAnchorPattern()) << "\"><Text>" << Escape(box->GetText()) << "</Text><Tooltip>"
        << Escape(box->GetToolTip()) << "</Tooltip></Box>\r\n";
  }
  out << "</Diagram>\r\n";
  return out.str();
}

bool Flowchart::SaveToXml(const char* path) const {
  std::ofstream file(Win32ResolvePath(path), std::ios::binary | std::ios::trunc);
  if (!file) return false;
  const std::string text = SaveToXmlText();
  file.write(text.data(), std::streamsize(text.size()));
  return bool(file.flush());
}

bool Flowchart::LoadFromXmlText(const std::string& text) {
  XmlReader reader(text);
  std::string declaration;
  if (reader.Peek("<?xml") && !reader.TextUntil("?>", declaration)) return false;
  std::map<std::string, std::string> attributes;
  bool selfClosing = false;
  double version = 0;
  if (!reader.Take("<Diagram") || !reader.Attributes(attributes, selfClosing) || selfClosing ||
      !ReadNumber(attributes, "Version", version) || version < 0 || version > 4294967295.0) {
    return false;
  }
  std::vector<LoadedBox> boxes;
  while (!reader.Take("</Diagram>")) {
    attributes.clear();
    if (!reader.Take("<Box") || !reader.Attributes(attributes, selfClosing) || selfClosing) return false;
    LoadedBox box;
    static const char* const kBounds[4] = {"Left", "Top", "Right", "Bottom"};
    for (int i = 0; i < 4; ++i) {
      if (!ReadNumber(attributes, kBounds[i], box.bounds[i])) return false;
    }
    if (!ReadNumber(attributes, "Fill", box.fill) || !ReadNumber(attributes, "TextColor", box.textColor) ||
        !ReadNumber(attributes, "Frame", box.frame) || !ReadNumber(attributes, "Style", box.style) ||
        !ReadNumber(attributes, "FrameStyle", box.frameStyle) || !ReadNumber(attributes, "ZIndex", box.zIndex) ||
        !ReadNumber(attributes, "Transparent", box.transparent)) {
      return false;
    }
    box.anchor = attributes["Anchor"];
    if (!box.anchor.empty() && !IsAnchorPatternRegistered(box.anchor)) return false;
    if (!reader.Take("<Text>") || !reader.TextUntil("</Text>", box.text) || !reader.Take("<Tooltip>") ||
        !reader.TextUntil("</Tooltip>", box.toolTip) || !reader.Take("</Box>")) {
      return false;
    }
    boxes.push_back(box);
  }
  ClearAll();
  m_versionWord = uint32_t(version);
  for (const LoadedBox& loaded : boxes) {
    FlowchartBox* box = CreateBox(float(loaded.bounds[0]), float(loaded.bounds[1]), float(loaded.bounds[2]),
                                  float(loaded.bounds[3]));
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
  }
  return true;
}

bool Flowchart::LoadFromXml(const char* path) {
  std::ifstream file(Win32ResolvePath(path), std::ios::binary);
  if (!file) return false;
  std::ostringstream text;
  text << file.rdbuf();
  return LoadFromXmlText(text.str());
}
