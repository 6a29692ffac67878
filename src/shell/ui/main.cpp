/*
 * Starts the client as a single running instance: a start that finds another one hands over its
 * link and exits, while the first listens for such links, shows the main window and runs the event
 * loop.
 */
#include <QApplication>
#include <string>
#include <vector>

#include "shell/entry.h"
#include "shell/instance_lock.h"
#include "shell/ui/main_window.h"
#include "shell/ui/single_instance.h"

int main(int argc, char** argv) {
    using namespace pzr;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const StartArguments start = parseStartArguments(args);

    // A second start hands its link to the running client and ends without a window.
    InstanceLock lock;
    // Without a link, a default HandOff is passed on.
    if (SingleInstance::handOverIfRunning(lock, start.link.value_or(HandOff{}), argc, argv))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationTitle);
    SingleInstance instance(lock);
    instance.listen();

    TfrmMain w(start);
    QObject::connect(&instance, &SingleInstance::received, &w, &TfrmMain::onHandOff);
    w.show();
    return app.exec();
}
