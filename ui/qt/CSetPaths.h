#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "ui/FolderDialog.h"
#include "ui/qt/QtMessageBoxes.h"

namespace korvane {

// The folder settings dialog: the old root (From) and the new root (To), typed or picked.
class CSetPaths : public QDialog, public FolderDialog {
  Q_OBJECT

 public:
  explicit CSetPaths(QWidget* parent = nullptr);

  // Loads the fields into the edits and shows the dialog until Set or a cancel.
  Result DoModal() override;

 private:
  // Moves the edits' texts into the fields (saving) or the fields into the edits.
  void UpdateData(bool saveAndValidate);
  void OnSet();
  void OnBrowseFrom();
  void OnBrowseTo();
  void Browse(std::string& field);
  // The folder the user picks with the desktop's folder picker; empty when cancelled.
  std::string BrowseForFolder();

  QPushButton* set_;
  QLineEdit* from_;
  QLineEdit* to_;
  QtMessageBoxes boxes_;
};

}  // namespace korvane
