/*
 * Integer pixel positions and areas, compared and printed by value. The helpers treat a rectangle
 * as half-open: its right and bottom edges lie just outside it.
 */
#pragma once

#include <ostream>

namespace e2e {

// A point in pixels, either on the root window or in a window's client area.
struct Point {
  int x = 0;
  int y = 0;
};

inline Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
inline bool operator==(Point a, Point b) { return a.x == b.x && a.y == b.y; }

inline std::ostream& operator<<(std::ostream& out, Point p) {
  return out << "(" << p.x << ", " << p.y << ")";
}

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  Point TopLeft() const { return {x, y}; }
  // Integer division rounds the half down: a width of 5 at x 10 gives 12.
  Point Centre() const { return {x + width / 2, y + height / 2}; }
  // At x 10 with width 5 this accepts x 10 to 14 but not 15; an empty rectangle contains no point.
  bool Contains(Point p) const {
    return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
  }
  // Strict comparisons, so rectangles that merely share an edge do not intersect.
  bool Intersects(const Rect& other) const {
    return x < other.x + other.width && other.x < x + width &&
           y < other.y + other.height && other.y < y + height;
  }
  Rect MovedBy(Point offset) const { return {x + offset.x, y + offset.y, width, height}; }
};

inline bool operator==(const Rect& a, const Rect& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

inline std::ostream& operator<<(std::ostream& out, const Rect& r) {
  return out << r.width << "x" << r.height << " at (" << r.x << ", " << r.y << ")";
}

}  // namespace e2e
