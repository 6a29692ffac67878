// The form "Toevoegen" against the stand-in service: a post filled in and sent, the first
// sheet's checks, an audio post with its playlist, one's own post edited, and member text
// that stays text.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QtTest>
#include <fstream>

#include "base/codec.h"
#include "base/md5.h"
#include "client/client.h"
#include "gui/post_form_window.h"
#include "support/fake_ui.h"
#include "support/hostile_values.h"
#include "support/window_fixture.h"

using namespace pzr;

namespace {

// A client of member "tester" on the stand-in service, publishing.
struct Session : test::ServiceSession {
    // Its initialiser uses client and ui from the base, which C++ constructs before this member
    // and destroys after it.
    Publisher publisher{client.requests(), ui, &client.profile()};
};

// findChild searches the whole tree below parent by object name, and T may be a base class:
// child<QWidget> finds a line edit or a combo box alike. A name that isn't there gives null after
// a warning. The callers use the result at once, so that warning is the clue when a widget has
// been renamed in the form.
template <class T>
T* child(QObject* parent, const char* name) {
    T* w = parent->findChild<T*>(name);
    if (!w) qWarning("no %s", name);
    return w;
}

// QPushButton::click() emits the signal without a mouse event and does nothing on a disabled
// button. Slots connected directly have run by the time it returns, so the tests can check the
// form on the next line.
void click(QDialog& form, const char* button) {
    child<QPushButton>(&form, button)->click();
}

// Looks for the colour in the widget's own style sheet, not in what is painted. A form that marked
// its fields through a palette or another notation of red would fail here.
bool redMarked(QWidget* w) {
    return w->styleSheet().contains("#ff0000");
}

void tick(QListWidget* list, int row) {
    list->item(row)->setCheckState(Qt::Checked);
}

// Index 0 is the first sheet, 1 "Structuur" and 2 "Extra informatie"; the tests compare with these
// numbers, so the order of the tabs matters.
int currentSheet(QDialog& form) {
    return child<QTabWidget>(&form, "PageControl")->currentIndex();
}

}  // namespace

// Each test builds its own Session and checks s.started before using it, because QVERIFY can leave
// a test function but not a constructor.
class PostFormUiTest : public QObject {
    Q_OBJECT
private slots:
    void aFilledPostIsSentAndTheFormCloses();
    void theFirstSheetRefusesWithEveryMissingFieldRed();
    void anAudioPostGoesThroughItsPlaylist();
    void anOwnPostShowsItsValuesAndIsChanged();
    void memberTextStaysText();
};

// Follows one post from the first sheet to the requests it causes. The refusals come before the
// successful send, so the counts of requests at the end also show that no refused attempt got
// through.
void PostFormUiTest::aFilledPostIsSentAndTheFormCloses() {
    Session s;
    QVERIFY(s.started);
    PostDraft start;
    // A tag in the draft must turn up in Edit6, although the post itself is new.
    start.tag = "vorige";
    PostFormDialog form(s.client, start, s.publisher);
    form.show();
    QCOMPARE(form.windowTitle(), QString("Toevoegen"));
    QCOMPARE(child<QLineEdit>(&form, "Edit6")->text(), QString("vorige"));
    QCOMPARE(form.statusText(),
             QString(" Begeleidende informatie indien spot aangekondigd is (optioneel)"));
    // Typed in lower case on purpose: the request checked at the end carries
    // "Mijn%20vakantiefilm", with a capital.
    child<QLineEdit>(&form, "GB_Text")->setText("mijn vakantiefilm");
    child<QLineEdit>(&form, "WebLink")->setText("www.voorbeeld.nl");
    child<QComboBox>(&form, "ComboBox3")->setCurrentIndex(0);
    auto* base = child<QLineEdit>(&form, "Edit2");
    base->setText("Vakantie");
    auto* files = child<QLineEdit>(&form, "Edit3");
    // Emptied first because keyClicks adds to what is there. Real key events are used so that the
    // limit works as it does for a member typing: 999 becomes 250.
    files->clear();
    QTest::keyClicks(files, "999");
    QCOMPARE(files->text(), QString("250"));
    QCOMPARE(child<QLabel>(&form, "FirstName")->text(), QString("Vakantie.rar"));
    // With 250 files the names run .rar (1), .r00 to .r99 (100), .s00 to .s99 (100) and .t00 to
    // .t48 (49), which makes 250. An error of one in the count would show as t47 or t49.
    QCOMPARE(child<QLabel>(&form, "LastName")->text(), QString("Vakantie.t48"));

    click(form, "VerderBasis");
    QCOMPARE(currentSheet(form), 2);  // no track list: straight to "Extra informatie"
    QCOMPARE(form.statusText(), QString());
    auto* memo = child<QPlainTextEdit>(&form, "Memo2");
    // Set as a whole instead of typed, so the limit has to work on any change of the text: of 4100
    // characters 3999 remain, and the title of the group box must count what remains.
    memo->setPlainText(QString(4100, 'x'));
    QCOMPARE(memo->toPlainText().size(), 3999);
    QCOMPARE(child<QGroupBox>(&form, "GroupBox6")->title(),
             QString("Informatie (3999 / 4000 tekens)"));
    memo->setPlainText("Gefilmd aan zee");

    // Without a group the service is not asked; four are too many.
    click(form, "Versturen");
    QCOMPARE(form.statusText(), QString(" Je dient minimaal 1 nieuwsgroep aan te vinken !"));
    auto* groups = child<QListWidget>(&form, "CheckListBox");
    // The loop below ticks rows 0 to 3, and item() gives null for a row that doesn't exist.
    QVERIFY(groups->count() >= 4);
    for (int i = 0; i < 4; ++i) tick(groups, i);
    click(form, "Versturen");
    QCOMPARE(form.statusText(), QString(" Je mag maximaal 3 nieuwsgroepen selecteren."));
    // Counted after both refusals, so neither the empty choice nor the four groups reached the
    // service. The size_t is needed because QCOMPARE wants the same type on both sides.
    QCOMPARE(s.server->requestsTo("xml-post.php"), size_t(0));
    // The group filter's toggle lists again without the marks.
    child<QCheckBox>(&form, "Groepsfilter")->toggle();
    QVERIFY(form.draft().groups.empty());
    // The list widget is still the same one, but tick() must fetch the item again, since listing
    // the groups anew has dropped the earlier marks.
    tick(groups, 0);

    click(form, "Versturen");
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QVERIFY(s.ui.noticed("succes", kPostAdded));
    // requestsTo is given a fragment of a request, so the order of the parameters is checked too:
    // the title, directly followed by the groups, which begin with a bar.
    QCOMPARE(s.server->requestsTo("m=add&t=Mijn%20vakantiefilm&g=|"), size_t(1));
    // 250 is the limited count of files and c=0 the category; the colon and slashes of the
    // completed address are percent-encoded.
    QCOMPARE(s.server->requestsTo("&fn=250&l=http%3A%2F%2Fwww.voorbeeld.nl&c=0&sc="), size_t(1));
    // The description travels in a request of its own, section=1, and section=2 must follow just
    // once as well.
    QCOMPARE(s.server->requestsTo("section=1&d=Gefilmd%20aan%20zee"), size_t(1));
    QCOMPARE(s.server->requestsTo("section=2"), size_t(1));
}

void PostFormUiTest::theFirstSheetRefusesWithEveryMissingFieldRed() {
    Session s;
    QVERIFY(s.started);
    PostDraft start;
    // The count of files is set to 0 so that Edit3 counts as missing too, beside the empty title,
    // base name and scheme.
    start.files = 0;
    PostFormDialog form(s.client, start, s.publisher);
    form.show();
    // Widgets get focus events only in an active window, and the checks of the hints and of the
    // tag below depend on those events.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    auto* title = child<QLineEdit>(&form, "GB_Text");
    // The order matters further on: red[1] is Edit2, the field that must stay red when the title
    // is entered.
    QWidget* red[] = {title, child<QWidget>(&form, "Edit2"), child<QWidget>(&form, "ComboBox3"),
                      child<QWidget>(&form, "Edit3")};
    // By the button and by the tab alike.
    for (auto leave :
         {std::function<void()>([&] { click(form, "VerderBasis"); }), std::function<void()>([&] {
              child<QTabWidget>(&form, "PageControl")->setCurrentIndex(2);
          })}) {
        // The test doesn't clear the marks between the two rounds. The second therefore shows
        // mainly that the tab is put back to sheet 0 and that the message is given again.
        leave();
        QCOMPARE(currentSheet(form), 0);
        // All four fields are missing, yet the status line names just the title.
        QCOMPARE(form.statusText(), QString(" Je bent vergeten een titel op te geven !"));
        for (QWidget* w : red) QVERIFY2(redMarked(w), qPrintable(w->objectName()));
    }
    // Entering a field makes it white and tells what goes in it.
    child<QLineEdit>(&form, "WebLink")->setFocus(Qt::TabFocusReason);
    // The focus was moved to WebLink first because setFocus on a field that already has it sends
    // no event, and then neither the colour nor the hint would change.
    title->setFocus(Qt::TabFocusReason);
    QVERIFY(!redMarked(title));
    QCOMPARE(form.statusText(), QString(" Voer hier de titel van de spot in"));
    // Entering the title clears its own mark and leaves that of Edit2 alone.
    QVERIFY(redMarked(red[1]));
    // The personal tag keeps only what it may hold.
    auto* tag = child<QLineEdit>(&form, "Edit6");
    // The space and the "<" are dropped while typing; letters, the semicolon and the digit stay,
    // so "ab c;1<" becomes "abc;1".
    QTest::keyClicks(tag, "ab c;1<");
    QCOMPARE(tag->text(), QString("abc;1"));
    tag->setFocus(Qt::TabFocusReason);
    tag->setText("x y");  // pasted past the check of typing
    // Leaving the field is what cleans text that was set as a whole: "x y" becomes "xy" when the
    // focus goes to the title.
    title->setFocus(Qt::TabFocusReason);
    QCOMPARE(tag->text(), QString("xy"));
    // Escape closes.
    QTest::keyClick(&form, Qt::Key_Escape);
    QVERIFY(!form.isVisible());
}

// Takes the route that does stop at "Structuur", because the scheme is the one with a track list.
// It goes there twice, so that clearing and loading again are covered as well.
void PostFormUiTest::anAudioPostGoesThroughItsPlaylist() {
    Session s;
    QVERIFY(s.started);
    const std::string m3u = (s.folder.dir / "lijst.m3u").string();
    // From the Windows version: Windows-1252 bytes.
    std::ofstream(m3u) << "#EXTM3U\r\n#EXTINF:1,a\r\nC:\\muziek\\01 Caf\xE9.mp3\r\n#EXTINF:1,b\r\n"
                          "02 Twee.mp3\r\n#EXTINF:1,c\r\n/home/lid/03 Drie.mp3\r\n";
    PostDraft start;
    start.title = "Album";
    // Category 1 is "Geluid" in CatNames.
    start.category = 1;
    start.scheme = kTrackListScheme;
    PostFormDialog form(s.client, start, s.publisher);
    form.show();
    // Panel1 is hidden as soon as the draft names the track list scheme; no click is needed for
    // it.
    QVERIFY(!child<QWidget>(&form, "Panel1")->isVisible());
    click(form, "VerderBasis");
    QCOMPARE(currentSheet(form), 1);
    // Called with the path directly, so no file dialog has to be operated.
    form.loadPlaylist(QString::fromStdString(m3u));
    auto* lv = child<QTreeWidget>(&form, "LV");
    // Six lines follow the header, but those that begin with # are no tracks, which leaves three.
    QCOMPARE(lv->topLevelItemCount(), 3);
    // The single byte E9 of the file must be read as é, which is C3 A9 in UTF-8, and the folder
    // before the last backslash is cut off.
    QCOMPARE(lv->topLevelItem(0)->text(1), QString::fromUtf8("01 Caf\xC3\xA9.mp3"));
    QCOMPARE(lv->topLevelItem(2)->text(0), QString("3"));
    // A path with forward slashes is cut to its file name in the same way.
    QCOMPARE(lv->topLevelItem(2)->text(1), QString("03 Drie.mp3"));

    // Leaving "Structuur" with a group list untouched ticks its "Anders".
    click(form, "VerderStructuur");
    QCOMPARE(currentSheet(form), 2);
    int anders = 0;
    for (const char* name : {"CLB2", "CLB3", "CLB4"})
        for (QListWidgetItem* item :
             child<QListWidget>(&form, name)->findItems("Anders", Qt::MatchExactly))
            anders += item->checkState() == Qt::Checked;
    // A list without an "Anders" adds nothing, so at least one tick over the three lists is asked
    // for, not one in each.
    QVERIFY(anders > 0);
    click(form, "TerugExtra");
    QCOMPARE(currentSheet(form), 1);
    click(form, "ClearPlaylist");
    QCOMPARE(lv->topLevelItemCount(), 0);
    // Loaded again into the emptied list. If clearing had removed just the rows on screen, the
    // fn=3 checked below could have come out as 6.
    form.loadPlaylist(QString::fromStdString(m3u));
    click(form, "VerderStructuur");
    tick(child<QListWidget>(&form, "CheckListBox"), 0);
    click(form, "Versturen");
    QVERIFY(!form.isVisible());
    // The count of files comes from the playlist, three tracks; no number was typed.
    QCOMPARE(s.server->requestsTo("&ft=5&fn=3&"), size_t(1));
    QCOMPARE(s.server->requestsTo("m=mp3&s="), size_t(1));
    // On its way out the name is Windows-1252 again: é goes as the one byte %E9, not as the UTF-8
    // pair %C3%A9.
    QCOMPARE(s.server->requestsTo("&str=01%20Caf%E9.mp3"), size_t(1));
}

// Publishes a post without a form, loads it back from the service and changes it through the modal
// dialog. What the form shows has therefore been to the service and back, and isn't the draft made
// here.
void PostFormUiTest::anOwnPostShowsItsValuesAndIsChanged() {
    Session s;
    QVERIFY(s.started);
    PostDraft made;
    made.title = "Eigen spot";
    made.scheme = 6;
    made.baseName = "Eigen&Co";
    made.files = 7;
    made.subcategory = 1;
    // One inner list per group of values: value 2 is ticked in the first, nothing in the other
    // two.
    made.ticks = {{{2}, {}, {}}};
    made.tag = "mijn;tag";
    made.description = "Twee\nregels";
    made.groups = {s.client.tables().GroupTable.at(0).id};
    // submit() also writes the number of the new post into made.editing; loadOwnPost and the
    // request checked at the end depend on it.
    QCOMPARE(s.publisher.submit(made, {}), PublishOutcome::Done);
    // Clears the counts but not the post. Without this the m=add of the first publication would be
    // counted in the last check, which wants 0.
    s.server->control("reset");

    const auto draft = s.client.loadOwnPost(made.editing, s.publisher);
    QVERIFY(draft);
    PostForms forms(s.client, nullptr);
    // forms.open() below doesn't return until the dialog is closed, so the checks must be queued
    // before it. The timer fires inside the dialog's own event loop, when the form is the active
    // modal widget.
    QTimer::singleShot(0, [&] {
        auto* form = qobject_cast<PostFormDialog*>(QApplication::activeModalWidget());
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QString("Edit spot"));
        QCOMPARE(child<QLineEdit>(form, "GB_Text")->text(), QString("Eigen spot"));
        // Scheme 6 must come back as this entry of the combo box; the text is compared, so a
        // shifted list would show.
        QCOMPARE(child<QComboBox>(form, "ComboBox3")->currentText(),
                 QString("RAR (.part01.rar / .part02.rar / ...)"));
        QCOMPARE(child<QLineEdit>(form, "Edit2")->text(), QString("Eigen&Co"));
        // The label holds the ampersand doubled, as Qt writes a literal one where a single & marks
        // a shortcut key. The edit field above holds the name with one.
        QCOMPARE(child<QLabel>(form, "FirstName")->text(), QString("Eigen&&Co.part01.rar"));
        QCOMPARE(child<QLineEdit>(form, "Edit3")->text(), QString("7"));
        QCOMPARE(child<QLineEdit>(form, "Edit6")->text(), QString("mijn;tag"));
        QCOMPARE(child<QPlainTextEdit>(form, "Memo2")->toPlainText(), QString("Twee\nregels"));
        // draft() reads the widgets back, so the subcategory, ticks and groups are checked as they
        // would be sent.
        const PostDraft shown = form->draft();
        QCOMPARE(shown.subcategory, 1);
        QCOMPARE(shown.ticks[0], std::vector<int>{2});
        QCOMPARE(shown.groups, made.groups);
        child<QLineEdit>(form, "GB_Text")->setText("Eigen spot, beter");
        // Must stay the last step: sending closes the dialog, and that is what lets forms.open()
        // return.
        click(*form, "Versturen");
    });
    forms.open(*draft, s.publisher);
    QVERIFY(!forms.isOpen());
    QVERIFY(s.ui.noticed("succes", kPostChanged));
    // The change goes out as m=upd with the number of the existing post; the comma of the new
    // title is encoded as %2C.
    QCOMPARE(s.server->requestsTo("m=upd&id=" + std::to_string(made.editing) +
                                  "&t=Eigen%20spot%2C%20beter"),
             size_t(1));
    QCOMPARE(s.server->requestsTo("m=add"), size_t(0));
}

void PostFormUiTest::memberTextStaysText() {
    Session s;
    QVERIFY(s.started);
    for (size_t i = 0; i < test::kHostileValues.size(); ++i) {
        const std::string value = test::hostileValue(i);
        if (!isValidUtf8(value)) continue;  // shown with replacement characters
        PostDraft start;
        start.title = start.baseName = value;
        start.scheme = 1;
        start.description = value;
        PostFormDialog form(s.client, start, s.publisher);
        form.show();
        const PostDraft back = form.draft();
        // The form has to give back exactly what it was given; cleaning or escaping the text in
        // the widgets would alter the post on the next send.
        QVERIFY2(back.title == value && back.baseName == value, qPrintable(QString::number(i)));
        // A QLabel left on automatic format may take text with a "<" for markup. Each label must
        // therefore be fixed to plain text or hold no such character.
        for (QLabel* label : form.findChildren<QLabel*>())
            QVERIFY2(label->textFormat() == Qt::PlainText || !label->text().contains('<'),
                     qPrintable(label->objectName()));
        // Built from the draft read back, so the label and fileNamePreview must agree for awkward
        // names too.
        QCOMPARE(child<QLabel>(&form, "FirstName")->text(),
                 QString::fromStdString(fileNamePreview(back).first));
    }
    // The disclaimer is the service's page alone, without script.
    PostFormDialog form(s.client, PostDraft{}, s.publisher);
    auto* view = child<QWebEngineView>(&form, "Disclaimer");
    // Attached before the form is shown and the event loop runs, so the signal can't pass unseen.
    QSignalSpy loaded(view, &QWebEngineView::loadFinished);
    form.show();
    QVERIFY(loaded.wait(20000));
    QCOMPARE(view->title(), QString("Spot toevoegen"));
    QVERIFY(!view->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled));
    // Tries to lead the view away to another page of the same service.
    view->setUrl(QUrl(QString::fromStdString(s.server->url("/regels.html"))));
    // A refused navigation needn't give any signal to wait for, so a fixed time is allowed in
    // which a wrong one would have come through.
    QTest::qWait(300);
    QCOMPARE(view->title(), QString("Spot toevoegen"));
    // The title alone could lag behind; the server's count shows that the page was not even asked
    // for.
    QCOMPARE(s.server->requestsTo("/regels.html"), size_t(0));
}

QTEST_MAIN(PostFormUiTest)
#include "test_post_form_ui.moc"
