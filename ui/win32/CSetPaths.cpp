#include "ui/win32/CSetPaths.h"

#include <shlobj.h>

#include "platform/win32/WideText.h"
#include "res/resource.h"

namespace korvane {

FolderDialog::Result CSetPaths::DoModal() {
  return RunModal(owner_) == IDOK ? Result::kAccepted : Result::kCancelled;
}

BOOL CSetPaths::OnInitDialog() {
  boxes_.SetOwner(Window());
  UpdateData(false);
  // The focus goes to the first tab stop, Set, so Enter accepts the fields as filled in.
  return TRUE;
}

void CSetPaths::UpdateData(bool saveAndValidate) {
  if (saveAndValidate) {
    m_strFrom = ItemText(Item(IDC_FROM));
    m_strTo = ItemText(Item(IDC_TO));
  } else {
    SetItemText(Item(IDC_FROM), m_strFrom);
    SetItemText(Item(IDC_TO), m_strTo);
  }
}

void CSetPaths::OnCommand(int id) {
  switch (id) {
    case IDC_SET:
      OnSet();
      break;
    case IDC_BROWSE_FROM:
      OnBrowseFrom();
      break;
    case IDC_BROWSE_TO:
      OnBrowseTo();
      break;
    default:
      Dialog::OnCommand(id);
  }
}

void CSetPaths::EndAccepted() { EndDialog(Window(), IDOK); }

std::string CSetPaths::BrowseForFolder() {
  BROWSEINFOW info{};
  PIDLIST_ABSOLUTE items = SHBrowseForFolderW(&info);
  if (items == nullptr) return {};
  // Long enough for any path the shell gives; a virtual folder has none and gives "".
  std::wstring path(32768, L'\0');
  const bool hasPath =
      SHGetPathFromIDListEx(items, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
  CoTaskMemFree(items);
  return hasPath ? Utf8(path.c_str()) : std::string();
}

}  // namespace korvane
