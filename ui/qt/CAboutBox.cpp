#include "ui/qt/CAboutBox.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include "ui/qt/AppIcon.h"
#include "ui/qt/DialogTemplate.h"

namespace korvane {

namespace {
constexpr int kIconPixels = 32;

const char* const kAboutText =
    "Korvane Version 1.0\n"
    "Copyright (C) 2026 Ombrel\n"
    "\n"
    "Converter tool for Torvel v1.9\n"
    "\n"
    "With thanks to the Torvel modders";
}  // namespace

CAboutBox::CAboutBox(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("About Korvane"));
  const DialogTemplate layout(*this, 197, 90);
  // The frame first, so the text and the icon are drawn over it.
  auto* frame = new QGroupBox(QStringLiteral("About ..."), this);
  layout.Place(*frame, 7, 4, 183, 79);

  auto* text = new QLabel(QString::fromLatin1(kAboutText), this);
  text->setObjectName(QStringLiteral("aboutText"));
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  layout.Place(*text, 47, 21, 118, 54);

  auto* icon = new QLabel(this);
  icon->setPixmap(AppIcon().pixmap(kIconPixels));
  icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout.Place(*icon, 19, 21, 21, 20);
}

void CAboutBox::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) accept();
}

void CAboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace korvane
