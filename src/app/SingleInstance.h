// One running copy per data folder. The first copy holds a lock file in the
// folder and listens on a local socket named from the folder; a second copy
// finds the lock taken, asks the first to bring its window to the front and
// leaves without touching any file. A copy that cannot take the lock for any
// other reason (the lock file cannot be opened or locked) cannot know that it is
// alone: it leaves too, without touching any file, and says why.
#pragma once

#include <QObject>
#include <QString>

#include <filesystem>

class QLocalServer;

namespace zentavo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        owned,     // this copy now owns the folder and listens
        elsewhere, // another copy owns it and has been asked to come to the front
        refused,   // the lock could not be taken: problem() says why
    };

    explicit SingleInstance(const std::filesystem::path& folder, QObject* parent = nullptr);
    ~SingleInstance() override;

    Outcome acquire();
    QString serverName() const { return serverName_; }
    // After a refusal: one message for the user, naming the lock file and the reason.
    QString problem() const { return problem_; }

    static constexpr const char* lockFileName = ".zentavo.lock";

signals:
    // Another copy asked for this one's window.
    void raiseRequested();

private:
    Outcome refuse(const std::string& path, int error);

    std::filesystem::path folder_;
    QString serverName_;
    QString problem_;
    int fd_ = -1;
    QLocalServer* server_ = nullptr;
};

} // namespace zentavo
