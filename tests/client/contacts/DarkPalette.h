#pragma once

#include <QColor>
#include <QPalette>

#include <utility>

// A dark palette like the desktop's dark mode, for the dark screenshots of
// the contact screens.
inline QPalette darkPalette()
{
    QPalette dark;
    for (auto [role, color] :
         {std::pair {QPalette::Window, QColor(0x32, 0x32, 0x32)},
          std::pair {QPalette::Base, QColor(0x1e, 0x1e, 0x1e)},
          std::pair {QPalette::Button, QColor(0x3c, 0x3c, 0x3c)},
          std::pair {QPalette::WindowText, QColor(Qt::white)}, std::pair {QPalette::Text, QColor(Qt::white)},
          std::pair {QPalette::ButtonText, QColor(Qt::white)}})
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            dark.setColor(group, role, color);
    return dark;
}
