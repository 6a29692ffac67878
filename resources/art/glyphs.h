// White-on-tile symbols, drawn in a 24 x 24 design grid and scaled to any box.
#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

#include "paint_kit.h"

namespace pzr::art {

enum class Glyph {
    Spot,  // the brand mark: a ring with a dot and a spark
    Sync,
    Envelope,
    EnvelopeIn,
    EnvelopeOut,
    Gear,
    Plus,
    Bookmark,
    Star,
    Person,
    Warning,
    Heart,
    Chat,
    Question,
    Server,
    Magnifier,
    Shield,
    DoubleCheck,
    Film,
    Note,
    Gamepad,
    Window,
    Globe,
    Arrow,
    Trash,
    Bars,
    Check,
    Cross,
    Download,
    ChevronLeft,
    ChevronRight,
    ChevronUp,
    ChevronDown,
    Pencil,
    Quote,
    Reply,
    Eye,
    Picture,
    Lock,
    Exclamation,  // for sizes where the warning triangle's mark is lost
};

// Symbol of a main category: 0 Beeld, 1 Geluid, 2 Spelletjes, 3 Applicaties.
Glyph categoryGlyph(int cat);

void drawGlyph(QPainter& p, Glyph glyph, const QRectF& box, const QColor& colour);

// A square picture: a rounded tile `margin` from the edges, its symbol `glyphInset` inside.
QImage glyphTile(int size, double margin, const TileColours& tile, Glyph glyph, const QColor& ink,
                 double glyphInset);

}  // namespace pzr::art
