/*
 * Tests LayerTable's binary layer file and the atomic-file helpers it writes through. Each test
 * works in its own temporary folder. Small helpers write raw bytes (Put, and LayerFile built from
 * little-endian U32 pieces) and read them back (Get). The layer tests check the exact record
 * layout, which keys a read keeps, and that every damaged file is refused and leaves the default
 * table. The atomic-file tests check that a replacement lands whole, keeps the permission bits and
 * symbolic links, and leaves no temporary file after failures, size limits or a killed writer.
 */
#include "board/LayerTable.h"
#include "board/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{

using Bytes = std::vector<std::uint8_t>;

// A fresh folder per test, removed afterwards.
class TempFolder
{
  public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "vantor-layer-XXXXXX").string();
        // mkdtemp fills in the XXXXXX inside the string's own buffer, so pattern names the created
        // folder afterwards; a failure only records an expectation.
        EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
        path = pattern;
    }
    // Owner permissions are added back first because one test leaves the folder read-only, which
    // would stop remove_all deleting its entries; the error_code overloads keep the destructor
    // from throwing.
    ~TempFolder()
    {
        std::error_code ec;
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path, ec);
    }
    // Only builds a path inside the folder; nothing is created.
    std::string File(const std::string& name) const { return (path / name).string(); }
    // Directory order is unspecified, so callers compare against one name or a count, or sort
    // first.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(path))
            names.push_back(e.path().filename().string());
        return names;
    }
    fs::path path;
};

void Put(const std::string& file, const Bytes& bytes)
{
    // Truncates any existing file; the temporary stream is closed at the end of the statement and
    // write errors go unchecked.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

Bytes Get(const std::string& file)
{
    // A missing file yields an empty vector.
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void U32(Bytes& b, std::uint32_t v, int bytes = 4)
{
    // Appends the low `bytes` bytes of v, least significant first; v = 40 with bytes = 2 gives 40,
    // 0.
    for (int i = 0; i < bytes; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

// A "layer.dat" with the header, the 16-bit count and the given records.
Bytes LayerFile(const std::vector<tagCOLORTAB>& records)
{
    // Layout: 4-byte magic, 4-byte version, 2-byte count, then 12 bytes per record.
    Bytes b;
    U32(b, LayerTable::kFileMagic);
    U32(b, LayerTable::kFileVersion);
    U32(b, std::uint32_t(records.size()), 2);
    for (const tagCOLORTAB& r : records) {
        // Key, colour and shown each take 4 little-endian bytes; a negative key goes in as its
        // two's-complement pattern, so -1 becomes FF FF FF FF.
        U32(b, std::uint32_t(r.key));
        U32(b, r.color);
        U32(b, std::uint32_t(r.shown));
    }
    return b;
}

TEST(LayerTableTest, WriteThenReadGivesTheSameTableInTheDocumentedLayout)
{
    TempFolder folder;
    const std::string file = folder.File("layer.dat");
    LayerTable table;
    EXPECT_TRUE(table.HiddenKeys().empty());
    // Key 40 lies past the 40 keys 0..39 that the written file holds, so it reports kMissingColor.
    EXPECT_EQ(table.GetColor(40), LayerTable::kMissingColor);
    // Key 0 is recoloured and hidden, key 38 is recoloured and shown, and key 16 is hidden with
    // its default colour, so HiddenKeys should report exactly 0 and 16.
    table.entries[0] = LayerEntry{MakeRGB(1, 2, 3), 0};
    table.entries[38] = LayerEntry{MakeRGB(250, 250, 250), 1};
    table.entries[16].shown = 0;
    std::string error;
    ASSERT_TRUE(table.Write(file, &error)) << error;

    const Bytes bytes = Get(file);
    // 10 bytes of header and count plus 40 records of 12 bytes gives 490 bytes.
    ASSERT_EQ(bytes.size(), 4u + 4u + 2u + 40u * 12u);
    // Header, count 40, then the first record: key 0, colour 0x00030201, hidden.
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 22),
              (Bytes{'V', 'L', 'A', 'Y', 1, 0, 0, 0, 40, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 0, 0}));

    LayerTable back;
    // Clearing first shows that Read refills all 40 entries itself instead of relying on the
    // constructor's defaults.
    back.entries.clear();
    ASSERT_TRUE(back.Read(file, &error)) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_EQ(back.entries, table.entries);
    EXPECT_EQ(back.HiddenKeys(), (std::map<int, int>{{0, 1}, {16, 1}}));
}

TEST(LayerTableTest, UnknownKeysAreSkippedAndMissingKeysKeepTheirDefaults)
{
    TempFolder folder;
    const std::string file = folder.File("layer.dat");
    // Keys 40, -1 and 100000 fall outside 0..39 and must be skipped without failing the read; keys
    // absent from the file, such as 6, keep their defaults.
    Put(file, LayerFile({
                  {5, MakeRGB(9, 9, 9), 0},
                  {40, MakeRGB(1, 1, 1), 0},
                  {-1, MakeRGB(1, 1, 1), 0},
                  {100000, MakeRGB(1, 1, 1), 0},
                  {7, 0xFF00FF00u, 7},          // stray top byte, odd shown value
                  {38, MakeRGB(20, 20, 20), 0}, // the background cannot be hidden
              }));
    LayerTable table;
    std::string error;
    ASSERT_TRUE(table.Read(file, &error)) << error;
    EXPECT_EQ(table.entries.size(), 40u);
    EXPECT_EQ(table.entries[5], (LayerEntry{MakeRGB(9, 9, 9), 0}));
    // The top colour byte is dropped (0xFF00FF00 becomes 0x0000FF00), and the shown value 7 reads
    // as 1.
    EXPECT_EQ(table.entries[7], (LayerEntry{0x0000FF00u, 1}));
    // Key 38 keeps the colour from the file, but its shown flag is forced to 1.
    EXPECT_EQ(table.entries[38], (LayerEntry{MakeRGB(20, 20, 20), 1}));
    EXPECT_EQ(table.entries[6], (LayerEntry{LayerTable::DefaultColor(6), 1}));
    // Only key 5 is hidden: key 7 counts as shown and key 38 cannot be hidden.
    EXPECT_EQ(table.HiddenKeys(), (std::map<int, int>{{5, 1}}));
}

TEST(LayerTableTest, DamagedFilesAreRefusedAndLeaveTheDefaults)
{
    // A valid two-record file of 10 + 24 = 34 bytes; each damaged case is cut from it or altered.
    const Bytes good = LayerFile({{1, MakeRGB(9, 9, 9), 0}, {2, MakeRGB(8, 8, 8), 0}});
    // The header, then count 0xFFFF, then 28 bytes: that is two records plus four bytes, far short
    // of what 65535 records need.
    Bytes hugeCount(good.begin(), good.begin() + 8);
    U32(hugeCount, 0xFFFF, 2);
    U32(hugeCount, 0x7FFFFFFF);
    hugeCount.resize(hugeCount.size() + 24);
    Bytes wrongMagic = good, wrongVersion = good, trailing = good;
    wrongMagic[0] = 'X';
    // Byte 4 is the low byte of the version, so it changes from 1 to 2.
    wrongVersion[4] = 2;
    trailing.push_back(0);
    // "Cut in a count" keeps one of the two count bytes; "cut in a record" drops the last 5 bytes
    // of the second record.
    const std::pair<const char*, Bytes> cases[] = {
        {"empty", {}},
        {"header only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in a count", Bytes(good.begin(), good.begin() + 9)},
        {"cut in a record", Bytes(good.begin(), good.end() - 5)},
        {"huge count", hugeCount},
        // More records than any table has, all present in the file.
        {"too many records",
         LayerFile(std::vector<tagCOLORTAB>(LayerTable::kMaxRecords + 1, tagCOLORTAB{3, 0, 1}))},
        {"wrong magic", wrongMagic},
        {"wrong version", wrongVersion},
        {"trailing bytes", trailing},
        {"missing file", {}}, // a missing file is no error to report
    };
    TempFolder folder;
    const LayerTable defaults;
    for (const auto& [name, bytes] : cases) {
        // The missing case names a file that is never created; Read must fail and still clear the
        // error string.
        const bool missing = name == std::string("missing file");
        const std::string file = folder.File(missing ? "absent.dat" : "layer.dat");
        if (!missing)
            Put(file, bytes);
        LayerTable table;
        // The table is altered before each read, so matching the defaults afterwards proves that a
        // failed read resets every entry.
        table.entries[0].color = MakeRGB(4, 4, 4);
        table.entries.erase(9);
        // Preset so the check can tell whether Read cleared the message or replaced it.
        std::string error = "stale";
        EXPECT_FALSE(table.Read(file, &error)) << name;
        EXPECT_EQ(error.empty(), missing) << name << ": " << error;
        EXPECT_EQ(table.entries, defaults.entries) << name;
    }
}

TEST(AtomicFileTest, WriteReplacesTheFileWholeAndLeavesNoTemporaryBehind)
{
    TempFolder folder;
    const std::string file = folder.File("data.bin");
    Put(file, Bytes(100, 'a'));
    ::chmod(file.c_str(), 0640);

    const std::string text = "new content";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(file, text.data(), text.size(), &error)) << error;
    EXPECT_EQ(Get(file), Bytes(text.begin(), text.end()));
    // Only the target remains, so no temporary file was left.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"data.bin"});
    struct stat st {
    };
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    // The replacement keeps the 0640 bits of the file it replaced.
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    Bytes read;
    Put(file, Bytes(10, 'z'));
    // The last argument caps the size: a 10-byte file passes with 10 and fails with 9, and a
    // failed read leaves the output empty.
    EXPECT_TRUE(ReadWholeFile(file, &read, &error, 10));
    EXPECT_EQ(read, Bytes(10, 'z'));
    EXPECT_FALSE(ReadWholeFile(file, &read, &error, 9));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(ReadWholeFile(folder.File("absent"), &read, &error, 100));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST(AtomicFileTest, FailedWriteLeavesTheOldFileAndNoTemporary)
{
    TempFolder folder;
    const std::string text = "new";
    std::string error;
    // The parent folder does not exist, so the write fails before anything is created.
    EXPECT_FALSE(
        WriteFileAtomically(folder.File("missing/data.bin"), text.data(), text.size(), &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;

    // The rename fails: the target is a folder with something in it.
    const std::string target = folder.File("target");
    // A rename cannot put a file over a directory that has entries, so this target must stay as it
    // is.
    fs::create_directories(target + "/inside");
    // The write fails half-way: the file may not grow past 2 bytes (no signal for it).
    const std::string file = folder.File("old.bin");
    Put(file, Bytes{'o', 'l', 'd'});
    rlimit limit{};
    // The current limit is saved so each pass can restore it.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    for (TemporaryFile kind : {TemporaryFile::Unnamed, TemporaryFile::Named}) {
        SCOPED_TRACE(int(kind));
        error.clear();
        EXPECT_FALSE(WriteFileAtomically(target, text.data(), text.size(), &error, kind));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(fs::is_directory(target + "/inside"));

        // With SIGXFSZ ignored, crossing the 2-byte limit makes the write fail with "File too
        // large" instead of killing the test.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = limit;
        small.rlim_cur = 2;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        error.clear();
        const bool written = WriteFileAtomically(file, text.data(), text.size(), &error, kind);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, oldHandler);
        EXPECT_FALSE(written);
        EXPECT_NE(error.find("File too large"), std::string::npos) << error;
        EXPECT_EQ(Get(file), (Bytes{'o', 'l', 'd'}));
        // The two entries, old.bin and target, mean no temporary file survived either failure.
        EXPECT_EQ(folder.Names().size(), 2u);
    }

    // A folder that cannot be written (the owner of everything ignores permissions).
    fs::permissions(folder.path, fs::perms::owner_read | fs::perms::owner_exec);
    // Root passes permission checks, so the write would succeed; this part runs only for other
    // users.
    if (::geteuid() != 0) {
        error.clear();
        EXPECT_FALSE(WriteFileAtomically(file, text.data(), text.size(), &error));
        EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
        EXPECT_EQ(Get(file), (Bytes{'o', 'l', 'd'}));
        LayerTable table;
        // LayerTable::Write fails the same way and creates no file.
        EXPECT_FALSE(table.Write(folder.File("layer.dat"), &error));
        EXPECT_FALSE(fs::exists(folder.File("layer.dat")));
    }
    fs::permissions(folder.path, fs::perms::owner_all);
}

TEST(AtomicFileTest, WritesThroughSymbolicLinksToTheFileTheyNameAndKeepsTheLinks)
{
    const Bytes text{'n', 'e', 'w'};
    for (TemporaryFile kind : {TemporaryFile::Unnamed, TemporaryFile::Named}) {
        TempFolder folder;
        const std::string data = folder.File("data.bin");
        fs::create_directories(folder.File("sub"));
        // The links cover an absolute link, a relative link resolved from sub, a two-step chain,
        // and a dangling link to a file that does not exist yet.
        fs::create_symlink(data, folder.File("absolute.lnk"));
        fs::create_symlink("../data.bin", folder.File("sub/relative.lnk"));
        fs::create_symlink("sub/relative.lnk", folder.File("chain.lnk"));
        fs::create_symlink("new.bin", folder.File("dangling.lnk"));
        Put(data, Bytes{'o', 'l', 'd'});
        // Saved so the later comparison shows that the only new entry is new.bin, created through
        // the dangling link.
        const std::vector<std::string> names = folder.Names();
        struct Case {
            const char* link;
            const char* written; // the file the link ends on
        } cases[] = {{"absolute.lnk", "data.bin"},
                     {"sub/relative.lnk", "data.bin"},
                     {"chain.lnk", "data.bin"},
                     {"dangling.lnk", "new.bin"}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(int(kind)) + " " + c.link);
            // The target is reset before each link, so contents and mode are checked per link.
            Put(data, Bytes{'o', 'l', 'd'});
            ::chmod(data.c_str(), 0640);
            std::string error;
            ASSERT_TRUE(
                WriteFileAtomically(folder.File(c.link), text.data(), text.size(), &error, kind))
                << error;
            // The link is still a link, so the write replaced the file it leads to, not the link.
            EXPECT_TRUE(fs::is_symlink(folder.File(c.link)));
            EXPECT_EQ(Get(folder.File(c.written)), text);
            struct stat st {
            };
            ASSERT_EQ(::stat(data.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0640u);
        }
        std::vector<std::string> expected = names;
        expected.push_back("new.bin");
        std::vector<std::string> found = folder.Names();
        std::sort(expected.begin(), expected.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, expected);

        // A loop of links names no file: the write is refused and the links stay.
        fs::create_symlink("loop.lnk", folder.File("loop.lnk"));
        std::string error;
        EXPECT_FALSE(
            WriteFileAtomically(folder.File("loop.lnk"), text.data(), text.size(), &error, kind));
        EXPECT_NE(error.find("symbolic links"), std::string::npos) << error;
        EXPECT_TRUE(fs::is_symlink(folder.File("loop.lnk")));
    }
}

TEST(AtomicFileTest, AWriteKilledHalfWayLeavesNoTemporaryBehind)
{
    TempFolder folder;
    const std::string file = folder.File("board.vtx");
    Put(file, Bytes{'o', 'l', 'd'});
    // 1 MiB, far past the 64 KiB limit set in the child.
    const Bytes large(1 << 20, 'x');
    // The system kills the writer once the new file passes 64 KiB.
    auto killedHalfWay = [&] {
        // Core dumps are turned off so the killed child writes no core file.
        rlimit limit{0, 0};
        ::setrlimit(RLIMIT_CORE, &limit);
        // SIGXFSZ keeps its default action, so the child dies once its write crosses 65536 bytes;
        // reaching exit(0) would fail the expectation.
        limit = {65536, 65536};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        WriteFileAtomically(file, large.data(), large.size(), nullptr);
        std::exit(0);
    };
    EXPECT_EXIT(killedHalfWay(), testing::KilledBySignal(SIGXFSZ), "");
    // After the killed writer, only the original name remains, with its old contents.
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"board.vtx"});
    EXPECT_EQ(Get(file), (Bytes{'o', 'l', 'd'}));
}

} // namespace
