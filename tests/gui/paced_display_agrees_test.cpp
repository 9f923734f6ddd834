// What the windows show agrees with what the program holds, however fast a run writes it. After every
// "New Training" click, for each training method, every edit box, label, check, list and button of the
// main window, the training-progress window, the error-section chart's window and the stay-on-top window
// shows its control's state (text, visibility, enabled), the pictures paint the model's pictures, and each
// window's pixels on the screen are what the window paints from that state now. Every dialog, message and
// question, also one that opens in the middle of a run, and every pass of the event pump in a run find the
// same. Each text widget's painted values are the values its control held, in the order it held them.
// The runs are real clicks in the real windows, offscreen, with every dialog answered through the real
// dialog after a look at the windows; the pump and the display's flushes are made frequent or rare
// so that runs of a few epochs both flush often and keep changes waiting.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyleHints>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "analysis/gtp_pictures.h"
#include "analysis/ngf_pictures.h"
#include "gui/display_pace.h"
#include "gui/form_view.h"
#include "gui/gtp_window.h"
#include "gui/main_window.h"
#include "gui/ngf_window.h"
#include "gui/program_windows.h"
#include "gui/qt_platform.h"
#include "gui/screen_place.h"
#include "gui/small_windows.h"
#include "platform/errors.h"
#include "state/hooks.h"
#include "support/gui_test_platform.h"
#include "support/program_start.h"
#include "support/qt_app_env.h"
#include "support/test_support.h"

namespace wl {
namespace {

namespace fs = std::filesystem;

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

QString TrimmedRight(QString t) {
  while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
  return t;
}

// The text a label shows: a caption cut to the label's width ends in an ellipsis and is whole in the
// tooltip. Trailing blanks show nothing.
QString LabelShows(const QLabel& l) {
  if (l.text().endsWith(QChar(0x2026)) && !l.toolTip().isEmpty()) return TrimmedRight(l.toolTip());
  return TrimmedRight(l.text());
}

// The text a control holds, as its widget should show it.
QString ControlShows(const Control& c) {
  if (c.Kind() == ControlKind::Edit) {
    const auto& e = static_cast<const Edit&>(c);
    return e.MaskWidth() > 0 ? TrimmedRight(Q(e.Text())) : Q(e.Text());
  }
  return TrimmedRight(Q(c.Caption()));
}

QString WidgetShows(const Control& c, const QWidget& w) {
  if (c.Kind() == ControlKind::Edit) {
    const auto& e = static_cast<const Edit&>(c);
    const QString t = static_cast<const QLineEdit&>(w).text();
    return e.MaskWidth() > 0 ? TrimmedRight(t) : t;
  }
  return LabelShows(static_cast<const QLabel&>(w));
}

// The disagreements between the model and the windows, one line each
// ("Form1.ep: text shows \"3\", holds \"4\"").
class Disagreements {
 public:
  void Add(const std::string& where, const std::string& what) { lines_.push_back(where + ": " + what); }
  template <class A, class B>
  void Expect(const std::string& where, const char* what, const A& shown, const B& held) {
    if (shown == held) return;
    Add(where, std::string(what) + " shows " + Str(shown) + ", holds " + Str(held));
  }
  const std::vector<std::string>& Lines() const { return lines_; }
  std::string Text() const {
    std::string t;
    for (const auto& l : lines_) t += "  " + l + "\n";
    return t;
  }

 private:
  static std::string Str(bool b) { return b ? "true" : "false"; }
  static std::string Str(int i) { return std::to_string(i); }
  static std::string Str(const QString& s) {
    std::string quoted = "\"";
    quoted += S(s);
    quoted += '"';
    return quoted;
  }
  std::vector<std::string> lines_;
};

// Whether the widget's own flags (not its parents') hide or disable it.
bool HiddenItself(const QWidget& w) {
  return w.testAttribute(Qt::WA_WState_ExplicitShowHide) && w.testAttribute(Qt::WA_WState_Hidden);
}
bool DisabledItself(const QWidget& w) { return w.testAttribute(Qt::WA_ForceDisabled); }

// Every control of a form against its widget in the view. `pictureStandIns` are the controls the window
// draws itself, whose cells stay hidden whatever the model says.
void CompareForm(const FormView& view, const std::vector<std::string>& pictureStandIns, Disagreements& d) {
  const Form& form = view.Model();
  for (const Control* c : form.Controls()) {
    const std::string where = form.Name() + "." + c->Name();
    bool standIn = false;
    for (const auto& n : pictureStandIns) standIn = standIn || n == c->Name();
    if (c->Kind() == ControlKind::MenuItem) {
      QAction* a = view.ActionOf(c->Name());
      if (!a) continue;
      if (QMenu* m = view.MenuOf(c->Name())) {
        d.Expect(where, "menu title", m->title(), Q(c->Caption()));
      } else if (!a->isSeparator()) {
        d.Expect(where, "text", a->text(), Q(c->Caption()));
        d.Expect(where, "check", a->isChecked(), static_cast<const MenuItem*>(c)->Checked());
      }
      d.Expect(where, "visible", a->isVisible(), c->Visible());
      d.Expect(where, "enabled", a->isEnabled(), c->Enabled());
      continue;
    }
    QWidget* w = view.WidgetOf(c->Name());
    QWidget* cell = view.CellOf(c->Name());
    if (!w || !cell) continue;
    if (c->Kind() == ControlKind::TabSheet) {
      auto* tabs = qobject_cast<QTabWidget*>(view.WidgetOf(c->Parent()));
      const int at = tabs ? tabs->indexOf(w) : -1;
      if (at >= 0) {
        d.Expect(where, "tab text", tabs->tabText(at), Q(c->Caption()));
        d.Expect(where, "tab visible", tabs->isTabVisible(at), c->Visible());
        d.Expect(where, "tab enabled", tabs->isTabEnabled(at), c->Enabled());
      }
      continue;
    }
    if (!standIn) d.Expect(where, "visible", !HiddenItself(*cell), c->Visible());
    d.Expect(where, "enabled", !DisabledItself(*cell), c->Enabled());
    if (QLabel* caption = view.LabelOf(c->Name())) {
      d.Expect(where, "caption", caption->text(), Q(c->Caption()));
      d.Expect(where, "caption visible", !caption->isHidden(), !c->Caption().empty());
    }
    switch (c->Kind()) {
      case ControlKind::Edit:
        d.Expect(where, "text", WidgetShows(*c, *w), ControlShows(*c));
        break;
      case ControlKind::Label: {
        if (standIn) break;
        d.Expect(where, "text", WidgetShows(*c, *w), ControlShows(*c));
        // Shown whole (or cut with an ellipsis, whole in its tooltip), not clipped by a width laid out
        // for another text.
        const auto* label = qobject_cast<QLabel*>(w);
        if (label && label->window()->isVisible() && label->isVisibleTo(label->window()) &&
            label->wordWrap() == false) {
          const int needs = label->fontMetrics().horizontalAdvance(TrimmedRight(label->text()));
          const int room = label->contentsRect().width() - 2 * label->margin();
          if (needs > room)
            d.Add(where, "text \"" + S(label->text()) + "\" needs " + std::to_string(needs) + " pixels, has " +
                             std::to_string(room));
        }
        break;
      }
      case ControlKind::CheckBox: {
        const auto* box = qobject_cast<QCheckBox*>(w);
        if (!box) break;
        d.Expect(where, "text", box->text(), Q(c->Caption()));
        d.Expect(where, "check", box->isChecked(), static_cast<const CheckBox*>(c)->Checked());
        break;
      }
      case ControlKind::RadioButton: {
        const auto* radio = qobject_cast<QRadioButton*>(w);
        if (!radio) break;
        d.Expect(where, "text", radio->text(), Q(c->Caption()));
        d.Expect(where, "check", radio->isChecked(), static_cast<const RadioButton*>(c)->Checked());
        break;
      }
      case ControlKind::ComboBox: {
        const auto* combo = qobject_cast<QComboBox*>(w);
        const auto& model = static_cast<const ComboBox&>(*c);
        if (!combo) break;
        d.Expect(where, "item count", combo->count(), static_cast<int>(model.Items().size()));
        d.Expect(where, "item", combo->currentIndex(), model.ItemIndex());
        break;
      }
      case ControlKind::ListBox: {
        const auto* list = qobject_cast<QListWidget*>(w);
        const auto& model = static_cast<const ComboBox&>(*c);
        if (!list) break;
        d.Expect(where, "item count", list->count(), static_cast<int>(model.Items().size()));
        d.Expect(where, "item", list->currentRow(), model.ItemIndex());
        break;
      }
      case ControlKind::SpinEdit: {
        const auto* spin = qobject_cast<QSpinBox*>(w);
        if (spin) d.Expect(where, "value", spin->value(), static_cast<const SpinEdit*>(c)->Value());
        break;
      }
      case ControlKind::Button: {
        const auto* button = qobject_cast<QPushButton*>(w);
        if (button) d.Expect(where, "text", button->text(), Q(c->Caption()));
        break;
      }
      case ControlKind::GroupBox:
      case ControlKind::Panel: {
        const auto* group = qobject_cast<QGroupBox*>(w);
        // A panel on a page shows its caption as its tooltip.
        if (group) {
          const QString shown = group->title().isEmpty() ? group->toolTip() : group->title();
          d.Expect(where, "caption", shown, Q(c->Caption()));
        }
        break;
      }
      default:
        break;
    }
  }
}

// The pixels of a top-level window as they stand in its backing store (what has been painted), or a null
// image where the platform keeps none.
QImage OnScreen(QWidget* w) {
  QScreen* screen = w->screen();
  if (!screen || !w->windowHandle()) return {};
  return screen->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Where two pictures of one size differ: the count of differing pixels and their bounding box.
struct PixelDiff {
  long long Count = 0;
  QRect Box;
};
PixelDiff Differ(const QImage& a, const QImage& b) {
  PixelDiff d;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) {
      if ((ra[x] & 0xffffff) == (rb[x] & 0xffffff)) continue;
      ++d.Count;
      d.Box |= QRect(x, y, 1, 1);
    }
  }
  return d;
}

std::string Describe(QRect r) {
  std::string text = "(";
  text += std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
          std::to_string(r.height()) + ")";
  return text;
}

// The object names of the widgets under a rectangle of a window, innermost first, for a report.
std::string WidgetsAt(QWidget* w, QRect r) {
  std::string names;
  for (QWidget* at = w->childAt(r.center()); at && at != w; at = at->parentWidget()) {
    if (!names.empty()) names += " in ";
    names += at->objectName().isEmpty() ? at->metaObject()->className() : S(at->objectName());
  }
  return names.empty() ? "the window itself" : names;
}

// A window's painted pixels against what it paints now from its widgets' state.
void CompareScreen(QWidget* w, const std::string& name, Disagreements& d, const std::string& saveAs) {
  if (!w || !w->isVisible()) return;
  const QImage shown = OnScreen(w);
  if (shown.isNull()) return;
  const QImage now = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (shown.size() != now.size()) {
    d.Add(name, "painted size " + Describe(QRect(QPoint(), shown.size())) + ", window " +
                    Describe(QRect(QPoint(), now.size())));
    return;
  }
  const PixelDiff diff = Differ(shown, now);
  if (diff.Count == 0) return;
  d.Add(name, std::to_string(diff.Count) + " pixels painted stale in " + Describe(diff.Box) + " (" +
                  WidgetsAt(w, diff.Box) + ")");
  fs::create_directories(WL_ARTEFACT_DIR);
  shown.save(QString::fromStdString(std::string(WL_ARTEFACT_DIR) + "/" + saveAs + "_" + name + "_shown.png"));
  now.save(QString::fromStdString(std::string(WL_ARTEFACT_DIR) + "/" + saveAs + "_" + name + "_now.png"));
}

// A picture as its widget paints it against the model's image: drawn at the top left on white.
void ComparePicture(QWidget* picture, const QImage& model, const std::string& where, Disagreements& d) {
  if (!picture || !picture->isVisible()) return;
  const QImage painted = picture->grab().toImage().convertToFormat(QImage::Format_RGB32);
  if (model.width() > painted.width() || model.height() > painted.height()) {
    d.Add(where, "picture " + Describe(QRect(QPoint(), model.size())) + " is shown scaled into " +
                     Describe(QRect(QPoint(), painted.size())) + "; not compared");
    return;
  }
  QImage expected(painted.size(), QImage::Format_RGB32);
  expected.fill(Qt::white);
  {
    QPainter p(&expected);
    p.drawImage(0, 0, model);
  }
  const PixelDiff diff = Differ(painted, expected);
  if (diff.Count > 0)
    d.Add(where,
          std::to_string(diff.Count) + " pixels differ from the model's picture in " + Describe(diff.Box));
}

// The labels that stand for a window's pictures in its form stay hidden behind the pictures.
void StandInsHidden(const FormView& view, const std::vector<std::string>& names, Disagreements& d) {
  for (const auto& n : names)
    if (QWidget* cell = view.CellOf(n))
      d.Expect(view.Model().Name() + "." + n, "stand-in hidden", HiddenItself(*cell), true);
}

// Everything the three windows show against the model (no events are processed here).
void CompareWidgets(Workbench& wb, ProgramWindows& windows, Disagreements& d) {
  CompareForm(windows.Main()->View(), {}, d);
  d.Expect("Form1", "title", windows.Main()->windowTitle(), Q(wb.Form1.Caption()));
  if (GtpWindow* gtp = windows.Progress()) {
    CompareForm(gtp->View(), {"PaintBox1", "Image1", "Image2"}, d);
    d.Expect("GTP", "title", gtp->windowTitle(), Q(wb.GTP.Caption()));
    const Label* labels[] = {&wb.GTP.Label1, &wb.GTP.Label2, &wb.GTP.Label3};
    for (int i = 1; i <= 3; ++i)
      if (QWidget* key = gtp->KeyOf(i))
        d.Expect("GTP.Label" + std::to_string(i) + "Key", "visible", !key->isHidden(),
                 labels[i - 1]->Visible());
    StandInsHidden(gtp->View(), {"PaintBox1", "Image1", "Image2"}, d);
    // The finished picture while Image1 shows, else the live bitmap.
    const GTPPictures& pics = Pictures(wb.GTP);
    ComparePicture(gtp->Picture(),
                   wb.GTP.Image1.Visible() && !pics.Image1Picture.isNull() ? pics.Image1Picture : pics.Bitmap,
                   "GTP.PaintBox1", d);
  }
  if (auto* ngf = dynamic_cast<NgfWindow*>(windows.Window("NGF")); ngf && ngf->isVisible()) {
    CompareForm(ngf->View(), {"PaintBox1", "Image1"}, d);
    StandInsHidden(ngf->View(), {"PaintBox1", "Image1"}, d);
    ComparePicture(ngf->Picture(), Pictures(wb.NGF).NGFBitmap, "NGF.PaintBox1", d);
  }
  if (OnTopWindow* top = windows.OnTop()) {
    const TOnTopForm& f = wb.OnTopForm;
    d.Expect("OnTopForm", "trace", TrimmedRight(top->Caption()->text()), TrimmedRight(Q(f.Caption())));
    d.Expect("OnTopForm", "title", top->windowTitle(), Q(f.Caption()));
    if (f.FormTopBox.ItemIndex() >= 0)
      d.Expect("OnTopForm.FormTopBox", "entry", top->Selector()->currentData().toInt(),
               f.FormTopBox.ItemIndex());
  }
  if (QWidget* drawing = windows.Window("Form4")) {
    if (auto* l = drawing->findChild<QLabel*>(QStringLiteral("Label1")))
      d.Expect("Form4.Label1", "text", l->text(), Q(wb.Form4.Label1.Caption()));
    if (auto* l = drawing->findChild<QLabel*>(QStringLiteral("Label2")))
      d.Expect("Form4.Label2", "text", l->text(), Q(wb.Form4.Label2.Caption()));
  }
}

// Every window of the program on the screen (the dialogs apart).
void CompareScreens(Disagreements& d, const std::string& saveAs) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || w->isModal() || (w->windowFlags() & Qt::Popup) == Qt::Popup) continue;
    CompareScreen(w, w->objectName().isEmpty() ? w->metaObject()->className() : S(w->objectName()), d, saveAs);
  }
}

// The values each text widget painted and the values its control held, in order (a value repeated at once
// counted once).
class Transcript : public QObject {
 public:
  Transcript(Workbench& wb, ProgramWindows& windows) {
    Watch(wb.Form1, windows.Main()->View());
    Watch(wb.GTP, windows.Progress()->View());
    // The stay-on-top window's trace is its form's caption.
    TOnTopForm& top = wb.OnTopForm;
    QLabel* trace = windows.OnTop()->Caption();
    Add("OnTopForm.caption", &top, nullptr, trace, [&top] { return TrimmedRight(Q(top.Caption())); },
        [trace] { return LabelShows(*trace); });
  }
  ~Transcript() override {
    for (auto& [form, id] : listeners_) form->RemoveListener(id);
    for (auto& t : tracks_)
      if (t.Widget) t.Widget->removeEventFilter(this);
  }

  // Paints outside the run (the test's own renderings) are not the run's.
  bool Recording = true;

  // The values painted in all (a run that painted nothing tests nothing).
  std::size_t PaintedValues() const {
    std::size_t n = 0;
    for (const auto& t : tracks_) n += t.Painted.size();
    return n;
  }
  // The first value a widget painted that its control did not hold at that point of its history.
  void Check(Disagreements& d) const {
    for (const auto& t : tracks_) {
      std::size_t at = 0;
      for (const QString& p : t.Painted) {
        while (at < t.HeldValues.size() && t.HeldValues[at] != p) ++at;
        if (at == t.HeldValues.size()) {
          std::string held;
          for (const auto& h : t.HeldValues) held += (held.empty() ? "\"" : ", \"") + S(h) + "\"";
          std::string painted;
          for (const auto& h : t.Painted) painted += (painted.empty() ? "\"" : ", \"") + S(h) + "\"";
          d.Add(t.Name,
                "painted \"" + S(p) + "\" out of the order held; held " + held + "; painted " + painted);
          break;
        }
      }
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !Recording) return false;
    for (auto& t : tracks_)
      if (t.Widget == watched) Push(t.Painted, t.Shown());
    return false;
  }

 private:
  struct Track {
    std::string Name;
    const Form* Owner;
    const Control* Source;  // null: the form's caption
    QPointer<QWidget> Widget;
    std::function<QString()> Held, Shown;
    std::vector<QString> HeldValues, Painted;
  };
  static void Push(std::vector<QString>& v, const QString& s) {
    if (v.empty() || v.back() != s) v.push_back(s);
  }

  void Watch(Form& form, const FormView& view) {
    for (const Control* c : form.Controls()) {
      if (c->Kind() != ControlKind::Edit && c->Kind() != ControlKind::Label) continue;
      QWidget* w = view.WidgetOf(c->Name());
      if (!w || (c->Kind() == ControlKind::Label && !qobject_cast<QLabel*>(w)) ||
          (c->Kind() == ControlKind::Edit && !qobject_cast<QLineEdit*>(w)))
        continue;
      Add(form.Name() + "." + c->Name(), &form, c, w, [c] { return ControlShows(*c); },
          [c, w] { return WidgetShows(*c, *w); });
    }
  }

  void Add(std::string name, Form* form, const Control* c, QWidget* w, std::function<QString()> held,
           std::function<QString()> shown) {
    tracks_.push_back({std::move(name), form, c, w, std::move(held), std::move(shown), {}, {}});
    Track& t = tracks_.back();
    Push(t.HeldValues, t.Held());
    w->installEventFilter(this);
    if (!listeners_.count(form))
      listeners_[form] = form->AddListener([this, form](const ControlNotice& n) {
        for (auto& track : tracks_)
          if (track.Owner == form && track.Source == n.Source) Push(track.HeldValues, track.Held());
      });
  }

 private:
  std::vector<Track> tracks_;
  std::map<Form*, int> listeners_;
};


// Every dialog, message and question is the real one. Once it is open the windows are looked at (Look),
// then it is answered: the open dialog takes the next of OpenAnswers, a question "Yes", a message "OK".
class LookingQtPlatform : public QtPlatform {
 public:
  using QtPlatform::QtPlatform;
  std::function<void(const std::string& what)> Look;
  std::vector<std::string> Messages, OpenAnswers;
  int Looks = 0;

  void ShowMessage(const std::string& text, const std::string& caption) override {
    Messages.push_back(text);
    AnswerOnceOpen("the message \"" + text + "\"", "");
    QtPlatform::ShowMessage(text, caption);
  }
  void OpenInEditor(const std::string&) override {}

 protected:
  Answer AskUser(const std::string& text, const std::string& caption, Buttons buttons) override {
    AnswerOnceOpen("the question \"" + text + "\"", "");
    return QtPlatform::AskUser(text, caption, buttons);
  }
  bool RunFileDialog(FileDialog& dlg) override {
    if (OpenAnswers.empty()) return false;
    const std::string file = OpenAnswers.front();
    OpenAnswers.erase(OpenAnswers.begin());
    AnswerOnceOpen("the file dialog", file);
    return QtPlatform::RunFileDialog(dlg);
  }

 private:
  void AnswerOnceOpen(const std::string& what, const std::string& file, int tries = 0) {
    QTimer::singleShot(tries == 0 ? 0 : 10, qApp, [this, what, file, tries] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal) {
        if (tries < 200) {
          AnswerOnceOpen(what, file, tries + 1);
        } else {
          ADD_FAILURE() << what << " did not open";
        }
        return;
      }
      ++Looks;
      if (Look) Look(what);
      if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        // The name typed into the dialog's name field, as a user would.
        if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) name->setText(Q(file));
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
        return;
      }
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::Ok}) {
          if (QAbstractButton* button = box->button(b)) {
            button->click();
            return;
          }
        }
      }
      modal->close();
    });
  }
};

// What happens during a run besides the run itself.
enum class Twist {
  None,
  MessageMidRun,         // a message opens in the middle of the run
  QuestionMidRun,        // a question opens in the middle of the run
  ErrorMidRun,           // an error ends the run in its middle (its message follows)
  ProgressClosedByUser,  // the user closes the progress window while the run pumps (held to its end)
  ProgressClosedAtOnce,  // the progress window is closed in the middle of the run, at once
  StatusWrittenTwice,    // a status label and a progress label are written twice as the run ends
  LastClickRefused,      // the last click's data set cannot be read: a refusal after the runs before
};

struct Case {
  const char* Name;
  const char* Method;  // the radio button of the "Training Method" group
  bool Online;         // backpropagation updates after every vector
  const char* Epochs;
  int PumpMs, FlushMs;  // the least times between two passes of the pump and two flushes of the display
  Twist During = Twist::None;
  int Clicks = 1;
  bool AtOnce = false;  // the clicks follow each other with no event processed between them
  const char* Option = nullptr;  // a check box of the main window clicked before the runs
  const char* Members = nullptr;  // a committee of this many networks, trained in one click
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

// The run's twist, reached from the hooks (plain function pointers).
struct TwistState {
  Twist Kind = Twist::None;
  bool Done = false;
  QPointer<QWidget> Progress;
  void (*Epoch)(Workbench&, int, double) = nullptr;
  void (*Ended)(Workbench&) = nullptr;
};
TwistState* twist = nullptr;

void EpochThenTwist(Workbench& wb, int epoch, double error) {
  if (twist->Epoch) twist->Epoch(wb, epoch, error);
  // Once, in the part of the run whose display waits for the flushes.
  if (twist->Done || !pace::Paced()) return;
  switch (twist->Kind) {
    case Twist::MessageMidRun:
      twist->Done = true;
      wb.Plat.ShowMessage("Epoch " + std::to_string(epoch) + " looked at");
      break;
    case Twist::QuestionMidRun:
      twist->Done = true;
      wb.Plat.Ask("Go on after epoch " + std::to_string(epoch) + "?", "", Buttons::YesNo);
      break;
    case Twist::ErrorMidRun:
      twist->Done = true;
      throw WlError("Stopped at epoch " + std::to_string(epoch));
    case Twist::ProgressClosedByUser:
      // The window system's close arrives with the next pass of the pump.
      if (twist->Progress && twist->Progress->isVisible()) {
        twist->Done = true;
        QPointer<QWidget> gtp = twist->Progress;
        QMetaObject::invokeMethod(qApp, [gtp] {
          if (gtp && gtp->windowHandle()) gtp->windowHandle()->close();
        }, Qt::QueuedConnection);
      }
      break;
    case Twist::ProgressClosedAtOnce:
      if (twist->Progress && twist->Progress->isVisible() && twist->Progress->windowHandle()) {
        twist->Done = true;
        twist->Progress->windowHandle()->close();
      }
      break;
    default:
      break;
  }
}

void EndThenTwist(Workbench& wb) {
  if (twist->Ended) twist->Ended(wb);
  if (twist->Kind != Twist::StatusWrittenTwice) return;
  twist->Done = true;
  const std::string method = wb.Form1.Label19.Caption(), error = wb.GTP.Label3.Caption();
  wb.Form1.Label19.SetCaption("-");
  wb.Form1.Label19.SetCaption(method + " ended");
  wb.GTP.Label3.SetCaption("-");
  wb.GTP.Label3.SetCaption(error + ".");
}

// The program started as main() starts it, in a program directory of its own, its windows offscreen.
class ProgramOnScreen : public testing::Test {
 protected:
  ProgramOnScreen() : dir_(temp_.Path()), plat_(Prepare(dir_)), wb(plat_, dir_.string()), windows(wb, plat_) {
    ReadScreen(wb);
    test::StartShownProgram(wb, windows);
    // A text cursor that blinks paints by itself.
    QGuiApplication::styleHints()->setCursorFlashTime(0);
  }
  ~ProgramOnScreen() override {
    QGuiApplication::styleHints()->setCursorFlashTime(flashTime_);
    pace::SetFlushInterval(flushInterval_);
    twist = nullptr;
  }
  static std::string Prepare(const fs::path& dir) {
    test::FillProgramDir(dir);
    // A data set the reader refuses, and the test set of a committee trained on iris.
    std::ofstream(dir / "DATA" / "junk.dat") << "not a data set\n";
    fs::copy_file(dir / "DATA" / "iris.dat", dir / "DATA" / "iris.datt");
    return dir.string();
  }

  void Click(FormView& view, const char* name) {
    auto* button = qobject_cast<QAbstractButton*>(view.WidgetOf(name));
    ASSERT_NE(button, nullptr) << name;
    button->click();
  }

  // Everything the windows show against the model now; then the screen once the events due (the paints)
  // are processed.
  Disagreements Look() {
    Disagreements d;
    CompareWidgets(wb, windows, d);
    if (transcript_) transcript_->Recording = false;
    // What the events due post (an activation's changes, their paints) is handled by the loop's next
    // rounds, as the program's event loop goes on.
    for (int round = 0; round < 3; ++round) {
      QApplication::processEvents();
      QCoreApplication::sendPostedEvents();
    }
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& ch : name)
      if (ch == '/') ch = '_';
    CompareScreens(d, name + "_" + std::to_string(++looks_));
    if (transcript_) transcript_->Recording = true;
    return d;
  }
  void LookAt(const std::string& when) {
    const Disagreements d = Look();
    EXPECT_TRUE(d.Lines().empty()) << "at " << when << ":\n" << d.Text();
  }

  // At every pass of the event pump in a command (a timer due at each), the fields show the run's
  // latest state: the pass flushes before it delivers events. Reports the first few passes that differ.
  void WatchPasses() {
    passWatch_.setInterval(0);
    QObject::connect(&passWatch_, &QTimer::timeout, [this] {
      if (!wb.CommandRunning || QApplication::activeModalWidget() || inWatch_) return;
      FlagGuard<bool> inside(inWatch_, true);
      ++watchedPasses_;
      Disagreements d;
      CompareWidgets(wb, windows, d);
      // The first passes' paints too (each look at the screen costs a few milliseconds).
      if (watchedPasses_ <= 12) {
        if (transcript_) transcript_->Recording = false;
        // The rest of the pass's events (a window shown again is exposed through the window system).
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        CompareScreens(d, "pass_" + std::to_string(watchedPasses_));
        if (transcript_) transcript_->Recording = true;
      }
      if (!d.Lines().empty() && ++differingPasses_ <= 3)
        ADD_FAILURE() << "at a pass of the pump in the run (" << watchedPasses_ << "):\n" << d.Text();
    });
    passWatch_.start();
  }

  test::LargeScreenArea area_;
  test::TempProgramDir temp_{"wl_paced_"};
  fs::path dir_;
  LookingQtPlatform plat_;
  Workbench wb;
  ProgramWindows windows;
  const int flashTime_ = QGuiApplication::styleHints()->cursorFlashTime();
  const int flushInterval_ = pace::FlushInterval();
  Transcript* transcript_ = nullptr;
  QTimer passWatch_;
  int looks_ = 0, watchedPasses_ = 0, differingPasses_ = 0;
  bool inWatch_ = false;
};

// The look itself finds a field, a label, a picture on the screen and an order of painted values that
// disagree with the model (else the runs' checks would pass on a display that shows nothing).
TEST_F(ProgramOnScreen, TheLookFindsWhatDisagrees) {
  FormView& main = windows.Main()->View();
  Transcript transcript(wb, windows);
  transcript_ = &transcript;
  ASSERT_TRUE(Look().Lines().empty()) << Look().Text();

  // A field and a label that show another text, a cell hidden behind the model's back.
  auto* epochs = qobject_cast<QLineEdit*>(main.WidgetOf("EpochEditT2"));
  ASSERT_NE(epochs, nullptr);
  epochs->setText(QStringLiteral("999"));
  wb.Form1.Label19.SetCaption("Backpropagation");
  QApplication::processEvents();
  auto* method = qobject_cast<QLabel*>(main.WidgetOf("Label19"));
  ASSERT_NE(method, nullptr);
  method->setText(QStringLiteral("Numerical Gradient"));
  main.CellOf("TrainingT2")->hide();
  const std::string found = Look().Text();
  EXPECT_NE(found.find("Form1.EpochEditT2: text shows \"999\""), std::string::npos) << found;
  EXPECT_NE(found.find("Form1.Label19: text shows \"Numerical Gradient\", holds \"Backpropagation\""),
            std::string::npos) << found;
  EXPECT_NE(found.find("Form1.TrainingT2: visible shows false"), std::string::npos) << found;

  // The field painted a value its control never held.
  Disagreements order;
  transcript.Check(order);
  EXPECT_NE(order.Text().find("Form1.EpochEditT2: painted \"999\" out of the order held"), std::string::npos)
      << order.Text();
  transcript_ = nullptr;

  // The progress picture changed in the model with no repaint asked for: the screen is stale.
  GtpWindow* gtp = windows.Progress();
  Pictures(wb.GTP).Bitmap = QImage(790, 420, QImage::Format_RGB32);
  Pictures(wb.GTP).Bitmap.fill(Qt::red);
  gtp->ShowFromModel();
  for (int round = 0; round < 3; ++round) QApplication::processEvents();
  Pictures(wb.GTP).Bitmap.fill(Qt::blue);
  const std::string stale = Look().Text();
  EXPECT_NE(stale.find("GTP: "), std::string::npos) << stale;
  EXPECT_NE(stale.find("painted stale"), std::string::npos) << stale;
}

class PacedDisplayTest : public ProgramOnScreen, public testing::WithParamInterface<Case> {};

TEST_P(PacedDisplayTest, EveryWindowShowsWhatItsModelHolds) {
  const Case& c = GetParam();
  TForm1& f = wb.Form1;
  FormView& main = windows.Main()->View();
  Click(main, c.Method);
  Click(main, c.Online ? "OnlineBP" : "BatchBP");
  if (c.Option) Click(main, c.Option);
  if (c.Members) {
    ASSERT_TRUE(f.CommEdit.UserSetText(c.Members));
    f.CommEdit.LeaveFocus();
  }
  ASSERT_TRUE(f.EpochEditT2.UserSetText(c.Epochs));
  f.EpochEditT2.LeaveFocus();
  ASSERT_TRUE(plat_.Messages.empty()) << plat_.Messages[0];

  plat_.SetPumpInterval(c.PumpMs);
  pace::SetFlushInterval(c.FlushMs);
  Transcript transcript(wb, windows);
  transcript_ = &transcript;
  plat_.Look = [this](const std::string& what) { LookAt(what); };
  WatchPasses();
  TwistState state;
  state.Kind = c.During;
  state.Progress = windows.Progress();
  state.Epoch = wb.Hooks.EpochDone;
  state.Ended = wb.Hooks.RunEnded;
  twist = &state;
  wb.Hooks.EpochDone = &EpochThenTwist;
  wb.Hooks.RunEnded = &EndThenTwist;
  const int passesBefore = plat_.PumpPasses();

  for (int i = 1; i <= c.Clicks; ++i) {
    const bool refused = c.During == Twist::LastClickRefused && i == c.Clicks;
    plat_.OpenAnswers.push_back(wb.Path(refused ? "DATA/junk.dat" : "DATA/iris.dat"));
    Click(main, "TrainingT2");
    if (refused) state.Done = true;
    if (c.AtOnce && i < c.Clicks) continue;
    LookAt("the end of click " + std::to_string(i));
    EXPECT_TRUE(plat_.OpenAnswers.empty()) << "click " << i << " did not open its data set";
  }
  // The progress window's own command draws the plot again.
  if (windows.Progress()->isVisible()) {
    Click(windows.Progress()->View(), "ResizeButton");
    LookAt("the end of \"Resize\"");
  }
  passWatch_.stop();
  plat_.Look = nullptr;
  {
    Disagreements d;
    transcript.Check(d);
    EXPECT_TRUE(d.Lines().empty()) << "in the order of the values:\n" << d.Text();
  }
  transcript_ = nullptr;

  // The runs ran: they pumped, and their windows painted values.
  EXPECT_GT(plat_.PumpPasses(), passesBefore);
  if (c.PumpMs < 1000) {
    EXPECT_GT(watchedPasses_, 0);
  }
  EXPECT_GT(transcript.PaintedValues(), 20u);
  EXPECT_TRUE(wb.GTP.Shown) << (plat_.Messages.empty() ? "" : plat_.Messages[0]);
  // The chart's window, once a run has drawn it, stays on the screen.
  if (wb.NGFFormExists) {
    EXPECT_TRUE(windows.Window("NGF")->isVisible());
  }
  EXPECT_EQ(wb.NGFFormExists, c.Option && std::string(c.Option) == "ChartH");
  if (c.During != Twist::None) {
    EXPECT_TRUE(state.Done) << "the run never reached its twist";
  }
  const bool ownMessage = c.During == Twist::MessageMidRun || c.During == Twist::ErrorMidRun ||
                          c.During == Twist::LastClickRefused;
  EXPECT_EQ(plat_.Messages.size(), ownMessage ? 1u : 0u) << (plat_.Messages.empty() ? "" : plat_.Messages[0]);
  // Each click's data-set dialog, and the message or question of the twist, were looked at.
  const bool ownLook = ownMessage || c.During == Twist::QuestionMidRun;
  EXPECT_GE(plat_.Looks, c.Clicks + (ownLook ? 1 : 0));
}

// Frequent passes that flush at each (pump 0), flushes due by time between passes, and passes and
// flushes so rare that only the command's end, its dialogs and its messages show what waits.
INSTANTIATE_TEST_SUITE_P(
    Methods, PacedDisplayTest,
    testing::Values(Case{"BPBatch", "BPButton", false, "40", 0, 40},
                    Case{"BPOnline", "BPButton", true, "40", 5, 5},
                    Case{"VSS", "S1DT2", false, "6", 0, 40},
                    Case{"NG", "NGT2", false, "5", 0, 100000},
                    // The error-section chart in a window of its own.
                    Case{"NGSectionChart", "NGT2", false, "5", 5, 10, Twist::None, 1, false, "ChartH"},
                    Case{"NGSectionChartThenRefused", "NGT2", false, "5", 5, 10, Twist::LastClickRefused, 2,
                         false, "ChartH"},
                    Case{"S1R", "S1RT2", false, "5", 5, 2},
                    Case{"S2D", "S2DT2", false, "3", 0, 40},
                    Case{"S2R", "S2RT2", false, "3", 100000, 100000},
                    Case{"D2zero", "D2zeroButton", false, "3", 0, 40},
                    Case{"BPMessageMidRun", "BPButton", false, "40", 20, 100000, Twist::MessageMidRun},
                    Case{"VSSQuestionMidRun", "S1DT2", false, "6", 20, 100000, Twist::QuestionMidRun},
                    Case{"NGErrorMidRun", "NGT2", false, "5", 20, 100000, Twist::ErrorMidRun},
                    // "Signals after epoch": the training set grouped at epoch 5, in the middle of the run.
                    Case{"VSSSetGroupedMidRun", "S1DT2", false, "7", 0, 40, Twist::None, 1, false,
                         "IRBox"},
                    Case{"BPProgressClosedByUser", "BPButton", true, "40", 0, 100000,
                         Twist::ProgressClosedByUser, 2},
                    Case{"NGProgressClosedAtOnce", "NGT2", false, "5", 0, 40, Twist::ProgressClosedAtOnce, 2},
                    // A committee: several runs in one click, each opening the plot again.
                    Case{"VSSCommittee", "S1DT2", false, "4", 0, 40, Twist::None, 1, false, nullptr, "3"},
                    Case{"VSSTwoClicksAtOnce", "S1DT2", false, "6", 0, 40, Twist::None, 2, true},
                    Case{"BPStatusWrittenTwice", "BPButton", false, "40", 0, 100000, Twist::StatusWrittenTwice},
                    Case{"S1RThenRefused", "S1RT2", false, "5", 20, 100000, Twist::LastClickRefused, 2}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace wl
