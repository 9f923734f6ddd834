#include "gui/screen_place.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace wl {

namespace {

QMargins largestFrame;
QRect assumedArea;
// The number of a window's latest placement: a placement still to come acts only while it is the latest.
const char* const kPlacing = "wl_placing";
// The client size a window's layout last asked the window system for.
const char* const kAsked = "wl_asked_size";

QMargins OwnFrame(const QWidget* w) {
  const QRect outer = w->frameGeometry(), inner = w->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The free area of the screen the window stands on (by its centre), else of the primary screen.
QRect FreeArea(const QWidget* w, QPoint at) {
  if (!assumedArea.isEmpty()) return assumedArea;
  QScreen* screen = QGuiApplication::screenAt(at);
  if (!screen) screen = w->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  return screen ? screen->availableGeometry() : QRect();
}

}  // namespace

QMargins FrameMargins(const QWidget* w) {
  const QMargins own = OwnFrame(w);
  if (!own.isNull()) {
    largestFrame = QMargins(std::max(largestFrame.left(), own.left()), std::max(largestFrame.top(), own.top()),
                            std::max(largestFrame.right(), own.right()), std::max(largestFrame.bottom(), own.bottom()));
    return own;
  }
  // A frameless window has none of its own and gets none.
  if (w->windowFlags() & Qt::FramelessWindowHint) return {};
  return largestFrame;
}

namespace {

// Where the frame goes for a wanted top left: the wanted place, moved (and the client made smaller) so that
// the whole frame lies on the free area.
void Place(QWidget* w, QPoint wanted) {
  const QMargins m = FrameMargins(w);
  QSize size = w->size();
  QRect frame(wanted, size.grownBy(m));
  const QRect area = FreeArea(w, frame.center());
  if (area.isEmpty()) return;
  // Larger than the free area: the client shrinks by the difference, as far as the window lets it.
  if (frame.width() > area.width()) size.setWidth(std::max(w->minimumWidth(), area.width() - m.left() - m.right()));
  if (frame.height() > area.height()) size.setHeight(std::max(w->minimumHeight(), area.height() - m.top() - m.bottom()));
  if (size != w->size()) {
    w->resize(size);
    frame.setSize(size.grownBy(m));
  }
  const QPoint to(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
                  std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
  if (to != w->pos()) w->move(to);
}

}  // namespace

namespace {

// The frame of `size` placed clear of all of `clear` on `area`, or an empty rectangle: see PlaceClearOf.
QRect PlaceClearOfAll(const QRect& area, const QRect& start, const std::vector<QRect>& clear, QSize least) {
  auto covers = [&clear](const QRect& r) {
    return std::any_of(clear.begin(), clear.end(), [&r](const QRect& c) { return r.intersects(c); });
  };
  if (!covers(start)) return start;
  const int w = start.width(), h = start.height();
  // The edges a frame may lie against: where it is wanted, and beside, above or below each part.
  std::vector<int> lefts = {start.left()}, tops = {start.top()};
  for (const QRect& c : clear) {
    lefts.insert(lefts.end(), {c.left() - w, c.right() + 1});
    tops.insert(tops.end(), {c.top() - h, c.bottom() + 1});
  }
  auto distance = [&start](const QRect& r) { return (r.topLeft() - start.topLeft()).manhattanLength(); };
  QRect best;
  for (int x : lefts)
    for (int y : tops) {
      const QRect r(x, y, w, h);
      if (area.contains(r) && !covers(r) && (best.isNull() || distance(r) < distance(best))) best = r;
    }
  if (!best.isNull()) return best;
  // Smaller: the free boxes of the area between the parts (each side on the area's edge or on a part's),
  // the frame as large as a box lets it, down to `least`, and as near its wanted place as the box lets it.
  // The box that shows the frame largest (by the smaller of its width's and its height's share) wins; of
  // boxes as good, the nearest.
  std::vector<int> boxLefts = {area.left()}, boxRights = {area.right() + 1}, boxTops = {area.top()},
                   boxBottoms = {area.bottom() + 1};
  for (const QRect& c : clear) {
    boxLefts.push_back(c.right() + 1);
    boxRights.push_back(c.left());
    boxTops.push_back(c.bottom() + 1);
    boxBottoms.push_back(c.top());
  }
  double bestShare = 0;
  for (int left : boxLefts)
    for (int right : boxRights) {
      left = std::max(left, area.left());
      right = std::min(right, area.right() + 1);
      const int width = std::min(w, right - left);
      if (width < least.width() || width <= 0) continue;
      for (int top : boxTops)
        for (int bottom : boxBottoms) {
          top = std::max(top, area.top());
          bottom = std::min(bottom, area.bottom() + 1);
          const int height = std::min(h, bottom - top);
          if (height < least.height() || height <= 0) continue;
          if (covers(QRect(left, top, right - left, bottom - top))) continue;
          const QRect r(std::clamp(start.left(), left, right - width), std::clamp(start.top(), top, bottom - height),
                        width, height);
          const double share = std::min(double(width) / w, double(height) / h);
          if (best.isNull() || share > bestShare || (share == bestShare && distance(r) < distance(best))) {
            best = r;
            bestShare = share;
          }
        }
    }
  return best;
}

}  // namespace

QRect PlaceClearOf(const QRect& area, const QRect& wanted, const std::vector<QRect>& clear, QSize least) {
  QRect start = wanted;
  start.moveLeft(std::max(area.left(), std::min(start.left(), area.right() + 1 - start.width())));
  start.moveTop(std::max(area.top(), std::min(start.top(), area.bottom() + 1 - start.height())));
  if (area.isEmpty()) return start;
  std::vector<QRect> parts;
  for (const QRect& c : clear)
    if (!c.isEmpty()) parts.push_back(c);
  // The least needed part is given up first when no place keeps all of them clear.
  for (; !parts.empty(); parts.pop_back()) {
    const QRect to = PlaceClearOfAll(area, start, parts, least);
    if (!to.isNull()) return to;
  }
  return start;
}

QRect PlaceClearOf(const QRect& area, const QRect& wanted, const std::vector<QRect>& clear, int minHeight) {
  return PlaceClearOf(area, wanted, clear, QSize(wanted.width(), minHeight));
}

QRect PlaceClearOf(const QRect& area, const QRect& wanted, const QRect& clear, int minHeight) {
  return PlaceClearOf(area, wanted, std::vector<QRect>{clear}, minHeight);
}

QRect FreeScreenArea(const QWidget* w) { return FreeArea(w, w->frameGeometry().center()); }

void KeepOnScreen(QWidget* w) {
  if (!w || !w->isWindow()) return;
  Place(w, w->pos());
}

void SetScreenArea(const QRect& area) { assumedArea = area; }

void KeepRoomFor(QWidget* window, std::initializer_list<const QWidget*> parts) {
  QRect need;
  for (const QWidget* part : parts) {
    if (!part) continue;
    const QSize least = part->minimumSizeHint();
    need |= QRect(part->pos(), least.isValid() ? least : part->sizeHint());
  }
  // A pixel of room right of and below them, as the windows leave at their left and top.
  if (!need.isEmpty()) window->setMinimumSize(need.right() + 2, need.bottom() + 2);
}

void KeepOnScreenSoon(QWidget* w) {
  if (!w || !w->isWindow()) return;
  const QPoint wanted = w->pos();
  Place(w, wanted);
  // The window system frames a window shown just now a little later, and its frame is known only then: the
  // window is placed again from the same wanted place, unless it has been placed anew since.
  const int placing = w->property(kPlacing).toInt() + 1;
  w->setProperty(kPlacing, placing);
  QPointer<QWidget> guarded(w);
  for (int ms : {0, 300}) {
    QTimer::singleShot(ms, w, [guarded, wanted, placing] {
      if (guarded && guarded->isVisible() && guarded->property(kPlacing).toInt() == placing) Place(guarded, wanted);
    });
  }
  // The window system may first show the frame where the unframed request put the client (a window made
  // smaller to fit lands higher by its title bar, above the screen): placed again as soon as the frame is
  // known, a few milliseconds after showing, not only at the last placement. No event says when.
  if (!OwnFrame(w).isNull() || (w->windowFlags() & Qt::FramelessWindowHint)) return;
  auto* watch = new QTimer(w);
  watch->setInterval(5);
  QElapsedTimer started;
  started.start();
  QObject::connect(watch, &QTimer::timeout, w, [guarded, wanted, placing, watch, started] {
    const bool latest = guarded && guarded->isVisible() && guarded->property(kPlacing).toInt() == placing;
    const bool framed = latest && !OwnFrame(guarded).isNull();
    if (framed) Place(guarded, wanted);
    if (!latest || framed || started.elapsed() >= 300) {
      watch->stop();
      watch->deleteLater();
    }
  });
  watch->start();
}

void DropPendingPlacements(QWidget* w) {
  if (w) w->setProperty(kPlacing, w->property(kPlacing).toInt() + 1);
}

void AskSize(QWidget* w, QSize wanted) {
  if (!w || !wanted.isValid() || AskedSize(w) == wanted) return;
  w->setProperty(kAsked, wanted);
  if (w->size() != wanted) w->resize(wanted);
}

void ForgetAskedSize(QWidget* w) {
  if (w) w->setProperty(kAsked, QVariant());
}

QSize AskedSize(const QWidget* w) {
  const QVariant asked = w ? w->property(kAsked) : QVariant();
  return asked.isValid() ? asked.toSize() : QSize();
}

namespace {

// The frame a window of client size `size` would have on the free area with its frame's top left wanted at
// `at`: moved onto the area as Place moves it (a frame larger than the area at the area's top left).
QRect Landing(const QWidget* w, QPoint at, QSize size) {
  const QRect frame(at, size.grownBy(FrameMargins(w)));
  const QRect area = FreeArea(w, frame.center());
  if (area.isEmpty()) return frame;
  return QRect(QPoint(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
                      std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()))),
               frame.size());
}

// The client size of a window moved to `at` to keep clear of another: made smaller where it would reach
// past the free area, down to two thirds of its size (below that it keeps its size, and is moved back).
QSize SizeMovedTo(const QWidget* w, QPoint at) {
  const QMargins m = FrameMargins(w);
  QSize size = w->size();
  const QRect area = FreeArea(w, QRect(at, size).center());
  if (area.isEmpty()) return size;
  const int roomW = area.right() + 1 - at.x() - m.left() - m.right();
  const int roomH = area.bottom() + 1 - at.y() - m.top() - m.bottom();
  if (size.width() > roomW && roomW >= size.width() * 2 / 3) size.setWidth(std::max(w->minimumWidth(), roomW));
  if (size.height() > roomH && roomH >= size.height() * 2 / 3) size.setHeight(std::max(w->minimumHeight(), roomH));
  return size;
}

// The program's other windows on the screen that a window may come to lie on: framed windows, shown (of
// them, with `keep` given, those it keeps).
std::vector<QRect> OtherFrames(const QWidget* w, const std::function<bool(const QWidget*)>& keep = {}) {
  std::vector<QRect> frames;
  for (QWidget* other : QApplication::topLevelWidgets()) {
    if (other == w || !other->isWindow() || !other->isVisible() || other->isMinimized()) continue;
    const Qt::WindowType type = other->windowType();
    if (other->windowFlags() & Qt::FramelessWindowHint) continue;
    if (type != Qt::Window && type != Qt::Dialog) continue;
    if (keep && !keep(other)) continue;
    frames.push_back(other->frameGeometry());
  }
  return frames;
}

}  // namespace

namespace {

struct InSight {
  QPointer<QWidget> Window;
  std::function<std::vector<QRect>()> Parts;
  bool BeforeTitleBars;
};
std::vector<InSight> inSight;

bool KeepsPartsInSight(const QWidget* w) {
  return std::any_of(inSight.begin(), inSight.end(), [w](const InSight& s) { return s.Window == w; });
}

// The parts in sight of the shown windows but `except`'s, each its own need, in the order registered; of
// those registered before the title bars (`before` true) or after them.
std::vector<QRect> Parts(const QWidget* except, std::optional<bool> before) {
  std::vector<QRect> parts;
  for (const InSight& s : inSight) {
    if (!s.Window || s.Window == except || !s.Window->isVisible() || s.Window->isMinimized()) continue;
    if (before && s.BeforeTitleBars != *before) continue;
    for (const QRect& r : s.Parts())
      if (!r.isEmpty()) parts.push_back(r);
  }
  return parts;
}

}  // namespace

void KeepInSight(QWidget* window, std::function<std::vector<QRect>()> parts, bool beforeTitleBars) {
  std::erase_if(inSight, [window](const InSight& s) { return !s.Window || s.Window == window; });
  inSight.push_back({window, std::move(parts), beforeTitleBars});
}

std::vector<QRect> PartsInSight(const QWidget* except) { return Parts(except, std::nullopt); }

QRect LeastCoveringPlace(const QRect& area, const QRect& wanted, const std::vector<std::vector<QRect>>& needs,
                         const std::vector<QRect>& others, QSize least) {
  if (area.isEmpty()) return {};
  const QSize full = wanted.size().boundedTo(area.size());
  least = least.boundedTo(full);
  auto areaOn = [](const QRect& r, const std::vector<QRect>& rects) {
    qint64 sum = 0;
    for (const QRect& c : rects) {
      const QRect in = r.intersected(c);
      if (!in.isEmpty()) sum += qint64(in.width()) * in.height();
    }
    return sum;
  };
  // The best place so far and what it covers of each need, the most needed first.
  QRect best;
  std::vector<qint64> bestCovered(needs.size()), covered(needs.size());
  qint64 bestOthers = 0;
  auto consider = [&](const QRect& r) {
    if (r.width() < least.width() || r.height() < least.height() || !area.contains(r)) return;
    // Compared need by need as it is measured: a place that covers more of a need than the best one, where
    // it covers as much of the needs before, is left at once.
    bool asGood = !best.isNull();
    for (std::size_t i = 0; i < needs.size(); ++i) {
      covered[i] = areaOn(r, needs[i]);
      if (asGood && covered[i] != bestCovered[i]) {
        if (covered[i] > bestCovered[i]) return;
        asGood = false;
      }
    }
    const qint64 othersCovered = areaOn(r, others);
    if (asGood) {
      // Of places as good: the largest, then the one that covers least of the others, then the nearest.
      const qint64 size = qint64(r.width()) * r.height(), bestSize = qint64(best.width()) * best.height();
      if (size != bestSize) {
        if (size < bestSize) return;
      } else if (othersCovered != bestOthers) {
        if (othersCovered > bestOthers) return;
      } else if ((r.topLeft() - wanted.topLeft()).manhattanLength() >=
                 (best.topLeft() - wanted.topLeft()).manhattanLength()) {
        return;
      }
    }
    best = r;
    bestCovered.swap(covered);
    bestOthers = othersCovered;
  };
  // The edges a frame may lie against: the area's, where it is wanted, and every part's and other window's.
  std::vector<int> xs = {area.left(), area.right() + 1, wanted.left()}, ys = {area.top(), area.bottom() + 1, wanted.top()};
  auto edgesOf = [&xs, &ys](const QRect& r) {
    xs.insert(xs.end(), {r.left(), r.right() + 1});
    ys.insert(ys.end(), {r.top(), r.bottom() + 1});
  };
  for (const std::vector<QRect>& need : needs) std::for_each(need.begin(), need.end(), edgesOf);
  std::for_each(others.begin(), others.end(), edgesOf);
  for (std::vector<int>* v : {&xs, &ys}) {
    std::sort(v->begin(), v->end());
    v->erase(std::unique(v->begin(), v->end()), v->end());
  }
  // Whole and at the least size, against each edge (its left or right, its top or bottom there).
  for (QSize size : {full, least, QSize(full.width(), least.height()), QSize(least.width(), full.height())})
    for (int x : xs)
      for (int y : ys)
        for (int left : {x, x - size.width()})
          for (int top : {y, y - size.height()}) consider(QRect(QPoint(left, top), size));
  // As large as the box between two edges each way lets it, as near its wanted place as the box allows.
  for (std::size_t l = 0; l < xs.size(); ++l)
    for (std::size_t r = l + 1; r < xs.size(); ++r) {
      const int left = std::max(xs[l], area.left()), right = std::min(xs[r], area.right() + 1);
      const int width = std::min(full.width(), right - left);
      if (width < least.width()) continue;
      for (std::size_t t = 0; t < ys.size(); ++t)
        for (std::size_t b = t + 1; b < ys.size(); ++b) {
          const int top = std::max(ys[t], area.top()), bottom = std::min(ys[b], area.bottom() + 1);
          const int height = std::min(full.height(), bottom - top);
          if (height < least.height()) continue;
          consider(QRect(std::clamp(wanted.left(), left, right - width), std::clamp(wanted.top(), top, bottom - height),
                         width, height));
        }
    }
  return best;
}

QRect PlaceKeepingInSight(const QWidget* w, const QRect& wanted, QSize least) {
  const std::vector<QRect> before = Parts(w, true), after = Parts(w, false);
  if (before.empty() && after.empty()) return {};
  // The parts each a need of its own, the most needed first; between them the title bars (the top left
  // corners) of the other windows, which keep none in sight and are otherwise covered as little as can be.
  const std::vector<QRect> others = OtherFrames(w, [](const QWidget* o) { return !KeepsPartsInSight(o); });
  std::vector<std::vector<QRect>> needs;
  for (const QRect& r : before) needs.push_back({r});
  std::vector<QRect> titleBars;
  for (const QRect& o : others) titleBars.emplace_back(o.topLeft(), QSize(kCascadeStep, kCascadeStep));
  needs.push_back(titleBars);
  for (const QRect& r : after) needs.push_back({r});
  return LeastCoveringPlace(FreeArea(w, wanted.center()), wanted, needs, others, least);
}

QRect FreePlace(const QWidget* w, const QRect& wanted, QSize least) {
  const QRect area = FreeArea(w, wanted.center());
  if (area.isEmpty()) return {};
  QRect start(wanted.topLeft(), wanted.size().boundedTo(area.size()));
  start.moveLeft(std::max(area.left(), std::min(start.left(), area.right() + 1 - start.width())));
  start.moveTop(std::max(area.top(), std::min(start.top(), area.bottom() + 1 - start.height())));
  return PlaceClearOfAll(area, start, OtherFrames(w), least);
}

QPoint CascadedPlace(QWidget* w, QPoint wanted) {
  if (w->windowFlags() & Qt::FramelessWindowHint) return wanted;
  const std::vector<QRect> others = OtherFrames(w);
  const int step = std::max(kCascadeStep, FrameMargins(w).top() + 4);
  QPoint at = wanted;
  QSize size = w->size();
  bool moved = false;
  // Each window it would lie on sends it one step further; a window wanted where no other one lies stays.
  for (std::size_t round = 0; round <= others.size(); ++round) {
    const QRect lands = Landing(w, at, size);
    const QRect* on = nullptr;
    // On another's place: left edges within a step, and the other's top left (its title bar) under it.
    for (const QRect& o : others)
      if (std::abs(o.left() - lands.left()) < step && o.top() > lands.top() - step && o.top() + step <= lands.bottom())
        on = &o;
    if (!on) break;
    at = on->topLeft() + QPoint(step, step);
    size = SizeMovedTo(w, at);
    moved = true;
  }
  if (!moved) return wanted;
  if (size != w->size()) w->resize(size);
  return at;
}

void ShowAt(QWidget* w, QPoint frameTopLeft, bool activate) {
  // A window the program opens does not come to lie on another one's place.
  if (!w->isVisible()) frameTopLeft = CascadedPlace(w, frameTopLeft);
  ShowAtOwnPlace(w, frameTopLeft, activate);
}

void ShowAtOwnPlace(QWidget* w, QPoint frameTopLeft, bool activate) {
  // Moved before it is shown, the window tells the window manager its place, which then does not choose one.
  w->move(frameTopLeft);
  w->show();
  w->raise();
  if (activate) w->activateWindow();
  KeepOnScreenSoon(w);
}

}  // namespace wl
