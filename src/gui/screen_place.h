#pragma once
// Where a window of the program goes on the screen. The routines give a window's place as the frame's top
// left and its size as the client area; the window system adds a frame (a title bar, borders) whose size is
// known only once the window is shown. A window the program places is kept with its whole frame on the
// free area of its screen (out of the taskbar), moved and, when larger than that area, made smaller.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>
#include <initializer_list>
#include <vector>

class QWidget;

namespace wl {

// The frame the window system puts around a window: its own once it has one, else the largest one seen
// on another window of the program (none seen: no frame).
QMargins FrameMargins(const QWidget* w);
// Moves (and if need be shrinks) a top-level window so that its frame lies whole on its screen's free area.
void KeepOnScreen(QWidget* w);
// The program places a window: its frame's top left at `frameTopLeft` (for a window not shown yet, the
// cascaded place of CascadedPlace), shown and brought forward (and given the focus with `activate`), kept
// on the screen now and again once the window system has framed it.
void ShowAt(QWidget* w, QPoint frameTopLeft, bool activate = true);
// The same at exactly the place given, never cascaded: for a window whose place follows from the screen and
// the parts it keeps in sight (the progress plot), which the other windows open must not change.
void ShowAtOwnPlace(QWidget* w, QPoint frameTopLeft, bool activate = true);
// The least a window opened on another one's place is moved by, right and down (a title bar).
inline constexpr int kCascadeStep = 24;
// Where a window about to be shown goes so that it does not lie on another shown window of the program:
// while its frame (as kept on the screen) would have its left edge within a step of another's and cover
// that one's top left corner, where its title bar is, it goes one step right of and below that one. Moved so, it is made smaller when it then
// reaches past the free area (down to two thirds of its size) rather than being moved back. A window
// wanted where no other one lies, and a frameless one, stay where they are wanted.
QPoint CascadedPlace(QWidget* w, QPoint wanted);
// The free area the windows are kept in, in place of the window system's (a test that acts a screen of its
// own size on a display of another); an empty rectangle gives the window system's back.
void SetScreenArea(const QRect& area);
// The free area a window is kept in (the screen it stands on, out of the taskbar; or the one a test set).
QRect FreeScreenArea(const QWidget* w);
// A window's frame wanted at `wanted` on the free area `area`, to be kept off `clear` (controls of another
// window that must stay in sight). The wanted place moved onto the area, when it keeps clear; else the
// nearest place beside, above or below `clear` where the whole frame fits; else the frame made lower (down
// to `minHeight`) above or below `clear`, where it can be highest; else the wanted place on the area.
QRect PlaceClearOf(const QRect& area, const QRect& wanted, const QRect& clear, int minHeight);
// The same for several parts to keep in sight, the most needed first: the wanted place when it covers
// none; else the nearest place beside, above or below them where the whole frame covers none; else the
// frame made smaller (narrower down to `least`'s width, lower down to its height) in the free box between
// them and the area's edges where it can be largest; and when no place keeps them all clear, the last (the
// least needed) is given up, and so on. With `minHeight` the frame keeps its width.
QRect PlaceClearOf(const QRect& area, const QRect& wanted, const std::vector<QRect>& clear, QSize least);
QRect PlaceClearOf(const QRect& area, const QRect& wanted, const std::vector<QRect>& clear, int minHeight);
// A place for a window about to be shown on free screen space: its frame `wanted` (a size and the place it
// would like) moved, or made smaller down to `least`, so that it covers none of the program's other
// windows shown (PlaceClearOf); an empty rectangle when the free area has no such place.
QRect FreePlace(const QWidget* w, const QRect& wanted, QSize least);
// Parts of a window that the windows opened after it keep in sight where they can, given in screen
// coordinates, the most needed first: the main window's run fields and controls, which rank before the
// title bars of the other windows open (`beforeTitleBars`), and the progress plot whole, which ranks after
// them. A window registers them once; they count while it is shown.
void KeepInSight(QWidget* window, std::function<std::vector<QRect>()> parts, bool beforeTitleBars = true);
// The parts in sight of the program's shown windows but `except`'s, in the order the windows registered.
std::vector<QRect> PartsInSight(const QWidget* except);
// A place on `area` for a frame wanted at `wanted`, whole or made smaller down to `least`, that covers the
// least of `needs`, the most needed first: the least area of the first need's rectangles, of places as good
// the least of the next, and so on; of places as good, the largest, then the one that covers least of
// `others`, then the nearest to `wanted`. An empty rectangle when the area is empty.
QRect LeastCoveringPlace(const QRect& area, const QRect& wanted, const std::vector<std::vector<QRect>>& needs,
                         const std::vector<QRect>& others, QSize least);
// For a window about to be shown where FreePlace found no room: LeastCoveringPlace with the parts the other
// windows keep in sight, each a need, and between them the title bars of the program's other windows shown
// (those that keep none), which it otherwise covers as little as it can. An empty rectangle when no
// window keeps parts in sight (or the free area is empty).
QRect PlaceKeepingInSight(const QWidget* w, const QRect& wanted, QSize least);
// A window whose parts are placed by hand (it has no layout to say so) keeps room for its controls: its
// least size is what shows `parts` whole, each at its place and at its least size (its layout's), and no
// placement (KeepOnScreen, CascadedPlace) makes it smaller than that.
void KeepRoomFor(QWidget* window, std::initializer_list<const QWidget*> parts);
// Keeps a window that is shown already, or about to be, on the screen (now and once it is framed).
void KeepOnScreenSoon(QWidget* w);
// The user has moved the window: the program's placements still to come (KeepOnScreenSoon) are dropped.
void DropPendingPlacements(QWidget* w);
// A window's layout gives it the client size it wants: the window system is asked for it only when it
// differs from the size asked for last. A layout done again (at every picture of a run) asks nothing, and
// the size the window system or the user gave the window is never answered by another request; a window
// about to be shown anew forgets what it asked (ForgetAskedSize) and so takes its model's size again.
void AskSize(QWidget* w, QSize wanted);
void ForgetAskedSize(QWidget* w);
// The size last asked for by AskSize (an invalid size when none since the window was last forgotten).
QSize AskedSize(const QWidget* w);

}  // namespace wl
