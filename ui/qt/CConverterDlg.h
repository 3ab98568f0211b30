#pragma once

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <cstddef>
#include <string>

#include "engine/Converter.h"
#include "folders/Folders.h"
#include "ui/qt/ConsoleView.h"
#include "ui/qt/FramePacer.h"
#include "ui/qt/QtMessageBoxes.h"

namespace korvane {

// The main window: the console log and the Convert and Set Paths commands. It owns the converter
// state for its whole life; closing it ends the program.
class CConverterDlg : public QDialog, public UserInterface {
  Q_OBJECT

 public:
  CConverterDlg(FileSystem& fs, SettingsStore& settings, const FolderPair& roots);

  // Runs the opening census, then shows the window until Escape or its close box.
  int DoModal();

  void Publish(const std::string& console) override;
  void ScrollToEnd() override;
  bool Confirm(const std::string& text) override;
  void Inform(const std::string& text) override;
  void Warn(const std::string& text) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnConvert();
  void OnSetPaths();
  void OnAbout();
  void ShowConsoleMenu(const QPoint& position);
  // Hands the console control what was published since it was last brought up to date.
  void ShowPublished();

  FileSystem& fs_;
  QtMessageBoxes boxes_;
  Converter converter_;
  ConsoleView* console_;
  FramePacer pacer_;
  // The log and how much of it was last published; the log is only ever appended to.
  const std::string* log_ = nullptr;
  std::size_t published_ = 0;
  QAction* about_;
  bool busy_ = false;  // a command holds the window
};

}  // namespace korvane
