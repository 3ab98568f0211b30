#pragma once

#include <cstddef>
#include <string>

#include "engine/Converter.h"
#include "folders/Folders.h"
#include "ui/ConsoleFeed.h"
#include "ui/FrameClock.h"
#include "ui/win32/Dialog.h"
#include "ui/win32/Win32MessageBoxes.h"

namespace korvane {

// The main window (template 102): the console log and the Convert and Set Paths commands. It owns
// the converter state for its whole life; closing it ends the program.
class CConverterDlg : public Dialog, public UserInterface {
 public:
  CConverterDlg(FileSystem& fs, SettingsStore& settings, const FolderPair& roots);

  void Publish(const std::string& console) override;
  void ScrollToEnd() override;
  bool Confirm(const std::string& text) override;
  void Inform(const std::string& text) override;
  void Warn(const std::string& text) override;

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void OnSetPaths();
  void OnPaint();
  // Hands the console control what was published since it was last brought up to date.
  void ShowPublished();
  // Lets the windows paint while a command holds the thread; input waits until it ends.
  void PaintPending();

  FileSystem& fs_;
  Win32MessageBoxes boxes_;
  Converter converter_;
  HICON m_hIcon;
  ConsoleFeed feed_;
  FrameClock clock_;
  // The log and how much of it was last published; the log is only ever appended to.
  const std::string* log_ = nullptr;
  std::size_t published_ = 0;
};

}  // namespace korvane
