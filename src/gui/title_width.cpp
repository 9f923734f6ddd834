#include "gui/title_width.h"

#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <algorithm>

#include "gui/screen_place.h"

namespace wl {

int TitleBarWidth(const QWidget* w, const QString& title) {
  QFont bold = w->font();
  bold.setBold(true);
  const QFontMetrics fm(bold);
  // A title bar is about the title's line high with a few pixels above and below; its buttons are square.
  const int bar = fm.height() + 8;
  return fm.horizontalAdvance(title) + 5 * bar + 2 * fm.averageCharWidth();
}

void KeepTitleWhole(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  const QMargins frame = FrameMargins(&box);
  int need = TitleBarWidth(&box, box.windowTitle()) - frame.left() - frame.right();
  // Never wider than the free area of the screen.
  const QRect area = FreeScreenArea(&box);
  if (!area.isEmpty()) need = std::min(need, area.width() - frame.left() - frame.right());
  // The box takes the width its layout needs at least: an empty row as wide as the title bar needs. The
  // box lays itself out anew when its icon or buttons change, so this comes last.
  grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                std::max(1, grid->columnCount()));
}

}  // namespace wl
