// pzr-cli list on a program folder: the output lines, the no-results row, the query.
#include <gtest/gtest.h>

#include "support/browse_fixture.h"
#include "support/process.h"

using namespace pzr;
using Args = std::vector<std::string>;

namespace {

struct CliList : ::testing::Test {
    test::BrowseFixture f{std::string(test::kNoFilters) + "[General]\nCutoff=1000\n"};

    void SetUp() override {
        // The profile's newsgroup file, so the default one is not needed.
        f.tables.setProfile(f.profile);
        ASSERT_TRUE(OpenDatabase(f.tables.GroepenDb, f.ui));
        const size_t row = f.tables.GroepenDb.appendRow();
        f.tables.GroepenDb.setValue(row, "ID", "7");
        f.tables.GroepenDb.setValue(row, "Naam", "alt.binaries.x");
        ASSERT_TRUE(f.tables.GroepenDb.close());
    }

    // Exit code and every line of output.
    std::pair<int, std::vector<std::string>> run(std::vector<std::string> args,
                                                 const char* command = "list") {
        args.insert(args.begin(), {"--home", f.dir.path().string(), command});
        test::Process p(PZR_CLI, args);
        std::vector<std::string> lines;
        while (auto l = p.readLine()) lines.push_back(*l);
        return {p.wait().value_or(-1), lines};
    }
};

}  // namespace

TEST_F(CliList, RowsAsTabSeparatedFieldsUnderTheHeader) {
    f.add({.id = 5,
           .status = "1",
           .title = "Tab\there &amp; more",
           .poster = "ann",
           .cat = 0,
           .scat = 3,
           .tags = "|a3|",
           .tag = "vrij",
           .groups = "|7|",
           .stamp = 900,
           .updated = 1500,
           .rating = 42,
           .fname = "f.nzb",
           .link = "http://l"});
    const auto [code, lines] = run({});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines,
              (std::vector<std::string>{
                  "Overzicht",
                  "5\t0\t3\t1\t2\t42\t900\t1500\tTab here & more\tann\tf.nzb\thttp://l\t|7|\t"
                  "|a3|\tvrij"}));

    EXPECT_EQ(run({"--group", "alt.binaries.x"}).second.front(), "alt.binaries.x");
    EXPECT_EQ(run({"--search", "geen"}).second,
              (std::vector<std::string>{"Gevonden resultaten voor \"GEEN\"", kNoResultsTitle}));
    EXPECT_EQ(run({"--new"}).second, (std::vector<std::string>{"Nieuw binnen", kNoResultsTitle}));
}

TEST_F(CliList, QueryWithItsValues) {
    const auto [code, lines] = run({"--search", "it's", "--sql"});
    EXPECT_EQ(code, 0);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "SELECT * FROM PZRPosts WHERE Status IN (0,1,2,3,-1) AND Title LIKE ? "
                         "AND ID IN (SELECT rowid FROM PZRTitles WHERE PZRTitles MATCH ?) "
                         "ORDER BY +Updated DESC, ID DESC LIMIT 0,?",
                         "?1 = '%IT''S%'", "?2 = '\"IT''\" AND \"T''S\"'", "?3 = 500"}));
}

TEST_F(CliList, UnknownChoicesAndArguments) {
    // Understood, but not there (no filters: no category nodes): not done, with the reason.
    EXPECT_EQ(run({"--node", "Beeld"}), (std::pair<int, std::vector<std::string>>{1, {}}));
    EXPECT_EQ(run({"--group", kAllGroups}).first, 1);
    EXPECT_EQ(run({"--node", "Overzicht", "--new"}).first, 64);
    EXPECT_EQ(run({"--node", "Overzicht", "--group", kAllGroups}).first, 64);
    EXPECT_EQ(run({"--search", "x", "--node", "Beeld"}).first, 1);
    // A search in a node, as with a node selected in the window.
    EXPECT_EQ(run({"--search", "geen", "--node", "Overzicht"}).second,
              (std::vector<std::string>{"Gevonden resultaten voor \"GEEN\"", kNoResultsTitle}));
    EXPECT_EQ(run({"--bogus"}).first, 64);
}

TEST_F(CliList, ADatabaseErrorIsAFailureNotARefusedLogin) {
    // A column that fails when it is read: the store opens, the list's query fails.
    f.add({.id = 5});
    f.store.exec({"ALTER TABLE PZRPosts ADD COLUMN Broken AS (abs(-9223372036854775807 - 1))", {}});
    for (const char* command : {"list", "find"}) {
        SCOPED_TRACE(command);
        const auto [code, lines] =
            run(command == std::string("find") ? Args{"5"} : Args{}, command);
        EXPECT_EQ(code, 1);
        EXPECT_TRUE(lines.empty());
    }
}
