/*
 * Supplies the Qt widgets for SetPathsDialog, which provides the button handlers and reaches Qt
 * through the overrides here. Text lives in two places, the m_str fields and the edits, and
 * UpdateData copies it between them: false fills the edits, true reads them back. Whatever changes
 * one side has to call it before the other side is used.
 */
#include "ui/qt/CSetPaths.h"

#include <QFileDialog>
#include <QLabel>

#include "res/DialogLayouts.h"
#include "ui/qt/DialogTemplate.h"

namespace korvane {

namespace {
QPushButton* AddButton(QWidget& dialog, const DialogTemplate& layout, const char* name, int id) {
  const ControlLayout& control = kDialogLayout_IDD_SETPATHS.Control(id);
  auto* button = new QPushButton(TemplateText(control), &dialog);
  button->setObjectName(QLatin1String(name));
  layout.Place(*button, control);
  return button;
}

QLineEdit* AddEdit(QWidget& dialog, const DialogTemplate& layout, const char* name, int id) {
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QLatin1String(name));
  layout.Place(*edit, kDialogLayout_IDD_SETPATHS.Control(id));
  return edit;
}
}  // namespace

CSetPaths::CSetPaths(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      boxes_(this) {
  const DialogTemplate layout(*this, kDialogLayout_IDD_SETPATHS);
  // Created in template order, which is the tab order: the keyboard focus starts on Set, so Enter
  // accepts the fields as filled.
  set_ = AddButton(*this, layout, "set", IDC_SET);
  set_->setDefault(true);
  from_ = AddEdit(*this, layout, "from", IDC_FROM);
  to_ = AddEdit(*this, layout, "to", IDC_TO);
  for (const ControlLayout& control : kDialogLayout_IDD_SETPATHS.controls) {
    if (control.kind != ControlKind::kLTEXT) continue;
    auto* label = new QLabel(TemplateText(control), this);
    layout.Place(*label, control);
  }
  // These two end the tab order, the To button ahead of the From button.
  QPushButton* browseTo = AddButton(*this, layout, "browseTo", IDC_BROWSE_TO);
  QPushButton* browseFrom = AddButton(*this, layout, "browseFrom", IDC_BROWSE_FROM);

  connect(set_, &QPushButton::clicked, this, [this] { OnSet(); });
  connect(browseFrom, &QPushButton::clicked, this, [this] { OnBrowseFrom(); });
  connect(browseTo, &QPushButton::clicked, this, [this] { OnBrowseTo(); });
}

FolderDialog::Result CSetPaths::DoModal() {
  UpdateData(false);
  // Set at each opening, since the same dialog object can be shown again and would otherwise keep
  // the focus where it was left.
  set_->setFocus();
  return exec() == QDialog::Accepted ? Result::kAccepted : Result::kCancelled;
}

void CSetPaths::UpdateData(bool saveAndValidate) {
  if (saveAndValidate) {
    m_strFrom = from_->text().toStdString();
    m_strTo = to_->text().toStdString();
  } else {
    from_->setText(QString::fromStdString(m_strFrom));
    to_->setText(QString::fromStdString(m_strTo));
  }
}

std::string CSetPaths::BrowseForFolder() {
  // Qt returns a null string when the picker is cancelled, which becomes an empty std::string
  // here.
  return QFileDialog::getExistingDirectory(this).toStdString();
}

}  // namespace korvane
