#pragma once
#include <QColor>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <string>

namespace pzr {

// A core text (UTF-8) for a widget.
inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// A colour of the core, 0x00BBGGRR.
inline QColor colourRef(uint32_t bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Sizes follow the base font size; below 6 points a text would not be readable.
inline void setFontPoints(QWidget* w, int points) {
    QFont font = w->font();
    font.setPointSize(std::max(points, 6));
    w->setFont(font);
}

}  // namespace pzr
