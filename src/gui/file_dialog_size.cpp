#include "gui/file_dialog_size.h"

#include <QDirIterator>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

#include "gui/screen_place.h"

namespace wl {

namespace {

// A folder of very many files is measured by its first names only.
constexpr int kNamesMeasured = 5000;

// The dialog's detail view (the view its entries are listed in with their sizes), if it has one.
QTreeView* DetailView(QFileDialog& dialog) { return dialog.findChild<QTreeView*>(QStringLiteral("treeView")); }

// Once the dialog is laid out for showing (before it reaches the screen), it is made wider by what its
// columns need beyond its view.
class WidenWhenShown : public QObject {
 public:
  explicit WidenWhenShown(QFileDialog* dialog) : QObject(dialog), dialog_(dialog) { dialog->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == dialog_ && event->type() == QEvent::Show) {
      dialog_->removeEventFilter(this);
      Widen();
      deleteLater();
    }
    return false;
  }

 private:
  void Widen() {
    QTreeView* view = DetailView(*dialog_);
    if (!view || !view->isVisibleTo(dialog_)) return;
    int extra = view->header()->length() - view->viewport()->width();
    // A long folder shows a scroll bar later, which takes its width from the view.
    if (!view->verticalScrollBar()->isVisible())
      extra += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    if (extra <= 0) return;
    const QRect area = FreeScreenArea(dialog_);
    const QMargins frame = FrameMargins(dialog_);
    int width = dialog_->width() + extra;
    if (!area.isEmpty()) width = std::min(width, area.width() - frame.left() - frame.right());
    if (width <= dialog_->width()) return;
    // Wider on both sides, so that it stays centred where it was put; kept on the screen.
    const int grown = width - dialog_->width();
    dialog_->resize(width, dialog_->height());
    dialog_->move(dialog_->pos() - QPoint(grown / 2, 0));
    KeepOnScreen(dialog_);
  }

  QPointer<QFileDialog> dialog_;
};

}  // namespace

void FitFileDialogToNames(QFileDialog& dialog, const QString& folder, const QString& proposedName) {
  QTreeView* view = DetailView(dialog);
  if (!view) return;
  const QFontMetrics fm = view->fontMetrics();
  const QLocale locale = QLocale::system();
  int name = fm.horizontalAdvance(QFileInfo(proposedName).fileName());
  int size = 0;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (int n = 0; n < kNamesMeasured && it.hasNext(); ++n) {
    const QFileInfo info = it.nextFileInfo();
    name = std::max(name, fm.horizontalAdvance(info.fileName()));
    // The sizes as the dialog writes them.
    if (info.isFile()) size = std::max(size, fm.horizontalAdvance(locale.formattedDataSize(info.size())));
  }
  // Beside the text: the entry's icon, the margins of icon and text, and a little room.
  const QStyle* style = view->style();
  const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  const int icon = view->iconSize().isValid() ? view->iconSize().width()
                                              : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
  QHeaderView* header = view->header();
  const int nameWidth = name + icon + 2 * margin + fm.averageCharWidth();
  const int sizeWidth = size + margin + fm.averageCharWidth();
  if (header->count() > 0 && header->sectionSize(0) < nameWidth) header->resizeSection(0, nameWidth);
  if (header->count() > 1 && header->sectionSize(1) < sizeWidth) header->resizeSection(1, sizeWidth);
  new WidenWhenShown(&dialog);
}

}  // namespace wl
