#pragma once
#include <QObject>
#include <optional>

#include "client/entry.h"
#include "base/instance_lock.h"

class QLocalServer;

namespace pzr {

// The running client's side of the single-instance rule: it holds the lock and
// listens for hand-offs of later starts on a per-user local socket.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Before any application object exists: takes the lock, or, when another process
    // holds it, hands `handOff` to that client (waiting briefly for its socket) and
    // returns true: this process should end.
    static bool handOverIfRunning(InstanceLock& lock, const HandOff& handOff, int argc,
                                  char** argv);

    explicit SingleInstance(InstanceLock& lock, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Starts listening for hand-offs; false when the socket cannot be made.
    bool listen();

    // Sends one hand-off to the running client; false when nobody took it.
    static bool send(const HandOff& handOff, int timeoutMs = 5000);

signals:
    void received(const pzr::HandOff& handOff);

private:
    void acceptConnection();

    InstanceLock& lock_;
    QLocalServer* server_ = nullptr;
};

}  // namespace pzr
