#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zentavo {

namespace {
const char* const lockFileName = ".zentavo.lock";
}

SingleInstance::SingleInstance(const std::filesystem::path& folder, QObject* parent)
    : QObject(parent), folder_(folder)
{
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder_, error);
    const QByteArray key = QFile::encodeName(QString::fromStdString((error ? folder_ : canonical).string()));
    serverName_ = QStringLiteral("zentavo-%1-%2")
                      .arg(::getuid())
                      .arg(QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16)));
}

SingleInstance::~SingleInstance()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

bool SingleInstance::acquire()
{
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::string path = (folder_ / lockFileName).string();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
        if (held) {
            QLocalSocket socket;
            socket.connectToServer(serverName_);
            if (socket.waitForConnected(2000)) {
                socket.write("raise\n");
                socket.waitForBytesWritten(2000);
                socket.disconnectFromServer();
            }
            return false;
        }
    }
    // Either we hold the lock or locking is not possible in this folder (then
    // there is nothing to share it with): go on and listen.
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit raiseRequested();
        }
    });
    server_->listen(serverName_);
    return true;
}

} // namespace zentavo
