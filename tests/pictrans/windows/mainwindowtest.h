// The main window as the program makes it, on a settings file of the test's
// own (its output folder in the test's scratch home), with pictures made at
// test time and the user's ways of adding them: a drop, the file dialogs.
#pragma once

#include <QFileDialog>
#include <QImage>
#include <QStringList>
#include <filesystem>
#include <string>

#include "common/settings.h"
#include "pictrans/windows/filelistproc.h"
#include "pictrans/windows/mainwnd.h"
#include "support/uitest.h"
#include "win/text.h"

class MainWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        std::filesystem::remove(IniPath());
        WriteSettings("[COMMON]\nSAVEPATH=" + OutFolder() + "\nOUTPUTQUALITY=100\nRENAME=1\n");
        if (CreatesWindow()) OpenMainWindow();
    }
    void TearDown() override {
        UiTest::TearDown();
        std::filesystem::remove(IniPath());
    }
    // False for a test that writes its own settings before opening the window.
    virtual bool CreatesWindow() const { return true; }
    void OpenMainWindow() {
        ASSERT_NE(main.Create(nullptr, L"Pictrans", UI_WNDSTYLE_FRAME, WS_EX_WINDOWEDGE | WS_EX_ACCEPTFILES), nullptr);
        uitest::ProcessEvents();
    }

    // The settings file beside the test program, which every case of this
    // program shares (their runs are one at a time).
    static std::string IniPath() { return win::ToUtf8(IniFile().GetPath()); }
    static void WriteSettings(const std::string& text) { ASSERT_TRUE(WriteFile(IniPath(), text)); }
    std::string OutFolder() const { return Home().file("out"); }
    std::string Out(const std::string& name) const { return OutFolder() + "/" + name; }
    std::string In(const std::string& name) const {
        std::filesystem::create_directories(Home().file("in"));
        return Home().file("in/" + name);
    }

    // A picture of that size in the input folder: a colour gradient with a
    // dark square in its top-left quarter, saved in the format of its name.
    std::string Picture(const std::string& name, int width = 64, int height = 48) const {
        const std::string path = In(name);
        QImage picture(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixel(x, y, qRgb(255 * x / width, 255 * y / height, 160));
        for (int y = 0; y < height / 4; ++y)
            for (int x = 0; x < width / 4; ++x) picture.setPixel(x, y, qRgb(20, 20, 20));
        EXPECT_TRUE(picture.save(QString::fromStdString(path)));
        return path;
    }

    void Drop(const QStringList& paths) {
        uitest::DropFiles(main, paths);
        uitest::ProcessEvents();
    }
    void Drop(const std::string& path) { Drop(QStringList{QString::fromStdString(path)}); }

    // Answers the next file dialog by choosing these paths.
    static void ChooseInNextDialog(const QStringList& paths) {
        uitest::OnNextModal([paths](QWidget* shown) {
            auto* dialog = qobject_cast<QFileDialog*>(shown);
            ASSERT_NE(dialog, nullptr);
            if (dialog->fileMode() == QFileDialog::Directory) {
                dialog->setDirectory(paths.front());
            } else {
                QStringList quoted;
                for (const QString& p : paths) quoted << QLatin1Char('"') + p + QLatin1Char('"');
                dialog->selectFile(paths.size() == 1 ? paths.front() : quoted.join(QLatin1Char(' ')));
            }
            static_cast<QDialog*>(dialog)->accept();
        });
    }

    // A click on a control of the main window, and what follows it (the
    // layout of a page just shown, for one).
    void Press(const wchar_t* name) {
        uitest::Click(main, name);
        uitest::ProcessEvents();
    }
    void PressInRow(int row, const wchar_t* button) {
        uitest::Click(static_cast<DuiLib::CContainerUI*>(FileListProc().GetRow(row))->FindSubControl(button));
        uitest::ProcessEvents();
    }

    int Rows() { return FileListProc().GetCount(); }
    std::wstring RowText(int row, const wchar_t* label) {
        auto* item = static_cast<DuiLib::CContainerUI*>(FileListProc().GetRow(row));
        DuiLib::CControlUI* c = item ? item->FindSubControl(label) : nullptr;
        return c ? c->GetText().str() : L"<none>";
    }
    std::wstring Status(int row) { return RowText(row, L"pgfclslblitemstatus"); }
    std::string Output(int row) { return win::ToUtf8(RowText(row, L"pgfclslblitemConvertedfullfilename")); }
    int Page() const { return main.GetCurPage(); }
    bool ListVisible() { return uitest::Find(main, L"pgfclsList_records")->IsVisible(); }
    void Convert() {
        uitest::Click(main, L"btnstartconvert");
        uitest::ProcessEvents();
    }

    MainWnd main;
};
