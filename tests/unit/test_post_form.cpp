/*
 * Turns post drafts into requests, warnings, captions and lists, and compares the exact text that
 * comes out. Many tests start from filled() and change just the fields they are about. The AutoTag
 * test at the end works on a profile folder on disk instead, and reads the file back after each
 * call to see what was really saved.
 */
#include <gtest/gtest.h>

#include "publish/post_form.h"
#include "support/fake_ui.h"

namespace pzr {
namespace {

PostDraft filled() {
    PostDraft d;
    d.title = "de film";
    d.scheme = 1;
    d.baseName = "film";
    d.files = 12;
    d.subcategory = 3;
    d.groups = {"12"};
    return d;
}

TEST(PostForm, TheFirstRequestCarriesEveryFieldInOrder) {
    PostDraft d = filled();
    d.webLink = " www.voorbeeld.nl/info ";
    d.image = "http://";
    d.tag = " eigen;tag ";
    d.description = "100% echt";
    // Each inner list has its own letter in the tags parameter: the first gives b2 and b5, the
    // empty second gives nothing, the third gives d7.
    d.ticks = {{{2, 5}, {}, {7}}};
    EXPECT_EQ(postQuery(d),
              "m=add&t=De%20film&g=|12|&fstr=film&ft=1&tag=eigen%3Btag&fn=12&"
              "l=http%3A%2F%2Fwww.voorbeeld.nl%2Finfo&c=0&sc=3&tags=b2|b5|d7");
    // A post id turns m=add into m=upd and adds the id. With the track list scheme, fn is the
    // number of tracks, so 2 replaces the 12 in files, and the emptied tag drops its parameter.
    d.editing = 4711;
    d.image = "img.invalid/a%.jpg";
    d.scheme = kTrackListScheme;
    d.tracks = {"a", "b"};
    d.tag.clear();
    EXPECT_EQ(postQuery(d),
              "m=upd&id=4711&t=De%20film&g=|12|&fstr=film&ft=5&"
              "img=http%3A%2F%2Fimg.invalid%2Fa%25.jpg&fn=2&"
              "l=http%3A%2F%2Fwww.voorbeeld.nl%2Finfo&c=0&sc=3&tags=b2|b5|d7");
}

TEST(PostForm, TheFirstSheetMarksEveryMissingFieldAndSaysTheLast) {
    PostDraft d;
    d.files = 0;
    const auto p = checkBasics(d);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->status, " Je bent vergeten een titel op te geven !");
    // The fields come in the order they are checked and the status belongs to the last one, so the
    // missing title is what the user reads.
    EXPECT_EQ(p->fields, (std::vector<FormField>{FormField::Files, FormField::BaseName,
                                                 FormField::Scheme, FormField::Title}));
    d = filled();
    d.scheme = kTrackListScheme;
    d.baseName.clear();
    EXPECT_FALSE(checkBasics(d));  // a track list needs no base name
}

TEST(PostForm, StructureTicksAndersWhereNothingIsTicked) {
    PostDraft d = filled();
    // The check also writes to the draft: filled() ticks nothing, yet afterwards at least one list
    // holds a tick.
    ASSERT_FALSE(checkStructure(d));
    bool anyTicked = false;
    for (const auto& t : d.ticks) anyTicked |= !t.empty();
    EXPECT_TRUE(anyTicked);
    // One title over the limit of 50.
    d.tracks.assign(51, "t");
    EXPECT_EQ(checkStructure(d)->status, " Je kan maximaal 50 titels toevoegen.");
}

TEST(PostForm, PlaylistsGiveTheirFileLinesWithoutFolders) {
    // Lines starting with "#" and the empty last line are dropped. Both "\" and "/" count as
    // folder separators, and a name without a folder stays whole.
    const auto tracks = readPlaylist(
        "#EXTM3U\r\n#EXTINF:123,Artiest - Een\r\nC:\\muziek\\01 Een.mp3\r\n#EXTINF:1,x\r\n"
        "/home/lid/02 Twee.mp3\r\n#EXTINF:2,y\r\n03 Drie.mp3\r\n\r\n");
    EXPECT_EQ(tracks, (std::vector<std::string>{"01 Een.mp3", "02 Twee.mp3", "03 Drie.mp3"}));
}

TEST(PostForm, PersonalTagsKeepLettersDigitsAndSemicolons) {
    // The "é" is two bytes in UTF-8 and both are dropped, as are the space and the angle brackets.
    EXPECT_EQ(plainPostTag("Mijn tag;2é<b>"), "Mijntag;2b");
    EXPECT_EQ(plainPostTag(std::string(60, 'x')).size(), kMaxPostTag);
    EXPECT_EQ(plainPostTag("a_b^c[d]"), "a_b^c[d]");  // the signs between "Z" and "a"
}

TEST(PostForm, FileNamePreviewShowsFirstAndLast) {
    PostDraft d = filled();
    d.baseName = "A&B";
    d.files = 3;
    const auto [first, last] = fileNamePreview(d);
    // The "&" is doubled because a single one in a Windows caption marks a shortcut key. Three
    // files are named .rar, .r00 and .r01, so the last is .r01.
    EXPECT_EQ(first, "A&&B.rar");
    EXPECT_EQ(last, "A&&B.r01");
    d.scheme = kTrackListScheme;
    EXPECT_EQ(fileNamePreview(d).first, "");
}

TEST(PostForm, FileCountsAreHeldToOneToTwoHundredFifty) {
    // Blank input gives 0, which keeps it apart from a typed "0" or "x"; those are raised to 1,
    // and 999 is lowered to 250.
    const std::pair<const char*, int> cases[] = {{"", 0},      {" ", 0},     {"0", 1}, {"7", 7},
                                                 {"250", 250}, {"999", 250}, {"x", 1}};
    for (const auto& [typed, files] : cases) EXPECT_EQ(filesFromText(typed), files) << typed;
}

TEST(PostForm, GroupListsShowTheirLabelAndHideTagAndUnnamedGroups) {
    struct Case {
        int cat, group;
        const char* label;
        bool values;
    };
    const Case cases[] = {
        {0, 0, "Formaat :", true}, {0, 3, "Genre", true}, {2, 3, "", false},
        {3, 2, "", false},         {3, 3, "", false},     {4, 1, "", false},
    };
    for (const Case& c : cases) {
        const FormGroupList list = formGroupList(c.cat, c.group);
        EXPECT_EQ(list.label, c.label) << c.cat << "/" << c.group;
        EXPECT_EQ(!list.values.empty(), c.values) << c.cat << "/" << c.group;
    }
}

TEST(PostForm, NewsgroupsFollowTheFilterButKeepThePostsOwn) {
    // The mixed case checks the sorting: by plain byte order "B.alfa" would come before "a.x".
    const std::vector<GroupEntry> table = {{"3", "b.zeta"}, {"12", "B.alfa"}, {"1", "a.x"}};
    auto names = [](const std::vector<GroupEntry>& groups) {
        std::string s;
        for (const GroupEntry& g : groups) s += g.name + ",";
        return s;
    };
    // "|1|" must not hide 12.
    EXPECT_EQ(names(formNewsgroups(table, "|1|3|", true, {})), "B.alfa,");
    // Group 3 is in the filter but belongs to the post itself, so it stays in the list.
    EXPECT_EQ(names(formNewsgroups(table, "|1|3|", true, {"3"})), "B.alfa,b.zeta,");
    EXPECT_EQ(names(formNewsgroups(table, "|1|3|", false, {})), "a.x,B.alfa,b.zeta,");
}

TEST(PostForm, DescriptionCaptionCountsCharactersNotBytes) {
    EXPECT_EQ(descriptionCaption(""), "Informatie (0 / 4000 tekens)");
    // Two bytes for "ë", one for "n", one for the line break and three for the euro sign: 7 bytes
    // but 4 characters.
    EXPECT_EQ(descriptionCaption("\xC3\xABn\n\xE2\x82\xAC"), "Informatie (4 / 4000 tekens)");
}

}  // namespace
}  // namespace pzr

#include "base/ini.h"
#include "profile/profile.h"
#include "support/profile_folder.h"

namespace pzr {
namespace {

TEST(AutoTag, WritesATagFilterAndAsksBeforeReplacingOne) {
    test::ProfileFolder folder;
    folder.select("ida");
    folder.writeProfile("ida", "[Login]\nUsername=ida\n[Filter_2]\nBestaand=a1|TAG:\n");
    Profile profile(folder.dir.path());
    ASSERT_TRUE(profile.load());
    test::FakeUi ui;
    // Loads the file anew on each call, so it sees what was saved and not what the profile holds
    // in memory. The default "(geen)" tells a missing entry from an empty one.
    auto filter = [&](const std::string& name) {
        return IniFile::load(profile.profileFile()).readString("Filter_2", name, "(geen)");
    };
    EXPECT_EQ(makeAutoTag(profile, ui, 2, "Mijn tag", "serie"), "OK");
    EXPECT_EQ(filter("Mijn tag"), "TAG:serie");
    EXPECT_TRUE(ui.messages.empty());

    // The answer must be queued before the call that asks the question.
    ui.answers.push_back(UiPort::Answer::Cancel);
    EXPECT_EQ(makeAutoTag(profile, ui, 2, "Bestaand", "x"), kAutoTagCancelled);
    EXPECT_EQ(filter("Bestaand"), "a1|TAG:");
    ui.answers.push_back(UiPort::Answer::Ok);
    EXPECT_EQ(makeAutoTag(profile, ui, 2, "Bestaand", "x"), "OK");
    EXPECT_EQ(filter("Bestaand"), "TAG:x");

    // Each name would change the structure of the INI file: "=" ends the key, brackets make a
    // section header and a line break starts a new entry.
    for (const char* name : {"a=b", "[Login]", "twee\nregels"}) {
        EXPECT_EQ(makeAutoTag(profile, ui, 2, name, "x"), kAutoTagBadName) << name;
    }
    EXPECT_EQ(IniFile::load(profile.profileFile()).readString("Login", "Username", ""), "ida");
}

}  // namespace
}  // namespace pzr
