/*
 * Gathers three PNG resources in one QIcon, which picks by size.
 */
#include "ui/qt/AppIcon.h"

namespace korvane {

QIcon AppIcon() {
  QIcon icon;
  for (const char* size : {"16", "32", "48"})
    icon.addFile(QStringLiteral(":/icons/korvane-%1.png").arg(QLatin1String(size)));
  return icon;
}

}  // namespace korvane
