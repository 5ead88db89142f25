/*
 * Keeps a registry on disk: a key is a folder below its hive's root, and its values stand one to a
 * line in a file inside it. A call turns its handle into a KeyRef through g_keys, finds the
 * folder, loads the values and, after a change, writes the whole file again. A handle holds hive,
 * path and access but no contents, so a query sees what other processes have stored since. g_mutex
 * guards the handle table and the machine folder names, not the files. One value, the running
 * system's name, is made up in memory when nothing is stored for it.
 */
#include "win/registry.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

#include "win/errors.h"
#include "win/knownfolders.h"
#include "win/osrelease.h"
#include "win/placefile.h"
#include "win/tempdir.h"
#include "win/text.h"
#include "win/utf16.h"

#ifndef PICTRANS_MACHINE_REGISTRY_DIR
// A build may define its own folder here; SetMachineRegistryFolder replaces it at run time.
#define PICTRANS_MACHINE_REGISTRY_DIR "/etc/pictrans/registry"
#endif
#ifndef PICTRANS_MACHINE_VOLATILE_REGISTRY_DIR
#define PICTRANS_MACHINE_VOLATILE_REGISTRY_DIR "/run/pictrans/registry"
#endif

namespace win {

namespace {

enum class Hive { CurrentUser, LocalMachine };

// What a handle stands for. Resolve hands out copies, so a caller may extend the path without a
// lock and without changing the open key.
struct KeyRef {
    Hive hive;
    std::vector<std::string> path;  // folder names of the parts below the hive
    REGSAM access;
};

struct Value {
    // Empty for the key's default value, which the file writes as "@".
    std::string name;  // UTF-8
    DWORD type = REG_NONE;
    // The bytes as the caller passed them; text is UTF-16 here, with its terminator if the caller
    // gave one.
    std::string data;
};

constexpr char kValuesFile[] = ".values";
// A key holds a few short values; a larger file is not one of ours.
constexpr size_t kValuesCap = 1 << 20;
// The rights for which OpenResolved asks whether a machine key's folder can be written.
constexpr REGSAM kWriteAccess = KEY_SET_VALUE | KEY_CREATE_SUB_KEY;
constexpr char kHex[] = "0123456789abcdef";

std::mutex g_mutex;
std::map<std::uintptr_t, KeyRef> g_keys;
// Grows by 4 with each opened key, so a closed handle does not come to mean a later key.
std::uintptr_t g_nextKey = 0x1000;
std::string g_machineFolder = PICTRANS_MACHINE_REGISTRY_DIR;
std::string g_machineVolatileFolder = PICTRANS_MACHINE_VOLATILE_REGISTRY_DIR;

// The key whose "CurrentVersion" names the running system, and that value.
const std::vector<std::string> kSystemVersionKey = {"software", "microsoft", "windows nt",
                                                    "currentversion"};
constexpr std::string_view kSystemVersionValue = "currentversion";

// Folds ASCII alone, whatever the locale. The bytes of other UTF-8 characters pass unchanged, so
// names that differ in the case of an accented letter are different names.
char FoldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

// A key name as a folder name: A to Z folded, and "%", "/", "." and control
// characters percent-encoded, so that no part can climb out of its folder
// or meet the values file.
std::string FolderName(std::string_view name) {
    std::string out;
    for (char c : name) {
        // Unsigned, because where char is signed the bytes of a non-ASCII character would be
        // negative and count as control characters below.
        auto b = static_cast<unsigned char>(c);
        // "v1.5" becomes "v1%2e5". The percent sign is encoded too, so a key really named "v1%2e5"
        // gets another folder.
        if (c == '%' || c == '/' || c == '.' || b < 0x20 || b == 0x7F) {
            out += '%';
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += FoldAscii(c);
        }
    }
    return out;
}

// Splits at backslashes and drops empty parts: "\Software\\App\" gives "software" and "app". A
// null or empty subKey gives no parts and so means the key itself.
std::vector<std::string> SplitKeyPath(LPCWSTR subKey) {
    std::vector<std::string> parts;
    std::string path = subKey ? ToUtf8(subKey) : std::string();
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('\\', start);
        if (end == std::string::npos) end = path.size();
        if (end > start)
            parts.push_back(FolderName(std::string_view(path).substr(start, end - start)));
        start = end + 1;
    }
    return parts;
}

// Empty when there is no configuration folder; callers take that as no store. Locks g_mutex, which
// is not recursive, so a caller must not hold it; the same goes for VolatileRoot.
std::string PersistentRoot(Hive hive) {
    if (hive == Hive::LocalMachine) {
        std::lock_guard lock(g_mutex);
        return g_machineFolder;
    }
    std::string config = ConfigHome();
    return config.empty() ? std::string() : config + "/pictrans/registry";
}

std::string VolatileRoot(Hive hive) {
    if (hive == Hive::LocalMachine) {
        std::lock_guard lock(g_mutex);
        return g_machineVolatileFolder;
    }
    std::string runtime = RuntimeDir();
    if (!runtime.empty()) return runtime + "/pictrans/registry";
    std::string temp = ToUtf8(PrivateTempDir());
    // Joined without a slash, so the temporary folder's path has to end in one.
    return temp.empty() ? std::string() : temp + "registry";
}

// Joins the first count parts, which path must have. A smaller count names a parent key, and 0 the
// root itself.
std::string Join(const std::string& root, const std::vector<std::string>& path, size_t count) {
    std::string out = root;
    for (size_t i = 0; i < count; ++i) out += "/" + path[i];
    return out;
}

bool IsFolder(const std::string& path) {
    struct stat st {};
    return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The machine store is read by every user and written by its owner alone; a
// user's store is private to the user.
mode_t FolderMode(Hive hive) { return hive == Hive::LocalMachine ? 0755 : 0700; }
mode_t ValuesFileMode(Hive hive) { return hive == Hive::LocalMachine ? 0644 : 0600; }

// Makes every missing level of an absolute path with the hive's mode, which
// the umask does not reduce.
LONG MakeFolders(const std::string& path, Hive hive) {
    const mode_t mode = FolderMode(hive);
    // Starts after the leading slash and takes one level more each time: "/run/a/b" gives "/run",
    // "/run/a" and, when no slash is left, the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        std::string level = path.substr(0, slash);
        if (mkdir(level.c_str(), mode) == 0) {
            // mkdir's mode is cut by the umask, so it is set again. This touches new levels only;
            // folders that were there keep their permissions.
            if (chmod(level.c_str(), mode) != 0) return ErrorFromErrno(errno);
        } else if (errno != EEXIST) {
            return ErrorFromErrno(errno);
        }
        if (slash == std::string::npos) return ERROR_SUCCESS;
    }
}

// Also true for a shorter count, so the parents of the version key can be opened although no
// folder holds them. The plain comparison relies on path parts that FolderName has already folded.
bool IsSystemVersionKey(Hive hive, const std::vector<std::string>& path, size_t count) {
    if (hive != Hive::LocalMachine || count > kSystemVersionKey.size()) return false;
    for (size_t i = 0; i < count; ++i)
        if (path[i] != kSystemVersionKey[i]) return false;
    return true;
}

// The folder that holds the key's values: its persistent folder, else its
// volatile one; empty when the key exists in neither.
std::string KeyFolder(Hive hive, const std::vector<std::string>& path, size_t count) {
    std::string persistent = PersistentRoot(hive);
    // The persistent folder wins, so a key that stands under both roots has its values read and
    // written there.
    if (!persistent.empty() && IsFolder(Join(persistent, path, count)))
        return Join(persistent, path, count);
    std::string volatileRoot = VolatileRoot(hive);
    if (!volatileRoot.empty() && IsFolder(Join(volatileRoot, path, count)))
        return Join(volatileRoot, path, count);
    return {};
}

bool IsSystemVersionValue(const KeyRef& ref, std::string_view name) {
    // The length is compared first because IsSystemVersionKey accepts parents as well, and those
    // do not carry the value.
    return ref.path.size() == kSystemVersionKey.size() &&
           IsSystemVersionKey(ref.hive, ref.path, ref.path.size()) &&
           EqualNoCase(name, kSystemVersionValue);
}

// A hive itself counts as existing before it has a folder, and so do the version key and its
// parents.
bool KeyExists(Hive hive, const std::vector<std::string>& path) {
    return path.empty() || !KeyFolder(hive, path, path.size()).empty() ||
           IsSystemVersionKey(hive, path, path.size());
}

// Nothing for a handle that was never given out or is closed. The two predefined hives have no
// table entry and carry full access.
std::optional<KeyRef> Resolve(HKEY key) {
    auto id = reinterpret_cast<std::uintptr_t>(key);
    if (key == HKEY_CURRENT_USER) return KeyRef{Hive::CurrentUser, {}, KEY_ALL_ACCESS};
    if (key == HKEY_LOCAL_MACHINE) return KeyRef{Hive::LocalMachine, {}, KEY_ALL_ACCESS};
    std::lock_guard lock(g_mutex);
    auto it = g_keys.find(id);
    if (it == g_keys.end()) return std::nullopt;
    return it->second;
}

HKEY Register(KeyRef ref) {
    std::lock_guard lock(g_mutex);
    std::uintptr_t id = g_nextKey;
    g_nextKey += 4;
    g_keys.emplace(id, std::move(ref));
    return reinterpret_cast<HKEY>(id);
}

// ---- the values file ----

std::string Quote(std::string_view text) {
    // A line feed becomes \x0a, which keeps a value on one line; LoadValues cuts the file at line
    // feeds before it looks at quotes.
    std::string out = "\"";
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // Upper-case digits are read too, though kHex writes lower case.
    c = FoldAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Reads a quoted text at the start of `in`, leaving `in` after it.
std::optional<std::string> Unquote(std::string_view& in) {
    if (in.empty() || in.front() != '"') return std::nullopt;
    std::string out;
    for (size_t i = 1; i < in.size(); ++i) {
        char c = in[i];
        if (c == '"') {
            in.remove_prefix(i + 1);
            return out;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= in.size()) return std::nullopt;
        if (in[i] == 'x') {
            // Both digits must lie inside the text; without this check the two reads below could
            // run past its end.
            if (i + 2 >= in.size()) return std::nullopt;
            int hi = HexDigit(in[i + 1]);
            int lo = HexDigit(in[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            // After a backslash, a character other than x stands for itself, which gives back the
            // quote and the backslash that Quote escaped.
            out += in[i];
        }
    }
    return std::nullopt;
}

// The UTF-8 form of text data when it is well-formed UTF-16 with exactly
// one terminator at its end, so that the text form gives back the same
// bytes.
std::optional<std::string> PlainText(const std::string& data) {
    // Too short for a terminator, or half a unit at the end: such data has no text form.
    if (data.size() < 2 || data.size() % 2) return std::nullopt;
    std::u16string units(data.size() / 2, u'\0');
    std::memcpy(units.data(), data.data(), data.size());
    if (units.back() != u'\0') return std::nullopt;
    units.pop_back();
    for (size_t i = 0; i < units.size(); ++i) {
        char16_t u = units[i];
        if (u == u'\0') return std::nullopt;
        // A high surrogate followed by a low one is a valid pair, so both are passed over. A
        // surrogate on its own is turned down below, since it has no UTF-8 form.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            return std::nullopt;
        }
    }
    return ToUtf8(FromUtf16(units));
}

// The way back from PlainText: "A" gives four bytes, one unit for the letter and one for the
// terminator, and an empty text gives two.
std::string TextData(const std::string& utf8) {
    std::u16string units = ToUtf16(FromUtf8(utf8));
    units.push_back(u'\0');
    return std::string(reinterpret_cast<const char*>(units.data()), units.size() * 2);
}

std::string FormatValue(const Value& v) {
    std::string line = v.name.empty() ? "@" : Quote(v.name);
    line += '=';
    // Text that PlainText turns down, for instance without a terminator, falls through to the hex
    // form, which keeps its bytes as they are.
    if (auto text = v.type == REG_SZ ? PlainText(v.data) : std::nullopt) {
        line += Quote(*text);
    } else if (v.type == REG_DWORD && v.data.size() == 4) {
        std::uint32_t n = 0;
        std::memcpy(&n, v.data.data(), 4);
        line += "dword:";
        // Highest digit first, always eight of them: 26 is written as dword:0000001a.
        for (int shift = 28; shift >= 0; shift -= 4) line += kHex[(n >> shift) & 15];
    } else {
        // The type is decimal and the bytes are hex pairs: type 3 with the bytes 1 and 255 gives
        // hex(3):01,ff. Empty data ends at the colon.
        line += "hex(" + std::to_string(v.type) + "):";
        for (size_t i = 0; i < v.data.size(); ++i) {
            auto b = static_cast<unsigned char>(v.data[i]);
            if (i) line += ',';
            line += kHex[b >> 4];
            line += kHex[b & 15];
        }
    }
    return line + "\n";
}

// Reads what FormatValue writes, without the line end. Each form must use up the line, so anything
// left over makes it invalid.
std::optional<Value> ParseValue(std::string_view line) {
    Value v;
    if (line.starts_with('@')) {
        line.remove_prefix(1);
    } else {
        auto name = Unquote(line);
        // An empty quoted name is refused, because the default value is spelled "@".
        if (!name || name->empty()) return std::nullopt;
        v.name = std::move(*name);
    }
    if (!line.starts_with('=')) return std::nullopt;
    line.remove_prefix(1);
    if (line.starts_with('"')) {
        auto text = Unquote(line);
        if (!text || !line.empty()) return std::nullopt;
        v.type = REG_SZ;
        v.data = TextData(*text);
    } else if (line.starts_with("dword:")) {
        line.remove_prefix(6);
        if (line.size() != 8) return std::nullopt;
        std::uint32_t n = 0;
        for (char c : line) {
            int d = HexDigit(c);
            if (d < 0) return std::nullopt;
            n = n * 16 + static_cast<std::uint32_t>(d);
        }
        v.type = REG_DWORD;
        v.data.assign(reinterpret_cast<const char*>(&n), 4);
    } else if (line.starts_with("hex(")) {
        line.remove_prefix(4);
        size_t close = line.find("):");
        // A missing "):" gives npos, which is above 10 and fails here too. Ten digits hold the
        // largest DWORD, 4294967295, and cannot overflow the 64-bit sum; the range is checked
        // after the loop.
        if (close == 0 || close > 10) return std::nullopt;
        std::uint64_t type = 0;
        for (char c : line.substr(0, close)) {
            if (c < '0' || c > '9') return std::nullopt;
            type = type * 10 + static_cast<std::uint64_t>(c - '0');
        }
        if (type > 0xFFFFFFFF) return std::nullopt;
        v.type = static_cast<DWORD>(type);
        line.remove_prefix(close + 2);
        while (!line.empty()) {
            int hi = line.size() >= 2 ? HexDigit(line[0]) : -1;
            int lo = line.size() >= 2 ? HexDigit(line[1]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            v.data += static_cast<char>(hi * 16 + lo);
            line.remove_prefix(2);
            // A comma is taken only when more follows, so "01," is refused, and so is "01ff"
            // without one.
            if (line.starts_with(',') && line.size() > 1)
                line.remove_prefix(1);
            else if (!line.empty())
                return std::nullopt;
        }
    } else {
        return std::nullopt;
    }
    return v;
}

// The values of the key in `folder`: none when it has no values file yet.
LONG LoadValues(const std::string& folder, std::vector<Value>& values) {
    values.clear();
    std::string path = folder + "/" + kValuesFile;
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return errno == ENOENT ? ERROR_SUCCESS : ErrorFromErrno(errno);
    if (!S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kValuesCap) return ERROR_BADDB;
    std::ifstream in(path, std::ios::binary);
    if (!in) return ERROR_ACCESS_DENIED;
    // One byte more than the cap, so that a file that grew after the stat is noticed instead of
    // being cut off.
    std::string contents(kValuesCap + 1, '\0');
    in.read(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (static_cast<size_t>(in.gcount()) > kValuesCap) return ERROR_BADDB;
    contents.resize(static_cast<size_t>(in.gcount()));
    std::string_view rest = contents;
    while (!rest.empty()) {
        size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        // Blank lines and lines starting with # are passed over and not kept, so the next
        // SaveValues writes the file without them.
        if (line.empty() || line.front() == '#') continue;
        auto value = ParseValue(line);
        // One unreadable line fails the whole load. OpenForWriting passes the error on, so a file
        // that was not understood is not written over.
        if (!value) return ERROR_BADDB;
        values.push_back(std::move(*value));
    }
    return ERROR_SUCCESS;
}

LONG SaveValues(Hive hive, const std::string& folder, const std::vector<Value>& values) {
    std::string text;
    for (const auto& v : values) text += FormatValue(v);
    // The same cap as in LoadValues, so a file that could not be read back is never written.
    if (text.size() > kValuesCap) return ERROR_NOT_ENOUGH_MEMORY;
    // Cleared so that an old errno is not reported; if it is still 0 after a failure, the answer
    // is ERROR_WRITE_FAULT.
    errno = 0;
    if (ReplaceFileContents(folder + "/" + kValuesFile, text, ValuesFileMode(hive)))
        return ERROR_SUCCESS;
    return errno ? ErrorFromErrno(errno) : ERROR_WRITE_FAULT;
}

// The first match in file order, without regard to ASCII case, or end().
std::vector<Value>::iterator FindValue(std::vector<Value>& values, std::string_view name) {
    for (auto it = values.begin(); it != values.end(); ++it)
        if (EqualNoCase(it->name, name)) return it;
    return values.end();
}

// The folder of an open key for its values; the hive's own folder is made
// when a value is first stored in it.
LONG ValueFolder(const KeyRef& ref, bool create, std::string& folder) {
    folder = KeyFolder(ref.hive, ref.path, ref.path.size());
    if (!folder.empty()) return ERROR_SUCCESS;
    if (!ref.path.empty()) {
        // An open key without a folder has been deleted meanwhile. The version key may never have
        // had one, and its ERROR_FILE_NOT_FOUND lets RegQueryValueExW go on to the made-up value.
        return IsSystemVersionKey(ref.hive, ref.path, ref.path.size()) ? ERROR_FILE_NOT_FOUND
                                                                       : ERROR_KEY_DELETED;
    }
    folder = PersistentRoot(ref.hive);
    if (folder.empty()) return ERROR_FILE_NOT_FOUND;
    // Without create the folder may not exist; LoadValues then finds no values file and gives an
    // empty list.
    return create ? MakeFolders(folder, ref.hive) : ERROR_SUCCESS;
}

LONG MakeKeyFolders(Hive hive, const std::vector<std::string>& path, bool isVolatile) {
    std::string root = isVolatile ? VolatileRoot(hive) : PersistentRoot(hive);
    if (root.empty()) return ERROR_ACCESS_DENIED;
    if (!isVolatile) {
        // A lasting key cannot live below a key that goes with the session.
        std::string persistent = PersistentRoot(hive);
        // For a\b\c this looks at a and a\b. A parent found only under the volatile root stops the
        // call; a parent found nowhere is no obstacle, as MakeFolders makes it.
        for (size_t n = 1; n < path.size(); ++n)
            if (!IsFolder(Join(persistent, path, n)) && !KeyFolder(hive, path, n).empty())
                return ERROR_CHILD_MUST_BE_VOLATILE;
    }
    return MakeFolders(Join(root, path, path.size()), hive);
}

// Asks about the key's own folder, or the persistent root when the key has none. A root that does
// not exist counts as not writable.
bool MayWrite(const KeyRef& ref) {
    std::string folder = KeyFolder(ref.hive, ref.path, ref.path.size());
    if (folder.empty()) folder = PersistentRoot(ref.hive);
    return access(folder.c_str(), W_OK) == 0;
}

// The values of a key that is open for setting values, and where they go.
struct ValuesForWriting {
    Hive hive = Hive::CurrentUser;
    std::string folder;
    std::vector<Value> values;
};

// Checks the handle, then the right to set values, then finds the folder and loads the values. The
// caller changes the list and hands it to SaveValues; on an error, out is not to be used.
LONG OpenForWriting(HKEY key, bool createHiveFolder, ValuesForWriting& out) {
    auto ref = Resolve(key);
    if (!ref) return ERROR_INVALID_HANDLE;
    if (!(ref->access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    out.hive = ref->hive;
    LONG status = ValueFolder(*ref, createHiveFolder, out.folder);
    return status == ERROR_SUCCESS ? LoadValues(out.folder, out.values) : status;
}

LONG OpenResolved(KeyRef ref, REGSAM desired, HKEY* result) {
    // The two flags choose a 32-bit or 64-bit view on Windows. Here both lead to the same folders,
    // so they are dropped.
    ref.access = desired & ~(KEY_WOW64_32KEY | KEY_WOW64_64KEY);
    // Like a key's access list on Windows, the folder's permissions decide
    // whether it may be opened for writing.
    if (ref.hive == Hive::LocalMachine && (ref.access & kWriteAccess) && !MayWrite(ref))
        return ERROR_ACCESS_DENIED;
    *result = Register(std::move(ref));
    return ERROR_SUCCESS;
}

}  // namespace

// An empty subKey gives a second handle to the same key, with the rights asked for now and not
// those of the first.
LONG RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD, REGSAM desired, HKEY* result) {
    if (!result) return ERROR_INVALID_PARAMETER;
    auto base = Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    for (auto& part : SplitKeyPath(subKey)) base->path.push_back(std::move(part));
    if (!KeyExists(base->hive, base->path)) return ERROR_FILE_NOT_FOUND;
    return OpenResolved(std::move(*base), desired, result);
}

LONG RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD, LPWSTR, DWORD options, REGSAM desired,
                     const void*, HKEY* result, DWORD* disposition) {
    if (!result) return ERROR_INVALID_PARAMETER;
    auto base = Resolve(key);
    if (!base) return ERROR_INVALID_HANDLE;
    // Needed even when the key turns out to exist, unlike in RegOpenKeyExW.
    if (!(base->access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    for (auto& part : SplitKeyPath(subKey)) base->path.push_back(std::move(part));
    DWORD outcome = REG_OPENED_EXISTING_KEY;
    if (!KeyExists(base->hive, base->path)) {
        LONG made = MakeKeyFolders(base->hive, base->path, options & REG_OPTION_VOLATILE);
        if (made != ERROR_SUCCESS) return made;
        outcome = REG_CREATED_NEW_KEY;
    }
    // If this fails, a key made just above stays on disk and disposition is left unset.
    LONG opened = OpenResolved(std::move(*base), desired, result);
    if (opened == ERROR_SUCCESS && disposition) *disposition = outcome;
    return opened;
}

LONG RegCloseKey(HKEY key) {
    // The predefined hives have no table entry; closing them succeeds and they stay usable.
    if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
    std::lock_guard lock(g_mutex);
    return g_keys.erase(reinterpret_cast<std::uintptr_t>(key)) ? ERROR_SUCCESS
                                                               : ERROR_INVALID_HANDLE;
}

LONG RegQueryValueExW(HKEY key, LPCWSTR name, DWORD*, DWORD* type, BYTE* data, DWORD* size) {
    if (data && !size) return ERROR_INVALID_PARAMETER;
    auto ref = Resolve(key);
    if (!ref) return ERROR_INVALID_HANDLE;
    if (!(ref->access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    std::string valueName = name ? ToUtf8(name) : std::string();
    std::vector<Value> values;
    std::string folder;
    LONG found = ValueFolder(*ref, false, folder);
    if (found == ERROR_SUCCESS) found = LoadValues(folder, values);
    // ERROR_FILE_NOT_FOUND goes on with an empty list, so that the lookup below can still supply
    // the system's name.
    if (found != ERROR_SUCCESS && found != ERROR_FILE_NOT_FOUND) return found;
    auto it = FindValue(values, valueName);
    if (it == values.end()) {
        if (!IsSystemVersionValue(*ref, valueName)) return ERROR_FILE_NOT_FOUND;
        // Added to the local list only, never saved. A stored value of that name is found first
        // and takes its place.
        it = values.insert(values.end(), Value{valueName, REG_SZ, TextData(RunningSystemName())});
    }
    // Set before the size check, so a caller whose buffer is too small learns the type as well.
    if (type) *type = it->type;
    if (!size) return ERROR_SUCCESS;
    auto needed = static_cast<DWORD>(it->data.size());
    // Nothing is copied in part: the caller gets the needed size and can call again. With null
    // data the size is reported as a success.
    if (data && *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    if (data) std::memcpy(data, it->data.data(), needed);
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegSetValueExW(HKEY key, LPCWSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    if (!data && size) return ERROR_INVALID_PARAMETER;
    ValuesForWriting target;
    LONG status = OpenForWriting(key, true, target);
    if (status != ERROR_SUCCESS) return status;
    auto& values = target.values;
    std::string valueName = name ? ToUtf8(name) : std::string();
    auto it = FindValue(values, valueName);
    // A new value takes the caller's spelling of the name; an existing one keeps its own, since
    // only type and data are replaced.
    if (it == values.end()) it = values.insert(values.end(), Value{valueName, type, {}});
    it->type = type;
    it->data.assign(reinterpret_cast<const char*>(data), size);
    return SaveValues(target.hive, target.folder, values);
}

LONG RegDeleteValueW(HKEY key, LPCWSTR name) {
    ValuesForWriting target;
    // A deletion does not make the hive's folder; a missing one reads as no values and ends in
    // ERROR_FILE_NOT_FOUND.
    LONG status = OpenForWriting(key, false, target);
    if (status != ERROR_SUCCESS) return status;
    auto& values = target.values;
    auto it = FindValue(values, name ? ToUtf8(name) : std::string());
    if (it == values.end()) return ERROR_FILE_NOT_FOUND;
    values.erase(it);
    return SaveValues(target.hive, target.folder, values);
}

LONG RegSaveKeyW(HKEY key, LPCWSTR, const void*) {
    // Saving and restoring answer as for a process without the needed privilege; only the handle
    // is looked at.
    return Resolve(key) ? ERROR_PRIVILEGE_NOT_HELD : ERROR_INVALID_HANDLE;
}

LONG RegRestoreKeyW(HKEY key, LPCWSTR, DWORD) {
    return Resolve(key) ? ERROR_PRIVILEGE_NOT_HELD : ERROR_INVALID_HANDLE;
}

void SetMachineRegistryFolder(const std::string& folder, const std::string& volatileFolder) {
    // Handles hold no root, so keys that are already open follow to the new folders with their
    // next call.
    std::lock_guard lock(g_mutex);
    g_machineFolder = folder;
    g_machineVolatileFolder = volatileFolder;
}

}  // namespace win
