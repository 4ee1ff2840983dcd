#pragma once
// The pictures of setup's dialogs, painted rather than loaded: the program's icon
// (icon 128) and the picture beside the main dialog's texts (bitmap 131).

#include <QIcon>
#include <QPixmap>

namespace orlim {

QIcon setupIcon();
QPixmap setupBanner();

} // namespace orlim
