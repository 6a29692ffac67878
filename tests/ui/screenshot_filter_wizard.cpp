// Not a test: saves pictures of the filter wizard's category and values steps into the
// folder given (default: the current one), on a throw-away profile with the default filters.
#include <QApplication>
#include <QDir>

#include "base/ini.h"
#include "browse/filters.h"
#include "gui/filter_wizard_window.h"
#include "profile/language.h"
#include "profile/profile.h"
#include "support/profile_folder.h"

using namespace pzr;

// Writes the profile to disk, loads it back and then drives the wizard through its own methods
// rather than by mouse clicks. One window makes a new filter and gives five pictures; a second one
// takes the editing path for the sixth. The exit code is 0 only when every picture was saved.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    QDir().mkpath(out.path());

    test::ProfileFolder folder;
    IniFile ini = IniFile::parse("[Login]\nUsername=henk\n");
    writeDefaultFilters(ini);
    // The selector and the profile file must both be on disk before Profile::load reads the
    // folder.
    folder.select("henk");
    folder.writeProfile("henk", ini.serialize());
    Profile profile(folder.dir.path());
    profile.load();
    Language language;
    language.InitLanguage(PZR_DIST_DIR);

    FilterWizardWindow window(profile, language, nullptr);
    window.show();
    FilterWizard& wizard = window.wizard();
    // The wizard is moved on behind the window's back, so showStep has to bring the window up to
    // date, and the pending events have to run, before the grab.
    auto save = [&](const char* name) {
        window.showStep();
        QApplication::processEvents();
        return window.grab().save(out.filePath(name));
    };
    wizard.next();
    wizard.chooseCategory(2);
    bool ok = save("filter-wizard-category.png");
    wizard.next();
    // save stands to the left of && so that the picture is still taken after an earlier one
    // failed.
    ok = save("filter-wizard-choice.png") && ok;
    // Choosing against an existing filter leads to a new one; the second window below leaves this
    // choice alone and so ends up editing.
    wizard.chooseEditExisting(false);
    wizard.next();
    wizard.next();
    // Values are found by name, so the ticks do not depend on the order in which they are listed.
    for (size_t i = 0; i < wizard.values().size(); ++i)
        if (wizard.values()[i].name == "Windows" || wizard.values()[i].name == "Linux")
            wizard.setTicked(i, true);
    ok = save("filter-wizard-values.png") && ok;
    wizard.next();
    wizard.next();
    wizard.next();
    wizard.setName("Windows");
    wizard.next();
    ok = save("filter-wizard-naming.png") && ok;
    wizard.setName("Mijn spellen");
    wizard.next();
    ok = save("filter-wizard-saved.png") && ok;

    // Editing an existing filter: its introduction holds the longest text.
    FilterWizardWindow editing(profile, language, nullptr);
    editing.show();
    editing.wizard().next();
    editing.wizard().chooseCategory(2);
    editing.wizard().next();
    editing.wizard().next();
    editing.showStep();
    QApplication::processEvents();
    ok = editing.grab().save(out.filePath("filter-wizard-editing.png")) && ok;
    return ok ? 0 : 1;
}
