/*
 * Starts a D-Bus daemon of the test's own and plays the desktop's file manager on it. The daemon's
 * printed address is what a client needs to connect; the fake then claims the file manager's name,
 * and its thread records the URIs of each ShowItems call until the object goes. The list is shared
 * between that thread and the test under m_lock.
 */
#include "support/sessionbus.h"

#include <dbus/dbus.h>

#include <gtest/gtest.h>

#include "process/cmdline.h"
#include "process/pipe.h"
#include "win/errors.h"
#include "win/text.h"

namespace {

constexpr char kFileManagerName[] = "org.freedesktop.FileManager1";

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    win::Pipe pipe;
    EXPECT_EQ(win::CreatePipe(pipe), ERROR_SUCCESS);
    win::ProcessStart start;
    start.commandLine =
        L"dbus-daemon --session --nofork --nopidfile --print-address " +
        win::QuoteArgument(win::FromUtf8("--address=unix:path=" + m_folder.file("bus")));
    start.stdOut = pipe.write.get();
    if (win::CreateProcess(start, m_daemon) != ERROR_SUCCESS) {
        ADD_FAILURE() << "dbus-daemon did not start";
        return;
    }
    // With this copy of the write end open, the read below would never see the end of the pipe if
    // the daemon quit without printing a line.
    pipe.write.reset();
    // The daemon prints its address once it listens.
    char c;
    while (win::ReadPipe(pipe.read.get(), &c, 1) == 1 && c != '\n') m_address += c;
    EXPECT_FALSE(m_address.empty());
}

PrivateSessionBus::~PrivateSessionBus() {
    if (m_daemon) m_daemon.Terminate(0);
}

FakeFileManager::FakeFileManager(const std::string& busAddress) {
    DBusError error;
    dbus_error_init(&error);
    // A private connection is not shared with other users of libdbus in the process, so the
    // destructor may close it; it must do so before dropping the last reference.
    m_connection = dbus_connection_open_private(busAddress.c_str(), &error);
    // Without queueing, a name that is already taken fails at once instead of leaving the fake
    // waiting behind its owner.
    if (m_connection && dbus_bus_register(m_connection, &error) &&
        dbus_bus_request_name(m_connection, kFileManagerName, DBUS_NAME_FLAG_DO_NOT_QUEUE,
                              &error) == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        m_thread = std::thread([this] { Serve(); });
    } else {
        ADD_FAILURE() << "no file manager on the bus: " << (error.message ? error.message : "");
    }
    dbus_error_free(&error);
}

FakeFileManager::~FakeFileManager() {
    // The thread uses the connection, so it is joined before the close. It sees the flag once its
    // wait of at most 50 ms ends; it was never started if the set-up failed.
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_connection) {
        dbus_connection_close(m_connection);
        dbus_connection_unref(m_connection);
    }
}

std::vector<std::string> FakeFileManager::ShownItems() {
    std::lock_guard lock(m_lock);
    return m_shown;
}

void FakeFileManager::Serve() {
    // Gives false once the connection is lost, which ends the thread too.
    while (!m_stop && dbus_connection_read_write(m_connection, 50)) {
        // One read can bring in several messages, so the queue is emptied before waiting again.
        while (DBusMessage* message = dbus_connection_pop_message(m_connection)) {
            if (dbus_message_is_method_call(message, kFileManagerName, "ShowItems")) {
                char** uris = nullptr;
                int count = 0;
                const char* startupId = nullptr;
                if (dbus_message_get_args(message, nullptr, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING,
                                          &uris, &count, DBUS_TYPE_STRING, &startupId,
                                          DBUS_TYPE_INVALID)) {
                    std::lock_guard lock(m_lock);
                    for (int i = 0; i < count; ++i) m_shown.emplace_back(uris[i]);
                    dbus_free_string_array(uris);
                }
                // The reply is sent after the items are stored, so a caller that waited for it
                // finds them in ShownItems.
                if (DBusMessage* reply = dbus_message_new_method_return(message)) {
                    dbus_connection_send(m_connection, reply, nullptr);
                    dbus_message_unref(reply);
                }
            }
            dbus_message_unref(message);
        }
    }
}
