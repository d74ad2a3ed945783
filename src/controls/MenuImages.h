#pragma once

#include <QIcon>

namespace TavoControls {

// One of the program's 16 x 16 menu images, 0 to 37 (an empty icon for any other index). The
// menus, the toolbar and the dialogs that borrow a menu picture take them from here.
QIcon MenuImage(int index);

} // namespace TavoControls
