/*
 * Checks the scan that finds a JPEG's width and height in its frame header. Small files are put
 * together from Segment and Frame, then measured through GuardedBytes, which places them so that
 * reading past the end crashes the test. The same baseline file is used whole, cut at each
 * possible length and randomly damaged. Real files from ImageMagick confirm that the hand-made
 * ones are realistic.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>

#include "pictrans/pdfproc.h"
#include "support/magickcli.h"
#include "support/scratchdir.h"

namespace {

using namespace std::string_literals;

// Bytes placed right before an inaccessible page: reading one byte past the
// end faults, so an over-read fails the test even without a sanitizer.
class GuardedBytes {
public:
    // Maps two pages and makes the second inaccessible; the data goes at the end of the first.
    GuardedBytes() {
        m_page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        void* map =
            mmap(nullptr, 2 * m_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED) throw std::runtime_error("mmap failed");
        m_map = static_cast<unsigned char*>(map);
        mprotect(m_map + m_page, m_page, PROT_NONE);
    }
    // Once the delegated constructor is done the object counts as constructed, so the destructor
    // still unmaps the pages if Assign throws.
    explicit GuardedBytes(const std::string& bytes) : GuardedBytes() { Assign(bytes); }
    // A copy would unmap the same pages a second time.
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;
    ~GuardedBytes() { munmap(m_map, 2 * m_page); }

    void Assign(const std::string& bytes) {
        if (bytes.size() > m_page) throw std::length_error("more than a page");
        // Aligns the bytes to the end of the page: with 4096-byte pages, 100 bytes start at 3996.
        // Empty input starts on the inaccessible page itself, so reading even one byte faults.
        m_data = m_map + m_page - bytes.size();
        std::memcpy(m_data, bytes.data(), bytes.size());
        m_length = static_cast<int>(bytes.size());
    }
    int Measure(WORD& width, WORD& height) const {
        return PdfProc::GetJpegSize(m_data, m_length, width, height);
    }

private:
    size_t m_page = 0;
    unsigned char* m_map = nullptr;
    unsigned char* m_data = nullptr;
    int m_length = 0;
};

// The stored length is big-endian and counts its own two bytes but not the marker: a 65-byte body
// gives 67, stored as 00 43.
std::string Segment(unsigned char marker, const std::string& body) {
    size_t length = body.size() + 2;
    return "\xFF"s + static_cast<char>(marker) + static_cast<char>(length >> 8) +
           static_cast<char>(length & 0xFF) + body;
}

const std::string kSoi = "\xFF\xD8"s;
// The s suffix keeps the zero bytes, where a plain literal would end at the first one.
const std::string kJfif = Segment(0xE0, "JFIF\0\1\1\0\0\1\0\1\0\0"s);
const std::string kTable = Segment(0xDB, std::string(65, '\x10'));

// The file stores height before width, the reverse of the parameters: 640 x 480 becomes 01 E0 02
// 80.
std::string Frame(unsigned char kind, int width, int height) {
    std::string body = "\x08"s;
    for (int v : {height, width}) body += {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    return Segment(kind, body + "\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01"s);
}

// A baseline JFIF file up to its frame header, 640 x 480.
const std::string kBaseline = kSoi + kJfif + kTable + Frame(0xC0, 640, 480);

TEST(GetJpegSize, ReadsTheFirstBaselineFrameOfAJfifFile) {
    // A result of 1 needs a JFIF segment straight after the start marker and then a baseline
    // frame, 0xC0. The rows with 0 each break one of these conditions or the chain of segments
    // between them.
    struct Case {
        const char* what;
        std::string bytes;
        int found;
        int width, height;
    } cases[] = {
        {"baseline after a table", kBaseline, 1, 640, 480},
        {"largest sizes", kSoi + kJfif + Frame(0xC0, 65535, 65535), 1, 65535, 65535},
        {"first frame counts", kSoi + kJfif + Frame(0xC0, 1, 2) + Frame(0xC0, 3, 4), 1, 1, 2},
        {"progressive frame", kSoi + kJfif + kTable + Frame(0xC2, 640, 480), 0, 0, 0},
        {"Exif first", kSoi + Segment(0xE1, "Exif\0\0"s) + kJfif + Frame(0xC0, 1, 1), 0, 0, 0},
        {"APP0 not JFIF", kSoi + Segment(0xE0, "JFXX\0\x10"s) + Frame(0xC0, 1, 1), 0, 0, 0},
        {"JFIF without its zero", kSoi + Segment(0xE0, "JFIFX\1\1"s) + Frame(0xC0, 1, 1), 0, 0, 0},
        {"no marker after a segment", kSoi + kJfif + "\x00"s + kTable + Frame(0xC0, 1, 1), 0, 0, 0},
        {"empty", "", 0, 0, 0},
    };
    for (const Case& c : cases) {
        GuardedBytes data(c.bytes);
        WORD width = 0, height = 0;
        EXPECT_EQ(data.Measure(width, height), c.found) << c.what;
        // The sizes are compared only after a success, so these cases do not fix what a failed
        // scan leaves in them.
        if (c.found) {
            EXPECT_EQ(width, c.width) << c.what;
            EXPECT_EQ(height, c.height) << c.what;
        }
    }
}

TEST(GetJpegSize, TruncatedFilesAreNeverReadPastTheirEnd) {
    // 2 + 18 + 69 + 9 = 98 bytes. The 9 are marker, length, precision, height and width, two bytes
    // each except the one for precision. The rest of the frame header may be missing: lengths 98
    // to 108 all succeed.
    const size_t whole = kSoi.size() + kJfif.size() + kTable.size() + 9;  // through the width
    for (size_t length = 0; length <= kBaseline.size(); ++length) {
        GuardedBytes data(kBaseline.substr(0, length));
        WORD width = 0, height = 0;
        EXPECT_EQ(data.Measure(width, height), length >= whole ? 1 : 0) << length << " bytes";
    }
}

TEST(GetJpegSize, SurvivesRandomDamage) {
    // The seed is fixed and the generator's sequence is set by the C++ standard, so a failing
    // round can be repeated.
    std::mt19937 rng(20261217);
    // One mapping serves all rounds, as Assign places each input against the guard page anew.
    GuardedBytes data;
    // The second seed has no frame, so the scan has to run on to the end of the data.
    const std::string seeds[] = {kBaseline, kSoi + kJfif + Segment(0xFE, "comment") + kTable};
    for (int round = 0; round < 200000; ++round) {
        std::string bytes = seeds[round % 2];
        int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) {
            // Damage past the JFIF identifier, or the scan stops at once.
            size_t at = 11 + rng() % (bytes.size() - 11);
            bytes[at] = static_cast<char>(rng());
        }
        // Cuts to a length from 0 up to the full size, both included, so damaged segment lengths
        // often point past the end.
        bytes.resize(rng() % (bytes.size() + 1));
        data.Assign(bytes);
        WORD width = 0, height = 0;
        int found = data.Measure(width, height);
        // Damage makes the right answer unknown, so only the range of the result is checked; the
        // real test is that no read hits the guard page.
        ASSERT_TRUE(found == 0 || found == 1);
    }
}

TEST(GetJpegSize, MeasuresImageMagicksJpegs) {
    ScratchDir tmp;
    ASSERT_TRUE(RunConvert({"-size", "123x45", "gradient:red-blue", tmp.file("baseline.jpg")}));
    ASSERT_TRUE(RunConvert({"-size", "123x45", "gradient:red-blue", "-interlace", "JPEG",
                            tmp.file("progressive.jpg")}));
    std::string baseline = ReadFile(tmp.file("baseline.jpg"));
    std::string progressive = ReadFile(tmp.file("progressive.jpg"));
    // Measures straight from the string, so the file may be longer than the single page that
    // GuardedBytes accepts.
    auto measure = [](const std::string& bytes, WORD& w, WORD& h) {
        return PdfProc::GetJpegSize(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    static_cast<int>(bytes.size()), w, h);
    };
    WORD width = 0, height = 0;
    ASSERT_EQ(measure(baseline, width, height), 1);
    EXPECT_EQ(width, 123);
    EXPECT_EQ(height, 45);
    // The same picture saved as progressive is refused, which matches the 0xC2 case above.
    EXPECT_EQ(measure(progressive, width, height), 0);
}

}  // namespace
