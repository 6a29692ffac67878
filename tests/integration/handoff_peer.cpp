// A stand-in for the client that only does the single-instance part: the first one
// prints READY and then every hand-off it receives; later ones hand over and end.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

#include "client/entry.h"
#include "gui/single_instance.h"

int main(int argc, char** argv) {
    using namespace pzr;
    std::vector<std::string> args(argv + 1, argv + argc);
    HandOff h = parseStartArguments(args).link.value_or(HandOff{});
    InstanceLock lock;
    if (SingleInstance::handOverIfRunning(lock, h, argc, argv)) return 0;

    QCoreApplication app(argc, argv);
    SingleInstance instance(lock);
    if (!instance.listen()) return 3;
    QObject::connect(&instance, &SingleInstance::received, [](const HandOff& got) {
        std::fputs(encodeHandOff(got).c_str(), stdout);
        std::fflush(stdout);
    });
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);
    std::puts("READY");
    std::fflush(stdout);
    return app.exec();
}
