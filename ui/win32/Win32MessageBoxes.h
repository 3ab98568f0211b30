#pragma once

#include <windows.h>

#include "ports/UserInterface.h"

namespace korvane {

// The application's message boxes, captioned with its name, over the given window (or none).
class Win32MessageBoxes : public MessageBoxes {
 public:
  explicit Win32MessageBoxes(HWND owner = nullptr) : owner_(owner) {}
  void SetOwner(HWND owner) { owner_ = owner; }

  bool Confirm(const std::string& text) override;
  bool Ask(const std::string& text) override;
  void Inform(const std::string& text) override;
  void Warn(const std::string& text) override;

 private:
  int Show(const std::string& text, UINT type);

  HWND owner_;
};

}  // namespace korvane
