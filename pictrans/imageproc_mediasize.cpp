// Pixel sizes through libavformat.
extern "C" {
#include <libavformat/avformat.h>
}

#include "pictrans/imageproc.h"
#include "win/text.h"

namespace {

// Options that keep libavformat to the one local file: no other protocol,
// so a crafted playlist cannot make it reach elsewhere.
struct Options {
    AVDictionary* dict = nullptr;
    Options() { av_dict_set(&dict, "protocol_whitelist", "file", 0); }
    ~Options() { av_dict_free(&dict); }
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;
};

// Owns an opened input and closes it on every way out.
struct OpenInput {
    AVFormatContext* ctx = nullptr;
    ~OpenInput() {
        if (ctx) avformat_close_input(&ctx);
    }
};

}  // namespace

MediaSize ImageProc::GetMediaSize(const CDuiString& path) {
    if (path.IsEmpty()) return {};
    // The "file:" prefix stops a name such as "http:x" or "concat:a|b" from
    // naming a protocol.
    std::string url = "file:" + win::ToUtf8(path.str());
    OpenInput input;
    input.ctx = avformat_alloc_context();
    if (!input.ctx) return {};
    Options options;
    if (avformat_open_input(&input.ctx, url.c_str(), nullptr, &options.dict) < 0) {
        input.ctx = nullptr;  // freed by libavformat
        return {};
    }
    if (avformat_find_stream_info(input.ctx, nullptr) < 0) return {};
    int index = av_find_best_stream(input.ctx, AVMEDIA_TYPE_VIDEO, 0, 0, nullptr, 0);
    if (index < 0) return {};
    const AVCodecParameters* par = input.ctx->streams[index]->codecpar;
    return {par->width, par->height};
}
