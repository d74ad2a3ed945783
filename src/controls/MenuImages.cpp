/*
 * Cuts square icons from one horizontal strip, loaded once: index 2 is the piece at x = 32.
 */
#include "controls/MenuImages.h"

#include <QPixmap>

namespace TavoControls {

QIcon MenuImage(int index) {
    static const QPixmap strip(QStringLiteral(":/images/menu.png"));
    if (strip.isNull() || index < 0 || index >= strip.width() / 16)
        return {};
    return QIcon(strip.copy(index * 16, 0, 16, 16));
}

} // namespace TavoControls
