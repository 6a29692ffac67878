/*
 * Checks the comment editor from the command that opens it to the body that is sent.
 * draftForCommand turns a command and the post's comments into an EditorDraft; draftBody,
 * submitDraft, editorStatus and previewPage then work on that draft, so the tests that need no
 * command fill one by hand. Sending is a lambda that keeps the body, which lets the checks before
 * it be tested without a service.
 */
#include <gtest/gtest.h>

#include "details/comment_editor.h"
#include "details/comments.h"
#include "support/fake_ui.h"
#include "support/hostile_values.h"
#include "support/page_check.h"

namespace pzr {
namespace {

// One comment, number 77. Its body holds an entity, so a quote or edit that shows "Mooi & goed"
// proves the text is decoded before it enters the boxes.
PostForum forumWithJan() {
    PostForum f;
    Rec_Forum c;
    c.MessID = "77";
    c.Author = "Jan";
    c.Body = "Mooi &amp; goed";
    f.comments.push_back(c);
    return f;
}

TEST(CommentEditor, CommandsOpenTheirMode) {
    struct Case {
        const char* command;
        // Without a value the command opens no editor, and the remaining columns are not looked
        // at.
        std::optional<EditorDraft::Mode> mode;
        const char* quote;
        const char* message;
        const char* shown;
    };
    // A quote or answer is shown under the user, piet, but an edit under the comment's own author,
    // Jan. A missing number, a stray character in the number or text after forumpost gives no
    // draft at all.
    const Case cases[] = {
        {"forumpost", EditorDraft::Mode::NewComment, "", "", "piet"},
        {"quote77", EditorDraft::Mode::Quote, "Mooi & goed", "", "piet"},
        {"reply77", EditorDraft::Mode::Answer, "", "", "piet"},
        {"edit77", EditorDraft::Mode::Change, "", "Mooi & goed", "Jan"},
        {"quote78", EditorDraft::Mode::Quote, "", "", "piet"},  // gone meanwhile: empty boxes
        {"quote", std::nullopt, "", "", ""},
        {"edit7'7", std::nullopt, "", "", ""},
        {"forumpostx", std::nullopt, "", "", ""},
    };
    for (const Case& c : cases) {
        const auto d = draftForCommand(c.command, forumWithJan(), "piet");
        // Stops the test on a mismatch, so below the next line both optionals are known to hold a
        // value.
        ASSERT_EQ(d.has_value(), c.mode.has_value()) << c.command;
        if (!d) continue;
        EXPECT_EQ(d->mode, *c.mode) << c.command;
        EXPECT_EQ(d->quote, c.quote) << c.command;
        EXPECT_EQ(d->message, c.message) << c.command;
        EXPECT_EQ(d->shownAuthor, c.shown) << c.command;
    }
}

TEST(CommentEditor, BodyNamesTheQuotedAuthorAndAnAnswerSendsItsOwnTextAlone) {
    EditorDraft quote = *draftForCommand("quote77", forumWithJan(), "piet");
    quote.message = "Eens\nzeker";
    // The lone line feed of the message goes out as CR LF, and the message follows the closing tag
    // without a break.
    EXPECT_EQ(draftBody(quote), "[quote=Jan]Mooi & goed[/quote]Eens\r\nzeker");
    // With no author left the tag loses its "=Jan" part instead of sending an empty name.
    quote.quotedAuthor.clear();
    EXPECT_EQ(draftBody(quote), "[quote]Mooi & goed[/quote]Eens\r\nzeker");

    EditorDraft answer = *draftForCommand("reply77", forumWithJan(), "piet");
    // Answer mode leaves this text out of the body, even though the draft holds it.
    answer.quote = "kleur";
    answer.message = "ja";
    EXPECT_EQ(draftBody(answer), "ja");
    // A new editor after a quote names nobody.
    EditorDraft fresh = *draftForCommand("forumpost", forumWithJan(), "piet");
    fresh.quote = "los";
    fresh.message = "x";
    EXPECT_EQ(draftBody(fresh), "[quote]los[/quote]x");
}

TEST(CommentEditor, ChecksLinksEmptyTextAndLengthWithLineBreaksCountedTwice) {
    struct Case {
        std::string quote, message;
        SendOutcome outcome;
        // Null where no notice is due: for a draft that is sent, and for one with only white
        // space, which is refused silently.
        const char* notice;
    };
    // Placed just under the limit of 2000: 1998 letters and a line break counted as two make 2000
    // and pass, one more letter makes 2001. Quote and message count together, 1000 + 1000 passing
    // and 1000 + 1001 not, while the quote tags are left out of the count.
    const std::string line(1998, 'a');
    const Case cases[] = {
        {"", "kijk op WWW.voorbeeld.nl", SendOutcome::Refused, kLinkRefused},
        {"", "HTTP://x", SendOutcome::Refused, kLinkRefused},
        {"", "  \n\t ", SendOutcome::Refused, nullptr},
        {"", line + "\n", SendOutcome::Sent, nullptr},  // 2000 with the CR LF
        {"", line + "\na", SendOutcome::Refused, kTooLongNotice},
        {std::string(1000, 'q'), std::string(1000, 'm'), SendOutcome::Sent, nullptr},
        {std::string(1000, 'q'), std::string(1001, 'm'), SendOutcome::Refused, kTooLongNotice},
        {"", std::string(1000, 'e') + std::string(1000, 'x'), SendOutcome::Sent, nullptr},
    };
    for (const Case& c : cases) {
        test::FakeUi ui;
        EditorDraft d;
        d.quote = c.quote;
        d.message = c.message;
        std::vector<std::string> status;
        bool red = false;
        std::string sent;
        // The sender reports Sent each time, so a Refused result can only come from the checks
        // made before it is called.
        const SendOutcome got = submitDraft(
            d, ui, {[&](const std::string& s) { status.push_back(s); }, [&] { red = true; }},
            [&](const std::string& body) {
                sent = body;
                return SendOutcome::Sent;
            });
        EXPECT_EQ(got, c.outcome) << c.message.substr(0, 30);
        if (c.notice) {
            ASSERT_EQ(ui.notices.size(), 1u);
            EXPECT_EQ(ui.notices[0], std::make_pair(std::string("error"), std::string(c.notice)));
        } else {
            EXPECT_TRUE(ui.notices.empty());
        }
        // Compares pointers, not text, so a row of the table has to use the constant itself. The
        // red mark belongs to a refused link alone, not to a text that is too long.
        EXPECT_EQ(red, c.notice == kLinkRefused);
        if (got == SendOutcome::Sent) EXPECT_EQ(status.back(), kSending);
        // Still empty because a refused draft must not reach the sender.
        if (got != SendOutcome::Sent) EXPECT_EQ(sent, "");
    }
}

TEST(CommentEditor, StatusCountsWhatTheLimitCounts) {
    EditorDraft d;
    d.quote = "abc";
    // Counts 3 for the quote, 1 for the accented letter although it takes two bytes in UTF-8, and
    // 2 for the line break: 6. In Answer mode the quote drops out and 3 remain.
    d.message = "é\n";
    EXPECT_EQ(editorStatus(d), " PZR Forumbericht Editor : 6 tekens in bericht.");
    d.mode = EditorDraft::Mode::Answer;
    EXPECT_EQ(editorStatus(d), " PZR Forumbericht Editor : 3 tekens in bericht.");
}

TEST(CommentEditor, SmileyLinksInsertTheirCode) {
    // What follows the # is the name, trimmed and set between spaces so it stays apart from the
    // words around it. Without a #, or with nothing after it, there is no code to insert.
    EXPECT_EQ(smileyCode("file:///p/cache/images/index.html#wink"), " [img=wink] ");
    EXPECT_EQ(smileyCode("#  grin "), " [img=grin] ");
    EXPECT_FALSE(smileyCode("file:///p/cache/images/index.html"));
    EXPECT_FALSE(smileyCode("#"));
}

TEST(CommentEditor, PreviewKeepsEveryHostileValueText) {
    const PageText cache = folderAddress("/pzr/cache");
    for (bool mail : {false, true}) {
        for (size_t i = 0; i < test::kHostileValues.size(); ++i) {
            const std::string v = test::hostileValue(i);
            EditorDraft d;
            d.mail = mail;
            d.shownAuthor = v;
            d.quotedAuthor = v;
            d.quote = v;
            // Puts the value in plain text, inside two tags and as a picture name, since each
            // place can need a different escape.
            d.message = v + "[b]" + v + "[/b][img=" + v + "][pzr]" + v + "[/pzr]";
            const std::string html =
                previewPage(d, 1700000000, {folderAddress("/pzr/cache/images"), true}).str();
            // Gets the cache address along with the page, so the preview is judged against the
            // same folder its pictures come from.
            const auto problems = test::pageProblems(html, {cache.str(), true});
            EXPECT_TRUE(problems.empty()) << "entry " << i << ": " << problems.front();
        }
    }
}

}  // namespace
}  // namespace pzr
