#include "ui/qt/CSetPaths.h"

#include <QFileDialog>
#include <QLabel>

#include "ui/qt/DialogTemplate.h"

namespace korvane {

namespace {
QPushButton* AddButton(QWidget& dialog, const DialogTemplate& layout, const char* name,
                       const QString& text, int x, int y, int width, int height) {
  auto* button = new QPushButton(text, &dialog);
  button->setObjectName(QLatin1String(name));
  layout.Place(*button, x, y, width, height);
  return button;
}

QLineEdit* AddEdit(QWidget& dialog, const DialogTemplate& layout, const char* name, int y) {
  auto* edit = new QLineEdit(&dialog);
  edit->setObjectName(QLatin1String(name));
  layout.Place(*edit, 31, y, 231, 12);
  return edit;
}

void AddLabel(QWidget& dialog, const DialogTemplate& layout, const QString& text, int x, int y,
              int width) {
  auto* label = new QLabel(text, &dialog);
  layout.Place(*label, x, y, width, 8);
}
}  // namespace

CSetPaths::CSetPaths(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      boxes_(this) {
  setWindowTitle(QStringLiteral("Set Torvels Paths"));
  const DialogTemplate layout(*this, 347, 54);
  // Created in tab order: the keyboard focus starts on Set, so Enter accepts the fields as filled.
  set_ = AddButton(*this, layout, "set", QStringLiteral("Set"), 315, 7, 25, 40);
  set_->setDefault(true);
  from_ = AddEdit(*this, layout, "from", 18);
  to_ = AddEdit(*this, layout, "to", 34);
  AddLabel(*this, layout, QStringLiteral("From :"), 7, 19, 21);
  AddLabel(*this, layout, QStringLiteral("To :"), 7, 36, 15);
  AddLabel(*this, layout, QStringLiteral("Convert Torvel Ghosts :"), 7, 7, 131);
  QPushButton* browseTo =
      AddButton(*this, layout, "browseTo", QStringLiteral("Browse"), 268, 34, 41, 13);
  QPushButton* browseFrom =
      AddButton(*this, layout, "browseFrom", QStringLiteral("Browse"), 268, 18, 41, 13);

  connect(set_, &QPushButton::clicked, this, &CSetPaths::OnSet);
  connect(browseFrom, &QPushButton::clicked, this, &CSetPaths::OnBrowseFrom);
  connect(browseTo, &QPushButton::clicked, this, &CSetPaths::OnBrowseTo);
}

FolderDialog::Result CSetPaths::DoModal() {
  UpdateData(false);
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

void CSetPaths::OnSet() {
  UpdateData(true);
  if (!m_strFrom.empty() && !m_strTo.empty()) {
    accept();
  } else {
    boxes_.Warn("The two paths must be set");
  }
}

void CSetPaths::OnBrowseFrom() { Browse(m_strFrom); }
void CSetPaths::OnBrowseTo() { Browse(m_strTo); }

void CSetPaths::Browse(std::string& field) {
  // What the user typed in the other edit is taken in first, so reloading the edits keeps it.
  UpdateData(true);
  const std::string folder = BrowseForFolder();
  if (folder.empty()) return;
  field = folder;
  UpdateData(false);
}

std::string CSetPaths::BrowseForFolder() {
  return QFileDialog::getExistingDirectory(this).toStdString();
}

}  // namespace korvane
