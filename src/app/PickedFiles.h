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
    // A regular file holding exactly `data` (a new one readable by the owner only);
    // std::system_error when it cannot be written.
    void write(const QString& path) const;
};

} // namespace zentavo
