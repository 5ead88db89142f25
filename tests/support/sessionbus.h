// A private D-Bus session bus for one test, and a stand-in file manager on
// it that records what it was asked to show. Point DBUS_SESSION_BUS_ADDRESS
// at Address() so that the code under test talks to them.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "process/process.h"
#include "support/scratchdir.h"

struct DBusConnection;

class PrivateSessionBus {
public:
    // Starts dbus-daemon; fails the current test when it cannot.
    PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;
    ~PrivateSessionBus();

    const std::string& Address() const { return m_address; }

private:
    ScratchDir m_folder;
    win::Process m_daemon;
    std::string m_address;
};

// Owns org.freedesktop.FileManager1 on the bus and answers ShowItems.
class FakeFileManager {
public:
    explicit FakeFileManager(const std::string& busAddress);
    FakeFileManager(const FakeFileManager&) = delete;
    FakeFileManager& operator=(const FakeFileManager&) = delete;
    ~FakeFileManager();

    // The URIs of every ShowItems call so far, in order.
    std::vector<std::string> ShownItems();

private:
    void Serve();

    DBusConnection* m_connection = nullptr;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::vector<std::string> m_shown;
    std::thread m_thread;
};
