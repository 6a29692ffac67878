// The dialogs of one's own posts and of PAR requests against the stand-in: the PAR page in
// the real web view (hostile titles stay text, its number reaches the request), the reason
// of a deletion, and the PAR policy sent once.
#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QtTest>

#include "base/md5.h"
#include "base/text.h"
#include "client/client.h"
#include "devserver/sqlite_rows.h"
#include "gui/page_view.h"
#include "gui/publish_dialogs_window.h"
#include "support/fake_ui.h"
#include "support/hostile_values.h"
#include "support/window_fixture.h"

using namespace pzr;

namespace {

// A client of member "tester" on the stand-in service, with one post of its own.
struct Session : test::ServiceSession {
    test::Rows db(const std::string& sql) { return test::query(server->db(), sql); }
    // Gives the number of the new post as text, ready to be put into SQL, or an empty string when
    // publishing fails; callers check for that first. The number is the one submit() writes into
    // d.editing.
    std::string publishOne() {
        Publisher publisher(client.requests(), ui);
        PostDraft d;
        d.title = "Eigen spot";
        d.scheme = 1;
        d.baseName = "Eigen";
        d.subcategory = 1;
        d.groups = {db("SELECT MIN(ID) FROM Newsgroups").at(0).at(0)};
        return publisher.submit(d, {}) == PublishOutcome::Done ? std::to_string(d.editing) : "";
    }
};

// runJavaScript answers later through a callback, so this runs the event loop until the answer is
// there, for 10 seconds at most. After that the caller gets an invalid QVariant, which turns into
// an empty list or string.
QVariant evaluate(QWebEngineView* view, const QString& script,
                  quint32 world = QWebEngineScript::MainWorld) {
    QVariant r;
    bool done = false;
    view->page()->runJavaScript(script, world, [&](const QVariant& v) {
        r = v;
        done = true;
    });
    QTest::qWaitFor([&] { return done; }, 10000);
    return r;
}

}  // namespace

class PublishUiTest : public QObject {
    Q_OBJECT
private slots:
    void theParPageKeepsTitlesAsTextAndSendsItsNumber();
    void aDeletionNeedsAReason();
    void thePolicyIsSentOnce();
};

// First every hostile value goes through both kinds of dialog, then one plain title is used to
// follow the number from the input field to the stored entry.
void PublishUiTest::theParPageKeepsTitlesAsTextAndSendsItsNumber() {
    Session s;
    QVERIFY(s.started);
    // The newest post that is neither deleted (Status below 0) nor blocked.
    const std::string id =
        s.db("SELECT ID FROM Posts WHERE Status >= 0 AND Block = 0 ORDER BY ID DESC LIMIT 1")
            .at(0)
            .at(0);
    const int64_t post = leadingInteger(id);
    // The row is put straight into the client's own store, so the post can be opened without first
    // fetching a list.
    s.client.store().exec(
        {"INSERT OR REPLACE INTO PZRPosts (ID, Title, FName, Status, Stamp) "
         "VALUES (?, 'x', 'f', '1', 1)",
         {post}});
    s.client.openPost().open(int32_t(post), false);
    QCOMPARE(s.client.openPost().CurrentPost().ID, int32_t(post));
    for (size_t i = 0; i < test::kHostileValues.size(); ++i) {
        const std::string hostile = test::hostileValue(i);
        // Bound as parameters, so quotes and other special characters reach the table unchanged.
        s.client.store().exec(
            {"UPDATE PZRPosts SET Title = ?, FName = ? WHERE ID = ?", {hostile, hostile, post}});
        // Opened again after the update, so that the dialog is composed with the new title and
        // file name.
        s.client.openPost().open(int32_t(post), false);
        for (int mode : {2, 3}) {
            const auto dialog = s.client.parRequests().compose(mode);
            QVERIFY(dialog);
            ParDialogWindow window(s.client, *dialog);
            QSignalSpy loaded(window.view(), &QWebEngineView::loadFinished);
            window.show();
            QVERIFY2(loaded.wait(20000), qPrintable(QString("value %1").arg(i)));
            // Looks for three traces of a value that ran or became markup: a changed title, the
            // attribute data-pwned and an extra script element. The application world shares the
            // document with the page but not its JavaScript variables, so scripts of the page
            // can't alter what is used here.
            const QVariantList r =
                evaluate(window.view(),
                         "[document.title, document.documentElement.getAttribute('data-pwned'),"
                         " document.querySelectorAll('script').length]",
                         QWebEngineScript::ApplicationWorld)
                    .toList();
            // Comes before the indexing below: a script that gave no answer leaves the list empty.
            QVERIFY2(r.size() == 3, qPrintable(QString("value %1").arg(i)));
            QVERIFY2(r[0].toString() != "PWNED", qPrintable(QString("value %1").arg(i)));
            // getAttribute gives null for an attribute that isn't there, and that arrives as a
            // null QVariant.
            QVERIFY2(r[1].isNull(), qPrintable(QString("value %1").arg(i)));
            QCOMPARE(r[2].toInt(), 1);  // the page's own
        }
    }

    // The number typed goes into the "ok" link, which sends it.
    s.client.store().exec({"UPDATE PZRPosts SET Title = 'Gewoon' WHERE ID = ?", {post}});
    s.client.openPost().open(int32_t(post), false);
    const auto dialog = s.client.parRequests().compose(2);
    QVERIFY(dialog);
    ParDialogWindow window(s.client, *dialog);
    QSignalSpy loaded(window.view(), &QWebEngineView::loadFinished);
    window.show();
    QVERIFY(loaded.wait(20000));
    // Setting value from a script fires no input event, so one is sent by hand; the page's handler
    // then updates the link. The closing 0 gives the script a simple result to pass back.
    evaluate(window.view(),
             "var n = document.getElementById('n'); n.value = '7';"
             "n.dispatchEvent(new Event('input')); 0");
    // getAttribute returns the link as written, "#ok7"; the href property would give it resolved
    // to a full address.
    const QString href =
        evaluate(window.view(), "document.getElementById('ok').getAttribute('href')").toString();
    QCOMPARE(href, QString("#ok7"));
    // Sends the signal of a click on the link in place of a mouse press. The mark tells which
    // dialog the click belongs to.
    emit window.view()->clicked(QString::number(dialog->mark), href);
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // The dialog of mode 2 is stored as Kind 5, with the typed 7 as N; the comparison also demands
    // that there is just one such row.
    QCOMPARE(s.db("SELECT N FROM ParEntries WHERE Kind = 5 AND Name = 'tester' AND PostID = " + id),
             (test::Rows{{"7"}}));
}

// The same button is pressed twice, first with nothing but spaces and then with a reason; the
// stored row is checked after each press.
void PublishUiTest::aDeletionNeedsAReason() {
    Session s;
    QVERIFY(s.started);
    const std::string id = s.publishOne();
    QVERIFY(!id.empty());
    DeleteReasonDialog dialog(s.client, id);
    dialog.show();
    QTest::keyClicks(dialog.reason(), "   ");
    // The counter counts what is typed, spaces included; whether there is a reason is decided when
    // the button is pressed.
    QCOMPARE(dialog.box()->title(), QString(" Reden van verwijdering (3 / 255 tekens)"));
    // Refusals are told in a box the test closes at once.
    auto closeBoxes = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) box->accept();
    };
    // A message box runs its own event loop inside click(), so the test can't go on to close it.
    // The timer keeps firing in that loop, every 50 ms, and accepts the box.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, closeBoxes);
    closer.start(50);
    // The button is looked up by its caption, so a changed caption would leave the dialog
    // untouched and fail the checks below.
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "Spot verwijderen") b->click();
    QVERIFY(dialog.isVisible());
    // The refusal empties the field, and with an empty field the title goes back from the counter
    // to the plain heading.
    QCOMPARE(dialog.box()->title(), QString(" Reden voor verwijdering"));
    QCOMPARE(dialog.reason()->toPlainText(), QString());
    // Status 1 means here that the service still has the post undeleted.
    QCOMPARE(s.db("SELECT Status FROM Posts WHERE ID = " + id), (test::Rows{{"1"}}));

    dialog.reason()->setPlainText("  Per ongeluk <b>dubbel</b>  ");
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == "Spot verwijderen") b->click();
    QVERIFY(!dialog.isVisible());
    // Only the spaces at both ends are gone. The tags are stored as typed, since making them
    // harmless is left to whatever shows the reason.
    QCOMPARE(s.db("SELECT Status, Reason FROM Posts WHERE ID = " + id),
             (test::Rows{{"-2", "Per ongeluk <b>dubbel</b>"}}));
}

// Opens the dialog twice, each in a block of its own: the requests are counted after the dialog is
// destroyed, so a second send on closing would be noticed.
void PublishUiTest::thePolicyIsSentOnce() {
    Session s;
    QVERIFY(s.started);
    const std::string id = s.publishOne();
    QVERIFY(!id.empty());
    {
        ParPolicyDialog dialog(s.client, id);
        QVERIFY(dialog.noPars()->isChecked());  // a new post has no PARs
        dialog.par2()->setChecked(true);
        dialog.slider()->setValue(5);
        dialog.blocks()->setText("8");
        // The dot groups the thousands; the service must receive 384000.
        dialog.blockSize()->setText("384.000");
        // Blocks are numbered from 0, so eight of them run from 000 to 007.
        QCOMPARE(dialog.group()->title(), QString("PAR-Informatie (000 - 007)"));
        dialog.apply();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
    QCOMPARE(s.server->requestsTo("block="), size_t(1));
    // PAR2 is stored as ParType 0, next to the 8 blocks and the size without its dot.
    QCOMPARE(s.db("SELECT ParType, Pars, BlockSize FROM Posts WHERE ID = " + id),
             (test::Rows{{"0", "8", "384000"}}));
    {
        // Read back; closed without "Instellen", what it shows is still set, once.
        ParPolicyDialog dialog(s.client, id);
        QCOMPARE(dialog.blocks()->text(), QString("8"));
        dialog.noPars()->setChecked(true);
        // The dialog is never shown, so isVisible() would be false for every field. isVisibleTo
        // asks whether the field would appear if the dialog did.
        QVERIFY(!dialog.blocks()->isVisibleTo(&dialog));
        QCOMPARE(dialog.group()->title(), QString("PAR-informatie"));
        dialog.reject();
    }
    // One request from "Instellen" and one from closing the second dialog; more would mean that a
    // dialog sent its policy twice.
    QCOMPARE(s.server->requestsTo("block="), size_t(2));
    // No PARs is stored as ParType 1 with 0 blocks, although the field still held 8 when it was
    // hidden.
    QCOMPARE(s.db("SELECT ParType, Pars FROM Posts WHERE ID = " + id), (test::Rows{{"1", "0"}}));
}

QTEST_MAIN(PublishUiTest)
#include "test_publish_ui.moc"
