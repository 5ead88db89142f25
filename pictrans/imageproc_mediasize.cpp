// Pixel sizes: HEIF pictures and every format the imaging kit knows are read
// from their headers in microseconds; libavformat answers for the rest
// (videos), which it would otherwise decode a whole frame of.
// FFmpeg's libraries pull in a large media stack whose start-up costs tens
// of milliseconds, so they are loaded on the first video instead of with
// the program.
extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/log.h>
}
#include <dlfcn.h>
#include <sys/stat.h>

#include <climits>
#include <string>

#include "pictrans/imageproc.h"
#include "win/text.h"

namespace {

// The calls used, resolved from the libraries whose major versions match
// the headers compiled against.
struct AvFormatApi {
    decltype(&avformat_alloc_context) allocContext = nullptr;
    decltype(&avformat_open_input) openInput = nullptr;
    decltype(&avformat_find_stream_info) findStreamInfo = nullptr;
    decltype(&av_find_best_stream) findBestStream = nullptr;
    decltype(&avformat_close_input) closeInput = nullptr;
    decltype(&av_dict_set) dictSet = nullptr;
    decltype(&av_dict_free) dictFree = nullptr;
    decltype(&av_log_set_level) logSetLevel = nullptr;

    bool Ok() const {
        return allocContext && openInput && findStreamInfo && findBestStream && closeInput &&
               dictSet && dictFree && logSetLevel;
    }
};

template <typename Fn>
void Resolve(void* lib, const char* name, Fn& fn) {
    fn = lib ? reinterpret_cast<Fn>(dlsym(lib, name)) : nullptr;
}

const AvFormatApi* LoadApi() {
    static const AvFormatApi api = [] {
        AvFormatApi a;
        std::string format = "libavformat.so." + std::to_string(LIBAVFORMAT_VERSION_MAJOR);
        std::string util = "libavutil.so." + std::to_string(LIBAVUTIL_VERSION_MAJOR);
        // Kept loaded for the rest of the run.
        void* lf = dlopen(format.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* lu = dlopen(util.c_str(), RTLD_NOW | RTLD_LOCAL);
        Resolve(lf, "avformat_alloc_context", a.allocContext);
        Resolve(lf, "avformat_open_input", a.openInput);
        Resolve(lf, "avformat_find_stream_info", a.findStreamInfo);
        Resolve(lf, "av_find_best_stream", a.findBestStream);
        Resolve(lf, "avformat_close_input", a.closeInput);
        Resolve(lu, "av_dict_set", a.dictSet);
        Resolve(lu, "av_dict_free", a.dictFree);
        Resolve(lu, "av_log_set_level", a.logSetLevel);
        // Files that are no video are expected here: the windowed program
        // has no use for the demuxers' complaints about them.
        if (a.Ok()) a.logSetLevel(AV_LOG_QUIET);
        return a;
    }();
    return api.Ok() ? &api : nullptr;
}

// Options that keep libavformat to the one local file: no other protocol,
// so a crafted playlist cannot make it reach elsewhere.
struct Options {
    const AvFormatApi& av;
    AVDictionary* dict = nullptr;
    explicit Options(const AvFormatApi& api) : av(api) {
        av.dictSet(&dict, "protocol_whitelist", "file", 0);
    }
    ~Options() { av.dictFree(&dict); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
};

// Owns an opened input and closes it on every way out.
struct OpenInput {
    const AvFormatApi& av;
    AVFormatContext* ctx = nullptr;
    ~OpenInput() {
        if (ctx) av.closeInput(&ctx);
    }
};

// The first stream's size when it is a video stream, through libavformat.
MediaSize ReadStreamSize(const CDuiString& path);

}  // namespace

MediaSize ImageProc::GetMediaSize(const CDuiString& path) {
    if (path.IsEmpty()) return {};
    // The kit reads the sizes of its own formats and of HEIF pictures from
    // their headers.
    DWORD width = 0, height = 0;
    if (CxImage::ReadSize(path, width, height) && width <= INT_MAX && height <= INT_MAX)
        return {static_cast<int>(width), static_cast<int>(height)};
    return ReadStreamSize(path);
}

namespace {

MediaSize ReadStreamSize(const CDuiString& path) {
    const AvFormatApi* av = LoadApi();
    if (!av) return {};
    // The "file:" prefix stops a name such as "http:x" or "concat:a|b" from
    // naming a protocol.
    std::string file = win::ToUtf8(path.str());
    // Only regular files: libavformat would wait forever on a pipe, or read
    // a device without end.
    struct stat st {};
    if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::string url = "file:" + file;
    OpenInput input{*av};
    input.ctx = av->allocContext();
    if (!input.ctx) return {};
    Options options(*av);
    if (av->openInput(&input.ctx, url.c_str(), nullptr, &options.dict) < 0) {
        input.ctx = nullptr;  // freed by libavformat
        return {};
    }
    if (av->findStreamInfo(input.ctx, nullptr) < 0) return {};
    int index = av->findBestStream(input.ctx, AVMEDIA_TYPE_VIDEO, 0, 0, nullptr, 0);
    if (index < 0) return {};
    const AVCodecParameters* par = input.ctx->streams[index]->codecpar;
    return {par->width, par->height};
}

}  // namespace
