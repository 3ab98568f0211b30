#pragma once

#include <QWidget>

#include "ports/UserInterface.h"

namespace korvane {

// The application's message boxes, captioned "Korvane", over the given window (or none).
class QtMessageBoxes : public MessageBoxes {
 public:
  explicit QtMessageBoxes(QWidget* owner = nullptr) : owner_(owner) {}

  bool Confirm(const std::string& text) override;
  bool Ask(const std::string& text) override;
  void Inform(const std::string& text) override;
  void Warn(const std::string& text) override;

 private:
  QWidget* owner_;
};

}  // namespace korvane
