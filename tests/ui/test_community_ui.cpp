/*
 * Tests three small windows with real widgets: the sliding notice panel, the tips window and the
 * help window. Inner widgets are found by object name or button text, so renaming one in the
 * window's code breaks the lookups here. The panel's animation is stepped by hand, whereas closing
 * a window and loading a web page happen later in the event loop and are awaited with the QTRY
 * macros. Links meant for the browser end in BrowserRecorder instead of opening one.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWebEngineView>
#include <QtTest>
#include <fstream>

#include "base/ini.h"
#include "community/live_notice.h"
#include "gui/help_window.h"
#include "gui/live_panel.h"
#include "gui/tips_window.h"
#include "network/hosts.h"
#include "profile/profile.h"
#include "support/temp_dir.h"

using namespace pzr;

// Takes the addresses handed to the user's browser.
class BrowserRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by its name, given as a string, so it must stay a slot
    // called "open" that takes one QUrl.
    void open(const QUrl& url) { opened << url; }
};

// Qt Test runs each private slot as a test of its own, in the order declared here.
class CommunityUiTest : public QObject {
    Q_OBJECT
private slots:
    void livePanelSlidesInAtTheLowerRightWithPictureAndWhiteText();
    void tipsWindowBrowsesRoundAndCanBeSwitchedOff();
    void helpWindowSendsOnlyOpenLinksToTheBrowser();
};

namespace {

// Gives the first button with exactly this text, or null; callers click the result unchecked, so a
// changed caption crashes the test rather than failing a comparison.
QPushButton* button(QWidget* w, const QString& text) {
    for (auto* b : w->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Pixels of `image` inside `r` that are almost white.
int whitePixels(const QImage& image, const QRect& r) {
    int n = 0;
    // QRect's right() and bottom() are the last pixels inside the rectangle, hence <= in both
    // loops.
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qGray(image.pixel(x, y)) > 230) ++n;
    return n;
}

}  // namespace

void CommunityUiTest::livePanelSlidesInAtTheLowerRightWithPictureAndWhiteText() {
    ::setenv("PZR_HOME", PZR_DIST_DIR, 1);
    QWidget page;
    page.resize(800, 600);
    page.show();
    Settings settings;
    LivePanel panel(&page, settings);
    auto* text = panel.findChild<QLabel*>("LiveText");
    auto* picture = panel.findChild<QLabel*>("LivePic");
    auto* timer = panel.findChild<QTimer*>("PZRLiveTimer");
    QVERIFY(!panel.isVisible());
    QVERIFY(!timer->isActive());

    panel.showNotice("succes", "Je PZR account is hersteld naar de originele waarde.");
    QVERIFY(panel.isVisible());
    QCOMPARE(text->text(), QStringLiteral("Je PZR account is hersteld naar de originele waarde."));
    QCOMPARE(picture->pixmap().size(), QSize(200, 90));
    QCOMPARE(timer->interval(), 10);
    QVERIFY(timer->isActive());

    // Eight steps bring the panel from hidden to its resting place. No event loop runs in this
    // test, so the timer adds no steps of its own and the count stays exact.
    for (int i = 0; i < 8; ++i) panel.DrawPanel();
    // On the 800 by 600 page the panel rests at x = 800 - 200 and y = 600 - 125, which leaves 35
    // pixels below its height of 90.
    QCOMPARE(panel.geometry(), QRect(600, 475, 200, 90));
    QCOMPARE(text->geometry(), QRect(30, 10, 150, 75));
    QVERIFY(text->wordWrap());
    QCOMPARE(text->font().family(), QStringLiteral("Arial"));
    // The interval tells the phases apart: 10 ms between steps while sliding, 5000 ms while the
    // notice stands still.
    QCOMPARE(timer->interval(), 5000);
    QVERIFY(timer->isActive());
    // The kind's picture behind white text.
    const QImage shown = panel.grab().toImage();
    const QImage bmp = picture->pixmap().toImage();
    QCOMPARE(shown.pixel(5, 45), bmp.pixel(5, 45));
    // The bare picture has no near-white pixel in the text area, so those counted in the grabbed
    // panel can only come from the lettering.
    QCOMPARE(whitePixels(bmp, text->geometry()), 0);
    QVERIFY(whitePixels(shown, text->geometry()) > 20);

    // Anchored to the lower right of the page.
    page.resize(1000, 700);
    // The same distances from the corner hold after the resize: 1000 - 200 = 800 and 700 - 125 =
    // 575.
    QCOMPARE(panel.geometry(), QRect(800, 575, 200, 90));

    // Switched off: a sent mail is not shown, an error is.
    settings.ShowNotifications = false;
    // The setting changes after the panel was built, so it has to be looked up at each notice. The
    // suppressed one leaves the earlier text in place.
    panel.showNotice("mail_out", "Je bericht is verstuurd.");
    QCOMPARE(text->text(), QStringLiteral("Je PZR account is hersteld naar de originele waarde."));
    panel.showNotice("error", "Zoekterm moet minimaal 3 tekens bevatten.");
    QCOMPARE(text->text(), QStringLiteral("Zoekterm moet minimaal 3 tekens bevatten."));

    // The panel was still standing when the error replaced its text, so this time eight steps
    // slide it out, hide it and stop the timer.
    for (int i = 0; i < 8; ++i) panel.DrawPanel();
    QVERIFY(!panel.isVisible());
    QVERIFY(!timer->isActive());
}

void CommunityUiTest::tipsWindowBrowsesRoundAndCanBeSwitchedOff() {
    test::TempDir program;
    std::ofstream(program / "PZR.pzr") << "[Settings]\nProfile=henk\n";
    Profile profile(program.path());
    QVERIFY(profile.load());
    QMainWindow main;
    QAction versionCheck("Controleer voor nieuwe versie");

    // The window deletes itself after closing; QPointer turns null at that moment, which the
    // checks further down wait for.
    QPointer<TipsWindow> w = TipsWindow::Wistje(&main, profile, false, &versionCheck);
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!w->isModal());
    QVERIFY(w->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(w->windowTitle(), QStringLiteral("Wist je dat .."));
    QCOMPARE(w->minimumSize(), w->maximumSize());
    // The menu action passed in is disabled while the window is open and enabled again once it has
    // gone.
    QVERIFY(!versionCheck.isEnabled());
    auto* heading = w->findChild<QLabel*>("Heading");
    auto* number = w->findChild<QLabel*>("TipNumber");
    auto* tip = w->findChild<QLabel*>("TipText");
    QCOMPARE(heading->text(), QStringLiteral("Hoi henk, wist je dat"));
    // The test does not assume which tip comes first: index() counts from 0 and the label from 1,
    // so index 4 reads "Tip 5 / 33".
    QCOMPARE(number->text(), QStringLiteral("Tip %1 / 33").arg(w->tips().index() + 1));
    QCOMPARE(tip->text(), QString::fromStdString(w->tips().tip()));

    // From the first tip back to the last, and on again to the first.
    const auto tips = tipTexts(serviceHost());
    while (w->tips().index() != 0) button(w, "Volgende tip")->click();
    QCOMPARE(number->text(), QStringLiteral("Tip 1 / 33"));
    button(w, "Vorige tip")->click();
    QCOMPARE(number->text(), QStringLiteral("Tip 33 / 33"));
    QCOMPARE(tip->text(), QString::fromStdString(tips[32]));
    button(w, "Volgende tip")->click();
    QCOMPARE(tip->text(), QString::fromStdString(tips[0]));

    // Clicking the text ticks the box; closing then keeps the window from the next start.
    auto* box = w->findChild<QCheckBox*>("DontShowAgain");
    QCOMPARE(box->text(), QStringLiteral("Ja, dat wist ik allemaal al. Ik wil je niet meer zien!"));
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = box->text();
    // The style is asked where the label lies, so that the click lands on the text and not on the
    // little square beside it.
    const QRect textRect = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, textRect.center());
    QVERIFY(box->isChecked());
    button(w, "Sluiten")->click();
    QTRY_VERIFY(w.isNull());
    QVERIFY(versionCheck.isEnabled());
    // The file is read afresh from disk with true as the default, so a key that was never written
    // would fail here too.
    QVERIFY(!IniFile::load(profile.profileFile()).readBool("Config", "ShowDidYouKnow", true));

    // With false, as at program start, the stored choice is respected and no window comes; with
    // true, as from the menu, it opens all the same.
    QVERIFY(!TipsWindow::Wistje(&main, profile, false));
    QPointer<TipsWindow> fromMenu = TipsWindow::Wistje(&main, profile, true);
    QVERIFY(fromMenu);
    fromMenu->close();
    QTRY_VERIFY(fromMenu.isNull());
}

void CommunityUiTest::helpWindowSendsOnlyOpenLinksToTheBrowser() {
    test::IsolatedHome home;
    BrowserRecorder browser;
    QDesktopServices::setUrlHandler("http", &browser, "open");
    QDesktopServices::setUrlHandler("https", &browser, "open");
    // The handlers are global to the process and point at a local object. The guard is declared
    // after browser and therefore runs before it is destroyed, even when a check returns early.
    const auto unset = qScopeGuard([] {
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    });

    HelpWindow hulp;
    QCOMPARE(hulp.windowTitle(), QStringLiteral("Hulp"));
    QCOMPARE(hulp.view()->url(), QUrl(QString::fromStdString(helpPage())));

    QSignalSpy loaded(hulp.view(), &QWebEngineView::loadFinished);
    // The page's content is given directly, so no server has to answer; the second argument serves
    // as its address.
    hulp.view()->setHtml(
        "<a id=open href='http://127.0.0.1:9/meer.html#%20open%20'>meer</a>"
        "<a id=stay href='http://127.0.0.1:9/hier.html'>hier</a>",
        QUrl("http://127.0.0.1:9/about.html"));
    QTRY_VERIFY_WITH_TIMEOUT(!loaded.isEmpty(), 20000);
    // The links are clicked by script inside the page, which runs asynchronously, so each effect
    // below is awaited.
    loaded.clear();
    auto click = [&](const char* id) {
        hulp.view()->page()->runJavaScript(
            QStringLiteral("document.getElementById('%1').click()").arg(id));
    };

    click("open");
    QTRY_COMPARE_WITH_TIMEOUT(browser.opened.size(), 1, 20000);
    // The two links differ in the fragment " open ", which marks the one for the browser. It must
    // arrive with its %20 escapes intact.
    QCOMPARE(browser.opened[0], QUrl("http://127.0.0.1:9/meer.html#%20open%20"));

    // An ordinary link loads in the window.
    click("stay");
    QTRY_COMPARE_WITH_TIMEOUT(hulp.view()->url(), QUrl("http://127.0.0.1:9/hier.html"), 20000);
    // Checked only after the window's address has changed, when a wrongly forwarded link would
    // have been recorded.
    QCOMPARE(browser.opened.size(), 1);
}

int main(int argc, char** argv) {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // before any WebEngine use
    QApplication app(argc, argv);
    CommunityUiTest test;
    // qExec returns 0 only when no test failed, which makes it fit as the exit code.
    return QTest::qExec(&test, argc, argv);
}

#include "test_community_ui.moc"
