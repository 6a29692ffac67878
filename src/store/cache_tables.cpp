/*
 * Defines the layouts of the five cache tables, ties their files to the current profile and opens
 * them with one common reaction to damage. setProfile gives the tables their paths, so it has to
 * come before opening them. ValidateDb and ReadData both open through OpenDatabase and stop as
 * soon as it returns false. Changing a layout makes existing files count as damaged, because the
 * stored field names, types and sizes are compared on loading.
 */
#include "store/cache_tables.h"

#include <system_error>

#include "base/text.h"
#include "port/ui_port.h"
#include "profile/profile.h"

namespace pzr {
namespace {

CacheField str(const char* name, int size) {
    return {name, false, size};
}
CacheField num(const char* name) {
    return {name, true, 0};
}
// Descending but not active, so orderedRows passes it over.
CacheIndex reversedOnStamp() {
    return {"Reversed", "Stamp", true, false};
}

}  // namespace

CacheTableDef staticPostsDef() {
    return {"StaticPostsDb",
            ".static",
            {str("ID", 20), str("Ann", 2000), str("Des", 4000), str("Files", 5), str("FType", 1),
             str("FStart", 3), str("Img", 500), str("Sig", 1000), str("Stamp", 15)},
            {reversedOnStamp()}};
}

CacheTableDef mp3Def() {
    return {"MP3Db",
            ".mp3",
            {str("ID", 10), num("Number"), str("Title", 255), str("Stamp", 15)},
            {{"Default", "Number", false, true}, reversedOnStamp()}};
}

CacheTableDef groepenDef() {
    return {"GroepenDb", ".grps", {str("ID", 10), str("Naam", 125)}, {}};
}

CacheTableDef avatarsDef() {
    return {"AvatarsDb", ".avatars", {str("Avatar", 255), str("Author", 50)}, {}};
}

CacheTableDef forumDef() {
    return {"ForumDb",
            ".forum",
            {str("ID", 10), str("MessID", 15), str("Stamp", 15), str("Body", 2000),
             str("Author", 50), str("Edited", 15), str("Reply", 15)},
            {reversedOnStamp()}};
}

CacheTables::CacheTables()
    : StaticPostsDb(staticPostsDef()),
      MP3Db(mp3Def()),
      GroepenDb(groepenDef()),
      AvatarsDb(avatarsDef()),
      ForumDb(forumDef()) {}

void CacheTables::closeAll() {
    for (CacheTable* t : {&StaticPostsDb, &MP3Db, &GroepenDb, &AvatarsDb, &ForumDb}) t->close();
}

// Closing comes first: a changed table is saved on close, and with the new path already set its
// rows would land in the other profile's file.
void CacheTables::setProfile(const Profile& profile) {
    closeAll();
    for (CacheTable* t : {&StaticPostsDb, &MP3Db, &GroepenDb, &AvatarsDb, &ForumDb})
        t->setFile(profile.hasUser() ? profile.dataFile(t->def().suffix) : std::filesystem::path{});
}

bool OpenDatabase(CacheTable& table, UiPort& ui) {
    if (table.open() != CacheTable::OpenResult::Damaged) return true;
    ui.message(kDamagedTableMessage1 + table.name() + kDamagedTableMessage2, UiPort::Icon::Error);
    std::error_code ec;
    std::filesystem::remove(table.file(), ec);
    ui.endProgram(1);
    return false;
}

bool ValidateDb(CacheTables& t, UiPort& ui) {
    for (CacheTable* table : {&t.StaticPostsDb, &t.MP3Db, &t.AvatarsDb, &t.GroepenDb}) {
        if (table->file().empty()) continue;
        if (!OpenDatabase(*table, ui)) return false;
        table->close();
    }
    return true;
}

bool ReadData(CacheTables& t, UiPort& ui) {
    // Cleared before the open, so a failed open leaves the list empty and not stale. The table
    // allows IDs of 10 characters but the list keeps 5: "1234567" becomes "12345".
    t.GroupTable.clear();
    if (!OpenDatabase(t.GroepenDb, ui)) return false;
    for (size_t r = 0; r < t.GroepenDb.rowCount(); ++r)
        t.GroupTable.push_back(
            {cutUtf8(t.GroepenDb.value(r, "ID"), 5), cutUtf8(t.GroepenDb.value(r, "Naam"), 125)});
    t.GroepenDb.close();
    return true;
}

}  // namespace pzr
