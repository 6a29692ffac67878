// The details page in the member's real web view: member text never runs, and a click
// acts only on the post whose page it was made in.
#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QtTest>
#include <ctime>

#include "client/client.h"
#include "gui/details_part.h"
#include "gui/main_window.h"
#include "store/cache_tables.h"
#include "store/post_store.h"
#include "support/hostile_values.h"
#include "support/window_fixture.h"

using namespace pzr;
using test::ProgramFolder;
using test::windowService;

namespace {

std::string xmlEscaped(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '&':
                out += "&amp;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                // Control characters as references, as a service writes them.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\r' && c != '\n')
                    out += "&#" + std::to_string(int(c)) + ";";
                else
                    out += c;
        }
    }
    return out;
}

std::string element(const char* name, std::string_view value) {
    return std::string("<") + name + ">" + xmlEscaped(value) + "</" + name + ">";
}

// The centre of the first element `selector` matches, in the view's coordinates.
QPoint centreOf(QWebEngineView* view, const QString& selector) {
    QVariant found;
    view->page()->runJavaScript("var r = document.querySelector('" + selector +
                                    "').getBoundingClientRect();"
                                    "[r.left + r.width / 2, r.top + r.height / 2]",
                                QWebEngineScript::ApplicationWorld,
                                [&](const QVariant& v) { found = v; });
    if (!QTest::qWaitFor([&] { return found.isValid(); }, 10000)) return {};
    return {found.toList().value(0).toInt(), found.toList().value(1).toInt()};
}

// The window of a member with the stand-in service as its service, on screen.
struct DetailsWindow {
    ProgramFolder folder{"tester"};
    std::unique_ptr<test::RunningDevServer> server = windowService(10);
    MainWindow w{StartArguments{}};
    QWebEngineView* view = w.findChild<QWebEngineView*>("wbPZRPost");
    DetailsWindow() {
        w.resize(1100, 800);
        w.show();
    }
};

ListRow row(int32_t id) {
    ListRow r;
    r.ID = id;
    return r;
}

}  // namespace

class DetailsPageTest : public QObject {
    Q_OBJECT
private slots:
    void clicksActOnlyOnThePostShown();
    void hostileValuesRunNothing();
};

void DetailsPageTest::clicksActOnlyOnThePostShown() {
    DetailsWindow d;
    auto& [folder, server, w, view] = d;
    QVERIFY(server->port() != 0);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    w.client().openPost().open(row(200001).ID, false);
    QVERIFY(loaded.wait(20000));
    const QPoint button = centreOf(view, "a[href=\"#dllist\"]");
    QVERIFY(!button.isNull());
    QWidget* surface = view->focusProxy();
    Watchlist& watchlist = w.client().watchlist();

    // While post B opens (its details held back by the service), the member clicks the
    // watchlist button of A's page, still on screen: neither post moves.
    server->control("next?match=/3.8.5/free/xml-posts.php&delay_ms=1500");
    QTimer::singleShot(300, [&] { QTest::mouseClick(surface, Qt::LeftButton, {}, button); });
    loaded.clear();
    w.client().openPost().open(row(200002).ID, false);
    QCOMPARE(w.client().openPost().CurrentPost().ID, 200002);
    QVERIFY(loaded.wait(20000));
    QTest::qWait(500);
    QVERIFY(!watchlist.contains(200001));
    QVERIFY(!watchlist.contains(200002));

    // A opened afresh, but the service fails: B's page stays, and its button does not act
    // on A, the post now open.
    server->forceBody("ERROR", "match=/3.8.5/free/xml-posts.php");
    w.client().openPost().open(200001, true);
    QCOMPARE(w.client().openPost().CurrentPost().ID, 200001);
    QTest::mouseClick(surface, Qt::LeftButton, {}, button);
    QTest::qWait(1000);
    QVERIFY(!watchlist.contains(200001));
    QVERIFY(!watchlist.contains(200002));

    // Open again, the same click works.
    loaded.clear();
    w.client().openPost().open(row(200002).ID, false);
    QVERIFY(loaded.wait(20000));
    QTest::mouseClick(surface, Qt::LeftButton, {}, centreOf(view, "a[href=\"#dllist\"]"));
    QTRY_VERIFY_WITH_TIMEOUT(watchlist.contains(200002), 10000);
}

void DetailsPageTest::hostileValuesRunNothing() {
    DetailsWindow d;
    auto& [folder, server, w, view] = d;
    QVERIFY(server->port() != 0);
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QStringList console;
    connect(&w.details(), &DetailsPart::pageConsoleMessage,
            [&](const QString& m) { console << m; });
    QSignalSpy commands(&w.details(), &DetailsPart::pageCommand);
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);

    // The markers of the catalogue call home to the stand-in the window uses.
    const size_t n = test::kHostileValues.size();
    auto value = [&](size_t i) {
        std::string v = test::hostileValue(i % n);
        for (size_t p; (p = v.find("http://127.0.0.1:8385")) != std::string::npos;)
            v.replace(p, 21, server->url());
        return v;
    };
    const int64_t now = std::time(nullptr);
    std::vector<GroupEntry>& groups = w.client().tables().GroupTable;
    groups.push_back({"9001", ""});
    groups.push_back({"9002", ""});
    for (size_t round = 0; round < n; ++round) {
        // Every field that reaches the page holds a value of the catalogue, another one
        // each round, so that every value meets every field.
        auto v = [&](size_t field) { return value(round + field * 7); };
        const int32_t id = 300000 + int32_t(round);
        const bool odd = round % 2 == 1;
        groups[groups.size() - 2].name = v(0);
        groups[groups.size() - 1].name = v(1);
        w.store().exec(
            {"INSERT OR REPLACE INTO PZRPosts (ID, Status, FName, Title, Poster, Link, "
             "Stamp, Groups, Cat, SCat, Updated, Rating, Tags, Tag) VALUES "
             "(?, '1', ?, ?, ?, ?, ?, ?, 0, 0, ?, 0, '|a0|b1|', ?)",
             {int64_t(id), v(2), v(3), v(4), odd ? "https://" + v(5) : v(5), now,
              std::string(odd ? "|9001|9002|" : "|9001|"), now, v(6)}});
        std::string details = "<Root><Post>" + element("Ann", v(7)) + element("Des", v(8)) +
                              element("Sig", v(9)) + element("Files", odd ? "3" : v(10)) +
                              element("FType", odd ? "5" : "1") + element("FStart", v(11)) +
                              element("Img", odd ? "https://img.invalid/" + v(12) : v(12)) +
                              "</Post><Tracks>";
        for (size_t t = 0; t < 3; ++t) details += element("T", v(13 + t));
        server->forceBody(details + "</Tracks></Root>", "match=/3.8.5/free/xml-posts.php");
        std::string forum = "<Forum>";
        for (int c = 0; c < 2; ++c)
            forum += "<Item Code=\"1\">" + element("MessID", c == 0 ? v(16) : "2") +
                     element("Stamp", std::to_string(now - 60 + c)) + element("Body", v(17 + c)) +
                     element("Author", v(19 + c)) + element("Edit", c == 0 ? v(21) : "0") +
                     element("Reply", c == 0 ? "0" : v(16)) +
                     element("Avatar", "http://a.invalid/" + v(22 + c) + ".png") + "</Item>";
        forum += "<Item Code=\"3\">" + element("User", v(19)) + element("Kudos", v(24)) + "</Item>";
        forum += "<Item Code=\"4\">" + element("Views", v(25)) + element("Kudos", v(26)) +
                 element("Reason", v(27)) + element("Status", odd ? "-2" : "1") + "</Item>";
        server->forceBody(forum + "</Forum>", "match=/3.8.5/free/xml-dyn.php");
        loaded.clear();
        w.client().openPost().open(row(id).ID, false);
        QVERIFY2(loaded.wait(20000),
                 qPrintable(QString("round %1, post %2, notice: %3")
                                .arg(round)
                                .arg(w.client().openPost().CurrentPost().ID)
                                .arg(w.findChild<QLabel*>("LiveText")->text())));
        // Hover and click what a member would: the links and pictures of the page.
        QTest::mouseMove(view->focusProxy(), centreOf(view, "#postimage, img"));
        QTest::qWait(50);
        QVariant marks;
        view->page()->runJavaScript(
            "[document.title, document.documentElement.getAttribute('data-pwned'),"
            " document.querySelectorAll('script').length]",
            QWebEngineScript::ApplicationWorld, [&](const QVariant& r) { marks = r; });
        QTRY_VERIFY_WITH_TIMEOUT(marks.isValid(), 10000);
        const QVariantList r = marks.toList();
        QVERIFY2(r.value(0).toString() != "PWNED", qPrintable(QString("round %1").arg(round)));
        QVERIFY2(r.value(1).isNull(), qPrintable(QString("round %1").arg(round)));
        QCOMPARE(r.value(2).toInt(), 1);  // the template's own script only
        // Our own script and handlers do run: hovering the watchlist button changes it.
        QVariant own;
        view->page()->runJavaScript(
            "var b = document.images['dlbut'];"
            "b.dispatchEvent(new MouseEvent('mouseover'));"
            "[typeof popup, b.src.split('/').pop()]",
            [&](const QVariant& r) { own = r; });
        QTRY_VERIFY_WITH_TIMEOUT(own.isValid(), 10000);
        QCOMPARE(own.toStringList(), (QStringList{"function", "b4-2.bmp"}));
    }
    QTest::qWait(500);
    for (const QString& m : console) QVERIFY2(!m.contains("PWNED"), qPrintable(m));
    for (const std::string& line : server->requestLog())
        QVERIFY2(line.find("/pwned") == std::string::npos, line.c_str());
    QCOMPARE(commands.count(), 0);
    QVERIFY(w.client().watchlist().text().find('*') == std::string::npos);
}

QTEST_MAIN(DetailsPageTest)
#include "test_details_page.moc"
