// A PAM service of the tests' own, in a temporary folder, so that no test ever
// authenticates against a real account (where repeated failures can lock it):
// it accepts exactly the password "right password", which pam_exec hands to a
// small shell script, and refuses every other.
#pragma once

#include "app/Platform.h"

#include <QFile>
#include <QTemporaryDir>

namespace zentavo::testing {

inline constexpr const char* testPassword = "right password";

// Points `pam` at the test service.
inline void useTestService(PamAuthenticator& pam)
{
    static QTemporaryDir folder;
    static const bool written = [] {
        QFile check(folder.filePath(QStringLiteral("check")));
        // The password arrives on standard input, ended by a NUL byte.
        const bool script = check.open(QIODevice::WriteOnly) &&
                            check.write(QByteArray("test \"$(head -c 256 | tr -d '\\000')\" = '") + testPassword +
                                        "'\n") > 0;
        check.close();
        QFile service(folder.filePath(QStringLiteral("zentavo-test")));
        const bool file = service.open(QIODevice::WriteOnly) &&
                          service.write("auth required pam_exec.so expose_authtok quiet /bin/sh " +
                                        QFile::encodeName(check.fileName()) +
                                        "\naccount required pam_permit.so\n") > 0;
        return script && file;
    }();
    if (!written)
        qFatal("The test PAM service could not be written");
    pam.setService("zentavo-test", folder.path().toStdString());
}

} // namespace zentavo::testing
