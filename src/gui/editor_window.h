#pragma once
// The editor window of text reports and parameter files: the file in a fixed-width font, with Save and
// Close. It does not block the program; several can be open at once, each new one on free screen space
// where there is some, else where it covers the least of what the other windows keep in sight (the run's
// fields and controls, the progress plot), else cascaded from the editors already open, so that none opens
// on another's place.
#include <QMainWindow>
#include <QString>

class QPlainTextEdit;

namespace wl {

class EditorWindow : public QMainWindow {
 public:
  explicit EditorWindow(const QString& path, QWidget* parent = nullptr);

  const QString& Path() const { return path_; }
  QPlainTextEdit* TextEdit() const { return text_; }
  // Writes the text back to the file in the encoding it was read in; false (after a message) on failure.
  bool Save();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Load();
  // Where a new editor goes: on free space, else where it covers the least of the parts kept in sight
  // (false when the screen has no free space and no window keeps parts in sight), else cascaded.
  bool PlaceOnScreen();
  void Cascade();

  QString path_;
  QPlainTextEdit* text_;
  bool latin1_ = false;  // the file was not UTF-8; it is written back byte for byte
  bool shown_ = false;   // shown once: placed
};

}  // namespace wl
