// The page checker: its tokenizer reads pages as a browser does, and it finds every way
// member text could run as script on a composed page.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "support/hostile_values.h"
#include "support/page_check.h"

using namespace pzr::test;

namespace {

// A page shaped like the details page: the policy first, then the charset, the style sheet
// and the page script, with `body` in the body. The policy lists the hashes of `script`
// (as `scriptHashedAs`) and of each text in `hashed`.
struct Page {
    // Ends its lines in CR LF on purpose: the browser turns these into LF before hashing, so a
    // hash over the raw text would not match.
    std::string script = "var dltoggle = 1;\r\nfunction dllist(s) { return s; }\r\n";
    // Set to make the policy list a hash of some other text than the script, such as the script
    // with its CR LF kept.
    std::optional<std::string> scriptHashedAs;  // default: as the browser reads it
    // 'unsafe-hashes' is what lets a listed hash permit an event handler; without it the hashes
    // cover script elements alone. A test that replaces the policy has to keep {HASHES} where it
    // wants the hashes to appear.
    std::string policy =
        "default-src 'none'; base-uri 'none'; img-src file: http: https:; style-src file: "
        "'unsafe-inline'; script-src 'unsafe-hashes' {HASHES}";
    // Hashed as they stand, without browserText, so a handler must be given here as the browser
    // decodes it: popup(1,'it's') and not its escaped form.
    std::vector<std::string> hashed;
    // Placed after the page script, which lets a test put a second policy too late or open the
    // body early with an element that does not belong in the head.
    std::string head;  // after the script
    std::string body;

    // Puts the page together anew on each call, so the fields may be changed in any order
    // beforehand. Nothing is escaped here: a test's script, head and body go into the page exactly
    // as given, which is what lets them break out of their place.
    std::string html() const {
        std::string hashes =
            "'sha256-" + sha256Base64(scriptHashedAs.value_or(browserText(script))) + "'";
        for (const std::string& h : hashed) hashes += " 'sha256-" + sha256Base64(h) + "'";
        std::string p = policy;
        // Replaces the first {HASHES}, 8 characters long. A policy without it stays as written,
        // which the cases that lack script-src or rely on default-src use.
        if (const size_t at = p.find("{HASHES}"); at != std::string::npos) p.replace(at, 8, hashes);
        return "<html>\r\n<head>\r\n<meta http-equiv=\"Content-Security-Policy\" content=\"" + p +
               "\">\r\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\r\n"
               "<link rel=\"stylesheet\" type=\"text/css\" href=\"file:///prog/cache/pzr.css\">\r\n"
               "<script type=\"text/javascript\">" +
               script + "</script>\r\n" + head + "</head>\r\n<body>\r\n" + body +
               "\r\n</body></html>";
    }
};

// Relative addresses are refused unless a test asks otherwise. The cache address is the folder
// that the page's pictures and style sheet must stay in, and it has to agree with the addresses
// written in Page and in the tests.
PageRules rules(bool allowRelative = false) {
    PageRules r;
    r.cacheAddress = "file:///prog/cache/";
    r.allowRelative = allowRelative;
    return r;
}

// An empty list gives an empty string, so comparing with "" both checks that there are no problems
// and prints them when there are.
std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) out += "\n  " + l;
    return out;
}

// Member text escaped for the attribute or text it goes into.
std::string escapeHtml(std::string_view s) {
    std::string out;
    for (char c : s) {
        // Both kinds of quotes are replaced, so the result fits a double-quoted or a single-quoted
        // attribute as well as plain text. Working on one character at a time keeps an ampersand
        // that was just written from being escaped again.
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Member text inside a single-quoted script string.
std::string escapeScriptString(std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Without the cast a byte from 0x80 up could be negative: it would pass for a control
        // character and index kHex out of range.
        const auto c = static_cast<unsigned char>(s[i]);
        // The apostrophe and the backslash could end or bend the string, and a line break would
        // cut it off. The less-than sign is included because a closing script tag or a comment
        // opening inside a string is seen by the HTML parser. An apostrophe, 0x27, becomes \x27.
        if (c < 0x20 || c == 0x7F || c == '\\' || c == '\'' || c == '<') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else if (s.substr(i, 3) == "\xE2\x80\xA8" || s.substr(i, 3) == "\xE2\x80\xA9") {
            // U+2028 and U+2029 end a line in older script engines, even inside a string. They
            // differ in their last byte alone, A8 or A9, which picks the escape.
            out += s[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            // Skips two bytes here and the third in the loop's own step.
            i += 2;
        } else {
            // The ampersand and the double quote pass unchanged: they mean nothing in a
            // single-quoted string, and escapeHtml deals with them when the code goes into an
            // attribute.
            out += char(c);
        }
    }
    return out;
}

}  // namespace

TEST(PageCheck, Sha256Base64) {
    // A policy compares hashes as base64 text, so the alphabet with + and / and the closing =
    // matter: 32 bytes give 43 characters and one =.
    EXPECT_EQ(sha256Base64(""), "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=");
    EXPECT_EQ(sha256Base64("alert('Hello, world.');"),
              "qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng=");
}

TEST(PageCheck, BrowserTextDecodesUtf8AndLineBreaksAsBrowsersDo) {
    // The number of replacement characters is part of the result, since the hash is taken over it.
    // Bytes that cannot start or continue a sequence count one by one, so a code point beyond
    // U+10FFFF, F4 90 80 80, gives four. A sequence that was sound until it was cut gives one, and
    // the quote after it survives to end an attribute. The first input is split because the letter
    // after \xBF is a hex digit.
    const struct {
        std::string_view in, out;
    } cases[] = {
        {"\xEF\xBB\xBF"
         "a\rb\r\nc\n",
         "a\nb\nc\n"},
        {"\xC3\xAB\xF0\x9F\x98\x80", "\xC3\xAB\xF0\x9F\x98\x80"},
        {"\xC0\xBC!", "\xEF\xBF\xBD\xEF\xBF\xBD!"},                // overlong '<'
        {"\xE2\x80\"", "\xEF\xBF\xBD\""},                          // one U+FFFD for the cut part
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a\xE2", "a\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) EXPECT_EQ(browserText(c.in), c.out) << c.in;
}

// The value the browser gives an attribute: whether the tag exists at all, how values are
// quoted and split, which duplicate wins, how references decode, what hides a tag in a
// comment or a script.
TEST(PageCheck, TokenizerReadsAttributesAsTheBrowser) {
    // The early rows vary the quoting: a quote inside an unquoted value is part of it, a slash
    // separates attributes, and a form feed counts as a space. In a value, a reference without a
    // semicolon stays as text when an equals sign, letter or digit follows, so "&lt=2" is kept
    // while "&copy;" is decoded. Numeric references to 0, to surrogates and beyond the range give
    // U+FFFD, and 0x80 gives the euro sign. The later rows hide a tag in a comment, a declaration,
    // a script or a text area.
    const struct {
        // The last row needs an explicit length of 12, because its tag name contains a NUL that
        // would end a plain literal.
        std::string_view html, tag, attribute;
        std::optional<std::string_view> value;  // nullopt: no such tag with that attribute
    } cases[] = {
        {"<a href=\"#x\" href=\"javascript:y\">", "a", "href", "#x"},
        {"<A HREF='#y' TITLE=z>", "a", "href", "#y"},
        {"<a title=x\"y'z=`>", "a", "title", "x\"y'z=`"},
        {"<a/title=\"x\"/href=\"y\">", "a", "href", "y"},
        {"<a title=\"x\"href=\"y\">", "a", "href", "y"},
        {"<a title/href=y>", "a", "href", "y"},
        {"<a =\"x\" title=y>", "a", "title", "y"},
        {"<img src=x\fonerror=y>", "img", "onerror", "y"},
        {"<a title=\"a\r\nb\rc\">", "a", "title", "a\nb\nc"},
        {"<a title=\"it&#39;s &#x27;&apos;&quot;&lt;&gt;&amp;&nbsp;\">", "a", "title",
         "it's ''\"<>&\xC2\xA0"},
        {"<a href=\"?a=1&lt=2&copy;&amp;b=&ampx\">", "a", "href", "?a=1&lt=2\xC2\xA9&b=&ampx"},
        {"<a title=\"&amp &lt;&gtx &notanentity; &#\">", "a", "title", "& <&gtx &notanentity; &#"},
        {"<a title=\"&#106&#X61;&#0;&#x80;&#xD800;&#99999999999;\">", "a", "title",
         "ja\xEF\xBF\xBD\xE2\x82\xAC\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"<a title=\"&Tab;&colon;&NewLine;&lpar;\">", "a", "title", "\t:\n("},
        {"<a title=\"x>", "a", "title", std::nullopt},  // the page ends inside the tag
        {"<!--><b title=1>-->", "b", "title", "1"},
        {"<!---><b title=1>-->", "b", "title", "1"},
        {"<!-- <b title=1> -- --!><b title=2>", "b", "title", "2"},
        {"<!x <b title=1>><b title=2>", "b", "title", "2"},
        {"</3 <b title=1>><b title=2>", "b", "title", "2"},
        {"<?xml <b title=1>?><b title=2>", "b", "title", "2"},
        {"<![CDATA[<b title=1>]]><b title=2>", "b", "title", "2"},
        {"<script>var a='</script><b title=1>';</script>", "b", "title", "1"},
        {"<script>a</scripts><b title=1></script>", "b", "title", std::nullopt},
        {"<script><!--<script></script><b title=1></script>", "b", "title", std::nullopt},
        {"<script><!--<script></script>--></script><b title=1>", "b", "title", "1"},
        {"<script><!--</script><b title=1>", "b", "title", "1"},
        {"<style><b title=1></STYLE ><b title=2>", "b", "title", "2"},
        {"<textarea><b title=1></textarea><b title=2>", "b", "title", "2"},
        {std::string_view("<p\0 title=1>", 12), "p\xEF\xBF\xBD", "title", "1"},
    };
    for (const auto& c : cases) {
        std::optional<std::string> found;
        // Takes the first matching tag that has the attribute. In rows with two b tags the hidden
        // one comes first, so a tokenizer that wrongly reads it returns 1 instead of 2.
        for (const HtmlToken& t : tokenizeHtml(c.html))
            if (t.kind == HtmlToken::Kind::StartTag && t.name == c.tag && !found)
                if (const std::string* v = t.attribute(c.attribute)) found = *v;
        EXPECT_EQ(found, c.value) << c.html;
    }
}

TEST(PageCheck, ScriptContentIsWhatTheBrowserHashes) {
    // The script holds a CR LF and something that looks like a comment, and its end tag has a
    // space before the bracket. The comment must stay part of the text and the space must not keep
    // the tag from closing.
    const auto tokens = tokenizeHtml("<script>a();\r\n<!--b--></script >c");
    // At least two, since the text after the script may follow as a token of its own.
    ASSERT_GE(tokens.size(), 2u);
    EXPECT_TRUE(tokens[0].rawText);
    // The line break is already LF here, so this text can be hashed as it is.
    EXPECT_EQ(tokens[0].text, "a();\n<!--b-->");
    EXPECT_EQ(tokens[1].kind, HtmlToken::Kind::EndTag);
    EXPECT_EQ(tokens[1].name, "script");
}

// Guards against false alarms by gathering harmless forms that resemble the faults below: a
// handler inside a comment, an upper-case file scheme, unquoted values, a style address within the
// cache folder, a web link with an escaped ampersand, and a second onclick that the browser
// ignores because the first one wins.
TEST(PageCheck, SoundPageHasNoProblems) {
    Page p;
    p.body =
        "<table class=\"page\" cellspacing=0 cellpadding=0><col width=25><col width=*>\r\n"
        "<tr><td><img src=\"file:///prog/cache/gray.bmp\"></td><td class=\"title\">Titel &amp; "
        "a &lt; b</td></tr>\r\n<!-- a comment with <img src=x onerror=alert(1)> -->\r\n"
        "<tr><td><a href=\"#dllist\"><img name=\"dlbut\" src=\"FILE:///prog/cache/b4-1.bmp\" "
        "onClick=\"dllist(2);\" onMouseOver=\"dllist(0);\" border=0></a> "
        "<a href=\"#\" onClick=\"popup(1,'it&#39;s')\" onclick=\"alert(1)\">x</a> "
        "<a href=\"https://example.org/?a=1&amp;b=2\">web</a></td>\r\n"
        "<td style=\"background-image: url(file:///prog/cache/botbot.bmp);\"><p title='a \"b\"'>"
        "<font color=#440000><b><i><u>x</u></i></b></font><br><span>y</span></p></td></tr>"
        "</table>\r\n<div class=\"footer\">DERo3</div>";
    // The three handlers that the browser would run, decoded. Both directions count: leaving one
    // out is a problem, and so is listing a hash that no script has. The duplicate alert(1) is
    // therefore absent.
    p.hashed = {"dllist(2);", "dllist(0);", "popup(1,'it's')"};
    EXPECT_EQ(joined(pageProblems(p.html(), rules())), "");
}

// One fault per page, and the problem line that must name it.
TEST(PageCheck, FindsEachFault) {
    // The problem is a piece of the expected line, not the whole of it, and one page may have
    // several. The first two cases use the same page and look for its handler and for its address.
    struct Case {
        const char* what;
        Page page;
        const char* problem;
        // Just the last case sets this, to show that allowing relative pictures still refuses one
        // that climbs out of the page's folder.
        bool allowRelative = false;
    };
    // Designated fields must come in the order in which Page declares them: script,
    // scriptHashedAs, policy, hashed, head, body. In the policy cases the most specific directive
    // decides: script-src-attr goes before script-src for handlers, default-src stands in when
    // script-src is absent, and of two equal directives the first counts. In the swallowing case
    // the script opens a comment and an inner script tag, so the page's own end tag closes just
    // the inner one and the end tag in the body closes the element.
    const Case cases[] = {
        {"injected handler",
         {.body = "<img src=x onerror=alert(1)>"},
         "<img> onerror \"alert(1)\" has the hash"},
        {"relative address",
         {.body = "<img src=x onerror=alert(1)>"},
         "<img> src=\"x\" is a relative address"},
        {"mixed case", {.body = "<IMG SRC=\"#\" OnError=\"alert(1)\">"}, "<img> onerror"},
        {"script hash missing",
         {.scriptHashedAs = "something else"},
         "<script> \"var dltoggle = 1;\\x0Afunction dllist(s) { return s; }\\x0A\" has the hash"},
        {"script hashed with its CR LF",
         {.scriptHashedAs = Page().script},
         "which the policy does not list"},
        {"handler hashed before decoding",
         {.hashed = {"popup(1,'it&#39;s')"},
          .body = "<a href=\"#\" onClick=\"popup(1,'it&#39;s')\">x</a>"},
         "<a> onclick \"popup(1,'it's')\" has the hash"},
        {"tab in the scheme",
         {.body = "<a href=\"java&#x09;script:alert(1)\">x</a>"},
         "<a> href=\"java\\x09script:alert(1)\" is a javascript: address"},
        {"colon reference",
         {.body = "<a href=\"javascript&colon;alert(1)\">x</a>"},
         "is a javascript: address"},
        {"leading control and upper case",
         {.body = "<a href=\" &#1;JAVASCRIPT:alert(1)\">x</a>"},
         "is a javascript: address"},
        {"vbscript", {.body = "<a href=\"vbscript:x\">x</a>"}, "is a vbscript: address"},
        {"data picture",
         {.body = "<img src=\"data:image/png;base64,AAAA\">"},
         "is a data: address"},
        {"srcset",
         {.body = "<img src=\"#\" srcset=\"http://x/a.png 1x, javascript:x 2x\">"},
         "<img> srcset=\"javascript:x\""},
        {"other host", {.body = "<a href=\"\\\\evil.example/x\">x</a>"}, "leads to another host"},
        {"other scheme", {.body = "<a href=\"pzr://x\">x</a>"}, "has the scheme pzr:"},
        {"up from the cache",
         {.body = "<img src=\"file:///prog/cache/%2E%2e/x.gif\">"},
         "leaves the cache folder"},
        {"css url",
         {.body = "<span style=\"background:url(javascript:x)\">x</span>"},
         "<span> style has the address \"javascript:x\", which is a javascript: address"},
        {"css escape",
         {.body = "<span style=\"background:\\75 rl( 'java\\9script:x' )\">x</span>"},
         "which is a javascript: address"},
        {"css expression",
         {.body = "<span style=\"width: ex/**/pression(alert(1))\">x</span>"},
         "<span> style contains expression("},
        {"style element",
         {.head = "<style>@import \"http://x/\"; b{background:url('data:x')}</style>"},
         "<style> has the address \"data:x\""},
        {"svg", {.body = "<svg onload=alert(1)>"}, "<svg> is not among the elements"},
        {"svg handler", {.body = "<svg onload=alert(1)>"}, "<svg> onload"},
        {"iframe",
         {.body = "<iframe srcdoc=\"&lt;script&gt;x&lt;/script&gt;\"></iframe>"},
         "<iframe> is not among"},
        {"unquoted attribute breaking out",
         {.body = "<table><col width=25 onmouseover=alert(1)>"},
         "<col> onmouseover \"alert(1)\""},
        {"script ended by a string",
         {.script = "var s = '</script><script>alert(1)</script>';"},
         "<script> \"var s = '\" has the hash"},
        {"second script",
         {.script = "var s = '</script><script>alert(1)</script>';"},
         "<script> \"alert(1)\" has the hash"},
        {"script escape swallowing the end tag",
         {.script = "var s = '<!--<script>';", .body = "</script><b>x</b>"},
         "<script> \"var s = '<!--<script>';</script>"},
        {"comment opened by <!-->",
         {.body = "<!--><img src=# onerror=alert(1)>-->"},
         "<img> onerror"},
        {"external script",
         {.body = "<script src=\"http://x/a.js\"></script>"},
         "<script> loads \"http://x/a.js\""},
        {"second policy",
         {.head = "<meta http-equiv=\"content-security-policy\" content=\"\">"},
         "2 Content-Security-Policy <meta> elements"},
        {"policy in the body",
         {.body = "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src *\">"},
         "the policy <meta> is outside the head"},
        {"policy after an element of the body",
         {.head = "<span></span><meta http-equiv=\"Content-Security-Policy\" content=\"\">"},
         "the policy <meta> is outside the head"},
        {"policy after a script",
         {.head = "<meta http-equiv=\"Content-Security-Policy\">"},
         "the policy <meta> comes after a <script>"},
        {"other meta",
         {.head = "<meta http-equiv=\"x-y\" content=\"x\">"},
         "<meta> that is neither the policy nor the charset"},
        {"refresh",
         {.head = "<META HTTP-EQUIV=\"Refresh\" content=\"0;url=http://x/\">"},
         "<meta http-equiv=\"refresh\">"},
        {"base", {.head = "<base href=\"http://x/\">"}, "<base> changes"},
        {"other link",
         {.head = "<link rel=\"import stylesheet\" href=\"file:///prog/cache/a\">"},
         "<link> other than a style sheet"},
        {"unsafe-inline",
         {.policy = "default-src 'none'; base-uri 'none'; script-src 'unsafe-inline' {HASHES}"},
         "script-src allows 'unsafe-inline'"},
        {"attribute directive",
         {.policy = "default-src 'none'; base-uri 'none'; script-src {HASHES}; script-src-attr "
                    "'unsafe-inline' 'unsafe-eval'"},
         "script-src-attr allows 'unsafe-eval'"},
        {"scheme source",
         {.policy =
              "object-src 'none'; base-uri 'none'; script-src https: 'unsafe-hashes' {HASHES}"},
         "allows every address of the scheme https:"},
        {"star",
         {.policy = "default-src 'none'; base-uri 'none'; script-src * {HASHES}"},
         "script-src allows '*'"},
        {"self",
         {.policy = "default-src 'none'; base-uri 'none'; script-src 'self' {HASHES}"},
         "not the page's own: 'self'"},
        {"handler directive first",
         {.policy = "default-src 'none'; base-uri 'none'; script-src 'unsafe-hashes' {HASHES}; "
                    "script-src-attr 'none'",
          .hashed = {"f()"},
          .body = "<a href=\"#\" onclick=\"f()\">x</a>"},
         "<a> onclick \"f()\" has the hash"},
        {"fallback to default-src",
         {.policy = "default-src 'unsafe-inline'; object-src 'none'; base-uri 'none'"},
         "default-src allows 'unsafe-inline'"},
        {"no script-src",
         {.policy = "object-src 'none'; base-uri 'none'"},
         "neither script-src nor default-src"},
        {"first script-src wins",
         {.policy = "default-src 'none'; base-uri 'none'; script-src 'none'; script-src {HASHES}"},
         "<script> \"var dltoggle"},
        {"no object-src 'none'",
         {.policy = "base-uri 'none'; script-src {HASHES}"},
         "neither default-src 'none' nor object-src 'none'"},
        {"no base-uri",
         {.policy = "default-src 'none'; script-src {HASHES}"},
         "lacks base-uri 'none'"},
        {"no unsafe-hashes",
         {.policy = "default-src 'none'; base-uri 'none'; script-src {HASHES}",
          .hashed = {"f()"},
          .body = "<a href=\"#\" onclick=\"f()\">x</a>"},
         "lacks 'unsafe-hashes'"},
        {"unused hash", {.hashed = {"alert(1)"}}, "which no script on the page has"},
        {"charset too late",
         {.policy = "default-src 'none'; base-uri 'none'; script-src 'unsafe-hashes' {HASHES}; "
                    "img-src " +
                    std::string(1000, 'a')},
         "no UTF-8 charset <meta> within the first 1024 bytes"},
        {"relative picture allowed",
         {.body = "<img src=\"icon_pzr.gif\"><img src=\"../x.gif\">"},
         "<img> src=\"../x.gif\" leaves the page's folder",
         true},
    };
    for (const Case& c : cases) {
        const auto problems = pageProblems(c.page.html(), rules(c.allowRelative));
        // One matching line is enough; further problems on the page do not fail the case, as many
        // of these pages break more than one rule.
        const bool found = std::any_of(problems.begin(), problems.end(), [&](const std::string& l) {
            return l.find(c.problem) != std::string::npos;
        });
        // Prints the lines that were found, so a changed wording can be told from a fault that
        // went unnoticed.
        EXPECT_TRUE(found) << c.what << ": no \"" << c.problem << "\" in" << joined(problems);
    }
}

// Hostile values escaped for where they go leave the page sound: the checker does not take
// escaped text for markup, and hashes a handler as the browser decodes it.
TEST(PageCheck, EscapedHostileValuesLeaveThePageSound) {
    for (size_t i = 0; i < kHostileValues.size(); ++i) {
        // Decoded first because the browser would replace broken UTF-8 and carriage returns on
        // reading the page. A hash over the raw bytes would then differ from the browser's.
        const std::string value = browserText(hostileValue(i));  // as the browser will read it
        // The browser decodes the attribute first and runs the script after, so escaping goes the
        // other way round: for the script string here, for HTML when the code is put in the page.
        // An apostrophe in the value becomes \x27, while the two around the string become
        // references.
        const std::string code = "popup(1,'" + escapeScriptString(value) + "')";
        Page p;
        // The code before its HTML escaping, which is what the handler is once the attribute has
        // been decoded.
        p.hashed = {code};
        // Uses the value in three places, an attribute, plain text and a handler, so one that
        // breaks out of any of them shows up as a problem.
        p.body = "<p title=\"" + escapeHtml(value) + "\">" + escapeHtml(value) + "</p>" +
                 "<a href=\"#\" onClick=\"" + escapeHtml(code) + "\">x</a>";
        // The entry's index is printed instead of its value, which may hold control characters.
        EXPECT_EQ(joined(pageProblems(p.html(), rules())), "") << "entry " << i;
    }
}
