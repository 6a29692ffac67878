#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <fstream>

#include "core/ini.h"
#include "shell/ui/main_window.h"
#include "support/temp_dir.h"

using namespace pzr;

class MainWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void opensAndClosesCleanly();
    void takesAHandedOverLink();
};

void MainWindowTest::opensAndClosesCleanly() {
    test::IsolatedHome home;
    test::TempDir program;
    ::setenv("PZR_HOME", program.path().c_str(), 1);
    std::ofstream(program / "PZR.pzr") << "[Settings]\nProfile=ida\n";
    std::filesystem::create_directories(program / "cache");
    std::filesystem::create_directories(program / "profiles");
    std::filesystem::copy_file(PZR_DIST_DIR "/profiles/default.grps",
                               program / "profiles" / "default.grps");
    std::ofstream(program / "cache" / "old.tmp") << "x";
    {
        TfrmMain w(StartArguments{});
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Plazorine v3"));
        QVERIFY(w.store().connected());
        QVERIFY(w.close());
        const IniFile saved = IniFile::load(w.profile().profileFile());
        QVERIFY(saved.hasKey("WinStat", "Width"));
        QVERIFY(saved.hasKey("PZRList0", "SortCol"));
    }
    QVERIFY(!std::filesystem::exists(program / "cache" / "old.tmp"));
    // The "pzr://" handler went into the isolated home, not the real one.
    QVERIFY(std::filesystem::exists(home.path() / ".local/share/applications/pzr-dero3.desktop"));
}

void MainWindowTest::takesAHandedOverLink() {
    test::IsolatedHome home;
    test::TempDir program;
    ::setenv("PZR_HOME", program.path().c_str(), 1);
    TfrmMain w(StartArguments{});
    w.showMinimized();
    w.onHandOff(HandOff{HandOff::Kind::ShowPost, 12345});
    QCOMPARE(w.findChild<QLineEdit*>("Zoeken")->text(), QStringLiteral("12345"));
    QCOMPARE(w.findChild<QLabel*>("ListHeader")->text(), QStringLiteral("Gevonden resultaten"));
    QVERIFY(!w.isMinimized());
}

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
