/*
 * Walks through the filter wizard as a user would, with clicks, keys and menu actions, and checks
 * each step's widgets and the filter that is finally saved. WizardProfile prepares a profile with
 * the default filters, and the small helpers find widgets by name, click list rows and read back
 * which are checked. The first test looks at the window as it opens; the second goes from the
 * welcome to the closing button, each step relying on the one before it.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "base/ini.h"
#include "browse/filters.h"
#include "gui/filter_wizard_window.h"
#include "profile/language.h"
#include "profile/profile.h"
#include "support/profile_folder.h"

using namespace pzr;

class FilterWizardWindowTest : public QObject {
    Q_OBJECT
private slots:
    void opensCentredOnItsOwnerWithTheWelcome();
    void makesANewApplicatiesFilterByClicking();
};

namespace {

// The profile of "henk" with the default filters, and the language file of the build.
struct WizardProfile {
    test::ProfileFolder folder;
    Profile profile{folder.dir.path()};
    Language language;

    WizardProfile() {
        // The default filters are written into the file before the profile is loaded. The second
        // test leans on them: three entries in Filter_3, the first named "Windows".
        IniFile ini = IniFile::parse("[Login]\nUsername=henk\n");
        writeDefaultFilters(ini);
        folder.select("henk");
        folder.writeProfile("henk", ini.serialize());
        profile.load();
        language.InitLanguage(PZR_DIST_DIR);
    }
};

template <class T>
T* child(QWidget* w, const char* name) {
    // The warning puts the missing name in the test log before the caller uses the null pointer.
    T* found = w->findChild<T*>(name);
    if (!found) qWarning("no %s", name);
    return found;
}

void clickRow(QListWidget* list, const QString& text) {
    // A failed QVERIFY returns from this helper only; the calling test goes on to its next line.
    const auto items = list->findItems(text, Qt::MatchExactly);
    QVERIFY(items.size() == 1);
    // Item rectangles are in the coordinates of the viewport, which is also the widget that takes
    // the mouse events, so the click goes there and not to the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(items[0]).center());
}

QStringList checkedRows(QListWidget* list) {
    QStringList rows;
    // Rows come out in list order, whatever the order they were clicked in.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked) rows << list->item(i)->text();
    return rows;
}

QAction* menuAction(QWidget* window, const QString& text) {
    // Matches the whole caption and gives null if there is none, so callers must use the exact
    // text of the menu.
    for (QAction* a : child<QMenu>(window, "PopupMenu")->actions())
        if (a->text() == text) return a;
    return nullptr;
}

}  // namespace

void FilterWizardWindowTest::opensCentredOnItsOwnerWithTheWelcome() {
    WizardProfile p;
    QWidget owner;
    owner.setGeometry(100, 80, 900, 700);
    owner.show();
    FilterWizardWindow w(p.profile, p.language, &owner);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));

    QCOMPARE(w.objectName(), QStringLiteral("frmWizard"));
    QCOMPARE(w.windowTitle(), QStringLiteral("PZR Filter Wizard"));
    QCOMPARE(w.size(), QSize(435, 251));
    // An equal minimum and maximum means the user can't resize the window.
    QCOMPARE(w.minimumSize(), w.maximumSize());
    QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(w.isModal());
    // The distance is the horizontal plus the vertical offset; a few pixels are allowed because
    // centring halves sizes and rounds them.
    QVERIFY((w.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength() < 4);

    auto* text = child<QLabel>(&w, "WizardText");
    // Compared with the language file and not with fixed words, so a changed translation doesn't
    // break the test.
    QCOMPARE(text->text().toStdString(), p.language.Localize("wiz_line0"));
    QVERIFY(text->wordWrap());
    QCOMPARE(child<QPushButton>(&w, "NextButton")->text().toStdString(),
             p.language.Localize("wiz_repl2"));
    // The picture is the brand tile: navy at the top, teal at the bottom, white inside.
    const QImage picture = child<QLabel>(&w, "WizardImage")->pixmap().toImage();
    QVERIFY(!picture.isNull());
    // One point near the top edge and one near the bottom left corner. Ranges are used here
    // instead of exact colours; only the white point below must match exactly.
    const QColor top = picture.pixelColor(picture.width() / 2, 4);
    const QColor bottom = picture.pixelColor(8, picture.height() - 10);
    QVERIFY2(top.blue() > top.red() && top.green() < 80, qPrintable(top.name()));
    QVERIFY2(bottom.green() > 100 && bottom.red() < 60, qPrintable(bottom.name()));
    // Multiplying comes first on purpose: in whole numbers 46 / 100 is 0, which would move the
    // point to the edge.
    QCOMPARE(picture.pixelColor(picture.width() * 46 / 100, picture.height() * 45 / 100),
             QColor(Qt::white));
}

void FilterWizardWindowTest::makesANewApplicatiesFilterByClicking() {
    WizardProfile p;
    FilterWizardWindow w(p.profile, p.language, nullptr);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    auto* next = child<QPushButton>(&w, "NextButton");
    auto* text = child<QLabel>(&w, "WizardText");

    QTest::mouseClick(next, Qt::LeftButton);
    // The button stays hidden until a category is chosen, so this step can't be skipped.
    QVERIFY(!next->isVisible());
    auto* applicaties = child<QRadioButton>(&w, "Category3");
    QCOMPARE(applicaties->text(), QStringLiteral("Applicaties"));
    QTest::mouseClick(applicaties, Qt::LeftButton);
    QVERIFY(next->isVisible());
    QCOMPARE(next->text().toStdString(), p.language.Localize("wiz_repl0"));
    QTest::mouseClick(next, Qt::LeftButton);

    // Filter choice: the existing filters, the first one chosen; we make a new one.
    auto* list = child<QComboBox>(&w, "FilterList");
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->currentText(), QStringLiteral("Windows"));
    QVERIFY(child<QRadioButton>(&w, "ExistingFilter")->isChecked());
    QCOMPARE(next->text(), QStringLiteral("Volgende pagina"));
    QVERIFY(text->text().contains("Applicaties"));
    QTest::mouseClick(child<QRadioButton>(&w, "NewFilter"), Qt::LeftButton);
    QTest::mouseClick(next, Qt::LeftButton);
    QVERIFY(!text->text().contains('%'));
    QTest::mouseClick(next, Qt::LeftButton);

    // Platform: two rows clicked, one of them twice.
    auto* values = child<QListWidget>(&w, "ValueList");
    QVERIFY(text->text().contains("\"Platform\""));
    QCOMPARE(values->item(0)->text(), QStringLiteral("Linux"));
    // The second click on PDA undoes the first, so two rows remain. Windows was clicked before
    // Linux, but the rows are read in list order and Linux is row 0.
    clickRow(values, "Windows");
    clickRow(values, "Linux");
    clickRow(values, "PDA");
    clickRow(values, "PDA");
    QCOMPARE(checkedRows(values), QStringList({"Linux", "Windows"}));
    QTest::mouseClick(next, Qt::LeftButton);

    // Genre: the context menu, then the space bar on one row.
    values = child<QListWidget>(&w, "ValueList");
    // The list was fetched again for this step, because widgets go with the step they belong to
    // and the Platform pointer may no longer be used.
    QVERIFY(text->text().contains("\"Genre\""));
    menuAction(&w, "Alles selecteren")->trigger();
    QCOMPARE(checkedRows(values).size(), values->count());
    // Inverting a full selection leaves nothing. The second inversion checks all rows again, so
    // that the clearing action after it has something to clear.
    menuAction(&w, "Selectie omkeren")->trigger();
    QVERIFY(checkedRows(values).isEmpty());
    menuAction(&w, "Selectie omkeren")->trigger();
    menuAction(&w, "Selectie ongedaan maken")->trigger();
    QVERIFY(checkedRows(values).isEmpty());
    // The space bar works on the current row, so the row is made current from code; a mouse click
    // would already have checked it.
    values->setCurrentItem(values->findItems("Browsers", Qt::MatchExactly)[0]);
    QTest::keyClick(values, Qt::Key_Space);
    QCOMPARE(checkedRows(values), QStringList({"Browsers"}));
    QTest::mouseClick(next, Qt::LeftButton);

    // Naming: a taken name is refused until it changes.
    auto* name = child<QLineEdit>(&w, "NameEdit");
    auto* error = child<QLabel>(&w, "NameError");
    QVERIFY(!next->isVisible());
    // Differs from the default filter "Windows" only in case and outer spaces, and is still
    // refused. The field then shows the name without those spaces.
    QTest::keyClicks(name, " WINDOWS ");
    QVERIFY(next->isVisible());
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(error->text(), QStringLiteral("Sorry, deze filternaam bestaat al."));
    QCOMPARE(name->text(), QStringLiteral("WINDOWS"));
    QVERIFY(!next->isVisible());
    // With the old text selected, typing replaces it. The first change clears the error and brings
    // the button back.
    name->selectAll();
    QTest::keyClicks(name, "Mijn apps ");
    QVERIFY(error->text().isEmpty());
    QVERIFY(next->isVisible());
    // Enter in the field saves too; the field goes with its step once the key is handled.
    QTest::keyClick(name, Qt::Key_Return);
    // Polls with findChild directly, since the child helper would log a warning for every try
    // before the label exists.
    QTRY_VERIFY(w.findChild<QLabel*>("SavedLabel") != nullptr);

    auto* saved = child<QLabel>(&w, "SavedLabel");
    QVERIFY(saved->isVisible());
    QCOMPARE(saved->text().toStdString(), p.language.Localize("opgeslagen"));
    QVERIFY(text->text().contains("\"Mijn apps\""));
    QCOMPARE(next->y(), 120);
    QCOMPARE(next->text().toStdString(), p.language.Localize("afsluiten"));
    // Read from disk, so this shows what the wizard really saved: the three default filters and
    // the new one at the end, its trailing space gone.
    const IniFile ini = IniFile::load(p.profile.profileFile());
    const auto entries = ini.entries("Filter_3");
    QCOMPARE(entries.size(), size_t(4));
    QCOMPARE(entries.back().first, std::string("Mijn apps"));
    // Linux and Windows give a2 and a0, in row order, Browsers gives b13, and TAG: is empty
    // because no tag was entered.
    QCOMPARE(entries.back().second, std::string("a2|a0|b13|TAG:"));

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(FilterWizardWindowTest)
#include "test_filter_wizard_window.moc"
