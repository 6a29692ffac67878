#include "gui/single_instance.h"

#include <sys/socket.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace pzr {
namespace {

QString socketPath() {
    return QString::fromStdString(instanceSocketPath().string());
}

// Only a process of the same user may hand anything over.
bool peerIsSameUser(QLocalSocket* s) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (::getsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

}  // namespace

bool SingleInstance::handOverIfRunning(InstanceLock& lock, const HandOff& handOff, int argc,
                                       char** argv) {
    if (lock.tryAcquire()) return false;
    if (!InstanceLock::isHeldElsewhere()) return false;  // no lock to be had: run unguarded
    QCoreApplication app(argc, argv);
    send(handOff);  // a client that does not answer is not waited for
    return true;
}

SingleInstance::SingleInstance(InstanceLock& lock, QObject* parent)
    : QObject(parent), lock_(lock) {}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

bool SingleInstance::listen() {
    if (server_) return true;
    // A socket left by a crashed client is ours to remove only while we hold the lock.
    if (lock_.held()) QLocalServer::removeServer(socketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
    if (!server_->listen(socketPath())) {
        delete server_;
        server_ = nullptr;
        return false;
    }
    return true;
}

void SingleInstance::acceptConnection() {
    while (QLocalSocket* s = server_->nextPendingConnection()) {
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        if (!peerIsSameUser(s)) {
            s->abort();
            continue;
        }
        connect(s, &QLocalSocket::readyRead, this, [this, s] {
            if (!s->canReadLine()) {
                if (s->bytesAvailable() > 64) s->abort();  // not one of ours
                return;
            }
            const QByteArray line = s->readLine(64);
            s->disconnectFromServer();
            if (auto h = decodeHandOff(line.toStdString())) emit received(*h);
        });
    }
}

bool SingleInstance::send(const HandOff& handOff, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // The running client may still be starting up and not listen yet.
    while (clock.elapsed() < timeoutMs) {
        QLocalSocket s;
        s.connectToServer(socketPath());
        if (s.waitForConnected(500)) {
            s.write(QByteArray::fromStdString(encodeHandOff(handOff)));
            bool ok = s.waitForBytesWritten(1000);
            s.disconnectFromServer();
            if (s.state() != QLocalSocket::UnconnectedState) s.waitForDisconnected(1000);
            return ok;
        }
        QThread::msleep(100);
    }
    return false;
}

}  // namespace pzr
