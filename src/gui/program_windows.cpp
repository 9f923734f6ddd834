/*
 * Makes the program's windows from their startup names, keeps them by name and registers with the
 * platform how each one is shown and hidden. Make builds each startup window and hands it to Keep,
 * which records it and installs this object as its event filter. The viewer, the two weight
 * windows and the data windows are made only when first shown. The event filter reports each
 * window's activation to the workbench. The destructor deletes the recorded windows newest first,
 * then the viewer, the weight windows and the data windows still alive.
 */
#include "gui/program_windows.h"
#include "gui/screen_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "gui/gtp_window.h"
#include "gui/main_window.h"
#include "gui/ngf_window.h"
#include "gui/representation_window.h"
#include "gui/small_windows.h"
#include "gui/surface_window.h"
#include "gui/trajectory_2d_window.h"
#include "gui/trajectory_3d_window.h"
#include "gui/weight_window.h"
#include "gui/tool_windows.h"
#include "platform/rounding.h"
#include "shell/on_top.h"

namespace wl {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// A missing primary screen leaves the workbench's values unchanged. The density is the logical
// one, rounded; the size is the screen's whole geometry, not its free area.
void ReadScreen(Workbench& wb) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  wb.ScreenPixelsPerInch = RoundInt(screen->logicalDotsPerInchY());
  wb.ScreenWidth = screen->geometry().width();
  wb.ScreenHeight = screen->geometry().height();
}

ProgramWindows::ProgramWindows(Workbench& wb, QtPlatform& platform) : wb_(wb), platform_(platform) {
  // The picture viewer is made when it is first shown and destroyed when it is closed.
  platform_.RegisterWindow("Przegladaj", {[this] {
                                            // ShowAt is given the window's present position, so a
                                            // viewer shown again comes back where it was.
                                            QWidget* w = Window("Przegladaj");
                                            if (!w) w = MakeViewer();
                                            ShowAt(w, w->pos());
                                          },
                                          [this] {
                                            if (QWidget* w = Window("Przegladaj")) w->hide();
                                          }});
  // The two weight windows are made when first shown and kept when closed.
  for (int k = 0; k < 2; ++k) {
    platform_.RegisterWindow(wb_.WeightForms[static_cast<std::size_t>(k)].Name(),
                             {[this, k] {
                                // A null entry, one never made or one already destroyed, makes the
                                // window anew.
                                WeightWindow* w = weightWindows_[static_cast<std::size_t>(k)];
                                if (!w) w = MakeWeightWindow(k);
                                w->ShowFromModel();
                              },
                              [this, k] {
                                if (WeightWindow* w = weightWindows_[static_cast<std::size_t>(k)]) w->hide();
                              }});
  }
  // The data-visualisation windows: the newest one still open is the one brought forward; a window is
  // made for a form that has none yet.
  platform_.RegisterWindow("GraphData", {[this] {
                                           // With no data form there is nothing to show.
                                           if (wb_.GraphDataWindows.empty()) return;
                                           const std::shared_ptr<TGraphData>& form = wb_.GraphDataWindows.back();
                                           GraphDataWindow* w = nullptr;
                                           // Windows are matched to the newest form by its
                                           // address; destroyed windows are skipped.
                                           for (const auto& g : graphs_)
                                             if (g && &g->Model() == form.get()) w = g.data();
                                           if (!w) {
                                             w = new GraphDataWindow(wb_, form);
                                             // The event filter reports this window's activation
                                             // like the others'.
                                             w->installEventFilter(this);
                                             graphs_.emplace_back(w);
                                           }
                                           w->ShowFromModel();
                                         },
                                         [] {}});
}

// Entered in windows_ so Window finds it by its object name, but not in made_. The destructor
// therefore deletes it once, through weightWindows_.
WeightWindow* ProgramWindows::MakeWeightWindow(int k) {
  auto* w = new WeightWindow(wb_, wb_.WeightForms[static_cast<std::size_t>(k)]);
  weightWindows_[static_cast<std::size_t>(k)] = w;
  windows_[w->objectName().toStdString()] = w;
  w->installEventFilter(this);
  return w;
}

// Entries whose window is already gone are skipped. The main window goes last only when it was
// kept first.
ProgramWindows::~ProgramWindows() {
  // The windows go in the reverse order of their making; the main window last.
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    auto found = windows_.find(*it);
    if (found != windows_.end() && found->second) delete found->second.data();
  }
  // The viewer is left out of made_ by Keep, so it is deleted here, once.
  if (QWidget* viewer = Window("Przegladaj")) delete viewer;
  for (auto& w : weightWindows_) delete w.data();
  for (const auto& g : graphs_)
    if (g) delete g.data();
}

// Only the data windows still alive, in the order they were made.
std::vector<GraphDataWindow*> ProgramWindows::GraphWindows() const {
  std::vector<GraphDataWindow*> open;
  for (const auto& g : graphs_)
    if (g) open.push_back(g.data());
  return open;
}

// Null for an unknown name and for a window already destroyed.
QWidget* ProgramWindows::Window(const std::string& name) const {
  auto it = windows_.find(name);
  return it == windows_.end() ? nullptr : it->second.data();
}

// Every window Make creates passes through here. A name that already has show and hide callbacks
// keeps them, so those registered before the call win. The defaults show the window at its present
// position and hide it.
void ProgramWindows::Keep(const std::string& name, QWidget* w) {
  windows_[name] = w;
  w->installEventFilter(this);
  if (name != "Przegladaj") made_.push_back(name);
  if (!platform_.WindowRegistered(name)) {
    platform_.RegisterWindow(name, {[this, name] {
                                      if (QWidget* win = Window(name)) {
                                        ShowAt(win, win->pos());
                                      }
                                    },
                                    [this, name] {
                                      if (QWidget* win = Window(name)) win->hide();
                                    }});
  }
}

// Each startup name gets its own window class. A name not matched below gets a placeholder window.
void ProgramWindows::Make(const StartupWindow& w) {
  const std::string name = w.Name;
  if (name == "Form1") {
    main_ = new MainWindow(wb_);
    main_->SetPlatform(&platform_);
    // The windows opened later leave the main window's "Training Progress" fields in sight, which a run keeps
    // writing (the epoch, error and time above all), then the training method's choice and the "New
    // Training" and "Continue training" buttons, with which the user starts the next run, then the group's
    // other fields, and then its menu bar, from which the user goes on.
    KeepInSight(main_, [this] {
      // The rectangles go in order of need, most needed first: the run's live fields, then the
      // training controls, then the group box, then the menu bar.
      std::vector<QRect> parts;
      // Once the main window is gone there is nothing to keep in sight.
      if (!main_) return parts;
      // In screen coordinates, from the widget's top-left corner and its size.
      auto onScreen = [](const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
      // The union of the named cells visible in the main window; when none is visible the
      // rectangle stays empty.
      auto cells = [this, &onScreen](std::initializer_list<const char*> names) {
        QRect r;
        for (const char* cellName : names)
          if (QWidget* cell = main_->View().CellOf(cellName); cell && cell->isVisibleTo(main_)) r |= onScreen(cell);
        return r;
      };
      parts.push_back(cells({"ep", "ge", "TrainingEdit"}));
      parts.push_back(cells({"S1DT2", "S1RT2", "S2DT2", "S2RT2", "NGT2", "BPButton", "D2zeroButton",
                             "TrainingInMatlab", "TrainingT2", "NTButton"}));
      if (QWidget* group = main_->View().CellOf("GroupBox4"); group && group->isVisibleTo(main_))
        parts.push_back(onScreen(group));
      if (QWidget* bar = main_->menuBar(); bar && bar->isVisibleTo(main_)) parts.push_back(onScreen(bar));
      return parts;
    });
    platform_.SetMainWindow(main_);
    // A new font scale lays the window out again.
    platform_.RegisterRepaint(name, [this] {
      if (!main_) return;
      main_->ApplyFontLayout();
      main_->repaint();
    });
    Keep(name, main_);
  } else if (name == "Form2") {
    auto* fonts = new FontWindow(wb_);
    // The callbacks hold a guarded pointer, so after the window is destroyed they do nothing.
    QPointer<FontWindow> guarded(fonts);
    platform_.RegisterWindow(name, {[guarded] {
                                      if (guarded) guarded->ShowFromModel();
                                    },
                                    [guarded] {
                                      if (guarded) guarded->hide();
                                    }});
    Keep(name, fonts);
  } else if (name == "GTP") {
    // The callbacks below test gtp_ itself, so they do nothing once the window is gone.
    gtp_ = new GtpWindow(wb_);
    // The plot keeps clear of the parts the main window keeps in sight; the windows opened after it (the
    // report editors) keep the plot in sight too, where they can, after the other windows' title bars.
    gtp_->KeepClearOf([this] { return PartsInSight(gtp_); });
    KeepInSight(gtp_, [this] { return std::vector<QRect>{gtp_->frameGeometry()}; }, false);
    platform_.RegisterWindow(name, {[this] {
                                      if (gtp_) gtp_->ShowFromModel();
                                    },
                                    [this] {
                                      if (gtp_) gtp_->hide();
                                    }});
    Keep(name, gtp_);
  } else if (name == "NGF") {
    auto* ngf = new NgfWindow(wb_);
    QPointer<NgfWindow> guarded(ngf);
    platform_.RegisterWindow(name, {[guarded] {
                                      if (guarded) guarded->ShowFromModel();
                                    },
                                    [guarded] {
                                      if (guarded) guarded->hide();
                                    }});
    Keep(name, ngf);
  } else if (name == "NG3D") {
    auto* surface = new SurfaceWindow(wb_);
    QPointer<SurfaceWindow> guarded(surface);
    platform_.RegisterWindow(name, {[guarded] {
                                      if (guarded) guarded->ShowFromModel();
                                    },
                                    [guarded] {
                                      if (guarded) guarded->hide();
                                    }});
    Keep(name, surface);
  } else if (name == "LT2") {
    auto* lt2 = new Trajectory2DWindow(wb_);
    QPointer<Trajectory2DWindow> guarded(lt2);
    platform_.RegisterWindow(name, {[guarded] {
                                      if (guarded) guarded->ShowFromModel();
                                    },
                                    [guarded] {
                                      if (guarded) guarded->hide();
                                    }});
    Keep(name, lt2);
  } else if (name == "LT3") {
    auto* lt3 = new Trajectory3DWindow(wb_);
    QPointer<Trajectory3DWindow> guarded(lt3);
    platform_.RegisterWindow(name, {[guarded] {
                                      if (guarded) guarded->ShowFromModel();
                                    },
                                    [guarded] {
                                      if (guarded) guarded->hide();
                                    }});
    Keep(name, lt3);
  } else if (name == "EForm") {
    auto* eform = new Trajectory1DWindow(wb_);
    QPointer<Trajectory1DWindow> guarded(eform);
    platform_.RegisterWindow(name, {[guarded] {
                                      if (guarded) guarded->ShowFromModel();
                                    },
                                    [guarded] {
                                      if (guarded) guarded->hide();
                                    }});
    Keep(name, eform);
  } else if (name == "OnTopForm") {
    onTop_ = new OnTopWindow(wb_);
    // The stay-on-top window goes to the platform and to the main window. A main window made after
    // it is not told here.
    platform_.SetStayOnTopWindow(onTop_);
    if (main_) main_->SetStayOnTop(onTop_);
    platform_.RegisterWindow(name, {[this] {
                                      if (onTop_) onTop_->ShowFromModel();
                                    },
                                    [this] {
                                      if (onTop_) onTop_->hide();
                                    }});
    Keep(name, onTop_);
  } else if (name == "Form4") {
    drawing_ = new DrawingPopup(wb_);
    platform_.RegisterWindow(name, {[this] {
                                      if (drawing_) drawing_->ShowFromModel();
                                    },
                                    [this] {
                                      if (drawing_) drawing_->hide();
                                    }});
    Keep(name, drawing_);
  } else if (TRepresentationForm* form = RepresentationForm(name)) {
    auto* window = new RepresentationWindow(wb_, *form);
    QPointer<RepresentationWindow> held(window);
    platform_.RegisterWindow(name, {[held] {
                                      if (held) held->ShowFromModel();
                                    },
                                    [held] {
                                      if (held) held->hide();
                                    }});
    Keep(name, window);
  } else {
    // A plot window whose contents come later: its caption only, hidden until a routine shows it.
    const bool weights = name == "Wfr";
    // The window named Wfr is 817 by 637 pixels; every other placeholder is 640 by 480.
    Keep(name, new PlaceholderWindow(Q(name), Q(w.Caption), weights ? 817 : 640, weights ? 637 : 480));
  }
}

// An unknown name gives null, and Make goes on to its placeholder branch.
TRepresentationForm* ProgramWindows::RepresentationForm(const std::string& name) {
  if (name == "HRF") return &wb_.HRF;
  if (name == "ORF") return &wb_.ORF;
  if (name == "HPF") return &wb_.HPF;
  if (name == "OPF") return &wb_.OPF;
  return nullptr;
}

QWidget* ProgramWindows::MakeViewer() {
  // The viewer's state is made by the shell; a window shown without it gets a fresh one.
  if (!wb_.Przegladaj) {
    wb_.Przegladaj = std::make_shared<TPrzegladaj>();
    wb_.ViewerFormExists = true;
  }
  auto* viewer = new ViewerWindow(wb_, wb_.Przegladaj);
  Keep("Przegladaj", viewer);
  return viewer;
}

void ProgramWindows::ShowMainWindow() {
  if (!main_) return;
  // The start layout is applied before the window is shown, and the window is kept on the screen
  // once the window system has framed it.
  main_->ApplyStartLayout();
  main_->show();
  KeepOnScreenSoon(main_);
  main_->PlaceOnTopAtStart();
  // The stay-on-top window, shown while the windows were made, stays above the main window.
  if (onTop_ && onTop_->isVisible()) onTop_->raise();
}

bool ProgramWindows::eventFilter(QObject* watched, QEvent* event) {
  // Only activation is looked at. The event is passed on to the base filter and not consumed. The
  // main window has its own handler; any other window is reported by its object name.
  if (event->type() == QEvent::WindowActivate) {
    const std::string name = watched->objectName().toStdString();
    if (name == "Form1") {
      MainFormActivate(wb_);
    } else {
      TopFormWindowActivated(wb_, name);
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace wl
