/*
 * Shows a picture of the form's bitmap in its own window. SectionPicture paints the NGF bitmap
 * from the form's pictures, shrunk to fit when larger than itself. NgfWindow sizes the window,
 * sets the chart in place and the two buttons under it, and hides the form view's own picture
 * cells. A PaintBox1 notice repaints the chart at the display's pace, and only while the window is
 * visible.
 */
#include "gui/ngf_window.h"
#include "gui/screen_place.h"
#include "gui/display_pace.h"

#include <QPainter>

#include "analysis/ngf_pictures.h"

namespace wl {

namespace {

// The chart's place on the window and the buttons under it.
constexpr int kChartLeft = 1, kChartTop = 2, kChartWidth = 590, kChartHeight = 510;
constexpr int kButtonsTop = 525, kButton1Left = 180, kButton2Left = 300;

}  // namespace

SectionPicture::SectionPicture(TNGF& form, QWidget* parent) : QWidget(parent), form_(form) {
  setObjectName(QStringLiteral("PaintBox1"));
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void SectionPicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Filled white first: with the opaque-paint attribute nothing clears the widget, and a null or
  // smaller image would leave old pixels.
  p.fillRect(rect(), Qt::white);
  const QImage& image = Pictures(form_).NGFBitmap;
  if (image.isNull()) return;
  if (image.width() <= width() && image.height() <= height()) {
    p.drawImage(0, 0, image);
  } else {
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize fit = image.size().scaled(size(), Qt::KeepAspectRatio);
    p.drawImage(QRect(QPoint(0, 0), fit), image);
  }
}

NgfWindow::NgfWindow(Workbench& wb) : QWidget(nullptr, Qt::Window), wb_(wb) {
  setObjectName(QStringLiteral("NGF"));
  setWindowTitle(QString::fromStdString(wb_.NGF.Caption()));
  view_ = new FormView(wb_.NGF, this, nullptr);
  picture_ = new SectionPicture(wb_.NGF, this);
  listener_ = wb_.NGF.AddListener([this](const ControlNotice& n) { OnNotice(n); });
  ApplyGeometry();
}

NgfWindow::~NgfWindow() { wb_.NGF.RemoveListener(listener_); }

void NgfWindow::ApplyGeometry() {
  TNGF& g = wb_.NGF;
  // The height is written back into the model before it is asked for: at a font scale of 122
  // percent or more it is 610, else 600.
  g.Height = wb_.FontPct >= 122 ? 610 : 600;
  AskSize(this, QSize(g.Width, g.Height));
  picture_->setGeometry(kChartLeft, kChartTop, kChartWidth, kChartHeight);
  auto place = [this](const char* name, int left, int w) {
    if (QWidget* cell = view_->CellOf(name)) {
      cell->adjustSize();
      cell->setGeometry(left, kButtonsTop, w, cell->sizeHint().height());
    }
  };
  place("Button1", kButton1Left, 90);
  place("Button2", kButton2Left, 90);
  // The chart is drawn by SectionPicture, so the view's own picture cells stay hidden, and again
  // with every notice.
  for (const char* name : {"PaintBox1", "Image1"})
    if (QWidget* cell = view_->CellOf(name)) cell->hide();
}

void NgfWindow::ShowFromModel() {
  // The size last asked for is forgotten, so each showing asks for the model's size again.
  ForgetAskedSize(this);
  ApplyGeometry();
  ShowAt(this, QPoint(wb_.NGF.Left, wb_.NGF.Top));
}

void NgfWindow::OnNotice(const ControlNotice& n) {
  const TNGF& g = wb_.NGF;
  for (const char* name : {"PaintBox1", "Image1"})
    if (QWidget* cell = view_->CellOf(name)) cell->hide();
  if (n.Source == &g.PaintBox1 && isVisible()) pace::Repaint(picture_);
}

}  // namespace wl
