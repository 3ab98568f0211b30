#pragma once

#include <QDialog>

namespace korvane {

// The About box: a small topmost window without a close box that the left or right mouse button
// released over it, Enter or Escape closes.
class CAboutBox : public QDialog {
  Q_OBJECT

 public:
  explicit CAboutBox(QWidget* parent = nullptr);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace korvane
