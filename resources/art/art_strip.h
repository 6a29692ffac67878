// Loads an image list drawn by make_art and hands out its cells (widgets only: needs a
// QGuiApplication). Link the CMake target pzrart to include it.
#pragma once

#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QString>

#include "art_manifest.h"

namespace pzr::art {

// Full path of a manifest file below the program folder.
inline QString artPath(const QString& programDir, std::string_view file) {
    return QDir(programDir).filePath(QString::fromUtf8(file.data(), qsizetype(file.size())));
}

class ArtStrip {
public:
    ArtStrip() = default;
    ArtStrip(const QString& programDir, const Strip& strip)
        : strip_(strip), pixmap_(artPath(programDir, strip.file)) {}

    // False when the file is missing or does not have the manifest's size.
    bool isValid() const {
        return !pixmap_.isNull() && pixmap_.width() == strip_.width * strip_.count &&
               pixmap_.height() == strip_.height;
    }
    int count() const { return isValid() ? strip_.count : 0; }
    QSize cellSize() const { return {strip_.width, strip_.height}; }

    // Where cell `index` lies in the strip; empty outside 0..count()-1.
    QRect source(int index) const {
        if (index < 0 || index >= count()) return {};
        return {index * strip_.width, 0, strip_.width, strip_.height};
    }
    // A copy of cell `index`; null outside 0..count()-1.
    QPixmap cell(int index) const {
        const QRect r = source(index);
        return r.isEmpty() ? QPixmap() : pixmap_.copy(r);
    }
    // Paints cell `index` with its top-left corner at `at`, or stretched over `target`.
    void draw(QPainter& p, QPoint at, int index) const {
        const QRect r = source(index);
        if (!r.isEmpty()) p.drawPixmap(at, pixmap_, r);
    }
    void drawStretched(QPainter& p, const QRect& target, int index) const {
        const QRect r = source(index);
        if (!r.isEmpty()) p.drawPixmap(target, pixmap_, r);
    }

private:
    Strip strip_{};
    QPixmap pixmap_;
};

}  // namespace pzr::art
