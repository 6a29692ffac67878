/*
 * Composes the HTML page of one post from an installed template. composePostPage() replaces the
 * template's comment markers one by one with values of the post, then appends what follows the
 * description: the file list, the removal notice, the comments and the footer. Helpers build the
 * larger pieces as PageText, and plain post data is converted for the place it lands in, such as
 * text, an attribute, a script string or a web address. Links starting with "#" carry the commands
 * that the details page runs when they are clicked. The script policy is filled in last, because
 * it is derived from the finished page.
 */
#include "details/post_page.h"

#include <algorithm>

#include "base/clock.h"
#include "base/text.h"
#include "base/version.h"
#include "browse/categories.h"
#include "details/file_names.h"
#include "network/url_codec.h"
#include "store/cache_tables.h"

namespace pzr {
namespace {

PageText number(int64_t n) {
    return PageText::number(n);
}

// The post's web address: sent without its scheme ("http://" goes in front), though a
// full address is taken as it is.
PageText postWebLink(const std::string& link) {
    // An empty result means that there is no link; both callers test for it and then leave out the
    // anchor.
    if (link.empty()) return {};
    return webAddress(isWebAddress(link) ? link : "http://" + link);
}

// A member's name in a command link: encoded, as the command decodes it.
PageText memberCommand(const PageText& keyword, const std::string& member) {
    // Two layers: URLEncode() lets the name survive as part of a command, and attributeValue()
    // fits the result into the quoted href. The command side undoes only the first.
    return "#" + keyword + attributeValue(URLEncode(member));
}

// Has three outcomes: the Files text for status "4", the name itself for a single group, and for
// several a link that opens the sorted list in a popup.
PageText groupsText(const PostPageInput& in) {
    if (in.post.Status == "4") return htmlText(in.details.Files);
    std::vector<std::string> names = ParseGroups(in.post.Groups, in.groups);
    std::sort(names.begin(), names.end());
    // A single group is shown with its usual prefix shortened: "alt.binaries.test" becomes
    // "a.b.test".
    if (names.size() < 2) return htmlText(Replace("alt.binaries", "a.b", false, names.front()));
    PageText list = "Deze spot is aangetroffen in<br>onderstaande groepen :<p>";
    for (const std::string& n : names) list += "<b>" + htmlText(n) + "</b><br>";
    // The list is markup inside a script string inside an attribute, so scriptString() has to wrap
    // it before eventHandler() does. The bare "#" is an empty command, which leaves the click to
    // the popup.
    return "<a href=\"#\"" + eventHandler("onClick", "popup(1," + scriptString(list) + ",0,1)") +
           ">Meerdere groepen [" + number(int64_t(names.size())) + "]</a>";
}

// Both parts go in as they are, so a caller with plain text must pass it through htmlText() first.
PageText row(const PageText& label, const PageText& value) {
    return "<tr valign=top><td>" + label + "</td><td>:</td><td>" + value + "</td></tr>";
}

// Returns a complete table, from its opening tag to the closing one added after the newsgroups.
// Rows without data, such as the web link, tags or unused category groups, are left out.
PageText informationTable(const PostPageInput& in) {
    const ListRow& p = in.post;
    const PageText F = number(in.fontSize);
    PageText t =
        "<table border=0 cellspacing=0 cellpadding=1 style=\"width: 100%; "
        "font-family: arial; font-size: " +
        F +
        "px;\"><col style=\"font-weight: "
        "bold; width: 100px; padding-left: 10px;\"><col width=10>";
    t += "<tr><td colspan=3 style=\"padding-left: 0px;\"><i><b><u><div style=\"font-size: " +
         number(in.fontSize + 2) +
         "px; padding-bottom: 5px;\">Spotinformatie</div></u></b></i></td></tr>";
    t += row("Categorie", htmlText(catName(p.Cat)));
    // Cat indexes GroupNames, so a category outside 0..kCatCount-1 must not get here. The loop
    // below repeats the test for the same reason.
    if (p.Cat >= 0 && p.Cat < kCatCount)
        t += row(htmlText(GroupNames[p.Cat][0]), htmlText(subCatName(p.Cat, 0, p.SCat)));
    // Bars on both sides make each code match as a whole: a search for "|b1|" does not hit
    // "|b12|".
    const std::string tags = "|" + p.Tags + "|";
    // Groups 1 to 3 go with the letters b, c and d. Group 0 has its row already, taken from SCat
    // instead of the tags.
    for (int group = 1; group <= 3 && p.Cat >= 0 && p.Cat < kCatCount; ++group) {
        const char letter = char('a' + group);
        // Without this a group that has no tags would still get a row, with a label and an empty
        // value.
        if (p.Tags.find(std::string("|") + letter) == std::string::npos) continue;
        PageText names;
        // Walks the possible values, not the tags, so the names appear in the order of the value
        // numbers however the tags are arranged.
        for (int v = 0; v < kValueCount; ++v)
            if (tags.find("|" + subCatCode(group, v) + "|") != std::string::npos)
                names += htmlText(subCatName(p.Cat, group, v)) + "<br />";
        t += row(htmlText(GroupNames[p.Cat][group]), names);
    }
    if (const PageText link = postWebLink(p.Link); !link.empty())
        t += row("Weblink", "<a href=\"" + link + "\">" + link + "</a>");
    bool firstTag = true;
    for (const std::string& part : split(p.Tag, ';')) {
        // An empty tag string gets no row at all, whatever split() makes of it.
        if (p.Tag.empty()) break;
        // "film;hd" gives two rows, of which only the first carries the caption. The tag goes into
        // the command without URL encoding, because "autotag" takes its argument undecoded.
        t += (firstTag ? PageText("<tr valign=top><td>Tag(s)</td><td>:</td><td>")
                       : PageText("<tr valign=top><td>&nbsp</td><td>&nbsp;</td><td>")) +
             "<table cellspacing=0 cellpadding=0 style=\"font-size: " + F +
             "px;\"><tr valign=top><td>" + htmlText(part) + "</td><td><a href=\"#autotag" +
             attributeValue(part) + "\"><img alt=\"Genereer een filter op basis van deze tag " +
             attributeValue(part) + "\" src=\"" + in.cache +
             "eye.gif\" border=0></a></td></tr></table></td></tr>";
        firstTag = false;
    }
    t += "<tr valign=top><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>";
    t += row("Aantal bestanden", htmlText(in.details.Files) + " bestanden");
    const PageText green = "<span style=\"color: #00AA00; font-weight: bold;\">";
    if (in.details.FType != "5") {
        const int scheme = int(leadingInteger(in.details.FType));
        const FileNaming naming{in.details.Files, in.details.FStart, &in.tracks};
        // File numbers start at 0, so 20 files run from 0 to 19. Only the first and last names are
        // worked out for the range shown.
        const int last = int(leadingInteger(in.details.Files)) - 1;
        t += row("Bestandsnaam",
                 green + htmlText(MakeFilename(p.FName, 0, scheme, naming)) + "</span> t/m " +
                     green + htmlText(MakeFilename(p.FName, last, scheme, naming)) + "</span>");
    } else {
        // With type "5" the names are listed one by one further down the page, so a first and last
        // name would add nothing.
        t += row("Bestandsnaam", green + "zie playlist hieronder</span>");
    }
    t += row("Nieuwsgroep(en)", groupsText(in)) + "</table>";
    return t;
}

}  // namespace

std::string pageDateTime(int64_t utcStamp) {
    // A stamp at exactly midnight local time is shown as a date alone. The test includes the
    // seconds, so 00:00:01 is still shown with a time, as "(00:00)".
    if (localTimeText(utcStamp, "%H%M%S") == "000000") return localTimeText(utcStamp, "%d-%m-%y");
    return localTimeText(utcStamp, "%d-%m-%y (%H:%M)");
}

std::string detailsTabCaption(std::string_view title) {
    std::string caption = cutUtf8(title, 60);
    // The sizes differ only if cutUtf8() dropped something, so a title that fits gets no dots.
    if (caption.size() < title.size()) caption += "..";
    // Tab captions take a single "&" as the mark of an access key, so "R&B" has to be passed as
    // "R&&B". Doubling comes after the cut, so that it does not use up the length and no pair is
    // split.
    return Replace("&", "&&", true, caption);
}

// The order of the steps matters: replacements come first, then the parts that are appended in
// page order, and finally the marks that depend on the whole. The template must leave its body
// open, since the closing tags are added here.
PageText composePostPage(std::string_view templateText, const PostPageInput& in) {
    const ListRow& p = in.post;
    const Rec_Static& d = in.details;
    const PageText& C = in.cache;
    PageText page = PageText::fromInstalledTemplate(templateText);
    page += "\r\n<style type=\"text/css\">blockquote{font-size: " + number(in.fontSize) +
            "px;}</style>";
    page.replaceFirst("<!-- ICON -->",
                      p.Status == "-2" ? PageText("kill.bmp") : PageText("gray.bmp"));
    // Done before any text of the post is filled in, so that a title or description containing
    // "$CACHE" is shown as written.
    page.replaceAll("$CACHE", C);
    page.replaceFirst("<!-- TITLE -->", htmlText(p.Title));
    page.replaceFirst("<!-- CAT -->",
                      "<img src=\"" + C + "cbg_" + number(p.Cat) + number(p.SCat) + ".gif\">");
    page.replaceFirst("<!-- NZB -->", "&nbsp;");
    const PageText link = postWebLink(p.Link);
    page.replaceFirst(
        "<!-- URL -->",
        !link.empty() ? "<a href=\"" + link + "\"><img alt=\"Link naar het web\" src=\"" + C +
                            "b1-2.bmp\"" + eventHandler("onMouseOver", "this.src = 'b1-3.bmp'") +
                            eventHandler("onMouseOut", "this.src = 'b1-2.bmp'") + " border=0></a>"
                      : "<img src=\"" + C + "b1-1.bmp\">");
    // The page starts with 0 for a post on the watchlist and 1 for one that is not, in step with
    // the image picked for the button below.
    page.replaceFirst("<!-- TOGGLE -->", in.onWatchlist ? PageText("0") : PageText("1"));
    page.replaceFirst("<!-- DLL -->",
                      "<a href=\"#dllist\"><img name=\"dlbut\" alt=\"toevoegen/verwijderen van "
                      "watchlist\" src=\"" +
                          C + (in.onWatchlist ? PageText("b4-3.bmp") : PageText("b4-1.bmp")) +
                          "\"" + eventHandler("onClick", "dllist(2);") +
                          eventHandler("onMouseOver", "dllist(0);") +
                          eventHandler("onMouseOut", "dllist(1);") + " border=0></a>");
    // Empty when there is no usable picture address; the preload call here and the picture box
    // further down both depend on it.
    const PageText picture = webAddress(d.Img);
    PageScript script = "";
    if (!picture.empty()) script += "preloadimg(" + scriptString(d.Img) + ");";
    if (!in.jumpTarget.empty()) script += "locatetag(" + scriptString(in.jumpTarget) + ");";
    // With nothing to run the marker is replaced by nothing, so that no empty onLoad handler is
    // left in the body tag.
    page.replaceFirst("<!-- BODYSCRIPT -->",
                      script.code().empty() ? PageText() : eventHandler("onLoad", script));
    page.replaceFirst("<!-- POSTER -->", "<a href=\"" + memberCommand("info", p.Poster) + "\">" +
                                             htmlText(p.Poster) + "</a> <a href=\"" +
                                             memberCommand("pzrmail", p.Poster) + "\"><img src=\"" +
                                             C + "mailicon.gif\" border=0></a>");
    page.replaceFirst("<!-- DATE -->", htmlText(pageDateTime(p.Stamp)));
    page.replaceFirst("<!-- N_ID -->", number(p.ID));
    page.replaceFirst("<!-- N_KUDOS -->", "<a href=\"#showkudos\">" + htmlText(d.Kudos) + "</a>");
    page.replaceFirst("<!-- N_VIEWS -->", htmlText(d.Views));
    page.replaceFirst("<!-- N_GROUPS -->",
                      "<span style=\"white-space: nowrap;\">" + groupsText(in) + "</span>");

    const PageText F = number(in.fontSize);
    // Stays empty without a picture, so the description then starts at the left edge. Otherwise
    // the box floats left and first shows "loading.jpg".
    PageText box;
    if (!picture.empty())
        box = "<div id=\"postimagediv\" style=\"float: left; overflow: hidden;\"><a href=\"" +
              picture + "\"><img src=\"" + C + "loading.jpg\"" +
              eventHandler("onLoad", "imgloaded();") +
              eventHandler("onMouseOver", "showtruesize();") +
              eventHandler("onMouseOut", "restoresize();") +
              " border=0 align=\"left\" id=\"postimage\"></a></div>";
    page.replaceFirst("<!-- DESC -->",
                      "<tr><td>&nbsp</td><td style=\"padding-right: 15px;\"><table "
                      "class=\"infobox\" style=\"font-size: " +
                          F +
                          "px;\"><tr><td "
                          "style=\"padding: 10px;\">" +
                          box + UBBParse(trim(d.Des), in.markup) + "<P>" + informationTable(in) +
                          "</td></table>");
    // This is the playlist that the information table points to for type "5". A count of "0"
    // leaves out the whole block instead of showing an empty frame.
    if (d.Files != "0" && d.FType == "5") {
        const FileNaming naming{d.Files, d.FStart, &in.tracks};
        page +=
            "\r\n<tr valign=top><td>&nbsp</td><td style=\"padding-right: 27px; padding-top: "
            "3px;\"><div class=\"filebox\">\r\n<table cellspacing=0 cellpadding=0 border=0 "
            "class=\"filestable\">";
        for (int i = 0; i < 3; ++i)
            page += "\r\n<col width=20 align=center><col width=* align=left><col width=20>";
        const std::string base = trim(p.FName);
        // The count is read once, before the loop. For "3" it adds files 0, 1 and 2, with the
        // odd-row flag set for file 1 only.
        for (int i = 0, n = int(leadingInteger(d.Files)); i < n; ++i)
            page += "\r\n<tr>" + MakeFileStatus(i % 2 == 1, base, 5, i, C, naming);
        page += "\r\n</table>";
    }
    // The same status that chose "kill.bmp" above. The box is added even when no reason is known,
    // with a fixed sentence in its place.
    if (p.Status == "-2")
        page +=
            "\r\n<tr><td>&nbsp;</td><td><div class=\"annbox\" style=\"margin-top: 5px; "
            "padding: 0px;\"><table style=\"color: #AA0000; font-weight: bold; font-family: "
            "Trebuchet MS; font-size: " +
            number(in.fontSize + 1) +
            "px;\"><tr><td><img "
            "src=\"" +
            C + "trashcan.gif\"></td><td>" +
            (d.Reason.empty() ? PageText("Geen reden bekend.") : htmlText(d.Reason)) +
            "</td></table></div></td></tr>";
    // Already composed as PageText, so it is added without htmlText(), which would show its tags
    // as text.
    page += "\r\n" + in.commentSection;
    page +=
        "\r\n</table><table style=\"width:100%;\" cellspacing=0 cellpadding=0><col width=25>"
        "<col width=*><tr><td><img src=\"" +
        C +
        "botleft.bmp\"></td><td align=center "
        "style=\"background-image: url(" +
        C + "botbot.bmp);\"><img src=\"" + C + "pzrfooter.gif\"></td></table>";
    page += "\r\n<div class=\"footer\">DERo3 " + htmlText(kClientVersion) + "</div></body></html>";
    // Last: the mark and the policy describe the page as it now stands.
    page.replaceFirst("<!-- PAGE -->", number(in.pageMark));
    // scriptPolicy() is evaluated on the page before this marker is replaced. A script or handler
    // added after this line would not be covered by the policy, so new content belongs above it.
    page.replaceFirst("<!-- POLICY -->", page.scriptPolicy());
    return page;
}

}  // namespace pzr
