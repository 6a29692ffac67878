#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <csignal>
#include <string>
#include <vector>

#include "client/entry.h"
#include "base/instance_lock.h"
#include "gui/main_window.h"
#include "gui/single_instance.h"

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int) {
    char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[1], &c, 1);
}

// A logout or `kill` closes the window as the user would, so the settings are saved.
void closeOnTermination(QWidget& window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(signalPipe[0], &c, 1);
        window.close();
    });
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) sigaction(sig, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    using namespace pzr;
    const std::vector<std::string> args(argv + 1, argv + argc);
    const StartArguments start = parseStartArguments(args);

    // A second start hands its link to the running client and ends without a window.
    InstanceLock lock;
    if (SingleInstance::handOverIfRunning(lock, start.link.value_or(HandOff{}), argc, argv))
        return 0;

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);  // the browser views need it
    QApplication app(argc, argv);
    QApplication::setApplicationName(kApplicationTitle);
    SingleInstance instance(lock);
    instance.listen();

    MainWindow w(start);
    QObject::connect(&instance, &SingleInstance::received, &w, &MainWindow::onHandOff);
    closeOnTermination(w);
    w.showMaximized();
    return app.exec();
}
