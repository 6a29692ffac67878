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
    EnvelopeOpen,  // flap up: a message that was read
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
    Return,  // a heavier curved return arrow, for small marks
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

// The mark of a message's state in the corner of its envelope.
enum class MailMark { None, New, Replied };

// A 16 x 16 envelope in `ink` with the mark in `markInk`: a dot at the top right (new) or
// a return arrow at the bottom right (replied). A clear ring parts mark and envelope, so
// the mark reads against whatever the picture sits on.
QImage mailIcon(Glyph envelope, const QColor& ink, MailMark mark, const QColor& markInk);

}  // namespace pzr::art
