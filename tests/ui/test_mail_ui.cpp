// The mail window and the editor in the member's real web view: hostile text in a message
// or a draft never runs, and only web links and post links leave a message page.
#include <QSignalSpy>
#include <QTreeWidget>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QtTest>

#include "client/client.h"
#include "gui/editor_window.h"
#include "gui/mail_window.h"
#include "gui/page_view.h"
#include "mail/mail_files.h"
#include "support/fake_ui.h"
#include "support/hostile_values.h"
#include "support/window_fixture.h"

using namespace pzr;

namespace {

// What a page's scripts could have done: [title, the root's mark, script elements].
QVariantList marks(QWebEngineView* view) {
    // The page answers later, through the callback, so this waits up to ten seconds for it. On a
    // timeout the list is empty, which is why callers check for three values before they index it.
    // The script runs in its own world: it sees the same document, but not variables that scripts
    // of the page have set.
    QVariant r;
    view->page()->runJavaScript(
        "[document.title, document.documentElement.getAttribute('data-pwned'),"
        " document.querySelectorAll('script').length]",
        QWebEngineScript::ApplicationWorld, [&](const QVariant& v) { r = v; });
    if (!QTest::qWaitFor([&] { return r.isValid(); }, 10000)) return {};
    return r.toList();
}

}  // namespace

class MailUiTest : public QObject {
    Q_OBJECT
private slots:
    void hostileMessagesAndDraftsStayText();
    void messageLinksLeaveOnlyForTheWebOrAPost();
};

// Puts the catalogue of hostile values in every text of a message and then of a draft, opens each
// one, and asks marks whether anything ran.
void MailUiTest::hostileMessagesAndDraftsStayText() {
    test::ProgramFolder folder("ida");
    test::FakeUi ui;
    Client client(folder.dir.path(), ui, "00112233445566778899aabbccddeeff");
    QVERIFY(client.start(false).storeConnected);
    const size_t n = test::kHostileValues.size();
    std::vector<MailMessage> box;
    // The shifted indexes give each spot a different value per message, and over the whole loop
    // each value visits each spot. With ten values, message 8 has value 9 as sender and subject, 8
    // in the body and the image, 0 as the quoted name and 1 as the quoted text.
    for (size_t i = 0; i < n; ++i) {
        MailMessage m;
        m.MailState = int32_t(i % 3);
        m.Stamp = "1700000000";
        m.Correspondent = m.Subject = test::hostileValue((i + 1) % n);
        m.Body = test::hostileValue(i) + "[quote=" + test::hostileValue((i + 2) % n) + "]" +
                 test::hostileValue((i + 3) % n) + "[/quote][img=" + test::hostileValue(i) + "]";
        box.push_back(m);
    }
    // The messages go through the mail file and back, so the window shows what was really stored.
    // The order is fixed: write the file, read the boxes, make the window, then show the boxes in
    // it.
    QVERIFY(writeMailBox(client.profile().dataFile(".mail"), box));
    client.mail().readBoxes();
    MailWindow window(client, QString::fromStdString(folder.dir.path().string()));
    client.mail().showBoxes();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QSignalSpy clicks(window.browser(), &PageView::clicked);
    QSignalSpy loaded(window.browser(), &QWebEngineView::loadFinished);
    QCOMPARE(window.inboxList()->topLevelItemCount(), int(n));
    for (int i = 0; i < int(n); ++i) {
        loaded.clear();
        // Choosing a row loads its page. Waiting for loadFinished makes sure marks looks at this
        // message and not at the one before it.
        window.inboxList()->setCurrentItem(window.inboxList()->topLevelItem(i));
        QVERIFY2(loaded.wait(20000), qPrintable(QString("message %1").arg(i)));
        const QVariantList r = marks(window.browser());
        QVERIFY2(r.size() == 3, qPrintable(QString("message %1").arg(i)));
        QVERIFY2(r[0].toString() != "PWNED", qPrintable(QString("message %1").arg(i)));
        QVERIFY2(r[1].isNull(), qPrintable(QString("message %1").arg(i)));
        // A message page has no script element of its own, so a single one would have come from
        // the message.
        QCOMPARE(r[2].toInt(), 0);
    }
    // Showing the messages must not count as a click on any of them.
    QCOMPARE(clicks.count(), 0);

    // The editor's preview of the same values, in both modes.
    for (size_t i = 0; i < n; i += 3) {
        EditorDraft d;
        // The step of three is odd, so i is even and odd in turn (0, 3, 6, 9) and both modes get
        // drafts. The indexes i, i + 1 and i + 2 fill the gaps, so each value is still used.
        d.mail = i % 2 == 1;
        d.shownAuthor = d.quotedAuthor = test::hostileValue(i);
        d.quote = test::hostileValue((i + 1) % n);
        d.message = test::hostileValue((i + 2) % n) + "[b]" + test::hostileValue(i) + "[/b]";
        // The submit function only reports failure, so no draft can be sent from here.
        EditorDialog editor(
            client, d, [](const EditorDraft&, const DraftSubmit&) { return SendOutcome::Failed; });
        auto* preview = editor.findChild<PageView*>("forumPreview");
        // Set up before the editor is shown, so that the load can't finish unseen.
        QSignalSpy previewLoaded(preview, &QWebEngineView::loadFinished);
        editor.show();
        QVERIFY2(previewLoaded.wait(20000), qPrintable(QString("draft %1").arg(i)));
        const QVariantList r = marks(preview);
        QVERIFY2(r.size() == 3 && r[0].toString() != "PWNED" && r[1].isNull() && r[2].toInt() == 0,
                 qPrintable(QString("draft %1").arg(i)));
        editor.reject();
    }
}

// Emits the browser's clicked signal by hand, with a page mark and an address, so that each
// refusal can be tried on its own without a real link in the message.
void MailUiTest::messageLinksLeaveOnlyForTheWebOrAPost() {
    test::ProgramFolder folder("ida");
    test::FakeUi ui;
    Client client(folder.dir.path(), ui, "00112233445566778899aabbccddeeff");
    QVERIFY(client.start(false).storeConnected);
    MailMessage m;
    m.Stamp = "1700000000";
    m.Correspondent = "Jan";
    m.Subject = "links";
    m.Body = "zie [pzr]12345[/pzr]";
    QVERIFY(writeMailBox(client.profile().dataFile(".mail"), {m}));
    client.mail().readBoxes();
    MailWindow window(client, QString::fromStdString(folder.dir.path().string()));
    client.mail().showBoxes();
    window.show();
    QSignalSpy loaded(window.browser(), &QWebEngineView::loadFinished);
    window.inboxList()->setCurrentItem(window.inboxList()->topLevelItem(0));
    QVERIFY(loaded.wait(20000));
    QVERIFY(window.action("Reageer")->isEnabled());
    QVERIFY(window.action("Deleten")->isEnabled());
    // A click from another page, or an address of another kind, does nothing.
    emit window.browser()->clicked("999", "https://voorbeeld.nl/");
    // An empty mark is refused just like a wrong one, even with an address that is otherwise
    // allowed.
    emit window.browser()->clicked("", "https://voorbeeld.nl/");
    QVariant mark;
    // The real mark comes from the page itself. The clicks that follow carry it, so only their
    // address decides what happens.
    window.browser()->page()->runJavaScript(
        "document.querySelector('meta[name=\"pzr-page\"]').getAttribute('content')",
        [&](const QVariant& v) { mark = v; });
    QTRY_VERIFY(mark.isValid());
    // The mark is right this time, but these are neither web addresses nor post links, so nothing
    // may be opened.
    emit window.browser()->clicked(mark.toString(), "javascript:alert(1)");
    emit window.browser()->clicked(mark.toString(), "file:///etc/passwd");
    QVERIFY(ui.opened.empty());
    emit window.browser()->clicked(mark.toString(), "https://voorbeeld.nl/");
    // Comparing the whole list also proves that none of the four refused clicks added an entry.
    QCOMPARE(ui.opened, std::vector<std::string>{"https://voorbeeld.nl/"});
    // A post link closes the window for the post's page.
    emit window.browser()->clicked(mark.toString(), "#post12345");
    QVERIFY(!window.isVisible());
    // The tab change clears the selection and the buttons.
    window.present();
    // The message is selected again first, so that the tab change has a selection and an enabled
    // button to clear.
    window.inboxList()->setCurrentItem(window.inboxList()->topLevelItem(0));
    window.findChild<QTabWidget*>("PageControl")->setCurrentIndex(1);
    QVERIFY(!window.action("Reageer")->isEnabled());
    QVERIFY(window.inboxList()->selectedItems().isEmpty());
}

QTEST_MAIN(MailUiTest)
#include "test_mail_ui.moc"
