#include "details/post_page.h"

#include <algorithm>

#include "base/clock.h"
#include "base/text.h"
#include "base/version.h"
#include "browse/categories.h"
#include "details/file_names.h"
#include "store/cache_tables.h"

namespace pzr {
namespace {

std::string esc(std::string_view s) {
    return escapeMemberText(s);
}

bool isWebAddress(std::string_view url) {
    const std::string lower = lowerAscii(url);
    return startsWith(lower, "http://") || startsWith(lower, "https://");
}

// Inside a script string between single quotes.
std::string scriptString(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '\\' || c == '\'') out += '\\';
        out += c;
    }
    return out;
}

// The post's web address: sent without its scheme ("http://" goes in front), though a
// full address is taken as it is; nothing that could leave the attribute.
std::string webLink(const std::string& link) {
    if (link.empty() || link.find_first_of("\"'<> ") != std::string::npos) return "";
    return esc(isWebAddress(link) ? link : "http://" + link);
}

std::string groupsText(const PostPageInput& in) {
    if (in.post.Status == "4") return esc(in.details.Files);
    std::vector<std::string> names = ParseGroups(in.post.Groups, in.groups);
    std::sort(names.begin(), names.end());
    if (names.size() < 2) return esc(Replace("alt.binaries", "a.b", false, names.front()));
    std::string text = "<a href=\"#\" onClick=\"popup(1,'Deze spot is aangetroffen in<br>"
                       "onderstaande groepen :<p>";
    for (const std::string& n : names) text += "<b>" + scriptString(esc(n)) + "</b><br>";
    return text + "',0,1)\">Meerdere groepen [" + std::to_string(names.size()) + "]</a>";
}

std::string row(std::string_view label, std::string_view value) {
    return "<tr valign=top><td>" + std::string(label) + "</td><td>:</td><td>" +
           std::string(value) + "</td></tr>";
}

std::string informationTable(const PostPageInput& in) {
    const Rec_ListNode_Extended& p = in.post;
    const std::string F = std::to_string(in.fontSize);
    std::string t = "<table border=0 cellspacing=0 cellpadding=1 style=\"width: 100%; "
                    "font-family: arial; font-size: " + F + "px;\"><col style=\"font-weight: "
                    "bold; width: 100px; padding-left: 10px;\"><col width=10>";
    t += "<tr><td colspan=3 style=\"padding-left: 0px;\"><i><b><u><div style=\"font-size: " +
         std::to_string(in.fontSize + 2) +
         "px; padding-bottom: 5px;\">Spotinformatie</div></u></b></i></td></tr>";
    t += row("Categorie", catName(p.Cat));
    if (p.Cat >= 0 && p.Cat < kCatCount)
        t += row(GroupNames[p.Cat][0], subCatName(p.Cat, 0, p.SCat));
    const std::string tags = "|" + p.Tags + "|";
    for (int group = 1; group <= 3 && p.Cat >= 0 && p.Cat < kCatCount; ++group) {
        const char letter = char('a' + group);
        if (p.Tags.find(std::string("|") + letter) == std::string::npos) continue;
        std::string names;
        for (int v = 0; v < kValueCount; ++v)
            if (tags.find("|" + subCatCode(group, v) + "|") != std::string::npos)
                names += std::string(subCatName(p.Cat, group, v)) + "<br />";
        t += row(GroupNames[p.Cat][group], names);
    }
    if (const std::string link = webLink(p.Link); !link.empty())
        t += row("Weblink", "<a href=\"" + link + "\">" + link + "</a>");
    bool firstTag = true;
    for (const std::string& part : split(p.Tag, ';')) {
        if (p.Tag.empty()) break;
        t += (firstTag ? "<tr valign=top><td>Tag(s)</td><td>:</td><td>"
                       : "<tr valign=top><td>&nbsp</td><td>&nbsp;</td><td>") +
             std::string("<table cellspacing=0 cellpadding=0 style=\"font-size: ") + F +
             "px;\"><tr valign=top><td>" + esc(part) + "</td><td><a href=\"#autotag" + esc(part) +
             "\"><img alt=\"Genereer een filter op basis van deze tag " + esc(part) + "\" src=\"" +
             esc(in.cachePath) + "eye.gif\" border=0></a></td></tr></table></td></tr>";
        firstTag = false;
    }
    t += "<tr valign=top><td>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td></tr>";
    t += row("Aantal bestanden", esc(in.details.Files) + " bestanden");
    const std::string green = "<span style=\"color: #00AA00; font-weight: bold;\">";
    if (in.details.FType != "5") {
        const int scheme = int(S2I(in.details.FType));
        const FileNaming naming{in.details.Files, in.details.FStart, &in.tracks};
        const int last = int(S2I(in.details.Files)) - 1;
        t += row("Bestandsnaam", green + esc(MakeFilename(p.FName, 0, scheme, naming)) +
                                     "</span> t/m " + green +
                                     esc(MakeFilename(p.FName, last, scheme, naming)) + "</span>");
    } else {
        t += row("Bestandsnaam", green + "zie playlist hieronder</span>");
    }
    t += row("Nieuwsgroep(en)", groupsText(in)) + "</table>";
    return t;
}

}  // namespace

std::string pageDateTime(int64_t utcStamp) {
    if (localTimeText(utcStamp, "%H%M%S") == "000000") return localTimeText(utcStamp, "%d-%m-%y");
    return localTimeText(utcStamp, "%d-%m-%y (%H:%M)");
}

std::string detailsTabCaption(std::string_view title) {
    std::string caption = cutUtf8(title, 60);
    if (caption.size() < title.size()) caption += "..";
    return Replace("&", "&&", true, caption);
}

std::string composePostPage(std::string_view templateText, const PostPageInput& in) {
    const Rec_ListNode_Extended& p = in.post;
    const Rec_Static& d = in.details;
    const std::string C = esc(in.cachePath);
    const std::string id = std::to_string(p.ID);
    std::string page(templateText);
    page += "\r\n<style type=\"text/css\">blockquote{font-size: " + std::to_string(in.fontSize) +
            "px;}</style>";
    auto first = [&](std::string_view placeholder, const std::string& with) {
        page = Replace(placeholder, with, false, std::move(page));
    };
    first("<!-- ICON -->", p.Status == "-2" ? "kill.bmp" : "gray.bmp");
    page = Replace("$CACHE", C, true, std::move(page));
    first("<!-- TITLE -->", esc(p.Title));
    first("<!-- CAT -->", "<img src=\"" + C + "cbg_" + std::to_string(p.Cat) +
                              std::to_string(p.SCat) + ".gif\">");
    first("<!-- NZB -->", "&nbsp;");
    const std::string link = webLink(p.Link);
    first("<!-- URL -->",
          !link.empty() ? "<a href=\"" + link + "\"><img alt=\"Link naar het web\" src=\"" +
                     C + "b1-2.bmp\" onMouseOver=\"this.src = 'b1-3.bmp'\" onMouseOut=\"this.src "
                     "= 'b1-2.bmp'\" border=0></a>"
               : "<img src=\"" + C + "b1-1.bmp\">");
    first("<!-- TOGGLE -->", in.onWatchlist ? "0" : "1");
    first("<!-- DLL -->", "<a href=\"#dllist\"><img name=\"dlbut\" alt=\"toevoegen/verwijderen "
                          "van watchlist\" src=\"" + C + (in.onWatchlist ? "b4-3.bmp" : "b4-1.bmp") +
                          "\" onClick=\"dllist(2);\" onMouseOver=\"dllist(0);\" "
                          "onMouseOut=\"dllist(1);\" border=0></a>");
    const bool picture = isWebAddress(d.Img);
    std::string script;
    if (picture) script += "preloadimg('" + scriptString(esc(d.Img)) + "');";
    if (!in.jumpTarget.empty()) script += "locatetag('" + scriptString(esc(in.jumpTarget)) + "');";
    first("<!-- BODYSCRIPT -->", script.empty() ? "" : "onLoad=\"" + script + "\"");
    first("<!-- POSTER -->", "<a href=\"#info" + esc(p.Poster) + "\">" + esc(p.Poster) +
                                 "</a> <a href=\"#pzrmail" + esc(p.Poster) + "\"><img src=\"" + C +
                                 "mailicon.gif\" border=0></a>");
    first("<!-- DATE -->", pageDateTime(p.Stamp));
    first("<!-- N_ID -->", id);
    first("<!-- N_KUDOS -->", "<a href=\"#showkudos\">" + esc(d.Kudos) + "</a>");
    first("<!-- N_VIEWS -->", esc(d.Views));
    first("<!-- N_GROUPS -->", "<span style=\"white-space: nowrap;\">" + groupsText(in) + "</span>");

    const std::string F = std::to_string(in.fontSize);
    std::string box;
    if (picture)
        box = "<div id=\"postimagediv\" style=\"float: left; overflow: hidden;\"><a href=\"" +
              esc(d.Img) + "\"><img src=\"" + C + "loading.jpg\" onLoad=\"imgloaded();\" "
              "onMouseOver=\"showtruesize();\" onMouseOut=\"restoresize();\" border=0 "
              "align=\"left\" id=\"postimage\"></a></div>";
    first("<!-- DESC -->", "<tr><td>&nbsp</td><td style=\"padding-right: 15px;\"><table "
                           "class=\"infobox\" style=\"font-size: " + F + "px;\"><tr><td "
                           "style=\"padding: 10px;\">" + box +
                               UBBParse(trim(d.Des), in.markup) + "<P>" +
                               informationTable(in) + "</td></table>");
    if (d.Files != "0" && d.FType == "5") {
        const FileNaming naming{d.Files, d.FStart, &in.tracks};
        page += "\r\n<tr valign=top><td>&nbsp</td><td style=\"padding-right: 27px; padding-top: "
                "3px;\"><div class=\"filebox\">\r\n<table cellspacing=0 cellpadding=0 border=0 "
                "class=\"filestable\">";
        for (int i = 0; i < 3; ++i)
            page += "\r\n<col width=20 align=center><col width=* align=left><col width=20>";
        const std::string base = trim(p.FName);
        for (int i = 0, n = int(S2I(d.Files)); i < n; ++i)
            page += "\r\n<tr>" + MakeFileStatus(i % 2 == 1, esc(base), 5, i, C, naming);
        page += "\r\n</table>";
    }
    if (p.Status == "-2")
        page += "\r\n<tr><td>&nbsp;</td><td><div class=\"annbox\" style=\"margin-top: 5px; "
                "padding: 0px;\"><table style=\"color: #AA0000; font-weight: bold; font-family: "
                "Trebuchet MS; font-size: " + std::to_string(in.fontSize + 1) + "px;\"><tr><td><img "
                "src=\"" + C + "trashcan.gif\"></td><td>" +
                (d.Reason.empty() ? std::string("Geen reden bekend.") : esc(d.Reason)) +
                "</td></table></div></td></tr>";
    page += "\r\n" + in.commentSection;
    page += "\r\n</table><table style=\"width:100%;\" cellspacing=0 cellpadding=0><col width=25>"
            "<col width=*><tr><td><img src=\"" + C + "botleft.bmp\"></td><td align=center "
            "style=\"background-image: url(" + C + "botbot.bmp);\"><img src=\"" + C +
            "pzrfooter.gif\"></td></table>";
    page += "\r\n<div class=\"footer\">DERo3 " + std::string(kClientVersion) +
            "</div></body></html>";
    return page;
}

}  // namespace pzr
