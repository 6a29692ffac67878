// Comments of the stand-in: a real delta since the last check, so the client's merge is
// exercised against new, edited and deleted comments, and the avatars it names.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <map>

#include "devserver/sqlite_rows.h"
#include "support/devserver_process.h"

using namespace pzr;
using namespace pzr::test;

namespace {

struct Item {
    int code;
    std::map<std::string, std::string> fields;
};

struct Delta {
    int64_t checkTime = 0;
    std::vector<Item> items;  // without code 0

    std::vector<Item> withCode(int code) const {
        std::vector<Item> out;
        for (const Item& i : items)
            if (i.code == code) out.push_back(i);
        return out;
    }
};

struct DevServerComments : ::testing::Test {
    RunningDevServer server;
    int64_t post = 0;

    void SetUp() override {
        ASSERT_NE(server.port(), 0);
        post = std::stoll(query(server.db(), "SELECT MAX(ID) FROM Posts").at(0).at(0));
    }

    Delta check(int64_t lastCheck) const {
        auto r = server.signedGet(kBase + "xml-dyn.php?id=" + std::to_string(post) +
                                  "&lastcheck=" + std::to_string(lastCheck));
        Delta d;
        if (!r || r->status != 200) return d;
        pugi::xml_document doc;
        EXPECT_TRUE(doc.load_string(r->body.c_str())) << r->body;
        for (pugi::xml_node n : doc.first_child().children()) {
            Item item{n.attribute("Code").as_int(), {}};
            for (pugi::xml_node f : n.children()) item.fields[f.name()] = f.text().get();
            if (item.code == 0)
                d.checkTime = std::stoll(item.fields["Stamp"]);
            else
                d.items.push_back(std::move(item));
        }
        return d;
    }
};

}  // namespace

TEST_F(DevServerComments, FirstCheckSendsTheThreadAndLaterChecksOnlyWhatChanged) {
    const Delta first = check(0);
    const auto comments = first.withCode(1);
    ASSERT_GE(comments.size(), 5u);
    EXPECT_TRUE(first.withCode(2).empty());
    EXPECT_EQ(first.withCode(4).size(), 1u);
    bool answer = false, quote = false, smiley = false, edited = false;
    for (const Item& c : comments) {
        EXPECT_NE(c.fields.at("Edit"), "-2") << "a deleted comment is new to nobody";
        answer |= c.fields.at("Reply") != "0";
        quote |= c.fields.at("Body").find("[quote=") != std::string::npos;
        smiley |= c.fields.at("Body").find("[img=") != std::string::npos;
        edited |= c.fields.at("Edit") != "0";
    }
    EXPECT_TRUE(answer && quote && smiley && edited);

    EXPECT_TRUE(check(first.checkTime).withCode(1).empty()) << "nothing changed since";

    const std::string parent = comments[1].fields.at("MessID");
    const std::string added = server.control("add-comment?post=" + std::to_string(post) +
                                             "&author=tester&body=Nieuw&reply=" + parent);
    EXPECT_EQ(server.control("edit-comment?id=" + comments[0].fields.at("MessID") + "&body=Anders"),
              "OK");
    EXPECT_EQ(server.control("delete-comment?id=" + comments[2].fields.at("MessID")), "OK");
    // Written and deleted before anyone looked: never sent.
    const std::string gone =
        server.control("add-comment?post=" + std::to_string(post) + "&author=tester&body=Weg");
    EXPECT_EQ(server.control("delete-comment?id=" + gone.substr(0, gone.find('\n'))), "OK");

    // Checked in the same second as the changes: they are not lost.
    const Delta second = check(first.checkTime);
    ASSERT_EQ(second.withCode(1).size(), 1u);
    EXPECT_EQ(second.withCode(1)[0].fields.at("MessID") + "\n", added);
    EXPECT_EQ(second.withCode(1)[0].fields.at("Reply"), parent);
    const auto changed = second.withCode(2);
    ASSERT_EQ(changed.size(), 2u);
    EXPECT_EQ(changed[0].fields.at("Body"), "Anders");
    EXPECT_NE(changed[0].fields.at("Edit"), "0");
    EXPECT_EQ(changed[1].fields.at("Edit"), "-2");
    EXPECT_GE(second.checkTime, first.checkTime);

    // Changed right after a check that answered with a time ahead of the clock.
    EXPECT_EQ(server.control("edit-comment?id=" + comments[0].fields.at("MessID") + "&body=Weer"),
              "OK");
    const Delta third = check(second.checkTime);
    EXPECT_TRUE(third.withCode(1).empty()) << "sent twice";
    ASSERT_EQ(third.withCode(2).size(), 1u) << "a change in the same second is lost";
    EXPECT_EQ(third.withCode(2)[0].fields.at("Body"), "Weer");
    EXPECT_GE(third.checkTime, second.checkTime) << "a later check would send it again";

    const Delta fourth = check(third.checkTime);
    EXPECT_TRUE(fourth.withCode(1).empty() && fourth.withCode(2).empty()) << "sent twice";
}

TEST_F(DevServerComments, ChangedDetailsAreAnnouncedOnceToAnEarlierCheck) {
    const Delta first = check(0);
    EXPECT_TRUE(first.withCode(7).empty()) << "a first opening reads the details anyway";
    EXPECT_EQ(server.control("details-changed?post=" + std::to_string(post)), "OK");
    const Delta second = check(first.checkTime);
    EXPECT_EQ(second.withCode(7).size(), 1u);
    EXPECT_TRUE(check(second.checkTime).withCode(7).empty());
}

TEST_F(DevServerComments, AvatarsArePicturesOfMembersWhoHaveOne) {
    const auto withAvatar = check(0).withCode(1);
    std::string address;
    for (const Item& c : withAvatar)
        if (!c.fields.at("Avatar").empty()) address = c.fields.at("Avatar");
    ASSERT_EQ(address.rfind(server.url("/avatars/"), 0), 0u) << address;

    auto picture = server.client().Get(address.substr(server.url().size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->body.substr(1, 3), "PNG");

    auto unknown = server.client().Get("/avatars/niemand.png");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}
