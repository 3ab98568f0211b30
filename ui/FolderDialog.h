#pragma once

#include <string>

namespace korvane {

// The folder settings dialog as the flows see it: two fields and a modal show. Each front end draws
// its own.
class FolderDialog {
 public:
  enum class Result { kAccepted, kCancelled };

  virtual ~FolderDialog() = default;

  // Shows the dialog filled with the two fields and waits until the user accepts or cancels it; on
  // acceptance the fields hold what the user entered, both non-empty.
  virtual Result DoModal() = 0;

  std::string m_strFrom;  // the old root
  std::string m_strTo;    // the new root
};

}  // namespace korvane
