#pragma once
#include <QString>
#include <QWidget>
#include <algorithm>
#include <string>

namespace pzr {

// A core text (UTF-8) for a widget.
inline QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Sizes follow the base font size; below 6 points a text would not be readable.
inline void setFontPoints(QWidget* w, int points) {
    QFont font = w->font();
    font.setPointSize(std::max(points, 6));
    w->setFont(font);
}

}  // namespace pzr
