#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/ConsoleAdapter.h"
#include "ui/ConsoleFeed.h"
#include "ui/Converter.h"
#include "ui/Folders.h"
#include "ui/win32/Dialog.h"
#include "ui/win32/Win32MessageBoxes.h"

namespace korvane {

// The main window (template 102): the console log and the Convert and Set Paths commands, with
// About, Preview and Undo in its system menu. It owns the converter state for its whole life;
// closing it ends the program. Convert, Preview and Undo run on a worker thread: the window keeps
// painting and answering, its caption counts the ghosts done.
class CConverterDlg : public Dialog, public ConsoleWindow, private UiThread {
 public:
  // Its messages go to `boxes` when given (a benchmark's user), else to its own boxes.
  CConverterDlg(FileSystem& fs, SettingsStore& settings, const FolderPair& roots,
                MessageBoxes* boxes = nullptr);

  void ShowConsole(std::string_view log) override;
  void ScrollConsoleToEnd() override;
  double FramesPerSecond() const override;
  void ShowProgress(std::size_t done, std::size_t total) override;
  void CommandEnded(bool close) override;

 protected:
  BOOL OnInitDialog() override;
  void OnCommand(int id) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void OnSetPaths();
  void OnPaint();
  // Greys the system menu's Undo entry when the pair has no run to undo.
  void UpdateUndoEntry();
  // Carries out a command on the worker, the commands that would start another one greyed.
  void Begin(std::function<void()> command, ConsoleAdapter::Stoppable stoppable);

  void Call(const std::function<void()>& task) override;
  void Wake() override;

  FileSystem& fs_;
  SettingsStore& settings_;
  Win32MessageBoxes boxes_;
  ConsoleAdapter adapter_;
  Converter converter_;
  HICON m_hIcon;
  ConsoleFeed feed_;
  std::wstring caption_;  // the window's own, while a run counts in it
};

}  // namespace korvane
