// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScopedVariable.h"

#include "platform/SessionBus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <optional>
#include <string>

namespace {

// A listening socket at path, as a session bus would have.
class FakeBus {
public:
    explicit FakeBus(const std::string& path) : socket_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    }
    ~FakeBus() { ::close(socket_); }
    FakeBus(const FakeBus&) = delete;
    FakeBus& operator=(const FakeBus&) = delete;

private:
    int socket_;
};

void writeFile(const QString& path, QFile::Permissions permissions) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.close();
    file.setPermissions(permissions);
}

// The bus is named unreachable only where the library could only try to start one and fail:
// nothing named, nothing listening at the usual place, and no launcher installed.
TEST(SessionBus, IsNamedUnreachableOnlyWhereNoneCouldBeReachedOrStarted) {
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    const QString root = scratch.path();
    for (const char* folder : {"runtime-with-bus", "runtime-empty", "bin-empty", "bin-launcher", "bin-plain-file"}) {
        ASSERT_TRUE(QDir(root).mkdir(folder));
    }
    const FakeBus bus((root + "/runtime-with-bus/bus").toStdString());
    const QFile::Permissions runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    writeFile(root + "/bin-launcher/dbus-launch", runnable);
    writeFile(root + "/bin-plain-file/dbus-launch", QFile::ReadOwner | QFile::WriteOwner);
    writeFile(root + "/launcher", runnable);

    struct Case {
        const char* address;     // DBUS_SESSION_BUS_ADDRESS before, nullptr: unset
        const char* runtime;     // folder under root for XDG_RUNTIME_DIR
        const char* path;        // PATH, folders under root
        const char* launcher;    // the launcher's own place, under root
        const char* expected;    // DBUS_SESSION_BUS_ADDRESS after, nullptr: unset
    };
    const Case cases[] = {
        {"unix:path=/somewhere", "runtime-empty", "bin-empty", "missing", "unix:path=/somewhere"},
        {nullptr, "runtime-with-bus", "bin-empty", "missing", nullptr},
        {nullptr, "runtime-empty", "bin-launcher", "missing", nullptr},
        {nullptr, "runtime-empty", "bin-empty", "launcher", nullptr},
        {nullptr, "runtime-empty", "bin-empty", "missing", "disabled:"},
        {nullptr, "runtime-empty", "bin-plain-file", "missing", "disabled:"},
    };
    for (const Case& c : cases) {
        const std::string runtime = (root + "/" + c.runtime).toStdString();
        const std::string path = (root + "/" + c.path).toStdString();
        const ScopedVariable address("DBUS_SESSION_BUS_ADDRESS", c.address);
        const ScopedVariable runtimeFolder("XDG_RUNTIME_DIR", runtime.c_str());
        const ScopedVariable programs("PATH", path.c_str());
        NameAnUnreachableSessionBus((root + "/" + c.launcher).toStdString());
        const std::optional<QByteArray> after = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")
                                                    ? std::optional(qgetenv("DBUS_SESSION_BUS_ADDRESS"))
                                                    : std::nullopt;
        EXPECT_EQ(after, c.expected ? std::optional(QByteArray(c.expected)) : std::nullopt)
            << c.runtime << " " << c.path << " " << c.launcher;
    }
}

} // namespace
