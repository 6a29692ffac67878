// The Updater's window against the stand-in: a failed run can be tried again (its own lock
// is no obstacle), and the retry installs.
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <fstream>

#include "base/files.h"
#include "profile/profile.h"
#include "support/devserver_process.h"
#include "support/temp_dir.h"
#include "updater/updater_window.h"

using namespace pzr;

class UpdaterUiTest : public QObject {
    Q_OBJECT
private slots:
    void aFailedRunIsTriedAgain();
};

// Builds a small installation in a temporary folder, lets the first run fail and starts the second
// from the same window, so anything the first leaves behind would get in its way.
void UpdaterUiTest::aFailedRunIsTriedAgain() {
    test::TempDir work;
    const auto program = work / "program";
    std::filesystem::create_directories(program / "profiles");
    std::ofstream(program / "DERo3") << "oud";
    std::ofstream(program / "PZR.pzr") << "[Settings]\nProfile=demo\n";
    // The file name comes from profileFileStem, so it matches the profile named in PZR.pzr.
    std::ofstream(program / (profileFileStem("demo") + ".pzr")) << "[Login]\nUsername=demo\n";
    std::ofstream(work / "new-build") << "nieuw";
    test::RunningDevServer server({"--posts", "5", "--new-build", (work / "new-build").string()});
    QVERIFY(server.port() != 0);
    ::setenv("PZR_SERVICE_URL", server.url().c_str(), 1);
    ::setenv("PZR_RUNTIME_DIR", work.path().c_str(), 1);

    UpdaterWindow window(program);
    bool asked = false;
    // Stands in for the question at the end and answers no, so the new program isn't started.
    window.askStart = [&] {
        asked = true;
        return false;
    };
    window.show();
    // Makes the service publish a version without a hash; the run must stop there, before the
    // question is asked.
    server.control("update?document=nohash");
    // start() returns when the run has ended, so the checks need no waiting.
    window.start();
    QVERIFY(window.startButton()->isEnabled());
    QCOMPARE(window.statusView()->topLevelItemCount(), 5);
    // Row 4 is the last of the five: the failing step ends the list.
    QCOMPARE(window.statusView()->topLevelItem(4)->text(2), QString("FOUT"));
    QCOMPARE(window.explanation()->text(), QString(kVersionWithoutHash));
    QVERIFY(window.explanation()->styleSheet().contains("#ff0000"));
    QVERIFY(!asked);

    server.control("update?reset=1");
    window.start();
    QVERIFY(asked);
    // Rows kept from the failed run would make this 14.
    QCOMPARE(window.statusView()->topLevelItemCount(), 9);  // the list starts over
    QCOMPARE(readFile(program / "DERo3"), std::optional<std::string>("nieuw"));
    QVERIFY(!window.isVisible());
}

QTEST_MAIN(UpdaterUiTest)
#include "test_updater_ui.moc"
