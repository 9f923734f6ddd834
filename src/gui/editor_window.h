#pragma once
// The editor window of text reports and parameter files: the file in a fixed-width font, with Save and
// Close. It does not block the program; several can be open at once, each new one on free screen space
// where there is some, else cascaded from the editors already open, so that none opens on another's place.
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
  // Where a new editor goes: on free space (false when the screen has none), else cascaded.
  bool PlaceOnFreeSpace();
  void Cascade();

  QString path_;
  QPlainTextEdit* text_;
  bool latin1_ = false;  // the file was not UTF-8; it is written back byte for byte
  bool shown_ = false;   // shown once: placed
};

}  // namespace wl
