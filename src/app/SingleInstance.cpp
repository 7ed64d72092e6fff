/*
 * Keeps one running copy per data folder with an exclusive flock on a lock file, plus a local
 * socket through which a later copy asks the owner to raise its window. The constructor derives
 * the socket name from the user id and a hash of the folder's path, so copies for the same folder
 * and user meet at the same name; acquire then takes the lock or contacts the owner. The lock's
 * descriptor stays open for the object's life, and the destructor closes it, which releases the
 * lock.
 */
#include "SingleInstance.h"

#include "TextStyles.h"

#include <QCryptographicHash>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace zentavo {

SingleInstance::SingleInstance(const std::filesystem::path& folder, QObject* parent)
    : QObject(parent), folder_(folder)
{
    std::error_code error;
    // Different spellings of the same folder give one name; on error the path is used as given.
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder_, error);
    const QByteArray key = QFile::encodeName(qtext((error ? folder_ : canonical).string()));
    // The name is the user id and the first 16 hex digits of the path's SHA-1.
    serverName_ = QStringLiteral("zentavo-%1-%2")
                      .arg(::getuid())
                      .arg(QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16)));
}

SingleInstance::~SingleInstance()
{
    if (fd_ >= 0)
        ::close(fd_); // releases the lock
}

SingleInstance::Outcome SingleInstance::refuse(const std::string& path, int error)
{
    problem_ = QStringLiteral("Zentavo did not start, so that two copies never save over each other's changes: "
                              "it could not use its lock file %1 (%2). If that file belongs to another user "
                              "(after a start with sudo), remove it and start Zentavo again.")
                   .arg(QFile::decodeName(path.c_str()), qtext(std::generic_category().message(error)));
    return Outcome::refused;
}

SingleInstance::Outcome SingleInstance::acquire()
{
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    const std::string path = (folder_ / lockFileName).string();
    // O_CLOEXEC keeps child processes from inheriting the descriptor and with it the lock.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return refuse(path, errno);
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK rather than wait.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        // Saved before close, which may change errno.
        const int failure = errno;
        ::close(fd_);
        fd_ = -1;
        if (failure != EWOULDBLOCK)
            return refuse(path, failure);
        QLocalSocket socket;
        socket.connectToServer(serverName_);
        // Each wait is at most two seconds; with no answer the result is still elsewhere.
        if (socket.waitForConnected(2000)) {
            socket.write("raise\n");
            socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
        }
        return Outcome::elsewhere;
    }
    // The lock is ours: a socket of that name is a dead copy's leftover.
    QLocalServer::removeServer(serverName_);
    server_ = new QLocalServer(this);
    // Only the same user may connect.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, [this] {
        // Each connection counts as one raise request; what it sends is not read, and the socket
        // deletes itself once it disconnects.
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            emit raiseRequested();
        }
    });
    server_->listen(serverName_);
    return Outcome::owned;
}

} // namespace zentavo
