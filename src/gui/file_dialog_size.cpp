#include "gui/file_dialog_size.h"

#include <QDirIterator>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QMimeDatabase>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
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
    // The dialog centres itself over its owner after this, in its new width; kept on the screen once shown.
    dialog_->resize(width, dialog_->height());
    QPointer<QFileDialog> shown(dialog_);
    QTimer::singleShot(0, dialog_, [shown] {
      if (shown && shown->isVisible()) KeepOnScreen(shown);
    });
  }

  QPointer<QFileDialog> dialog_;
};

}  // namespace

QString FileKindText(const QMimeDatabase& mimes, const QFileInfo& info) {
  // As the dialog's model names it: by the file's name and, where that does not tell, by its contents (a
  // ".dat" data set is a "plain text document").
  const QMimeType mime = mimes.mimeTypeForFile(info);
  return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

void FitFileDialogToNames(QFileDialog& dialog, const QString& folder, const QString& proposedName) {
  QTreeView* view = DetailView(dialog);
  if (!view) return;
  const QFontMetrics fm = view->fontMetrics();
  const QLocale locale = QLocale::system();
  // The widest text of each column: name, size, kind and date, as the dialog writes them.
  int name = fm.horizontalAdvance(QFileInfo(proposedName).fileName()), size = 0, kind = 0, date = 0;
  const QMimeDatabase mimes;
  QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  for (int n = 0; n < kNamesMeasured && it.hasNext(); ++n) {
    const QFileInfo info = it.nextFileInfo();
    name = std::max(name, fm.horizontalAdvance(info.fileName()));
    date = std::max(date, fm.horizontalAdvance(locale.toString(info.lastModified(), QLocale::ShortFormat)));
    if (!info.isFile()) {
      if (info.isDir()) kind = std::max(kind, fm.horizontalAdvance(QStringLiteral("Folder")));
      continue;
    }
    size = std::max(size, fm.horizontalAdvance(locale.formattedDataSize(info.size())));
    kind = std::max(kind, fm.horizontalAdvance(FileKindText(mimes, info)));
  }
  // Beside the text: the entry's icon, the margins of icon and text, and a little room.
  const QStyle* style = view->style();
  const int margin = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  const int icon = view->iconSize().isValid() ? view->iconSize().width()
                                              : style->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
  QHeaderView* header = view->header();
  const int room = margin + fm.averageCharWidth();
  const int widths[] = {name + icon + margin + room, size + room, kind + room, date + room};
  for (int column = 0; column < 4 && column < header->count(); ++column)
    if (header->sectionSize(column) < widths[column]) header->resizeSection(column, widths[column]);
  new WidenWhenShown(&dialog);
}

}  // namespace wl
