// Bridges not written yet.
#include "cximage/codecs.h"

namespace cximage {

// Neither the path nor the Decoded is touched, so the caller's picture stays as it was.
bool DecodeGif(const std::string&, Decoded&) { return false; }
// No file is created or truncated at the path; the false result is the only sign that nothing was
// saved.
bool EncodeGif(const Pixels&, const std::string&, const EncodeOptions&) { return false; }
bool DecodeTiff(const std::string&, Decoded&) { return false; }
bool EncodeTiff(const Pixels&, const std::string&, const EncodeOptions&) { return false; }
bool DecodeJp2(const std::string&, Decoded&) { return false; }
bool EncodeJp2(const Pixels&, const std::string&, const EncodeOptions&) { return false; }
bool DecodeJpc(const std::string&, Decoded&) { return false; }
bool EncodeJpc(const Pixels&, const std::string&, const EncodeOptions&) { return false; }
bool EncodeBmp(const Pixels&, const std::string&, const EncodeOptions&) { return false; }
bool DecodeRaw(const std::string&, Decoded&) { return false; }
// The number is ignored, so the answer is false for every value.
bool DecodeMagick(unsigned, const std::string&, Decoded&) { return false; }
bool EncodeMagick(unsigned, const Pixels&, const std::string&, const EncodeOptions&) {
    return false;
}

}  // namespace cximage
