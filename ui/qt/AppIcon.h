#pragma once

#include <QIcon>

namespace korvane {

// Icon 128, in the sizes 16, 32 and 48 pixels, from the program's resources.
QIcon AppIcon();

}  // namespace korvane
