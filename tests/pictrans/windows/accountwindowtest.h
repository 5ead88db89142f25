// The account windows against the local stand-in for the maker's server:
// a private temporary folder for the downloads, nobody signed in at the
// start, and helpers to wait for the requests that the windows send.
#pragma once

#include <QWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "apirequests.h"
#include "keystone/user.h"
#include "support/apiserver.h"
#include "support/uitest.h"
#include "win/text.h"

class AccountWindowTest : public UiTest, public ServedRequests {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::filesystem::create_directories(Home().file("tmp"));
        setenv("TMPDIR", Home().file("tmp").c_str(), 1);
        setenv("PICTRANS_API_BASE", server.BaseAddress().c_str(), 1);
        User::GetInstance()->Logout();
        User::GetInstance()->NeedBingPhone(false);
        // Nobody scans the QR code unless a test says so: a sign-in window
        // polls every other second by itself, and on a loaded machine a
        // test of another page lasts long enough for a poll whose answer
        // "signed in" would close the window under it.
        server.SetReply(
            "WeChat", "Polling",
            LocalApiServer::Reply::Json(R"({"success":true,"result":{"status":"waiting"}})"));
    }
    void TearDown() override {
        UiTest::TearDown();
        User::GetInstance()->Logout();
        unsetenv("PICTRANS_API_BASE");
        unsetenv("TMPDIR");
    }

    // The files that the downloads left in the temporary folder.
    std::vector<std::string> Downloads() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::recursive_directory_iterator(Home().file("tmp")))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        return names;
    }

    static std::wstring TextOf(DuiLib::WindowImplBase& window, const wchar_t* name) {
        return uitest::Find(window, name)->GetText().str();
    }
    // Answers the next box (MsgMessageBox or MessageWnd) with the button of
    // that name and notes the text it showed.
    static void AnswerBox(const wchar_t* button, std::wstring* shown = nullptr) {
        uitest::OnNextModal([button, shown](QWidget* dialog) {
            DuiLib::WindowImplBase* box = uitest::WindowOf(dialog);
            ASSERT_NE(box, nullptr);
            if (shown) {
                DuiLib::CControlUI* text = box->m_PaintManager.FindControl(L"msglbltext");
                if (!text) text = box->m_PaintManager.FindControl(L"contentlbl");
                *shown = text ? text->GetText().str() : L"";
            }
            uitest::Click(*box, button);
        });
    }
};
