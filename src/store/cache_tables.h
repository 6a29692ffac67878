#pragma once
#include <string>
#include <vector>

#include "store/cache_table.h"

namespace pzr {

class Profile;
class UiPort;

CacheTableDef staticPostsDef();
CacheTableDef mp3Def();
CacheTableDef groepenDef();
CacheTableDef avatarsDef();
CacheTableDef forumDef();

// One newsgroup of the group list.
struct GroupEntry {
    std::string id;    // at most 5 characters
    std::string name;  // at most 125 characters
};

// The profile's five cache tables and the newsgroup list read from one of them.
class CacheTables {
public:
    CacheTables();

    CacheTable StaticPostsDb;
    CacheTable MP3Db;
    CacheTable GroepenDb;
    CacheTable AvatarsDb;
    CacheTable ForumDb;

    std::vector<GroupEntry> GroupTable;

    // Closes every table and points it at the profile's files (empty: no profile).
    void setProfile(const Profile& profile);
    void closeAll();
};

inline constexpr char kDamagedTableMessage1[] =
    "Helaas kan PZR een bepaalde database niet openen (";
inline constexpr char kDamagedTableMessage2[] =
    "). Dit kan veroorzaakt door het niet correct afsluiten van PZR, of bij het gebruik van een "
    "verouderde database na het upgraden van PZR. Klik op OK om de database te herstellen en PZR "
    "af te sluiten.";

// Opens a cache table. A file that cannot be loaded is reported by name, deleted, and
// the program ends (returns false when the port lets it return, as a test port does).
bool OpenDatabase(CacheTable& table, UiPort& ui);

// Opens and closes StaticPostsDb, MP3Db, AvatarsDb and GroepenDb in this order, so a
// damaged file shows up right after start-up.
bool ValidateDb(CacheTables& tables, UiPort& ui);

// Rebuilds GroupTable from GroepenDb, in table order.
bool ReadData(CacheTables& tables, UiPort& ui);

}  // namespace pzr
