/*
 * Drives the real main window, its dialogs and its web pages through Qt Test, with a program
 * folder made per slot and, where requests matter, a service from windowService. A slot that needs
 * a window makes the folder first, then the service if it wants one, and the window last, so
 * destruction runs the other way and the window goes while the others still stand. Widgets are
 * reached by object name, and results are read back from them, from the profile file on disk, from
 * the store and from the service's request log. Work that ends later is awaited by running the
 * event loop, through signal spies or the QTRY macros.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QtTest>
#include <ctime>
#include <fstream>

#include "base/ini.h"
#include "base/md5.h"
#include "browse/list_cells.h"
#include "gui/config_dialog.h"
#include "gui/details_part.h"
#include "gui/filter_editor_page.h"
#include "gui/live_panel.h"
#include "gui/main_window.h"
#include "gui/post_list.h"
#include "gui/post_list_part.h"
#include "gui/qt_helpers.h"
#include "gui/tray_icon.h"
#include "support/devserver_process.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "support/window_fixture.h"

using namespace pzr;

using test::ProgramFolder;
using test::windowService;

// Qt Test finds the private slots through the meta-object and runs them in declaration order.
// There is no shared set-up, so each slot builds what it needs. A failed QVERIFY or QCOMPARE
// returns from the slot at once, so anything to be put back afterwards must hang on a destructor.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensAndClosesCleanly();
    void takesAHandedOverLink();
    void missingIconEndsStartUpByName();
    void withoutLanguageFileCaptionsReadQuestionMarks();
    void updateFillsTheNewArrivalsList();
    void liveNoticesReplaceEachOther();
    void forcedCloseSavesButDoesNotClean();
    void tooltipsShowMarkupAsText();
    void eachListKindKeepsItsColumns();
    void copiesTheFocusedPost();
    void searchWindowsOpenFromTheirLinks();
    void aPostOpensInTheDetailsTab();
    void hostileCommentsRunNothingInThePage();
    void pageLinksRunCommandsOnlyFromOurOwnPage();
    void theWatchlistFlashesUntilItIsOpened();
    void forumAndNotificationTabsOpenTheirPages();
    void configurationSavesAndTheWindowFollows();
    void theTaskbarSettingWaitsForTheNextStart();
    void aFirstStartConfiguresOnlyTheAccount();
    void choosingAProfileSignsInAsIt();
    void unsavedFilterTicksAskOnEveryPageChange();
};

void MainWindowTest::opensAndClosesCleanly() {
    ProgramFolder pf;
    // The temporary stream closes at the end of this statement, so the file is on disk before the
    // window starts.
    std::ofstream(pf.dir / "cache" / "old.tmp") << "x";
    {
        MainWindow w(StartArguments{});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral(" DERo3 -- ida "));  // the member sees the name
        QVERIFY(w.store().connected());
        // The profile is read after close() but while the window object still lives, so saving has
        // to happen in the close itself. The cache file is checked only after the inner scope has
        // destroyed the window.
        QVERIFY(w.close());
        const IniFile saved = IniFile::load(w.profile().profileFile());
        QVERIFY(saved.hasKey("WinStat", "Width"));
        QVERIFY(saved.hasKey("PZRList0", "SortCol"));
    }
    QVERIFY(!std::filesystem::exists(pf.dir / "cache" / "old.tmp"));
}

void MainWindowTest::takesAHandedOverLink() {
    ProgramFolder pf("tester");
    // A post the store does not have is looked up on the service.
    const auto server = windowService(10);
    QVERIFY(server->port() != 0);
    MainWindow w(StartArguments{});
    // Minimizing keeps the maximized state underneath, so both are set here. Handing over the link
    // must clear only the minimized one: a plain showNormal() would fail the isMaximized() check
    // below.
    w.showMaximized();
    w.showMinimized();
    w.onHandOff(HandOff{HandOff::Kind::ShowPost, 12345});
    QCOMPARE(w.findChild<QLineEdit*>("Zoeken")->text(), QStringLiteral("12345"));
    QCOMPARE(w.findChild<QLabel*>("ListHeader")->text(),
             QStringLiteral("Gevonden resultaat voor PZR ID #12345 (filters genegeerd)"));
    QVERIFY(!w.isMinimized());
    QVERIFY(w.isMaximized());  // restored as it was
    // The count must be exactly one, so both a lookup that never went out and one that was
    // repeated would fail.
    const auto log = server->requestLog();
    QCOMPARE(std::count_if(log.begin(), log.end(),
                           [](const std::string& l) {
                               return l.find("xml-findpost.php?id=12345") != std::string::npos;
                           }),
             1);
}

void MainWindowTest::missingIconEndsStartUpByName() {
    ProgramFolder pf;
    test::FakeUi ui;
    // The first call finds the folder complete. As the messages are counted only after the second
    // call, the total of one also shows that this call reported nothing.
    QVERIFY(MainWindow::NeedFiles(pf.dir.path(), ui));
    std::filesystem::remove(pf.dir / "cache" / "icon_1.ico");
    QVERIFY(!MainWindow::NeedFiles(pf.dir.path(), ui));
    QCOMPARE(ui.messages.size(), size_t(1));
    QCOMPARE(QString::fromStdString(ui.messages[0].text),
             QStringLiteral("Oops, kan het bestand \"icon_1.ico\" niet vinden. PZR is niet juist "
                            "geinstalleerd. Installeer PZR opnieuw."));
    QCOMPARE(ui.endedWith, 1);
}

void MainWindowTest::withoutLanguageFileCaptionsReadQuestionMarks() {
    ProgramFolder pf("ida", false);
    MainWindow w(StartArguments{});
    QCOMPARE(w.action("toolbar.updaten")->text(), QStringLiteral("??"));
    auto* list = w.findChild<QTreeView*>("PZRList");
    QCOMPARE(list->model()->headerData(kColDatum, Qt::Horizontal).toString(), QStringLiteral("??"));
    QCOMPARE(list->model()->headerData(kColAanmelder, Qt::Horizontal).toString(),
             QStringLiteral("Spotter"));
    // Everything else still works: the overview was built.
    QCOMPARE(w.findChild<QLabel*>("ListHeader")->text(), QStringLiteral("Overzicht"));
}

void MainWindowTest::updateFillsTheNewArrivalsList() {
    ProgramFolder pf("tester");
    const auto server = windowService(400);
    QVERIFY(server->port() != 0);

    MainWindow w(StartArguments{});
    w.show();
    // start() returns while the run is still going. The next line runs the event loop until
    // running() turns false, or fails after 30 seconds.
    QVERIFY(w.updateRun().start());
    QTRY_VERIFY_WITH_TIMEOUT(!w.updateRun().running(), 30000);
    QCOMPARE(w.findChild<QLabel*>("ListHeader")->text(), QStringLiteral("Nieuw binnen"));
    auto* header = w.findChild<QWidget*>("TopPanelLeft");
    QCOMPARE(header->palette().color(QPalette::Window), colourRef(0x0000D1));
    PostListModel& m = w.listModel();
    QVERIFY(m.rows().size() > 10);
    // Used only before the sorts below, which put other rows in front.
    const ListRow& first = m.rows().front();
    QCOMPARE(m.data(m.index(0, kColTitel), Qt::DisplayRole).toString(),
             QString::fromStdString(first.Title));
    QVERIFY(
        m.data(m.index(0, kColTitel), PostListModel::kHintRole).toString().startsWith("PZR #: "));

    // "Datum" twice: newest first, then reversed.
    m.sortByColumn(kColTitel);
    m.sortByColumn(kColDatum);
    QVERIFY(m.rows().front().Stamp > m.rows().back().Stamp);
    m.sortByColumn(kColDatum);
    QVERIFY(m.rows().front().Stamp < m.rows().back().Stamp);

    // "Cat" brings category header rows; another column takes them away.
    const size_t posts = m.rows().size();
    m.sortByColumn(kColCat);
    QVERIFY(m.rows().size() > posts);
    QVERIFY(isCategoryHeader(m.rows().front()));
    m.sortByColumn(kColRtg);
    QCOMPARE(m.rows().size(), posts);

    // A click on the "WL" cell toggles the watchlist mark and its hint.
    auto* list = w.findChild<QTreeView*>("PZRList");
    // Row 0 is a post again because the last sort removed the header rows. The index names a
    // position and not a post, so it stays usable here only as long as the clicks do not reorder
    // the rows.
    const QModelIndex wl = m.index(0, kColWL);
    QCOMPARE(m.data(wl, PostListModel::kHintRole).toString(),
             QStringLiteral("Toevoegen aan watchlist"));
    // The cell has to be inside the viewport for its rectangle to be clickable. visualRect() gives
    // viewport coordinates, which is why the click goes to viewport() and not to the view.
    list->scrollTo(wl);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(wl).center());
    QCOMPARE(m.data(wl, PostListModel::kHintRole).toString(),
             QStringLiteral("Verwijderen van watchlist"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(wl).center());
    QCOMPARE(m.data(wl, PostListModel::kHintRole).toString(),
             QStringLiteral("Toevoegen aan watchlist"));

    // A watched post that changes makes the "Watchlist" button flash after the next update.
    const int32_t watched = m.rows().front().ID;
    // The two clicks above cancelled each other, so this third one leaves the post marked. Marking
    // alone must not start the flashing, which is checked before the post is changed on the
    // service.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(wl).center());
    auto* flash = w.findChild<QTimer*>("DlFlash");
    QVERIFY(!flash->isActive());
    server->control("update-post?id=" + std::to_string(watched) + "&title=Nieuwe%20titel");
    QVERIFY(w.updateRun().start());
    QTRY_VERIFY_WITH_TIMEOUT(!w.updateRun().running(), 30000);
    QVERIFY(flash->isActive());
    QCOMPARE(QString::fromStdString(w.findChild<LivePanel*>()->notice().kind()),
             QStringLiteral("wlist"));
    w.close();
}

// Both notices are given without running the event loop in between, so the second must take the
// place of the first directly and not wait for it to expire.
void MainWindowTest::liveNoticesReplaceEachOther() {
    ProgramFolder pf;
    MainWindow w(StartArguments{});
    w.show();
    w.liveNotice("succes", "eerste");
    w.liveNotice("error", "tweede");
    auto* panel = w.findChild<LivePanel*>();
    QVERIFY(panel);
    QCOMPARE(QString::fromStdString(panel->notice().message()), QStringLiteral("tweede"));
    QCOMPARE(QString::fromStdString(panel->notice().kind()), QStringLiteral("error"));
}

void MainWindowTest::forcedCloseSavesButDoesNotClean() {
    ProgramFolder pf;
    // The counterpart of old.tmp in opensAndClosesCleanly: an ordinary close removes such a file,
    // a forced one has to leave it.
    std::ofstream(pf.dir / "cache" / "keep.tmp") << "x";
    MainWindow w(StartArguments{});
    w.store().exec({"INSERT INTO PZRPosts (ID, Updated, Stamp) VALUES (1, 1, 1)", {}});  // ancient
    // Starting at -1 tells a hook called with code 0 from a hook that was never called.
    int ended = -1;
    w.port().setEndHook([&](int code) { ended = code; });
    w.forcedClose();
    QCOMPARE(ended, 0);
    QVERIFY(IniFile::load(w.profile().profileFile()).hasKey("WinStat", "Width"));
    QVERIFY(std::filesystem::exists(pf.dir / "cache" / "keep.tmp"));
    Query q = w.store().query({"SELECT COUNT(*) AS n FROM PZRPosts", {}});
    QVERIFY(q.next());
    QCOMPARE(q.integer("n"), int64_t(1));
}

// Needs neither folder nor window, as the model alone makes the texts. Qt shows a tooltip as rich
// text when it looks like markup, so the tooltip role must escape what comes from a post. The hint
// role keeps the same characters unescaped.
void MainWindowTest::tooltipsShowMarkupAsText() {
    PostListModel m;
    ListRow r;
    r.ID = 5;
    r.Title = "<b>vet</b>";
    r.FName = "<img src=x>";
    m.setRows({r}, true);
    const QString tip = m.data(m.index(0, kColTitel), Qt::ToolTipRole).toString();
    QVERIFY(tip.contains("&lt;img src=x&gt;"));
    QVERIFY(!tip.contains("<img"));
    QCOMPARE(m.data(m.index(0, kColTitel), PostListModel::kHintRole).toString(),
             QStringLiteral("PZR #: 5\nBestandsnaam: <img src=x>\nNieuwsgroep(en) : "));
}

void MainWindowTest::eachListKindKeepsItsColumns() {
    ProgramFolder pf;
    MainWindow w(StartArguments{});
    auto* list = w.findChild<QTreeView*>("PZRList");
    // 321 here and 222 for the watchlist differ on purpose: if the two kinds shared one set of
    // widths, the later checks would find the wrong number. The order is ordinary, watchlist,
    // ordinary, watchlist, so each width is restored once after the other was in use.
    list->setColumnWidth(kColTitel, 321);

    w.postList().switchListKind(kWatchlistList);
    QVERIFY(!list->isColumnHidden(kColAanmelder) && !list->isColumnHidden(kColWL));
    QVERIFY(list->isColumnHidden(kColKudos));
    list->setColumnWidth(kColTitel, 222);

    w.browser().BuildList("X", "", "Overzicht");  // an ordinary list again
    QCOMPARE(list->columnWidth(kColTitel), 321);
    w.postList().switchListKind(kWatchlistList);
    QCOMPARE(list->columnWidth(kColTitel), 222);

    w.postList().switchListKind(kMyPZRList);
    QVERIFY(list->isColumnHidden(kColAanmelder) && list->isColumnHidden(kColWL));
    QVERIFY(!list->isColumnHidden(kColKudos) && !list->isColumnHidden(kColBerichten));
    // Read from disk while the window is still open, so the columns have to be saved on a switch
    // of list and not only on closing.
    QVERIFY(IniFile::load(w.profile().profileFile()).hasKey("PZRList1", "colw4"));
}

void MainWindowTest::copiesTheFocusedPost() {
    ProgramFolder pf;
    MainWindow w(StartArguments{});
    w.store().exec(
        {"INSERT INTO PZRPosts (ID, Status, Title, FName, Cat, SCat, Stamp, Updated, "
         "Tags) VALUES (4242, '0', 'Titel', 'bestand.nzb', 0, 0, 1, ?, '|a0|d4|')",
         {int64_t(std::time(nullptr))}});
    w.browser().BuildList("0", "", "Beeld");
    auto* list = w.findChild<QTreeView*>("PZRList");
    QVERIFY(list->model()->rowCount() >= 1);
    // row() gives null past the last row, which ends the search when the post is not in the list.
    // The check after the loop then fails instead of the row being used.
    int row = 0;
    while (w.listModel().row(row) && w.listModel().row(row)->ID != 4242) ++row;
    QVERIFY(w.listModel().row(row));
    // copyFocused() works on the current row, so it has to be set first. With true it copies the
    // ID, with false the file name.
    list->setCurrentIndex(list->model()->index(row, kColTitel));
    w.postList().copyFocused(true);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("4242"));
    w.postList().copyFocused(false);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("bestand.nzb"));
}

void MainWindowTest::searchWindowsOpenFromTheirLinks() {
    ProgramFolder pf;
    MainWindow w(StartArguments{});
    w.show();
    QVERIFY(w.findChild<QRadioButton*>("Filter4")->isEnabled());
    auto* advanced = w.findChild<QDialog*>("frmAdvSearch");
    QVERIFY(advanced && !advanced->isVisible());
    // The signal is emitted directly, which stands for a click on the link without having to find
    // where the link text lies in the label.
    emit w.findChild<QLabel*>("Label1")->linkActivated("#");
    QVERIFY(advanced->isVisible());
    // "herstellen" fills the main list under the advanced header, and leaves the list
    // the window came from as the current one.
    QTest::mouseClick(advanced->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    QCOMPARE(w.findChild<QLabel*>("ListHeader")->text(),
             QStringLiteral("Geavanceerde zoekresultaten"));
    QCOMPARE(advanced->findChild<QLabel*>("StatusText")->text(),
             QStringLiteral("Er zijn geen resultaat gevonden. Pas zoekcriteria aan."));
    QCOMPARE(QString::fromStdString(w.browser().CurrentHeader()), QStringLiteral("Overzicht"));
    // Closing only hides the dialog. It remains a child of the main window, so the pointer can
    // still be used on the next line.
    advanced->close();
    QVERIFY(!advanced->isVisible());

    w.action("menu.usersearch")->trigger();
    auto* users = w.findChild<QDialog*>("frmSearch");
    QVERIFY(users->isVisible());
}

void MainWindowTest::aPostOpensInTheDetailsTab() {
    ProgramFolder pf("tester");
    const auto server = windowService(10);
    QVERIFY(server->port() != 0);
    MainWindow w(StartArguments{});
    w.show();
    auto* pages = w.findChild<QTabWidget*>("PageControl");
    QVERIFY(!pages->isTabVisible(1));
    // The list's double click opens the post; the store does not have it yet.
    ListRow row;
    row.ID = 200001;
    // The post is fetched before open() returns: the tab, its caption and CurrentPost() are read
    // straight afterwards. Only the web page loads later.
    w.client().openPost().open(row.ID, false);
    QVERIFY(pages->isTabVisible(1));
    QCOMPARE(pages->currentIndex(), 1);
    const QString title = QString::fromStdString(w.client().openPost().CurrentPost().Title);
    QVERIFY(!title.isEmpty());
    // Qt takes a single "&" in a tab caption as a shortcut mark, so it is doubled. The cut to 62
    // characters comes after the doubling: "A & B" counts as the six characters of "A && B".
    QCOMPARE(pages->tabText(1), QString(title).replace("&", "&&").left(62));
    auto* view = w.findChild<QWebEngineView*>("wbPZRPost");
    QVERIFY(view->url().toLocalFile().endsWith("cache/post.html"));
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    // wait() sees only a signal that arrives during the call. Do not run the event loop between
    // open() and this line, or the page may finish early and the wait times out. The same holds
    // for the other page loads in these tests.
    QVERIFY(loaded.wait(20000));
    // The page has the keyboard once loaded; a page elsewhere is refused.
    QTRY_VERIFY(w.focusWidget() == view->focusProxy() || w.focusWidget() == view);
    view->page()->runJavaScript("location.href = 'https://example.org/';");
    // A refused navigation is not signalled here, so the test waits a fixed time before checking
    // that the address stayed the same.
    QTest::qWait(300);
    QVERIFY(view->url().toLocalFile().endsWith("cache/post.html"));
    // A right click on the tab row puts it away.
    QTabBar* bar = pages->tabBar();
    // The click lands on the first tab, yet the details tab is the one that goes and the list
    // becomes current.
    QTest::mousePress(bar, Qt::RightButton, {}, bar->tabRect(0).center());
    QTest::mouseRelease(bar, Qt::RightButton, {}, bar->tabRect(0).center());
    QVERIFY(!pages->isTabVisible(1));
    QCOMPARE(pages->currentIndex(), 0);
}

void MainWindowTest::hostileCommentsRunNothingInThePage() {
    ProgramFolder pf("tester");
    const auto server = windowService(10);
    QVERIFY(server->port() != 0);
    // Comments as a hostile member would write them (the service sends them escaped once).
    server->forceBody(
        "<Forum><Item Code=\"1\"><MessID>7</MessID><Stamp>100</Stamp>"
        "<Body>&lt;script&gt;window.pwned=1&lt;/script&gt;\"&gt;&lt;img src=x "
        "onerror=window.pwned=2&gt; [quote=\"&gt;&lt;b onclick=x&gt;]q[/quote]</Body>"
        "<Author>&lt;i&gt;boef</Author><Edit>0</Edit><Reply>0</Reply>"
        "<Avatar>javascript:window.pwned=3//.png</Avatar></Item></Forum>",
        "match=/3.8.5/free/xml-dyn.php");
    MainWindow w(StartArguments{});
    w.show();
    ListRow row;
    row.ID = 200001;
    auto* view = w.findChild<QWebEngineView*>("wbPZRPost");
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    w.client().openPost().open(row.ID, false);
    // Shows that the forced comment was really taken in. On a page without comments the zero
    // counts below would hold for nothing.
    QCOMPARE(w.client().openPost().forum().comments.size(), size_t(1));
    QVERIFY(loaded.wait(20000));
    QVariant found;
    // The script runs in the page's process and the answer comes back through the event loop, so
    // found stays invalid until then. The five array items are r.value(0) to r.value(4) below. The
    // first is 0 when pwned was never set; otherwise its 1, 2 or 3 tells whether the script, the
    // image or the avatar ran.
    view->page()->runJavaScript(
        "[window.pwned || 0, document.scripts.length,"
        " document.querySelectorAll('[onerror],img[src=\"x\"],b[onclick]').length,"
        " Array.from(document.images).filter(i => i.src.startsWith('javascript')).length,"
        " document.body.innerText.indexOf('window.pwned=1') >= 0]",
        [&](const QVariant& v) { found = v; });
    QTRY_VERIFY_WITH_TIMEOUT(found.isValid(), 10000);
    const QVariantList r = found.toList();
    QCOMPARE(r.value(0).toInt(), 0);  // nothing of it ran
    QCOMPARE(r.value(1).toInt(), 1);  // the page's own script only
    QCOMPARE(r.value(2).toInt(), 0);  // no injected element or handler
    QCOMPARE(r.value(3).toInt(), 0);
    QVERIFY(r.value(4).toBool());  // the text is shown as text
}

// Goes from the member's hover to scripted attempts, then a real click, then a foreign page. The
// watchlist mark is a toggle, so it must be absent before the click and present from then on.
void MainWindowTest::pageLinksRunCommandsOnlyFromOurOwnPage() {
    ProgramFolder pf("tester");
    const auto server = windowService(10);
    QVERIFY(server->port() != 0);
    MainWindow w(StartArguments{});
    // A fixed, roomy size, so that the button lies in the visible part of the page, where the
    // mouse can reach it.
    w.resize(1100, 800);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* view = w.findChild<QWebEngineView*>("wbPZRPost");
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    ListRow row;
    row.ID = 200001;
    w.client().openPost().open(row.ID, false);
    QVERIFY(loaded.wait(20000));
    const int32_t id = w.client().openPost().CurrentPost().ID;
    QVERIFY(!w.client().watchlist().contains(id));

    // A real mouse click on the page's watchlist button, its hint shown while hovered.
    QVariant found;
    // The rectangle is measured from the visible area of the page, so its centre serves as a point
    // in the widget that shows the page. The same point is used for the click further on, so
    // nothing in between may scroll or change the layout.
    view->page()->runJavaScript(
        "var r = document.querySelector('a[href=\"#dllist\"]').getBoundingClientRect();"
        "[r.left + r.width / 2, r.top + r.height / 2]",
        [&](const QVariant& v) { found = v; });
    QTRY_VERIFY_WITH_TIMEOUT(found.isValid(), 10000);
    const QPoint button(found.toList().value(0).toInt(), found.toList().value(1).toInt());
    // The view passes its input to an inner widget, its focus proxy. Mouse events have to be sent
    // there to reach the page as real ones.
    QWidget* surface = view->focusProxy();
    QVERIFY(surface);
    // Looks through the labels by text and not by object name. It returns a bool because the Qt
    // Test macros would only leave the lambda, not the slot.
    auto statusShows = [&w](const QString& text) {
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->text() == text) return true;
        return false;
    };
    // Hovering again: the end of a request may write its own status text over the hint.
    for (int i = 0; i < 20 && !statusShows(" Voeg/verwijder deze spot van de watchlist .."); ++i) {
        QTest::mouseMove(surface, QPoint(2, 2));
        QTest::qWait(50);
        QTest::mouseMove(surface, button);
        QTest::qWait(150);
    }
    QVERIFY(statusShows(" Voeg/verwijder deze spot van de watchlist .."));

    // Script in the page (as if injected) tries every way to run a command: none runs.
    QSignalSpy commands(&w.details(), &DetailsPart::pageCommand);
    QVariant reach;
    // Each attempt has its own try block, so one that throws, such as the last where qt does not
    // exist, does not keep the others from running. typeof gives "undefined" for a missing name
    // instead of throwing, so the answer comes back in either case.
    view->page()->runJavaScript(
        "var a = document.querySelector('a[href=\"#dllist\"]');"
        "var tries = [function () { a.click(); },"
        " function () { a.dispatchEvent(new MouseEvent('click', {bubbles: true, view: window})); },"
        " function () { console.info('pzr-command:dllist'); },"
        " function () { eval(\"console.info('pzr-command:dllist')\\n//# "
        "sourceURL=userscript:pzrclicks\"); },"
        " function () { location.hash = '#dllist'; },"
        " function () { location.href = location.href.split('#')[0] + '#dllist'; },"
        " function () { qt.webChannelTransport.send('{}'); }];"
        "tries.forEach(function (t) { try { t(); } catch (e) {} });"
        "[typeof qt, typeof QWebChannel]",
        [&](const QVariant& v) { reach = v; });
    QTRY_VERIFY_WITH_TIMEOUT(reach.isValid(), 10000);
    QCOMPARE(reach.toStringList(),
             (QStringList{"undefined", "undefined"}));  // no way to the channel
    // That no command runs cannot be awaited, so a second is allowed for late messages from the
    // page before counting.
    QTest::qWait(1000);
    QCOMPARE(commands.count(), 0);
    QVERIFY(!w.client().watchlist().contains(id));

    // The member's own click does run it.
    QTest::mouseClick(surface, Qt::LeftButton, {}, button);
    QTRY_VERIFY_WITH_TIMEOUT(w.client().watchlist().contains(id), 10000);

    // A page that is not ours, even one claiming our address, never runs a command.
    const QString foreign =
        "<a id=l href='#dllist'>x</a><script>document.getElementById('l').click();</script>";
    // The file lies in the same folder as post.html, so being a local file next to it is not
    // enough to be taken for our own page.
    std::ofstream(pf.dir / "cache" / "ander.html") << foreign.toStdString();
    view->setUrl(
        QUrl::fromLocalFile(QString::fromStdString((pf.dir / "cache" / "ander.html").string())));
    view->page()->setHtml(foreign, view->url());
    QTest::qWait(1500);
    QVERIFY(w.client().watchlist().contains(id));  // toggled once, by the real click only
    QVERIFY(view->url().toLocalFile().endsWith("cache/post.html"));
}

void MainWindowTest::theWatchlistFlashesUntilItIsOpened() {
    ProgramFolder pf("tester");
    const auto server = windowService(40);
    QVERIFY(server->port() != 0);
    MainWindow w(StartArguments{});
    w.show();
    QVERIFY(w.updateRun().start());
    QTRY_VERIFY_WITH_TIMEOUT(!w.updateRun().running(), 30000);
    // A watched post changes on the service; the next update flashes the button.
    const auto rows = w.browser().rows();
    QVERIFY(!rows.empty());
    const int32_t id = rows.front().ID;
    w.client().watchlist().toggle(std::to_string(id));
    server->control("update-post?id=" + std::to_string(id) + "&title=Gewijzigd");
    QVERIFY(w.updateRun().start());
    QTRY_VERIFY_WITH_TIMEOUT(!w.updateRun().running(), 30000);
    auto* flash = w.findChild<QTimer*>("DlFlash");
    QVERIFY(flash && flash->isActive());

    // Opening the list is what stops the timer. The (1) in the category caption and the single row
    // below both stand for the one post marked above.
    w.action("toolbar.watchlist")->trigger();
    QVERIFY(!flash->isActive());
    QCOMPARE(w.findChild<QLabel*>("ListHeader")->text(), QStringLiteral("Watchlist"));
    QCOMPARE(w.findChild<QLabel*>("wl_sc2")->text(), QStringLiteral(" Ongesorteerd (1) "));
    QVERIFY(w.findChild<QWidget*>("ListHeaderPnl")->height() > 0);
    QCOMPARE(w.listModel().rowCount(), 1);
}

void MainWindowTest::forumAndNotificationTabsOpenTheirPages() {
    ProgramFolder pf("tester");
    // The settings are written to the profile file before the window is made, so that it starts
    // with them. The existing file is loaded first, so its other keys are kept.
    const auto file = pf.dir.path() / (profileFileStem("tester") + ".pzr");
    IniFile ini = IniFile::load(file);
    ini.writeBool("Config", "ShowForum", true);
    ini.writeBool("Config", "VriendVanPZR", true);
    QVERIFY(ini.save(file));
    const auto server = windowService(10);
    QVERIFY(server->port() != 0);
    ::setenv("PZR_FORUM_URL", server->url().c_str(), 1);
    MainWindow w(StartArguments{});
    w.show();
    auto* pages = w.findChild<QTabWidget*>("PageControl");
    auto* navigation = w.findChild<QWidget*>("MenuVST");

    // The forum tab takes the room of the side panel and opens the forum's start page;
    // its view is made when the tab is first shown.
    QVERIFY(!w.findChild<QWebEngineView*>("wbPZRForum"));
    pages->setCurrentIndex(2);
    auto* forum = w.findChild<QWebEngineView*>("wbPZRForum");
    QVERIFY(forum);
    QSignalSpy forumLoaded(forum, &QWebEngineView::loadFinished);
    QVERIFY(forumLoaded.wait(20000));
    QVERIFY(!navigation->isVisible());
    QCOMPARE(forum->url().toString(), QString::fromStdString(server->url("/")));
    // The texts are compared in toolbar order. A separator would add an empty text to the list, so
    // the buttons have to follow each other directly.
    QStringList buttons;
    for (QAction* a : w.findChild<QToolBar*>("ForumToolbar")->actions()) buttons << a->text();
    QCOMPARE(buttons,
             (QStringList{"Index", "Vorige", "Volgende", "Stoppen", "Verversen", "Browser"}));
    pages->setCurrentIndex(0);
    QVERIFY(navigation->isVisible());
    // Collapsed by hand, the panel gives its width to the pages, and takes it back.
    auto* panel = w.findChild<QToolButton*>("Arrow_Left")->parentWidget();
    while (panel && !qobject_cast<QSplitter*>(panel->parentWidget())) panel = panel->parentWidget();
    QVERIFY(panel);
    const int pagesWide = pages->width();
    w.findChild<QToolButton*>("Arrow_Left")->click();
    QTRY_VERIFY(panel->width() <= 35);
    // Most of the freed width has to reach the pages. A panel going from 200 to 35 frees 165, and
    // with 35 left the check asks for 135 more than before.
    QTRY_VERIFY(pages->width() >= pagesWide + panel->width() + 100);
    w.findChild<QToolButton*>("Arrow_Right")->click();
    QTRY_VERIFY(panel->width() >= 200);

    // The notification page is opened with the login, which is never kept in sight.
    pages->setCurrentIndex(3);
    auto* email = w.findChild<QWebEngineView*>("wbWatchlist");
    QVERIFY(email);
    QSignalSpy emailLoaded(email, &QWebEngineView::loadFinished);
    QVERIFY(emailLoaded.wait(20000));
    QTRY_COMPARE_WITH_TIMEOUT(email->title(), QStringLiteral("E-mail notificatie"), 5000);
    QVERIFY(email->page()->profile()->isOffTheRecord());  // nothing of it reaches the disk
    QVERIFY(!email->history()->canGoBack());
    // "geheim" may stand neither in a label nor, below, in a logged request line.
    for (QLabel* l : w.findChildren<QLabel*>()) QVERIFY(!l->text().contains("geheim"));
    // Without this flag the loop would also pass when the page had never been requested.
    bool asked = false;
    for (const std::string& line : server->requestLog()) {
        if (line.find("/watch/index.php") == std::string::npos) continue;
        asked = true;
        QVERIFY(line.find("geheim") == std::string::npos);
    }
    QVERIFY(asked);
}

void MainWindowTest::configurationSavesAndTheWindowFollows() {
    ProgramFolder pf("tester");
    MainWindow w(StartArguments{});
    {
        ConfigDialog dialog(w.client(), ConfigDialog::General, &w);
        QCOMPARE(dialog.pages()->currentIndex(), int(ConfigDialog::kGeneralPage));
        QCOMPARE(dialog.findChild<QComboBox*>("MaxPostsN")->currentText(), QStringLiteral("500"));
        // Another member signs in; the forum tab is asked for.
        dialog.findChild<QComboBox*>("Username")->setCurrentText("jan");
        dialog.findChild<QLineEdit*>("Password")->setText("geheim2");
        for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
            if (box->text() == "PZR Forum tab weergeven") box->setChecked(true);
        QVERIFY(dialog.save());
    }
    QCOMPARE(w.windowTitle(), QStringLiteral(" DERo3 -- Jan "));
    QVERIFY(w.findChild<QTabWidget*>("PageControl")->isTabVisible(2));
    QCOMPARE(w.client().profile().connection().Password, std::string("geheim2"));
    QVERIFY(w.store().connected());
    // The store has to be open on the new member's file, not still on the one of the member
    // before.
    QVERIFY(w.store().file().string().find(profileFileStem("Jan")) != std::string::npos);

    // The next opening shows the profile in use.
    ConfigDialog again(w.client(), ConfigDialog::LastPage, &w);
    QCOMPARE(again.findChild<QComboBox*>("Username")->currentText(), QStringLiteral("Jan"));
}

// The taskbar setting takes effect at the next start: saving or cancelling the
// configuration never changes the shown window's kind (which unmaps the window).
void MainWindowTest::theTaskbarSettingWaitsForTheNextStart() {
    // Offscreen there is no tray, and without one the window always keeps its button.
    struct WithTray {
        // Filled in before the constructor body runs, so it holds the real function when that is
        // replaced. The destructor puts it back, also when a failed check leaves the slot early,
        // so later tests find it unchanged.
        bool (*real)() = TrayIcon::desktopHasTray;
        WithTray() {
            TrayIcon::desktopHasTray = [] { return true; };
        }
        ~WithTray() { TrayIcon::desktopHasTray = real; }
    } tray;
    // Covers both directions: from a shown button to a hidden one and the other way round.
    for (bool hidden : {false, true}) {
        ProgramFolder pf("tester");
        const auto file = pf.dir.path() / (profileFileStem("tester") + ".pzr");
        IniFile ini = IniFile::load(file);
        ini.writeBool("Config", "HideTB", hidden);
        QVERIFY(ini.save(file));
        MainWindow w(StartArguments{});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The complete set of flags is kept, not just the tool bit, so any change of the window's
        // kind shows up after saving or cancelling.
        const Qt::WindowFlags flags = w.windowFlags();
        QCOMPARE(flags.testFlag(Qt::Tool), hidden);  // no taskbar button
        {
            ConfigDialog dialog(w.client(), ConfigDialog::General, &w);
            QCheckBox* taskbar = nullptr;
            for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
                if (box->text().contains("taakbalk")) taskbar = box;
            QVERIFY(taskbar && taskbar->isChecked() == hidden);
            taskbar->setChecked(!hidden);
            QVERIFY(dialog.save());
        }
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowFlags(), flags);
        // The old value is passed as the default, so a key missing from the file reads as
        // unchanged and fails the check.
        QCOMPARE(IniFile::load(file).readBool("Config", "HideTB", hidden), !hidden);

        // ShowConfig() does not return until its dialog is closed, so the rejection has to be
        // queued beforehand. The timer fires inside the dialog's own event loop and cancels it
        // there.
        QTimer::singleShot(0, &w, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        ConfigDialog::ShowConfig(w.client(), ConfigDialog::General, &w);
        QVERIFY(w.isVisible());
        QCOMPARE(w.windowFlags(), flags);
    }
}

void MainWindowTest::aFirstStartConfiguresOnlyTheAccount() {
    // An empty name gives a folder without a configured member, the state of a first start.
    ProgramFolder pf("");
    MainWindow w(StartArguments{});
    ConfigDialog dialog(w.client(), ConfigDialog::General, &w);
    QTabWidget* pages = dialog.pages();
    // Compares every tab, so a page wrongly shown fails just as one wrongly hidden.
    for (int i = 0; i < pages->count(); ++i)
        QCOMPARE(pages->isTabVisible(i),
                 i == ConfigDialog::kAccountPage || i == ConfigDialog::kAdvancedPage);
    QCOMPARE(pages->currentIndex(), int(ConfigDialog::kAccountPage));
    // The dialog is never shown, so isVisible() would be false whatever the button's state.
    // isVisibleTo() asks whether it would show if the dialog did.
    QVERIFY(!dialog.findChild<QPushButton*>("VerwijderGegevens")->isVisibleTo(&dialog));
}

// A profile chosen in the combo is the one the dialog signs in with: its name, its kept
// password and its settings, without typing anything.
void MainWindowTest::choosingAProfileSignsInAsIt() {
    ProgramFolder pf("tester");
    // Written before the dialog is made, so the combo can list it. Jan's kept password and
    // ShowAvatars=0 are what the last checks look for.
    std::ofstream(pf.dir.path() / (profileFileStem("Jan") + ".pzr"))
        << "[Config]\nKeepPW=1\nShowAvatars=0\nDoNotRegister=1\n[Login]\nUsername=Jan\n"
           "Password=jansgeheim\n";
    MainWindow w(StartArguments{});
    ConfigDialog dialog(w.client(), ConfigDialog::LastPage, &w);
    auto* user = dialog.findChild<QComboBox*>("Username");
    auto* password = dialog.findChild<QLineEdit*>("Password");
    QCOMPARE(user->currentText(), QStringLiteral("tester"));
    user->setFocus();
    // Only one step up is needed, as "tester" is the current entry. A key press makes the choice
    // as the member would, and the password field must follow without further typing.
    QTest::keyClick(user, Qt::Key_Up);  // the profiles are listed by name: Jan first
    QCOMPARE(user->currentText(), QStringLiteral("Jan"));
    QCOMPARE(password->text(), QStringLiteral("jansgeheim"));
    QVERIFY(dialog.save());
    QCOMPARE(w.client().profile().connection().Username, std::string("Jan"));
    QCOMPARE(w.client().profile().connection().Password, std::string("jansgeheim"));
    // Shows that the settings came from Jan's file along with the login.
    QVERIFY(!w.client().profile().settings().ShowAvatars);
}

// Unsaved ticks on the filter page are asked about whichever page is chosen next; Cancel
// stays with them, OK drops them, so no later change leaves them unasked.
void MainWindowTest::unsavedFilterTicksAskOnEveryPageChange() {
    ProgramFolder pf("tester");
    MainWindow w(StartArguments{});
    ConfigDialog dialog(w.client(), ConfigDialog::Filters, &w);
    QTabWidget* pages = dialog.pages();
    auto* filters = dialog.findChild<FilterEditorPage*>();
    auto* values = dialog.findChild<QListWidget*>("FilterLV");
    QVERIFY(filters && values && values->count() > 0);
    std::vector<std::string> asked;
    bool answer = false;
    // Takes the place of the question box, which would otherwise wait for a click. It records each
    // question and gives the answer set at that moment: false for Cancel, true for OK.
    filters->confirm = [&](const std::string& question) {
        asked.push_back(question);
        return answer;
    };
    for (int other :
         {ConfigDialog::kAccountPage, ConfigDialog::kGeneralPage, ConfigDialog::kListPage,
          ConfigDialog::kGroupsPage, ConfigDialog::kAdvancedPage}) {
        // Coming back to the filter page starts each round with nothing unsaved. The record is
        // cleared before the tick, so the count below belongs to this round alone.
        pages->setCurrentIndex(ConfigDialog::kFiltersPage);
        asked.clear();
        values->item(0)->setCheckState(Qt::Checked);
        // With Cancel the page change is undone and the tick stays. The same change is then tried
        // again with OK, which drops the tick and lets it through. That makes two questions per
        // round.
        answer = false;
        pages->setCurrentIndex(other);
        QCOMPARE(pages->currentIndex(), int(ConfigDialog::kFiltersPage));
        QCOMPARE(values->item(0)->checkState(), Qt::Checked);
        answer = true;
        pages->setCurrentIndex(other);
        QCOMPARE(pages->currentIndex(), other);
        QCOMPARE(asked, (std::vector<std::string>(2, FilterEditor::unsavedChangesQuestion())));
        QVERIFY(!filters->editor().modified());
        QCOMPARE(values->item(0)->checkState(), Qt::Unchecked);
        // Nothing unsaved is left: the next changes ask nothing.
        pages->setCurrentIndex(other == ConfigDialog::kAccountPage ? ConfigDialog::kAdvancedPage
                                                                   : ConfigDialog::kAccountPage);
        pages->setCurrentIndex(ConfigDialog::kFiltersPage);
        QCOMPARE(asked.size(), size_t(2));
    }
}

// Makes the main() with a QApplication. The moc output is included below because the class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
