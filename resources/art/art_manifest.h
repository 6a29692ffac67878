// The pictures make_art draws into the program folder: file names, sizes and what each
// index of an image list means. make_art renders from these numbers and the widgets load
// by them, so the two cannot drift apart. Qt-free; art_strip.h cuts cells with Qt.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace pzr::art {

// An image list stored as one PNG: `count` cells of width x height, side by side from
// left to right (cell i starts at x = i * width, y = 0).
struct Strip {
    std::string_view file;  // relative to the program folder
    int width, height;      // of one cell
    int count;
};

// One picture on its own.
struct Picture {
    std::string_view file;
    int width, height;
};

// ---------------------------------------------------------------- application, tray, logo

inline constexpr Picture kAppIcon{"pzr.png", 256, 256};  // named by the pzr:// .desktop file

// Tray icons: ICO files holding every size of kTrayIconSizes as PNG entries.
inline constexpr std::array<std::string_view, 3> kTrayIcons{
    "cache/icon_0.ico",  // normal
    "cache/icon_1.ico",  // second picture of the new-mail flash
    "cache/icon_2.ico",  // a request is running
};
inline constexpr std::array<int, 6> kTrayIconSizes{16, 24, 32, 48, 64, 256};

// Still logo of the top panel; the busy animation has frames of the same size and
// replaces it while a request runs.
inline constexpr Picture kLogo{"cache/logo.png", 200, 56};
// PNG data despite the name; its text keys FrameWidth, FrameHeight, FrameCount and
// FrameDelay (ms) repeat these numbers.
inline constexpr Strip kBusyAnimation{"cache/PZR.dat", 200, 56, 12};
inline constexpr int kBusyFrameDelayMs = 80;

// ---------------------------------------------------------------- main toolbar (MenuBar)

inline constexpr Strip kToolbar{"cache/toolbar.png", 32, 32, 17};
enum ToolbarPicture : int {
    kToolUpdate = 0,       // "Updaten"
    kToolMail = 1,         // "Mail"
    kToolConfig = 2,       // "Config"
    kToolAdd = 3,          // "Toevoegen"
    kToolWatchlist = 4,    // "Watchlist"
    kToolNew = 5,          // "Nieuw"
    kToolMyPzr = 6,        // "MyPZR"
    kToolWarn = 7,         // "Modje" (warn a moderator)
    kToolKudos = 8,        // "Kudos"
    kToolChat = 9,         // "Chat"
    kToolHelp = 10,        // "Hulp"
    kToolSponsor = 11,     // hosting sponsor
    kToolSearch = 12,      // search (free for the "Zoek" button or member search)
    kToolAdmin = 13,       // moderator screen ("Open moderatiescherm")
    kToolMailFlash = 14,   // "Mail" while new mail waits (alternates with 1)
    kToolCatchup = 15,     // catch-up (free)
    kToolWatchAlert = 16,  // "Watchlist" after a watched post changed (alternates with 4)
};

// Small round buttons: collapse/expand the left panel and the top toolbar.
inline constexpr Picture kArrowLeft{"cache/arrow_left.png", 16, 16};    // "Paneel inklappen"
inline constexpr Picture kArrowRight{"cache/arrow_right.png", 16, 16};  // "Paneel uitklappen"
inline constexpr Picture kArrowUp{"cache/f_up.png", 16, 16};            // f_up: shows the toolbar
inline constexpr Picture kArrowDown{"cache/f_down.png", 16, 16};        // f_down: hides it

// ---------------------------------------------------------------- quick filters (Panel3)
// Each picture shows the state seen while its button is visible: "active" pictures
// (coloured) for f_new_on, f_rate_off, f_kil_on; "idle" (grey) for the other three.

inline constexpr Picture kNewOn{"cache/f_new_on.png", 24, 24};      // only new: active
inline constexpr Picture kNewOff{"cache/f_new_off.png", 24, 24};    // only new: idle
inline constexpr Picture kRateOn{"cache/f_rate_on.png", 24, 24};    // low ratings shown: idle
inline constexpr Picture kRateOff{"cache/f_rate_off.png", 24, 24};  // low ratings hidden: active
inline constexpr Picture kKilOn{"cache/f_kil_on.png", 24, 24};      // deleted shown: active
inline constexpr Picture kKilOff{"cache/f_kil_off.png", 24, 24};    // deleted hidden: idle

// ---------------------------------------------------------------- category tree (MenuVST)
// Index = CatId + 4 x Level + 1: 0 overview, 1..4 the categories Beeld, Geluid,
// Spelletjes, Applicaties, 5..8 the filters of those categories. No text: the tree
// paints the caption over it (dark category colours on TreeImages, white or black bold
// italic on TreeImages2).

inline constexpr Strip kTreeImages{"cache/tree_banners.png", 158, 19, 9};
inline constexpr Strip kTreeImages2{"cache/tree_banners_selected.png", 158, 19, 9};

// ---------------------------------------------------------------- post list (PZRList)

// Status column: 0 deleted post, 1 new post (free), 2 post.
inline constexpr Strip kStatus{"cache/list_status.png", 10, 10, 3};
enum StatusPicture : int { kStatusDeleted = 0, kStatusNew = 1, kStatusSpot = 2 };

// Category column: one picture per value of group "a" of the category, in value order.
inline constexpr std::array<Strip, 4> kCategoryIcons{
    Strip{"cache/list_icons_beeld.png", 32, 12, 11},  // Icons_Beeld: Formaat
    Strip{"cache/list_icons_geluid.png", 32, 12, 9},  // Icons_Geluid: Formaat
    Strip{"cache/list_icons_spel.png", 32, 12, 14},   // Icons_Spel: Platform
    Strip{"cache/list_icons_apps.png", 32, 12, 6},    // Icons_Apps: Platform
};

// RatingImgs: picture n for a rating of n out of 10 (0..10).
inline constexpr Strip kRating{"cache/list_rating.png", 36, 14, 11};

// GuiImages: 0..3 category mark (+ Cat) for selected rows; 4 web link, 5 web link on a
// selected row; 6 and 7 empty; 8..11 category header band (+ Cat), stretched over cells.
inline constexpr Strip kGui{"cache/list_gui.png", 17, 17, 12};
enum GuiPicture : int { kGuiCatMark = 0, kGuiLink = 4, kGuiLinkSelected = 5, kGuiBand = 8 };

// wlimages: 0 not in the watchlist (grey outline arrow), 1 in it (blue arrow).
inline constexpr Strip kWatchlist{"cache/list_watchlist.png", 16, 16, 2};
enum WatchPicture : int { kWatchOff = 0, kWatchOn = 1 };

// ---------------------------------------------------------------- mail window

// State picture of an inbox row, by the message's state (sent rows have none).
inline constexpr Strip kMailStates{"cache/mail_states.png", 16, 16, 3};
enum MailStatePicture : int { kMailRead = 0, kMailNew = 1, kMailReplied = 2 };

// ---------------------------------------------------------------- loading window

// Dark background: draw the texts in white. Progress picture n (0..10) shows n tenths
// done and goes at kLoadingProgressX, kLoadingProgressY.
inline constexpr Picture kLoadingBackground{"cache/loading.png", 360, 150};
inline constexpr Strip kLoadingProgress{"cache/loading_progress.png", 122, 46, 11};
inline constexpr int kLoadingProgressX = 119, kLoadingProgressY = 1;

// ---------------------------------------------------------------- live notices
// "live/" + kind + ".bmp", 24-bit BMP. Dark, so the white text at 30,10 (150 x 75)
// reads; the kind's symbol sits in the left margin.

inline constexpr int kLiveWidth = 200, kLiveHeight = 90;
inline constexpr std::array<std::string_view, 10> kLiveKinds{
    "error", "succes",   "warn",     "download_ok", "rating_ok",
    "wlist", "forum_ok", "kudos_ok", "mail_in",     "mail_out",
};

// ---------------------------------------------------------------- details page (HTML)
// Pictures the details page, its comment list and the comment editor name, all drawn at
// 1x: the page gives them no sizes, so each shows at its own. BMP and JPEG cannot be
// transparent and GIF only fully, so every picture is finished on the colour of the
// place it sits in (pzr.css).

// How a picture meets the page around it.
enum class Fit {
    Shape,   // GIF whose corners are transparent
    Opaque,  // a filled rectangle
    TileX,   // background repeated sideways (and taller than what it lies under)
    TileY,   // background repeated downwards
    TileXY,  // background repeated both ways
};

struct PagePicture {
    std::string_view file;
    int width, height;
    Fit fit;
};

inline constexpr std::array<PagePicture, 73> kPagePictures{{
    // Title bar (header colour)
    {"cache/gray.bmp", 20, 20, Fit::Opaque},  // post icon
    {"cache/kill.bmp", 20, 20, Fit::Opaque},  // icon of a removed post
    {"cache/b1-1.bmp", 56, 22, Fit::Opaque},  // web link: none (greyed)
    {"cache/b1-2.bmp", 56, 22, Fit::Opaque},  // web link
    {"cache/b1-3.bmp", 56, 22, Fit::Opaque},  // web link, hover
    {"cache/b4-1.bmp", 92, 22, Fit::Opaque},  // watchlist: add
    {"cache/b4-2.bmp", 92, 22, Fit::Opaque},  // watchlist: add, hover
    {"cache/b4-3.bmp", 92, 22, Fit::Opaque},  // watchlist: on it
    {"cache/b4-4.bmp", 92, 22, Fit::Opaque},  // watchlist: on it, hover (removes)
    {"cache/mailicon.gif", 16, 12, Fit::Shape},  // mail the poster
    // Description box and page foot
    {"cache/loading.jpg", 160, 120, Fit::Opaque},  // stands in for the post's picture
    {"cache/eye.gif", 16, 12, Fit::Shape},         // filter on a tag
    {"cache/trashcan.gif", 24, 24, Fit::Shape},    // removal notice
    {"cache/empty.gif", 16, 16, Fit::Shape},       // spacer, wholly transparent
    {"cache/icon_pzr.gif", 14, 14, Fit::Shape},    // after a link to another post
    {"cache/botleft.bmp", 25, 28, Fit::Opaque},    // page foot, left
    {"cache/botbot.bmp", 8, 28, Fit::TileX},       // page foot band
    {"cache/pzrfooter.gif", 120, 28, Fit::Opaque}, // centred on the band
    // Comment list
    {"cache/header3.bmp", 24, 24, Fit::Opaque},  // opens the comment filter menu
    {"cache/post.gif", 16, 16, Fit::Shape},      // comment seen before
    {"cache/post1.gif", 16, 16, Fit::Shape},     // new comment
    {"cache/newforum.gif", 16, 16, Fit::Shape},  // jump to the new comments
    {"cache/mailicon2.gif", 16, 12, Fit::Shape}, // mail the author
    {"cache/warn0.gif", 16, 16, Fit::Shape},     // normal / hover
    {"cache/warn1.gif", 16, 16, Fit::Shape},
    {"cache/edit.gif", 16, 16, Fit::Shape},      // normal / greyed / hover
    {"cache/edit0.gif", 16, 16, Fit::Shape},
    {"cache/edit2.gif", 16, 16, Fit::Shape},
    {"cache/delete.gif", 16, 16, Fit::Shape},
    {"cache/delete0.gif", 16, 16, Fit::Shape},
    {"cache/delete2.gif", 16, 16, Fit::Shape},
    {"cache/quote.gif", 16, 16, Fit::Shape},     // normal / hover
    {"cache/quote2.gif", 16, 16, Fit::Shape},
    {"cache/reply.gif", 16, 16, Fit::Shape},
    {"cache/reply2.gif", 16, 16, Fit::Shape},
    {"cache/kudos0.jpg", 48, 12, Fit::Opaque},   // kudos level 0 (none) .. 5
    {"cache/kudos1.jpg", 48, 12, Fit::Opaque},
    {"cache/kudos2.jpg", 48, 12, Fit::Opaque},
    {"cache/kudos3.jpg", 48, 12, Fit::Opaque},
    {"cache/kudos4.jpg", 48, 12, Fit::Opaque},
    {"cache/kudos5.jpg", 48, 12, Fit::Opaque},
    {"cache/kudos0b.jpg", 36, 10, Fit::Opaque},  // the same, compact, for answers
    {"cache/kudos1b.jpg", 36, 10, Fit::Opaque},
    {"cache/kudos2b.jpg", 36, 10, Fit::Opaque},
    {"cache/kudos3b.jpg", 36, 10, Fit::Opaque},
    {"cache/kudos4b.jpg", 36, 10, Fit::Opaque},
    {"cache/kudos5b.jpg", 36, 10, Fit::Opaque},
    {"cache/replyarrow.gif", 16, 16, Fit::Shape},   // answer seen before
    {"cache/replyarrow2.gif", 16, 16, Fit::Shape},  // new answer
    {"cache/replybg.gif", 25, 4, Fit::TileXY},      // indent of an answer, 25 per level
    {"cache/replybg1.gif", 8, 3, Fit::TileXY},      // head row of an answer
    {"cache/replybar.gif", 5, 4, Fit::TileY},       // bar left of an answer
    {"cache/for_l.bmp", 12, 10, Fit::Opaque},       // foot of the comment box: left,
    {"cache/for_m.bmp", 8, 10, Fit::TileX},         // middle,
    {"cache/for_r.bmp", 8, 10, Fit::Opaque},        // right
    {"cache/forum_first.gif", 22, 22, Fit::Shape},  // page buttons, each with its hover
    {"cache/forum_first_hl.gif", 22, 22, Fit::Shape},
    {"cache/forum_prev.gif", 22, 22, Fit::Shape},
    {"cache/forum_prev_hl.gif", 22, 22, Fit::Shape},
    {"cache/forum_next.gif", 22, 22, Fit::Shape},
    {"cache/forum_next_hl.gif", 22, 22, Fit::Shape},
    {"cache/forum_last.gif", 22, 22, Fit::Shape},
    {"cache/forum_last_hl.gif", 22, 22, Fit::Shape},
    {"cache/but1-1.gif", 120, 22, Fit::Shape},  // write a comment / hover
    {"cache/but1-2.gif", 120, 22, Fit::Shape},
    {"cache/but2-1.gif", 120, 22, Fit::Shape},  // give kudos / hover
    {"cache/but2-2.gif", 120, 22, Fit::Shape},
    {"cache/but7-1.gif", 120, 22, Fit::Shape},  // the forum is closed (no link)
    // Comment and mail editor; the mail window's message page
    {"cache/frheader.bmp", 8, 48, Fit::TileX},    // head row of the comment preview
    {"cache/frheader2.bmp", 8, 48, Fit::TileX},   // head row of the mail preview and page
    {"cache/mail.gif", 16, 16, Fit::Shape},       // icon of that row: read, and the preview
    {"cache/mail_new.gif", 16, 16, Fit::Shape},   // a new message
    {"cache/mail_repl.gif", 16, 16, Fit::Shape},  // a replied message
}};

// Title bar banner of a post: cbg_<Cat><SCat>.gif for every value of group "a" of each
// main category (kCategoryIcons[Cat].count values); cbg_010.gif is Beeld, DVD9.
inline constexpr int kBannerWidth = 200, kBannerHeight = 36;
inline std::string bannerFile(int cat, int scat) {
    return "cache/cbg_" + std::to_string(cat) + std::to_string(scat) + ".gif";
}

// Smileys: "[img=name]" shows cache/images/<name>.gif. The index page lists them all;
// a click on one follows "#" + name.
inline constexpr int kSmileySize = 20;
inline constexpr std::array<std::string_view, 18> kSmileys{
    "smile", "wink",     "grin",      "laugh", "neutral", "sad",   "cry",  "cool",  "tongue",
    "confused", "surprised", "angry", "blush", "sleep",   "love",  "sick", "angel", "devil",
};
inline std::string smileyFile(std::string_view name) {
    return "cache/images/" + std::string(name) + ".gif";
}
inline constexpr std::string_view kSmileyIndex = "cache/images/index.html";

// ---------------------------------------------------------------- every file, for checks

inline constexpr std::array<Strip, 14> kAllStrips{
    kBusyAnimation,
    kToolbar,
    kTreeImages,
    kTreeImages2,
    kStatus,
    kCategoryIcons[0],
    kCategoryIcons[1],
    kCategoryIcons[2],
    kCategoryIcons[3],
    kRating,
    kGui,
    kWatchlist,
    kMailStates,
    kLoadingProgress,
};
inline constexpr std::array<Picture, 13> kAllPictures{
    kAppIcon, kLogo,   kArrowLeft, kArrowRight, kArrowUp, kArrowDown,         kNewOn,
    kNewOff,  kRateOn, kRateOff,   kKilOn,      kKilOff,  kLoadingBackground,
};

}  // namespace pzr::art
