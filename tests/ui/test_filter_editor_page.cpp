/*
 * Drives the filter editor page through its widgets, by typing, checking rows and changing tabs,
 * and checks both what the page shows and what ends up in the profile. Each test builds its own
 * PageFixture, which writes a profile to a folder, loads it and shows the page on it. The tests
 * then fetch widgets by object name and act on them, and a save is judged by reading the profile
 * file back.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include <QtTest>

#include "base/ini.h"
#include "gui/filter_editor_page.h"
#include "profile/language.h"
#include "profile/profile.h"
#include "support/profile_folder.h"

using namespace pzr;

class FilterEditorPageTest : public QObject {
    Q_OBJECT
private slots:
    void savingThroughTheWidgetsWritesTheProfile();
    void tagFieldIgnoresSpacesAndQuotes();
    void cancelledQuestionKeepsTheTab();
};

namespace {

// A profile "henk" with one games filter, and the page on it.
struct PageFixture {
    // The member order matters: profile is built from the path of folder, so folder comes first,
    // and page is destroyed before the profile and language it was made with.
    test::ProfileFolder folder;
    Profile profile{folder.dir.path()};
    Language language;
    std::unique_ptr<FilterEditorPage> page;

    PageFixture() {
        // The folder has to hold the selected member and the profile file before load runs, and
        // the page is made only once profile and language are filled.
        folder.select("henk");
        folder.writeProfile("henk", "[Login]\nUsername=henk\n[Filter_2]\nWindows=a0|TAG:\n");
        profile.load();
        language.InitLanguage(PZR_DIST_DIR);
        page = std::make_unique<FilterEditorPage>(profile, language);
        page->resize(760, 420);
        page->show();
    }
    template <class W>
    W* find(const char* name) {
        // Gives null when no child has both this type and this name; the tests use the result
        // unchecked.
        return page->findChild<W*>(QString::fromLatin1(name));
    }
    std::string stored(const std::string& name) {
        return IniFile::load(profile.profileFile()).readString("Filter_2", name, "<none>");
    }
};

}  // namespace

void FilterEditorPageTest::savingThroughTheWidgetsWritesTheProfile() {
    PageFixture f;
    // Tab 2 goes with section Filter_2, where the fixture put its single filter, hence one row in
    // the list.
    f.find<QTabBar>("FilterPC")->setCurrentIndex(2);
    auto* list = f.find<QTreeWidget>("Filterview");
    QCOMPARE(list->headerItem()->text(0), QStringLiteral("Actieve filters voor \"Spelletjes\""));
    QCOMPARE(list->topLevelItemCount(), 1);
    auto* save = f.find<QPushButton>("Button2");
    QCOMPARE(save->text(), QStringLiteral("toevoegen"));

    auto* values = f.find<QListWidget>("FilterLV");
    QList<QListWidgetItem*> mac = values->findItems(QStringLiteral("Macintosh"), Qt::MatchExactly);
    QCOMPARE(mac.size(), 1);
    mac.first()->setCheckState(Qt::Checked);
    QTest::keyClicks(f.find<QLineEdit>("FilterSave"), QStringLiteral("Mijn Mac"));
    QTest::mouseClick(save, Qt::LeftButton);

    // Macintosh was the only row checked, which gives a1, and nothing follows TAG: because no tag
    // was typed. Saving also empties the form again for the next filter.
    QCOMPARE(f.stored("Mijn Mac"), std::string("a1|TAG:"));
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->topLevelItem(1)->text(0), QStringLiteral("Mijn Mac"));
    QCOMPARE(f.find<QLineEdit>("FilterSave")->text(), QString());
    QCOMPARE(values->findItems(QStringLiteral("Macintosh"), Qt::MatchExactly).first()->checkState(),
             Qt::Unchecked);

    // Selecting it loads it back for "Aanpassen".
    list->setCurrentItem(list->topLevelItem(1));
    QCOMPARE(save->text(), QStringLiteral("Aanpassen"));
    QCOMPARE(f.find<QLineEdit>("FilterSave")->text(), QStringLiteral("Mijn Mac"));
    QCOMPARE(values->findItems(QStringLiteral("Macintosh"), Qt::MatchExactly).first()->checkState(),
             Qt::Checked);
}

void FilterEditorPageTest::tagFieldIgnoresSpacesAndQuotes() {
    PageFixture f;
    auto* tagGroup = f.find<QPushButton>("fb_4");
    QCOMPARE(tagGroup->text(), QStringLiteral("Tag"));
    QTest::mouseClick(tagGroup, Qt::LeftButton);
    QVERIFY(tagGroup->font().bold() && tagGroup->font().underline());
    auto* tag = f.find<QLineEdit>("FilterTagEdit");
    QVERIFY(tag->isVisible());
    QVERIFY(!f.find<QListWidget>("FilterLV")->isVisible());

    tag->setFocus();
    // The keys arrive one by one: x, space, quote, y. The second and third leave no trace, so the
    // text is "xy".
    QTest::keyClicks(tag, QStringLiteral("x \"y"));
    QCOMPARE(tag->text(), QStringLiteral("xy"));
    // Had the space been kept, Backspace would remove it and leave "xy"; it takes the y instead,
    // which leaves "x".
    QTest::keyClick(tag, Qt::Key_Space);
    QTest::keyClick(tag, Qt::Key_Backspace);
    QCOMPARE(tag->text(), QStringLiteral("x"));
    QCOMPARE(f.page->editor().tag(), std::string("x"));
}

void FilterEditorPageTest::cancelledQuestionKeepsTheTab() {
    PageFixture f;
    std::vector<std::string> asked;
    bool answer = false;
    // Stands in for the question to the user. It captures by reference, so the test can change the
    // answer halfway and count what was asked.
    f.page->confirm = [&](const std::string& q) {
        asked.push_back(q);
        return answer;
    };
    auto* tabs = f.find<QTabBar>("FilterPC");
    tabs->setCurrentIndex(1);
    QVERIFY(asked.empty());

    f.find<QListWidget>("FilterLV")->item(0)->setCheckState(Qt::Checked);
    // mayLeave asks the first question and the tab change the second; with "no" as the answer the
    // tab bar goes back to 1 and the label stays with it.
    QVERIFY(!f.page->mayLeave());
    tabs->setCurrentIndex(2);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(f.find<QLabel>("FilterLabel")->text(), QStringLiteral("Geluid"));

    answer = true;
    tabs->setCurrentIndex(2);
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(f.find<QLabel>("FilterLabel")->text(), QStringLiteral("Spelletjes"));
    // One from mayLeave, one from the refused tab change and one from the accepted change; putting
    // the tab back asked nothing extra.
    QCOMPARE(asked.size(), size_t(3));
    QCOMPARE(asked.back(), pzr::FilterEditor::unsavedChangesQuestion());
    QVERIFY(f.page->mayLeave());
}

QTEST_MAIN(FilterEditorPageTest)
#include "test_filter_editor_page.moc"
