#pragma once
// NiRect: an axis-aligned rectangle by its four edges (a camera's viewport
// uses 0..1 with top above bottom).

template <class T>
class NiRect {
 public:
  T m_left{}, m_right{}, m_top{}, m_bottom{};

  constexpr NiRect() = default;
  constexpr NiRect(T left, T right, T top, T bottom) : m_left(left), m_right(right), m_top(top), m_bottom(bottom) {}
  T GetWidth() const { return m_right - m_left; }
  T GetHeight() const { return m_top > m_bottom ? m_top - m_bottom : m_bottom - m_top; }
  bool operator==(const NiRect& r) const {
    return m_left == r.m_left && m_right == r.m_right && m_top == r.m_top && m_bottom == r.m_bottom;
  }
  bool operator!=(const NiRect& r) const { return !(*this == r); }
};
