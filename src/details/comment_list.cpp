/*
 * Builds the HTML of a post's comment section from the comments in memory. composeCommentList
 * makes one Writer per call; its compose first numbers the comments that pass the filter, then
 * draws the page tabs, the rows of one page and the action bar. A row comes from topRow, which
 * adds the text, the action links and, when threaded, the answers by recursion. The numbers are
 * written into the caller's list and the resolved page into its variable, so both outlast the
 * call. Numbering has to precede drawing, because the tabs, the page limits and the references
 * between comments read it.
 */
#include "details/comment_list.h"

#include <algorithm>
#include <set>

#include "base/clock.h"
#include "base/text.h"
#include "network/url_codec.h"

namespace pzr {
namespace {

// Deletion is a mark, not a removal: a comment with this value can still be in the list, so the
// filter and the nested answers test for it.
bool deleted(const Rec_Forum& c) {
    return c.Edited == "-2";
}

// Date and time in local time; the time is left out at exactly midnight.
PageText dateAndTime(int64_t stamp, const std::string& date, const char* time) {
    // The seconds take part in the test, so 00:00:30 still shows a time. The two formats are
    // joined before formatting: "%d-%m" and " , %H:%M" give "05-03 , 14:20", and at midnight just
    // "05-03".
    if (localTimeText(stamp, "%H%M%S") == "000000")
        return htmlText(localTimeText(stamp, date.c_str()));
    return htmlText(localTimeText(stamp, (date + time).c_str()));
}

PageText number(int64_t n) {
    return PageText::number(n);
}

// The command link of a comment: its number as the service sent it, for the attribute
// only (the command checks it before it acts).
PageText commandLink(const PageText& keyword, const std::string& messId) {
    // Keyword and number are joined without a separator: "quote" and "123" give "#quote123".
    return "#" + keyword + attributeValue(messId);
}

// An image that shows `over` while the mouse is on it.
PageText hoverImage(const PageText& over, const PageText& normal) {
    return eventHandler("onMouseOver", "this.src = " + scriptString(over) + ";") +
           eventHandler("onMouseOut", "this.src = " + scriptString(normal) + ";");
}

// Keeps references to the list and the input, so it must not outlive them. One Writer serves one
// compose call: rendered_ is not cleared, and a second call would leave out the answers drawn by
// the first.
class Writer {
public:
    Writer(std::vector<Rec_Forum>& comments, const CommentListInput& in)
        : list_(comments), in_(in), C_(in.cache), F_(number(in.fontSize)) {}

    // When threaded, a comment that fails the filter itself still passes if an answer below it
    // does, at whatever depth; without this the answer would have no row to hang under. With
    // filter 3, another member's comment is kept because the user answered it. A deleted answer
    // ends its branch.
    bool passes(const Rec_Forum& c, std::set<std::string>& seen) const {
        if (deleted(c)) return false;
        bool ok = false;
        switch (in_.filter) {
            case 1:
                // Strictly newer: a comment stamped exactly at the last check does not pass.
                ok = leadingInteger(c.Stamp) > leadingInteger(in_.lastCheck);
                break;
            case 2:
                ok = equalsIgnoreCaseAscii(c.Author, in_.poster);
                break;
            case 3:
                ok = equalsIgnoreCaseAscii(c.Author, in_.user);
                break;
            default:
                ok = true;
        }
        // The order of the tests matters. A comment that passes by itself, or a flat list, returns
        // before anything is noted in seen. A number met for the second time returns false, which
        // ends a chain of answers that leads back to itself.
        if (ok || !in_.threaded || !seen.insert(c.MessID).second) return ok;
        for (const Rec_Forum& a : list_)
            if (a.Reply == c.MessID && passes(a, seen)) return true;
        return false;
    }
    bool passes(const Rec_Forum& c) const {
        // A fresh set for each comment judged: a shared one would refuse comments that were only
        // visited while judging another.
        std::set<std::string> seen;
        return passes(c, seen);
    }
    bool hasAnswer(const Rec_Forum& c) const {
        return std::any_of(list_.begin(), list_.end(),
                           [&](const Rec_Forum& a) { return a.Reply == c.MessID; });
    }
    // Whole minutes, rounded down: 3599 seconds give 59 and 3600 give 60, so the limit in actions
    // falls exactly on the hour.
    int ageMinutes(const Rec_Forum& c) const {
        return int((in_.now - leadingInteger(c.Stamp)) / 60);
    }
    bool own(const Rec_Forum& c) const { return equalsIgnoreCaseAscii(c.Author, in_.user); }

    PageText button(const PageText& command, const std::string& messId, const PageText& alt,
                    const PageText& over, const PageText& normal, bool bare) const {
        // With `bare`, set for the rows of answers, the hover script names the pictures without
        // the cache folder; the src below has the folder in both cases.
        const PageText hoverPath = bare ? PageText() : C_;
        return "<td><a href=\"" + commandLink(command, messId) + "\"><img alt=\"" + alt + "\"" +
               hoverImage(hoverPath + over, hoverPath + normal) + " src=\"" + C_ + normal +
               "\" border=0></a></td>";
    }

    PageText actions(const Rec_Forum& c, bool answer) const {
        // Five columns, one for each cell built below (warn, edit, delete, quote, reply), so the
        // row keeps its width in a closed forum. A moderator gets the links even then.
        if (in_.locked == 1 && !in_.moderator) return "<td colspan=5>&nbsp;</td>";
        PageText out = button("warn", c.MessID, "Stuur een modje op dit bericht af", "warn1.gif",
                              "warn0.gif", answer);
        // An own comment can be changed for an hour and while nobody answered it; the
        // first of the list always.
        const bool first = !answer && c.Number == 1;
        // For an own comment: 59 minutes old and unanswered it is live; at 60 minutes, or once
        // answered, it is not. The first comment escapes both limits, but only as a top row, since
        // `answer` rules it out. Otherwise grey pictures without links fill the same two cells.
        const bool live =
            in_.moderator || (own(c) && (ageMinutes(c) < 60 || first) && (first || !hasAnswer(c)));
        if (live)
            out += button("edit", c.MessID, "Edit", "edit2.gif", "edit.gif", answer) +
                   button("delete", c.MessID, "Delete", "delete2.gif", "delete.gif", answer);
        else
            out += "<td><img src=\"" + C_ + "edit0.gif\"></td><td><img src=\"" + C_ +
                   "delete0.gif\"></td>";
        return out + button("quote", c.MessID, "Quote", "quote2.gif", "quote.gif", answer) +
               button("reply", c.MessID, "Beantwoorden", "reply2.gif", "reply.gif", answer);
    }

    PageText kudosPicture(const Rec_Forum& c, const PageText& suffix) const {
        const int64_t k = leadingInteger(c.Kudos);
        // Counts outside 0 to 20 get no picture. Above zero the pictures go by bands: 7 gives
        // picture 2, 16 to 19 give 4, and only 20 gives 5.
        if (k < 0 || k > 20) return {};
        if (k == 0) return "<img src=\"" + C_ + "kudos0" + suffix + ".jpg\">";
        const int picture = k <= 5 ? 1 : k <= 10 ? 2 : k <= 15 ? 3 : k <= 19 ? 4 : 5;
        return "<img alt=\"" + attributeValue(c.Author) + " heeft " + number(k) +
               " Kudos aan deze spot gegeven\" src=\"" + C_ + "kudos" + number(picture) + suffix +
               ".jpg\">";
    }

    // Avatar, colour, "in answer to", the body; closes what it opens.
    PageText body(const Rec_Forum& c) const {
        PageText out;
        // Decided once and used again at the end, because the table opened for the avatar must be
        // closed under the same condition.
        const bool avatar = in_.showAvatars && ValidateAvatar(c.Avatar);
        if (avatar)
            out += "<table style=\"font-size: " + F_ +
                   "px;\" cellspacing=0 cellpadding=0><tr valign=top><td><img alt=\"" +
                   attributeValue(c.Avatar) + "\" src=\"" + webAddress(c.Avatar) +
                   "\" style=\"width: 30px; height: 30px; border: 1px solid #888888; "
                   "margin-right: 10px; margin-bottom: 5px;\" align=\"left\"></td><td>";
        // The poster's colour is tested first, so a poster looking at their own post sees their
        // comments in that colour and not in the one for own comments.
        if (equalsIgnoreCaseAscii(c.Author, in_.poster))
            out += "<font color=#440000>";
        else if (own(c))
            out += "<font color=#440044>";
        // Only a flat list names the answered comment; when threaded, the nesting shows it. The
        // number is the parent's current one, which compose has set before this runs. A Reply that
        // matches nothing in the list adds no line.
        if (!in_.threaded)
            for (const Rec_Forum& parent : list_)
                if (parent.MessID == c.Reply) {
                    out += "<span style=\"color: #6D4A2B;\"><i>Reactie op <b>" +
                           htmlText(parent.Author) + "</b> (forumbericht <b>#" +
                           number(parent.Number) + "</b>) :</i></span><BR />";
                    break;
                }
        out += UBBParse(c.Body, in_.markup) + "</td>";
        if (avatar) out += "</tr></table></td>";
        return out;
    }

    PageText edited(const Rec_Forum& c) const {
        // "0", and nothing at all, mean never changed.
        if (c.Edited == "0" || c.Edited.empty()) return {};
        return "<tr class=\"sft\"><td colspan=10 align=right>&raquo;&raquo; laatst gewijzigd op " +
               dateAndTime(leadingInteger(c.Edited), "%d-%m-%y", ", %H:%M") + "</td>";
    }

    // The name appears in two forms: URL-encoded and then prepared for the attribute in the link,
    // and as plain text in the label.
    PageText authorLink(const Rec_Forum& c, const PageText& colour) const {
        return "<a style=\"color:" + colour + ";\" href=\"#info" +
               attributeValue(URLEncode(c.Author)) + "\"><b>" + htmlText(c.Author) + "</b></a>";
    }

    PageText mailLink(const Rec_Forum& c) const {
        return "<a href=\"#pzrmail" + attributeValue(URLEncode(c.Author)) + "\"><img src=\"" + C_ +
               "mailicon2.gif\" border=0></a>";
    }

    PageText commentTime(const Rec_Forum& c) const {
        return dateAndTime(leadingInteger(c.Stamp), "%d-%m", " , %H:%M");
    }

    // Draws a comment of the top level with its answers. `i` is the index in the whole list, not
    // in the page, so the link to the new comments appears only with the very first comment of the
    // list, and only if the poster did not write it.
    PageText topRow(const Rec_Forum& c, size_t i) {
        // Noted before answers runs, so a cycle of answers that leads back here does not draw this
        // comment again.
        rendered_.insert(c.MessID);
        const bool old = leadingInteger(c.Stamp) < leadingInteger(in_.lastCheck);
        PageText out = "<tr class=\"fh\"><td class=\"fh\" align=right>";
        out += old ? "<img alt=\"Oud forumbericht\" src=\"" + C_ + "post.gif\">"
                   : "<span id=\"newposts\"><img alt=\"Nieuw forumbericht\" src=\"" + C_ +
                         "post1.gif\"></span>";
        out += "</td><td class=\"fh\">";
        if (c.Author != in_.poster) {
            out += authorLink(c, own(c) ? PageText("#880088") : PageText("#705E42")) + " " +
                   mailLink(c);
            if (i == 0)
                out += " <a style=\"color:#705E42;\" href=\"#newforum\"><img src=\"" + C_ +
                       "newforum.gif\" border=0>nieuwe forumberichten</a>";
            out += "</td><td>" + htmlText(c.Kudos) + "</td><td>" + kudosPicture(c, "");
        } else {
            out += authorLink(c, "#880000") + " " + mailLink(c) + "</td><td>&nbsp</td><td>&nbsp";
        }
        out += "</td><td><b>#" + number(c.Number) + "</b> - " + commentTime(c) + "</td>";
        out += actions(c, false);
        out += i + 1 == list_.size() ? PageText("<tr class=\"ft\" style=\"padding-bottom:0px;\">")
                                     : PageText("<tr class=\"ft\">");
        out += "<td colspan=10>" + body(c) + edited(c);
        if (in_.threaded) out += answers(c.MessID, 1);
        return out;
    }

    // Draws the direct answers to `parent` in list order, each followed by its own answers one
    // level deeper. The filter is not asked here: under a shown comment the answers that fail it
    // appear too, with the number they had before.
    PageText answers(const std::string& parent, int depth) {
        PageText out;
        // 25 pixels a level, up to ten levels: depth 3 gives 75 and a padding of 65. From depth 10
        // on these stay at 250 and 240 while the recursion goes on, so deep threads do not push
        // the text off the page.
        const int indent = std::min(depth, 10) * 25;
        for (const Rec_Forum& c : list_) {
            // The insert stands last, so only comments really drawn here are noted. It also stops
            // the recursion: a number already drawn is skipped together with what hangs below it.
            if (deleted(c) || c.Reply != parent || !rendered_.insert(c.MessID).second) continue;
            const PageText s = "background-image: url(" + C_ + "replybg1.gif);";
            out += "<tr class=\"fh2\" style=\"" + s +
                   "\"><td align=right></td><td class=\"fh2\" "
                   "style=\"" +
                   s + " padding-left: " + number(indent - 10) + "px;\">";
            out += leadingInteger(c.Stamp) < leadingInteger(in_.lastCheck)
                       ? "<img alt=\"Oud forumbericht\" src=\"" + C_ + "replyarrow.gif\">"
                       : "<span id=\"newposts\"><img alt=\"Nieuw forumbericht\" src=\"" + C_ +
                             "replyarrow2.gif\"></span>";
            const PageText colour = c.Author == in_.poster ? PageText("#880000")
                                    : own(c)               ? PageText("#880088")
                                                           : PageText("#705E42");
            out += " " + authorLink(c, colour) + "  " + mailLink(c);
            if (!equalsIgnoreCaseAscii(c.Author, in_.poster))
                out += "</td><td>" + htmlText(c.Kudos) + "</td><td>" + kudosPicture(c, "b");
            else
                out += "</td><td>&nbsp;</td><td>&nbsp;";
            out += "</td><td><b>#" + number(c.Number) + "</b> - " + commentTime(c) + "</td>" +
                   actions(c, true);
            out += "<tr class=\"ft\"><td colspan=10><table style=\"width:100%; font-size: " + F_ +
                   "px;\" cellspacing=0 cellpadding=0 border=0><col width=" + number(indent) +
                   "><col width=5><col width=* style=\"padding-left: 15px; padding-right: 15px;\">"
                   "<tr valign=top><td style=\"background-image: url(" +
                   C_ + "replybg.gif);\">&nbsp;</td><td style=\"background-image: url(" + C_ +
                   "replybar.gif); background-repeat: repeat-y;\">&nbsp;</td><td>";
            out += body(c) + "</td></tr></table></td></tr>" + edited(c);
            out += answers(c.MessID, depth + 1);
        }
        return out;
    }

    PageText pageButton(const PageText& command, const PageText& over,
                        const PageText& normal) const {
        return "<td><a href=\"#" + command + "\"><img" + hoverImage(C_ + over, C_ + normal) +
               " src=\"" + C_ + normal + "\" border=0></a></td>";
    }

    CommentSection compose(int& page) {
        CommentSection out;
        PageText& h = out.html;
        int pages = 0;
        if (!list_.empty()) {
            // 0 can be resolved at once, but -1 has to wait until the number of pages is known.
            // With an empty list `page` is left as it came.
            if (page == 0) page = 1;
            // Only what passes the filter is numbered; the rest keep their numbers, so an
            // answer still names the comment it answers by the number it had.
            std::vector<bool> shown(list_.size(), false);
            // Numbers run from 1 in list order and include answers, so the list has to be in its
            // final order before this call.
            int count = 0;
            for (size_t i = 0; i < list_.size(); ++i)
                if (!deleted(list_[i]) && passes(list_[i])) {
                    shown[i] = true;
                    list_[i].Number = ++count;
                }
            // Rounds up: at 50 a page, 50 comments give 49 / 50 + 1 = 1 page and 51 give 2. Zero
            // is handled apart because -1 / 50 + 1 would also give 1.
            pages = count == 0 ? 0 : (count - 1) / in_.postsPerPage + 1;
            if (page == -1) page = pages;
            const bool active = page >= 1 && page <= pages;
            // Page 2 at 50 a page starts at 1 * 50 + 1 = 51 and takes the numbers up to 100.
            const int firstNumber = (page - 1) * in_.postsPerPage + 1;
            h += "<tr valign=bottom><td><div id=\"forumtab\">&nbsp;</div></td><td><table border=0 "
                 "cellspacing=0 cellpadding=0><tr>";
            for (int p = 1; p <= pages; ++p)
                h += p == page ? "<td><div class=\"tab1\">" + number(p) + "</div></td>"
                               : "<td><div class=\"tab0\"><a style=\"color: #AAAAAA;\" "
                                 "href=\"#showtab" +
                                     number(p) + "\">&nbsp;&nbsp;&nbsp;&nbsp;" + number(p) +
                                     "&nbsp;&nbsp;&nbsp;&nbsp;</a></div></td>";
            h += "</tr></table></td></tr>";
            h += "<tr valign=top><td><a href=\"#\"" +
                 eventHandler("onMouseDown", "showforumoptions();") + "><img src=\"" + C_ +
                 "header3.bmp\" border=0></a></td><td style=\"padding-right: 15px; "
                 "padding-top:0px\"><table cellspacing=0 cellpadding=0 border=0 class=\"forum\" "
                 "style=\"font-size: " +
                 F_ +
                 "px;\"><col width=10 "
                 "align=left><col width=* style=\"text-align: left; padding-left: 5px;\"><col "
                 "width=15 style=\"text-align: center;\"><col width=49 style=\"color: #777777;\">"
                 "<col width=140><col width=5 align=left><col width=5 align=left><col width=5 "
                 "align=left><col width=5 align=left><col width=25 align=left>";
            bool any = false;
            for (size_t i = 0; i < list_.size(); ++i) {
                const Rec_Forum& c = list_[i];
                // The flag decides, not the number: a comment outside the filter may still carry
                // an old number that falls within this page.
                if (!shown[i]) continue;
                // Counted before the tests for nesting and page, so the total covers answers and
                // the comments on other pages.
                ++out.shown;
                // When threaded, only comments with Reply "0" get a row of their own; answers
                // follow their parent even if their number belongs to another page. As answers use
                // up numbers too, a page can have fewer top rows than postsPerPage.
                if ((in_.threaded && c.Reply != "0") || !active || c.Number < firstNumber ||
                    c.Number >= firstNumber + in_.postsPerPage)
                    continue;
                h += topRow(c, i);
                any = true;
            }
            // Reached when the filter leaves nothing, when the page lies outside 1 to `pages`, or
            // when the numbers of a threaded page all belong to answers.
            if (!any)
                h += "<tr class=\"fh\"><td class=\"fh\" style=\"padding-top: 2px;\">Geen "
                     "forumberichten. Klik op het icoon links voor meer filteropties.</td></tr>";
            h += "</table><table style=\"width:100%;\" cellspacing=0 cellpadding=0><col width=12>"
                 "<col width=*><col width=8><tr valign=top><td><img src=\"" +
                 C_ + "for_l.bmp\"></td><td style=\"background-image: url(" + C_ +
                 "for_m.bmp); "
                 "background-repeat: repeat-x;\">&nbsp</td><td><img src=\"" +
                 C_ + "for_r.bmp\"></td></tr></table>";
        }
        h += "<tr><td><a name=\"forum\">&nbsp</a></td><td align=center style=\"padding-top: 0px; "
             "padding-right: 25px;\"><table><tr>";
        if (page > 1 && !list_.empty())
            h += pageButton("firsttab", "forum_first_hl.gif", "forum_first.gif") +
                 pageButton("prevtab", "forum_prev_hl.gif", "forum_prev.gif");
        if (in_.locked == 0 || in_.moderator)
            h += pageButton("forumpost", "but1-2.gif", "but1-1.gif");
        else
            h += "<td><img src=\"" + C_ + "but7-1.gif\"></td>";
        // Hidden from the poster, for a post with status "-2" and in a closed forum; unlike the
        // button before it, this one makes no exception for a moderator.
        if (!equalsIgnoreCaseAscii(in_.user, in_.poster) && in_.status != "-2" && in_.locked == 0)
            h += pageButton("kudos", "but2-2.gif", "but2-1.gif");
        // The test for an empty list is needed: `page` may then still be -1, which is below the 0
        // pages and would draw both buttons.
        if (page < pages && !list_.empty())
            h += pageButton("nexttab", "forum_next_hl.gif", "forum_next.gif") +
                 pageButton("lasttab", "forum_last_hl.gif", "forum_last.gif");
        h += "</table>";
        if (in_.moderator)
            h += in_.locked != 0
                     ? PageText(
                           "<a href=\"#reopenforum\" style=\"font-size: 11px; font-family: "
                           "arial;\"><b>Het forum is gesloten</b>. Klik hier om het spotforum "
                           "te heropenen.</a>")
                     : PageText(
                           "<a href=\"#closeforum\" style=\"font-size: 11px; font-family: "
                           "arial;\"><b>Het forum is open</b>. Klik hier om het spotforum te "
                           "sluiten.</a>");
        h += "</td>";
        return out;
    }

private:
    std::vector<Rec_Forum>& list_;
    const CommentListInput& in_;
    const PageText C_;
    const PageText F_;
    std::set<std::string> rendered_;  // each comment once, whatever the answers say
};

}  // namespace

// Works on a lower-case copy, so "PIC.PNG" passes as well. Quotes, angle brackets and spaces are
// refused anywhere in the address.
bool ValidateAvatar(std::string_view address) {
    const std::string lower = lowerAscii(address);
    if (!startsWith(lower, "http://")) return false;
    if (lower.find_first_of("\"'<> ") != std::string::npos) return false;
    // The extension is all that follows the last dot, so "pic.jpg?x=1" yields ".jpg?x=1" and is
    // refused.
    const size_t dot = lower.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string ext = lower.substr(dot);
    return ext == ".gif" || ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}

CommentSection composeCommentList(std::vector<Rec_Forum>& comments, int& page,
                                  const CommentListInput& in) {
    return Writer(comments, in).compose(page);
}

}  // namespace pzr
