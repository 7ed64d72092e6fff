// One running copy per data folder. The first copy holds a lock file in the
// folder and listens on a local socket named from the folder; a second copy
// finds the lock taken, asks the first to bring its window to the front and
// leaves without touching any file.
#pragma once

#include <QObject>
#include <QString>

#include <filesystem>

class QLocalServer;

namespace zentavo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const std::filesystem::path& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this copy now owns the folder; false when another copy does
    // (that copy has been asked to come to the front).
    bool acquire();
    QString serverName() const { return serverName_; }

signals:
    // Another copy asked for this one's window.
    void raiseRequested();

private:
    std::filesystem::path folder_;
    QString serverName_;
    int fd_ = -1;
    QLocalServer* server_ = nullptr;
};

} // namespace zentavo
