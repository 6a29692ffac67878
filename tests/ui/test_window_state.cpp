/*
 * Checks the sizes derived from the font setting and the column layouts kept for each kind of
 * list, without opening a window. Lettergrootte turns one number into all sizes, and the tests fix
 * its results, its rounding and its behaviour at both ends of the range. switchColumnLayout stores
 * the layout of the list being left in the profile and hands back the one for the list being
 * entered. The last test passes each result on to the next call, so its steps build on one another
 * and their order matters.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "gui/window_state.h"
#include "profile/profile.h"
#include "profile/settings.h"
#include "support/profile_folder.h"

using namespace pzr;

using ProgramFolder = test::ProfileFolder;

TEST(WindowState, LettergrootteDerivesEverySize) {
    FontSizes f12 = Lettergrootte(12);
    // Half of 12, plus 12, plus 5.
    EXPECT_EQ(f12.listHeaderPanelHeight, 23);
    EXPECT_EQ(f12.watchlistStripHeight, 18);
    // 43.2 is 0.3 times 12 squared; the date column below has the same 43 with 70 added.
    EXPECT_EQ(f12.statusPanel0Width, 93);  // R(43.2) + 50
    EXPECT_EQ(f12.dateColumnWidth, 113);
    EXPECT_EQ(f12.postListFont, 9);
    EXPECT_EQ(f12.watchlistLabelGaps, (std::array<int, 4>{72, 108, 162, 108}));

    FontSizes f20 = Lettergrootte(20);
    EXPECT_EQ(f20.postListFont, 13);  // Lc = 16
    EXPECT_EQ(f20.postListHeaderFont, 17);
    EXPECT_EQ(f20.listHeaderFont, 18);
    // 76.8 is 0.3 times 16 squared. With 20 in place of Lc it would be 120, and the column 190
    // wide.
    EXPECT_EQ(f20.dateColumnWidth, 147);  // R(76.8) + 70 with Lc = 16

    // Exact halves round to even: R(7.5) = 8, R(67.5) = 68; R(2.5) = 2, R(7.5) = 8.
    EXPECT_EQ(Lettergrootte(15).listHeaderPanelHeight, 8 + 15 + 5);
    EXPECT_EQ(Lettergrootte(15).statusPanel0Width, 68 + 50);
    // Half of 5 is 2.5. Rounding halves up would make 3 of it and the height 13 where 12 is
    // wanted.
    EXPECT_EQ(Lettergrootte(5).listHeaderPanelHeight, 2 + 5 + 5);
    EXPECT_EQ(Lettergrootte(5).statusPanel0Width, 8 + 50);
}

TEST(WindowState, EveryFontStaysPositiveOverTheRangeOfLettergrootte) {
    // Only the two ends are tried, which covers what lies between as long as the sizes grow with
    // L.
    for (int L : {kMinLettergrootte, kMaxLettergrootte}) {
        const FontSizes f = Lettergrootte(L);
        for (int font : {f.listHeaderFont, f.statusBarFont, f.pageControlFont, f.postListHeaderFont,
                         f.postListFont, f.watchlistLabelFont})
            EXPECT_GE(font, 1) << L;
        // Catches the growth with the square of L at the upper end.
        EXPECT_LT(f.statusPanel0Width, 2000) << L;
        EXPECT_LT(f.watchlistLabelGaps[2], 1000) << L;
    }
}

TEST(WindowState, EachListKindKeepsItsOwnColumns) {
    ProgramFolder pf;
    pf.select("carol");
    Profile p(pf.dir.path());
    ASSERT_TRUE(p.load());
    const std::array<int, kPersistedColumns> defaults{20, 70, 40, 30, 500, 20, 200, 20, 20, 20};

    ColumnLayout ordinary;
    // Positions run backwards, 9 to 0, and widths are 0, 11, 22 up to 99, so every column has its
    // own values and a mix-up of two columns would show.
    for (int c = 0; c < kPersistedColumns; ++c)
        ordinary.position[c] = 9 - c, ordinary.width[c] = 11 * c;
    ordinary.SortCol = 4;
    ordinary.SortDir = 1;

    // To the watchlist: the ordinary layout is saved; the watchlist has none yet.
    auto wl = switchColumnLayout(p, kOrdinaryList, ordinary, kWatchlistList, defaults);
    ASSERT_TRUE(wl.has_value());
    // With nothing stored for this kind, the widths passed in as defaults are used.
    EXPECT_EQ(wl->width, defaults);
    EXPECT_EQ(wl->SortCol, 1);
    EXPECT_EQ(wl->SortDir, 1);  // none stored: the newest first

    // Three values that differ from the defaults; the next switch has to store them under the
    // watchlist.
    wl->width[4] = 333;
    wl->SortCol = 2;
    wl->SortDir = 0;
    auto back = switchColumnLayout(p, kWatchlistList, *wl, kOrdinaryList, defaults);
    ASSERT_TRUE(back.has_value());
    // The ordinary layout must come back untouched by the changes made to the watchlist.
    EXPECT_EQ(back->position, ordinary.position);
    EXPECT_EQ(back->width, ordinary.width);
    EXPECT_EQ(back->SortCol, 4);
    EXPECT_EQ(back->SortDir, 1);

    auto wlAgain = switchColumnLayout(p, kOrdinaryList, *back, kWatchlistList, defaults);
    EXPECT_EQ(wlAgain->width[4], 333);
    EXPECT_EQ(wlAgain->SortCol, 2);
    EXPECT_EQ(wlAgain->SortDir, 0);  // a stored ascending order stays
    // Going from a kind to the same kind gives no layout, so there is nothing for the caller to
    // apply.
    EXPECT_FALSE(switchColumnLayout(p, kWatchlistList, *wlAgain, kWatchlistList, defaults).has_value());
}

