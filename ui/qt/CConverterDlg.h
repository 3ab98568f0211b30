#pragma once

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPushButton>
#include <string_view>

#include "ui/ConsoleAdapter.h"
#include "ui/Converter.h"
#include "ui/Folders.h"
#include "ui/qt/ConsoleView.h"
#include "ui/qt/QtMessageBoxes.h"

namespace korvane {

// The main window: the console log and the Convert and Set Paths commands. It owns the converter
// state for its whole life; closing it ends the program.
class CConverterDlg : public QDialog, public ConsoleWindow {
  Q_OBJECT

 public:
  // Its messages go to `boxes` when given (a benchmark's user), else to its own boxes.
  CConverterDlg(FileSystem& fs, SettingsStore& settings, const FolderPair& roots,
                MessageBoxes* boxes = nullptr);

  // Runs the opening census, then shows the window until Escape or its close box.
  int DoModal();

  void ShowConsole(std::string_view log) override;
  void ScrollConsoleToEnd() override;
  // The refresh rate of the window's screen.
  double FramesPerSecond() const override;
  // Lets paint and window-system events through; user input stays queued.
  void PaintPending() override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnConvert();
  void OnSetPaths();
  void OnAbout();
  void OnPreview();
  void OnUndo();
  // Adds About, Preview and Undo to a context menu; Undo is greyed when there is nothing to undo.
  void AddWindowEntries(QMenu& menu);
  void ShowConsoleMenu(const QPoint& position);

  FileSystem& fs_;
  QtMessageBoxes boxes_;
  ConsoleAdapter adapter_;
  Converter converter_;
  ConsoleView* console_;
  QAction* about_;
  QAction* preview_;
  QAction* undo_;
  bool busy_ = false;  // a command holds the window
};

}  // namespace korvane
