// The main road without a user: the main window (offscreen) gets COUNT
// copies of a picture in its list, then the format run converts them all
// through its own loop (rows, output paths, statuses), against the engine's
// bare ImageProc::ConvertImage over the same files. Then the time to add
// 1,000 files to an empty list, until the list is laid out.
//   mainroad_bench SOURCE.jpg WORK_FOLDER [COUNT = 200] [EXTENSION = png]
#include <QApplication>
#include <QElapsedTimer>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/settings.h"
#include "duilib/core/messageloop.h"
#include "duilib/duilib.h"
#include "pictrans/windows/filelistproc.h"
#include "pictrans/windows/mainwnd.h"
#include "pictrans/windows/prochelpers.h"
#include "win/text.h"

namespace fs = std::filesystem;
using DuiLib::CDuiString;
using DuiLib::COptionUI;

namespace {

CDuiString W(const std::string& s) { return CDuiString(win::FromUtf8(s)); }

void Pump() {
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// COUNT names for one picture: hard links, so the batch costs no disk.
std::vector<std::string> Copies(const std::string& source, const std::string& folder, int count) {
    fs::create_directories(folder);
    std::vector<std::string> paths;
    const std::string ext = fs::path(source).extension().string();
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "photo%04d", i);
        const std::string path = folder + "/" + name + ext;
        std::error_code ec;
        fs::remove(path, ec);
        fs::create_hard_link(source, path, ec);
        if (ec) fs::copy_file(source, path);
        paths.push_back(path);
    }
    return paths;
}

double Seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: mainroad_bench SOURCE.jpg WORK_FOLDER [COUNT] [EXTENSION]\n");
        return 2;
    }
    const std::string source = fs::absolute(argv[1]).string();
    const std::string work = fs::absolute(argv[2]).string();
    const int count = argc > 3 ? std::max(1, static_cast<int>(std::strtol(argv[3], nullptr, 10))) : 200;
    const std::string ext = argc > 4 ? argv[4] : "png";

    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    DuiLib::loop::Install();
    DuiLib::CPaintManagerUI::SetResourcePath((DuiLib::CPaintManagerUI::GetInstancePath() + L"layout/").GetData());
    DuiLib::CResourceManager::GetInstance()->LoadResource(L"res.xml");
    const std::string runOut = work + "/run", bareOut = work + "/bare";
    fs::remove_all(runOut);
    fs::remove_all(bareOut);
    fs::create_directories(bareOut);
    fs::create_directories(runOut);
    {
        std::ofstream ini(win::ToUtf8(IniFile().GetPath()));
        ini << "[COMMON]\nSAVEPATH=" << runOut << "\nOUTPUTQUALITY=100\nRENAME=1\n";
    }

    MainWnd main;
    if (!main.Create(nullptr, L"Pictrans", UI_WNDSTYLE_FRAME, 0)) return 1;
    Pump();
    const std::vector<std::string> batch = Copies(source, work + "/batch", count);
    {
        FileListProc files;
        for (const std::string& path : batch) files.AddFile(W(path));
    }
    main.UpdatePage();
    Pump();
    const std::wstring option = L"optradpgfcof" + win::FromUtf8(ext);
    auto* format = static_cast<COptionUI*>(main.m_PaintManager.FindControl(option.c_str()));
    if (!format) {
        std::fprintf(stderr, "no format option %s\n", ext.c_str());
        return 2;
    }
    format->Selected(true);

    // The engine alone (one processor, the run's options, the same files)
    // and the format run, in alternating order, three rounds each.
    auto bareRound = [&] {
        QElapsedTimer timer;
        timer.start();
        ImageProc proc;
        proc.SetQuality(100);
        proc.SetColorMode(0);
        for (const std::string& path : batch) {
            const std::string out = bareOut + "/" + fs::path(path).stem().string() + "." + ext;
            if (proc.ConvertImage(W(path), W(out)) != 0) std::fprintf(stderr, "bare: %s failed\n", path.c_str());
        }
        return Seconds(timer);
    };
    auto runRound = [&] {
        QElapsedTimer timer;
        timer.start();
        ProcHelpers().ConvertFormat();
        return Seconds(timer);
    };
    // Each side starts with its outputs gone and the disk written back, so
    // that neither pays for the other's writes.
    auto settle = [&] {
        for (const std::string& folder : {runOut, bareOut})
            for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
        sync();
    };
    std::vector<double> bare, run;
    for (int round = 0; round < 3; ++round) {
        settle();
        if (round % 2 == 0) {
            bare.push_back(bareRound());
            settle();
        }
        run.push_back(runRound());
        if (round % 2 == 1) {
            settle();
            bare.push_back(bareRound());
        }
    }
    std::sort(bare.begin(), bare.end());
    std::sort(run.begin(), run.end());
    FileListProc files;
    int converted = 0;
    for (int i = 0; i < files.GetCount(); ++i) converted += !files.GetConvertedPath(files.GetRow(i)).IsEmpty();

    std::printf("%d pictures of %s to %s, 3 rounds, median (best)\n", count, fs::path(source).filename().c_str(),
                ext.c_str());
    std::printf("  ImageProc::ConvertImage  %8.1f ms per picture (%.1f)\n", bare[1] * 1000 / count,
                bare[0] * 1000 / count);
    std::printf("  the format run           %8.1f ms per picture (%.1f), %d of %d rows converted\n",
                run[1] * 1000 / count, run[0] * 1000 / count, converted, count);
    std::printf("  the run's own cost       %+8.2f %% (%+.2f %%)\n", (run[1] - bare[1]) / bare[1] * 100,
                (run[0] - bare[0]) / bare[0] * 100);

    // Adding 1,000 files to an empty list, until it is laid out.
    files.Clear();
    Pump();
    const std::vector<std::string> many = Copies(source, work + "/batch", 1000);
    QElapsedTimer timer;
    timer.start();
    {
        FileListProc adder;
        for (const std::string& path : many) adder.AddFile(W(path));
    }
    main.UpdatePage();
    Pump();
    main.m_PaintManager.UpdateLayout();
    const double add = Seconds(timer);
    std::printf("adding 1000 files to the list: %.2f s (%.2f ms per file), %d rows\n", add, add, files.GetCount());
    return converted == count ? 0 : 1;
}
