#pragma once

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <functional>
#include <string_view>

#include "ui/ConsoleAdapter.h"
#include "ui/Converter.h"
#include "ui/Folders.h"
#include "ui/qt/ConsoleView.h"
#include "ui/qt/QtMessageBoxes.h"

namespace korvane {

// The main window: the console log and the Convert and Set Paths commands. It owns the converter
// state for its whole life; closing it ends the program. Convert, Preview and Undo run on a worker
// thread: the window keeps painting and answering, its caption counts the ghosts done.
class CConverterDlg : public QDialog, public ConsoleWindow, private UiThread {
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
  void ShowProgress(std::size_t done, std::size_t total) override;
  void CommandEnded(bool close) override;

 signals:
  // Convert, Preview or Undo ended, its last box answered.
  void commandEnded();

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
  // Carries out a command on the worker, the commands that would start another one greyed.
  void Begin(std::function<void()> command, ConsoleAdapter::Stoppable stoppable);

  void Call(const std::function<void()>& task) override;
  void Wake() override;

  FileSystem& fs_;
  SettingsStore& settings_;
  QtMessageBoxes boxes_;
  ConsoleAdapter adapter_;
  Converter converter_;
  ConsoleView* console_;
  QPushButton* convert_;
  QPushButton* setPaths_;
  QAction* about_;
  QAction* preview_;
  QAction* undo_;
  QString caption_;            // the window's own, while a run counts in it
  QPointer<QWidget> focus_;    // had the keyboard focus when the command started
  bool settingPaths_ = false;  // the Set Paths dialog is open
};

}  // namespace korvane
