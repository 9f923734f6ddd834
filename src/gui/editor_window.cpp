#include "gui/editor_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QShowEvent>
#include <QStringDecoder>
#include <algorithm>

#include "gui/screen_place.h"
#include "gui/title_width.h"

namespace wl {

EditorWindow::EditorWindow(const QString& path, QWidget* parent)
    : QMainWindow(parent), path_(path), text_(new QPlainTextEdit(this)) {
  setObjectName(QStringLiteral("EditorWindow"));
  setWindowTitle(QFileInfo(path_).fileName() + QStringLiteral("[*] - WeightLab Editor"));
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Reports are tables: long lines scroll rather than wrap.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  setCentralWidget(text_);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  QAction* save = file->addAction(QStringLiteral("&Save"));
  save->setShortcut(QKeySequence::Save);
  connect(save, &QAction::triggered, this, [this] { Save(); });
  file->addSeparator();
  QAction* close = file->addAction(QStringLiteral("&Close"));
  close->setShortcut(QKeySequence::Close);
  connect(close, &QAction::triggered, this, &QWidget::close);

  Load();
  connect(text_->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
  resize(820, 640);
}

void EditorWindow::Load() {
  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) return;  // a new file: the editor starts empty and Save creates it
  const QByteArray bytes = f.readAll();
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString text = utf8.decode(bytes);
  if (utf8.hasError()) {
    latin1_ = true;
    text = QString::fromLatin1(bytes);
  }
  text_->setPlainText(text);
  text_->document()->setModified(false);
}

bool EditorWindow::Save() {
  QSaveFile f(path_);
  const QString text = text_->toPlainText();
  const QByteArray bytes = latin1_ ? text.toLatin1() : text.toUtf8();
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("WeightLab"), QStringLiteral("Cannot write ") + path_,
                    QMessageBox::Ok, this);
    KeepTitleWhole(box);
    box.exec();
    return false;
  }
  text_->document()->setModified(false);
  return true;
}

void EditorWindow::closeEvent(QCloseEvent* event) {
  if (text_->document()->isModified()) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("WeightLab Editor"),
                    QStringLiteral("Save the changes to ") + QFileInfo(path_).fileName() + QStringLiteral("?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setDefaultButton(QMessageBox::Save);
    KeepTitleWhole(box);
    const auto answer = static_cast<QMessageBox::StandardButton>(box.exec());
    if (answer == QMessageBox::Cancel || (answer == QMessageBox::Save && !Save())) {
      event->ignore();
      return;
    }
  }
  event->accept();
}

void EditorWindow::showEvent(QShowEvent* event) {
  // The window system would put a new editor where it likes, on the other windows (the main window's
  // progress group) while free screen space is left, or where it put the last one, hiding it. It goes on
  // free space first: where it covers none of the program's windows, whole or made smaller down to half
  // its size, as near the screen's top left as that allows. Where that space is too small, it goes where
  // it covers the least of what the other windows keep in sight (the main window's run fields and
  // controls, the progress plot), made smaller if that helps; only with no such parts open is it cascaded
  // one step right of and below the editors open (the first one it would lie on, and so on).
  if (!shown_ && !event->spontaneous()) {
    shown_ = true;
    if (!PlaceOnScreen()) Cascade();
  }
  QMainWindow::showEvent(event);
}

bool EditorWindow::PlaceOnScreen() {
  const QRect area = FreeScreenArea(this);
  if (area.isEmpty()) return false;
  const QMargins m = FrameMargins(this);
  const QSize frame = size().grownBy(m);
  // Half its size still shows some twenty lines of a report: better than covering the windows of the run.
  const QRect wanted(area.topLeft(), frame);
  QRect to = FreePlace(this, wanted, frame / 2);
  if (to.isNull()) to = PlaceKeepingInSight(this, wanted, frame / 2);
  if (to.isNull()) return false;
  QSize client = to.size().shrunkBy(m);
  QPoint at = to.topLeft();
  if (frameGeometry() == geometry()) {
    // Not framed yet, the window is placed by its client: it goes where its frame, put at that place, has
    // its client. Until it is framed, its place is taken for its frame's (KeepOnScreen as it is shown):
    // it is made smaller by what would then reach past the free area, so that it is not moved up.
    at += QPoint(m.left(), m.top());
    client -= QSize(std::max(0, at.x() + to.width() - area.right() - 1),
                    std::max(0, at.y() + to.height() - area.bottom() - 1));
  }
  resize(client.expandedTo(minimumSize()));
  move(at);
  return true;
}

void EditorWindow::Cascade() {
  const EditorWindow* older = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* e = dynamic_cast<EditorWindow*>(w); e && e != this && e->isVisible() && !e->isMinimized())
      if (!older || e->frameGeometry().top() < older->frameGeometry().top()) older = e;
  if (!older) return;
  const QPoint at = CascadedPlace(this, older->frameGeometry().topLeft());
  // Not framed yet, the window is placed by its client: it goes where a frame like the older one's, put
  // at that place, has its client, and is made smaller where the screen's edge would move it back.
  QPoint client = at;
  if (frameGeometry() == geometry()) client += older->geometry().topLeft() - older->frameGeometry().topLeft();
  const QRect area = FreeScreenArea(older);
  const QMargins m = FrameMargins(this);
  if (!area.isEmpty()) {
    // Down to two thirds of its size, as a cascaded window is; below that it is moved back instead.
    const QSize room(area.right() + 1 - client.x() - m.left() - m.right(),
                     area.bottom() + 1 - client.y() - m.top() - m.bottom());
    QSize size = this->size();
    if (size.width() > room.width() && room.width() >= size.width() * 2 / 3)
      size.setWidth(std::max(minimumWidth(), room.width()));
    if (size.height() > room.height() && room.height() >= size.height() * 2 / 3)
      size.setHeight(std::max(minimumHeight(), room.height()));
    resize(size);
  }
  move(client);
}

}  // namespace wl
