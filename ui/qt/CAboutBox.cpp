/*
 * Builds the About box from its dialog template and closes it on a mouse release or Enter. The
 * constructor walks the template's controls twice because Qt stacks later children above earlier
 * ones. The widgets are children of the box, which deletes them.
 */
#include "ui/qt/CAboutBox.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "res/DialogLayouts.h"
#include "ui/qt/AppIcon.h"
#include "ui/qt/DialogTemplate.h"

namespace korvane {

namespace {
constexpr int kIconPixels = 32;
}  // namespace

CAboutBox::CAboutBox(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  const DialogLayout& box = kDialogLayout_IDD_ABOUTBOX;
  const DialogTemplate layout(*this, box);
  // The frame first, so the text and the icon are drawn over it.
  for (const ControlLayout& control : box.controls) {
    if (control.kind != ControlKind::kGROUPBOX) continue;
    auto* frame = new QGroupBox(TemplateText(control), this);
    layout.Place(*frame, control);
  }
  for (const ControlLayout& control : box.controls) {
    if (control.kind == ControlKind::kCTEXT) {
      auto* text = new QLabel(TemplateText(control), this);
      text->setObjectName(QStringLiteral("aboutText"));
      text->setTextFormat(Qt::PlainText);
      text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
      layout.Place(*text, control);
    } else if (control.kind == ControlKind::kICON) {
      auto* icon = new QLabel(this);
      icon->setPixmap(AppIcon().pixmap(kIconPixels));
      icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      layout.Place(*icon, control);
    }
  }
}

void CAboutBox::mouseReleaseEvent(QMouseEvent* event) {
  // The labels leave mouse events to their parent, so a release over the text or the icon closes
  // the box too.
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) accept();
}

void CAboutBox::keyPressEvent(QKeyEvent* event) {
  // The box has no button that Enter could press, so Enter is handled here. Other keys go to
  // QDialog, which closes on Escape.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace korvane
