// Not a test: saves pictures of the three sheets of the form "Toevoegen" into the folder
// given (default: the current one), filled in as a member would, on a throw-away profile.
// The disclaimer shows when PZR_SERVICE_URL names a running stand-in service.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QWebEngineView>
#include <fstream>

#include "client/client.h"
#include "gui/post_form_window.h"
#include "support/fake_ui.h"
#include "support/window_fixture.h"

using namespace pzr;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath());
    QDir().mkpath(out.path());

    test::ProgramFolder folder("henk");
    test::FakeUi ui;
    Client client(folder.dir.path(), ui, "00112233445566778899aabbccddeeff");
    client.start(false);
    Publisher publisher(client.requests(), ui);

    const std::string m3u = (folder.dir / "album.m3u").string();
    std::ofstream(m3u) << "#EXTM3U\n#EXTINF:1,a\n01 Zomeravond.mp3\n#EXTINF:1,b\n02 Langs de "
                          "dijk.mp3\n#EXTINF:1,c\n03 Regen op het dak.mp3\n";
    PostDraft d;
    d.title = "Zomer aan zee (2023) 1080p";
    d.webLink = "http://www.voorbeeld.nl/zomer";
    d.image = "http://www.voorbeeld.nl/zomer.jpg";
    d.subcategory = 9;
    d.ticks = {{{3}, {}, {12}}};
    d.scheme = 1;
    d.baseName = "Zomer.aan.Zee";
    d.files = 42;
    d.tag = "zomer;zee";
    d.description = "Een korte film over een zomer aan de Noordzee.\n\nGemaakt met eigen camera.";
    if (!client.tables().GroupTable.empty()) d.groups = {client.tables().GroupTable.front().id};

    PostFormDialog form(client, d, publisher);
    auto* view = form.findChild<QWebEngineView*>("Disclaimer");
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, [&] { loaded = true; });
    form.show();
    // The disclaimer, when a service answers; three seconds at most.
    QTimer limit;
    limit.start(3000);
    while (!loaded && limit.isActive()) QApplication::processEvents(QEventLoop::AllEvents, 50);
    auto* pages = form.findChild<QTabWidget*>("PageControl");
    auto save = [&](int sheet, const char* name) {
        pages->setCurrentIndex(sheet);
        // The web view paints a moment after its page loaded.
        QElapsedTimer painted;
        painted.start();
        while (painted.elapsed() < 600) QApplication::processEvents(QEventLoop::AllEvents, 20);
        return form.grab().save(out.filePath(name));
    };
    bool ok = save(0, "post-form-basis.png");
    form.findChild<QComboBox*>("ComboBox3")->setCurrentIndex(5);
    form.loadPlaylist(QString::fromStdString(m3u));
    ok = save(1, "post-form-structuur.png") && ok;
    ok = save(2, "post-form-extra.png") && ok;
    return ok ? 0 : 1;
}
