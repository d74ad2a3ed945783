#pragma once

#include "settings/TitleSettings.h"

#include <QVariant>

namespace TavoUnit {

// A list item carries its colour as its data.
inline QVariant ColorToItemObject(tColor color) {
    return QVariant::fromValue(color);
}
inline tColor ItemObjectToColor(const QVariant& object) {
    return object.value<tColor>();
}

} // namespace TavoUnit
