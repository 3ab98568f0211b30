#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include "ui/SetPathsDialog.h"
#include "ui/qt/QtMessageBoxes.h"

namespace korvane {

// The folder settings dialog: the old root (From) and the new root (To), typed or picked.
class CSetPaths : public QDialog, public SetPathsDialog {
  Q_OBJECT

 public:
  explicit CSetPaths(QWidget* parent = nullptr);

  // Loads the fields into the edits and shows the dialog until Set or a cancel.
  Result DoModal() override;

 protected:
  void UpdateData(bool saveAndValidate) override;
  // The desktop's folder picker.
  std::string BrowseForFolder() override;
  void EndAccepted() override { accept(); }
  MessageBoxes& Boxes() override { return boxes_; }

 private:
  QPushButton* set_;
  QLineEdit* from_;
  QLineEdit* to_;
  QtMessageBoxes boxes_;
};

}  // namespace korvane
