#pragma once

#include "ui/win32/Dialog.h"

namespace korvane {

// The About box (template 100): releasing either mouse button over it, Enter or Escape closes it.
class CAboutBox : public Dialog {
 public:
  CAboutBox() : Dialog(100) {}

 protected:
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
};

}  // namespace korvane
