#pragma once
// The width a window needs for its title bar to show its title whole. The window manager draws the title
// in a font of its own, beside its buttons (the window menu's icon, minimise, maximise, close), and cuts a
// title longer than the room between them ("Warning: Possi… ong Operation"). Qt's message boxes leave 50
// pixels beside the title, too few for a title bar with buttons.
#include <QString>

class QMessageBox;
class QWidget;

namespace wl {

// The frame width `w`'s title bar needs for `title`: the title in the window's font made bold (no window
// manager's title font is larger) and the room of five title-bar buttons, each as wide as the bar is high.
int TitleBarWidth(const QWidget* w, const QString& title);
// Makes a message box at least as wide as its title bar needs (its text is laid out in that width): done
// when it is about to be shown, after its texts, icon and buttons are set.
void KeepTitleWhole(QMessageBox& box);

}  // namespace wl
