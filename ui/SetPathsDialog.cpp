#include "ui/SetPathsDialog.h"

namespace korvane {

void SetPathsDialog::OnSet() {
  UpdateData(true);
  if (!m_strFrom.empty() && !m_strTo.empty())
    EndAccepted();
  else
    Boxes().Warn("The two paths must be set");
}

void SetPathsDialog::OnBrowseFrom() { Browse(m_strFrom); }
void SetPathsDialog::OnBrowseTo() { Browse(m_strTo); }

void SetPathsDialog::Browse(std::string& field) {
  // What the user typed in the other edit is taken in first, so reloading the edits keeps it.
  UpdateData(true);
  const std::string folder = BrowseForFolder();
  if (folder.empty()) return;
  field = folder;
  UpdateData(false);
}

}  // namespace korvane
