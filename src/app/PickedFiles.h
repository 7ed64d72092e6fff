// Reading a file the user picked, and the bytes handed to the save dialog.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zentavo {

// The largest picked file that is read.
inline constexpr qint64 pickedFileLimit = 30'000'000;

// The whole file. Throws ZentavoError code 1 "The file is larger than 30 MB."
// for a larger one (never reading more than one byte past the limit, even when
// the size cannot be learned first), and std::system_error when it cannot be read.
QByteArray readPicked(const QString& path);

// Raw bytes saved through the file dialog.
struct DataFile {
    QByteArray data;

    // JSON, comma-separated text, plain text: readable and writable alike.
    static QStringList contentTypes();
    // The file's regular contents, or empty bytes; never fails.
    static DataFile fromFile(const QString& path);
    // Puts a regular file holding exactly `data`, readable by the owner only, at
    // `path` the way the budget is saved: written beside it, then renamed over it, so
    // a failed write (a full disk) leaves an earlier file there as it was. A link at
    // `path` stays and the file it leads to is replaced. std::system_error when it
    // cannot be written.
    void write(const QString& path) const;
};

} // namespace zentavo
