/*
 * Drives CLoadLibrary against real library files, each test in a fresh temporary folder.
 * Components are built in memory with Footprint, or files are laid out byte by byte with LibBytes.
 * The library is then opened, added to or removed from, and the file is read back with Slurp and
 * checked by CheckLibrary, which walks the directory and sums record sizes body by body, so every
 * test also proves the file stays packed. FakeUiServices is installed in SetUp so the messages the
 * library shows can be counted. Some tests open one path from two libraries or two processes to
 * see that saves merge rather than overwrite.
 */
#include "board/CLoadLibrary.h"

#include "model/CComponent.h"
#include "model/CLine.h"
#include "model/CTxtTag.h"
#include "model/CViaPad.h"
#include "model/LibraryRecord.h"
#include "support/FakeUiServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <strings.h>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Bytes = std::vector<BYTE>;
// The first test finds that an empty library's file is exactly this long and that its first body
// sits on block 2001, so the directory ends at 2001 * 32 = 64032 bytes.
constexpr std::size_t kDirEnd = CLoadLibrary::kDirectoryEnd;

Bytes Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector, not an error, which tests use to see
    // that nothing was written.
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Spit(const std::string& path, const Bytes& bytes)
{
    // Truncating keeps a shorter file from carrying the tail of an earlier, longer one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

bool AllZero(const BYTE* from, const BYTE* to)
{
    return std::all_of(from, to, [](BYTE b) { return b == 0; });
}

// `tracks` tracks, then a text of `textLength` characters unless it is negative.
std::unique_ptr<CComponent> Footprint(const std::string& pattern, int tracks, int textLength = -1)
{
    auto c = std::make_unique<CComponent>(pattern);
    for (int i = 0; i < tracks; ++i) {
        // Track i runs from (10i, 0) to (10i + 5, 50), so no two tracks of one component are
        // equal.
        CLine track(Position(10.0 * i, 0), Position(10.0 * i + 5, 50));
        c->AddEntity(&track, 0);
    }
    // A length of 0 still adds a text, whose one record is an empty text; only a negative length
    // adds none.
    if (textLength >= 0) {
        CTxtTag text;
        std::string s;
        for (int i = 0; i < textLength; ++i)
            s += char('a' + i % 26);
        text.SetName(s);
        c->AddEntity(&text, 0);
    }
    return c;
}

// A library file written byte by byte.
struct LibBytes {
    // The magic is copied without its terminating zero, but the buffer is zero-filled up to the
    // end of the directory, so a 16-character magic is followed by the zero byte CheckLibrary
    // wants, and every entry slot starts empty.
    explicit LibBytes(const char* magic = "PROTEL PCBLIB 22") : bytes(kDirEnd, 0)
    {
        std::memcpy(bytes.data(), magic, std::strlen(magic));
    }
    void Entry(const std::string& name, int count, int block)
    {
        // Entry n lives at 32 + 32n, so entry 0 is at 32 and entry 1 at 64; a 12-character name
        // fills its field with no terminating zero.
        BYTE* e = &bytes[std::size_t(32 + 32 * entries++)];
        std::memcpy(e, name.data(), std::min<std::size_t>(12, name.size()));
        // The record count goes at 12 and the first block at 14, each as a 16-bit value.
        LibRecord::PutU16(e + 12, std::uint16_t(count));
        LibRecord::PutU16(e + 14, std::uint16_t(block));
    }
    std::size_t Record(int kind, std::size_t size)
    {
        // Each record is appended at the end of the file, and its header of kind and top layer is
        // written over zeroed space; the caller fills the rest.
        const std::size_t at = bytes.size();
        bytes.resize(at + size, 0);
        LibRecord::PutHeader(&bytes[at], std::uint16_t(kind), LAYER_TOP);
        return at;
    }
    void Track(double x)
    {
        // A track is one 32-byte record whose lengths at 4, 12 and 20 get x, x + 100 and 10, each
        // converted by ToLength.
        const std::size_t at = Record(LibRecord::Track, 32);
        LibRecord::PutI32(&bytes[at + 4], LibRecord::ToLength(x));
        LibRecord::PutI32(&bytes[at + 12], LibRecord::ToLength(x + 100));
        LibRecord::PutI32(&bytes[at + 20], LibRecord::ToLength(10));
    }
    // A component of `tracks` tracks appended at the end, in the next entry.
    void Tracks(const std::string& name, int tracks)
    {
        // The body starts at the current end, which lies on a block boundary while every earlier
        // record is a multiple of 32 bytes; for a fresh LibBytes that is block 2001.
        Entry(name, tracks, int(bytes.size() / 32));
        for (int i = 0; i < tracks; ++i)
            Track(i);
    }
    Bytes bytes;
    int entries = 0;
};

// One directory entry as read back, where offset is the entry's block times 32.
struct DirEntry {
    std::string name;
    int count;
    std::size_t offset;
};

// Checks a library file as this program leaves it: the header, directory entries with
// unique names ending at the first empty one and zero behind it, and bodies that follow
// each other in directory order from the end of the directory to the end of the file,
// each exactly as long as its records. Returns the directory.
std::vector<DirEntry> CheckLibrary(const Bytes& f)
{
    std::vector<DirEntry> dir;
    // A shorter file cannot hold the header and every entry slot, so nothing more is checked.
    if (f.size() < kDirEnd) {
        ADD_FAILURE() << "a library of " << f.size() << " bytes";
        return dir;
    }
    // Comparing 17 bytes takes in the zero after the 16-character header, so byte 16 must be zero.
    EXPECT_EQ(0, std::memcmp(f.data(), "PROTEL PCBLIB 22", 17));
    EXPECT_TRUE(AllZero(&f[17], &f[32]));
    int i = 0;
    for (; i < CLoadLibrary::kMaxEntries; ++i) {
        const BYTE* e = &f[std::size_t(32 + 32 * i)];
        const std::string name(reinterpret_cast<const char*>(e),
                               strnlen(reinterpret_cast<const char*>(e), 12));
        const int block = LibRecord::GetU16(e + 14);
        // An empty name or block 0 ends the directory, so a placeholder entry on block 0 counts as
        // the end.
        if (name.empty() || block == 0)
            break;
        EXPECT_TRUE(AllZero(e + 16, e + 32)) << name;
        for (const DirEntry& d : dir)
            EXPECT_NE(0, strcasecmp(d.name.c_str(), name.c_str())) << name;
        dir.push_back({name, LibRecord::GetU16(e + 12), std::size_t(block) * 32});
    }
    // Every slot after the last entry, up to the end of the directory, must be zero.
    EXPECT_TRUE(AllZero(&f[std::size_t(32 + 32 * i)], &f[kDirEnd]));

    std::size_t at = kDirEnd;
    for (const DirEntry& d : dir) {
        // Bodies must be contiguous: the first at the end of the directory, and each next one
        // where the previous one's records ended.
        EXPECT_EQ(at, d.offset) << d.name;
        at = d.offset;
        // The walk stops early when fewer than 32 bytes remain, which leaves the final size check
        // to fail.
        for (int r = 0; r < d.count && at + 32 <= f.size(); ++r) {
            const int kind = LibRecord::GetU16(&f[at]);
            // A text takes a 32-byte header plus its length rounded up to whole blocks: length 33
            // gives (33 + 31) / 32 * 32 + 32 = 96, and length 0 gives 32. Other kinds take the
            // fixed size LookupMap gives.
            const int size = kind == LibRecord::Text
                                 ? (LibRecord::GetI32(&f[at + 24]) + 31) / 32 * 32 + 32
                                 : CComponent::LookupMap(kind);
            // A size of zero or less means the kind is unknown, and the walk cannot go on without
            // a size.
            if (size <= 0) {
                ADD_FAILURE() << d.name << ": record kind " << kind << " at " << at;
                return dir;
            }
            at += std::size_t(size);
        }
    }
    // The last body must end exactly at the end of the file, with no gap and no tail.
    EXPECT_EQ(at, f.size());
    return dir;
}

std::vector<std::string> Names(CLoadLibrary& lib)
{
    std::vector<std::string> names;
    // Follows the library's own list to the empty name that ends it, so the result keeps the
    // library's order.
    for (std::string n = lib.GetFirstComponentName(); !n.empty(); n = lib.GetNextComponentName())
        names.push_back(n);
    return names;
}

class LibraryTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // mkdtemp replaces the X's in place, so each test has its own folder and parts.lib never
        // exists at the start.
        std::string pattern = (fs::temp_directory_path() / "vantor-lib-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        path = folder + "/parts.lib";
        // Installed so that the messages the library shows land in ui.messages instead of dialogs.
        UiServices::Install(&ui);
    }
    void TearDown() override
    {
        std::error_code ec;
        // The error_code overload keeps a failed cleanup from throwing.
        fs::remove_all(folder, ec);
    }

    // Adds and expects the library to take the component; returns the stored name.
    std::string Add(CLoadLibrary& lib, std::unique_ptr<CComponent> c)
    {
        // The pointer is kept past the release so the returned pattern is the name the library
        // actually stored, which may differ from the one asked for.
        CComponent* raw = c.get();
        EXPECT_TRUE(lib.AddComponent(raw));
        c.release();
        return raw->GetPattern();
    }

    std::string folder;
    std::string path;
    FakeUiServices ui;
};

// ---------------------------------------------------------------------------------

TEST_F(LibraryTest, MissingFileBecomesAnEmptyLibraryAndTheFirstBodyStartsAfterTheDirectory)
{
    // Opening a path that does not exist creates a file of only the header and an empty directory.
    CLoadLibrary lib(path);
    ASSERT_TRUE(lib.IsOpen()) << lib.GetLastError();
    Bytes f = Slurp(path);
    ASSERT_EQ(kDirEnd, f.size());
    EXPECT_TRUE(CheckLibrary(f).empty());
    EXPECT_EQ("", lib.GetFirstComponentName());

    auto c = Footprint("DIP8", 2);
    CViaPad via(Position(-25, 40));
    c->AddEntity(&via, 0);
    // The expected body is written by the component itself before the add: two tracks and a via,
    // three 32-byte records.
    Bytes body(96, 0);
    int end = 0;
    c->WriteLibraryRecord(body.data(), &end);
    EXPECT_EQ("DIP8", Add(lib, std::move(c)));
    // A successful add is saved at once, so nothing is left modified.
    EXPECT_FALSE(lib.IsModified());

    f = Slurp(path);
    ASSERT_EQ(kDirEnd + 96, f.size());
    EXPECT_EQ(0, std::memcmp(&f[32], "DIP8\0", 5));
    EXPECT_EQ(3, LibRecord::GetU16(&f[32 + 12]));
    // Block 2001 is kDirEnd / 32, so the first body starts right after the directory.
    EXPECT_EQ(2001, LibRecord::GetU16(&f[32 + 14]));
    EXPECT_TRUE(std::equal(body.begin(), body.end(), f.begin() + kDirEnd));
    // Lookup ignores case.
    EXPECT_EQ(kDirEnd, std::size_t(lib.FindComponent("dip8")->GetLibraryOffset()));

    // A second library opened on the saved file must read the same component back.
    CLoadLibrary back;
    ASSERT_TRUE(back.Open(path));
    CComponent* read = back.FindComponent("DIP8");
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(3u, read->GetChildren().size());
    EXPECT_EQ(ET_VIA, read->GetChildren()[2]->GetType());
    EXPECT_NEAR(-25.0, read->GetChildren()[2]->GetPosition().x, 1e-4);
}

TEST_F(LibraryTest, TakenNamesAreRenumberedWithinTheNameField)
{
    CLoadLibrary lib(path);
    // Each pair is the pattern asked for and the name stored. A taken name, compared ignoring
    // case, has its trailing number raised (dip8 to dip9, DIP9 to DIP10). When the 12-byte field
    // is full, the number overwrites its last characters (ABCDEFGHIJKL to ABCDEFGHIJK1,
    // ABCDEFGHIJ99 to ABCDEFGHI100). Longer patterns are cut to 12 first, a pattern ends at its
    // first zero byte, and an empty one becomes a bare number.
    const std::pair<std::string, std::string> adds[] = {
        {"DIP8", "DIP8"},
        {"dip8", "dip9"},
        {"DIP9", "DIP10"},
        {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},
        {"ABCDEFGHIJKL", "ABCDEFGHIJK1"},
        {"abcdefghijklmnop", "abcdefghijk2"},
        {"ABCDEFGHIJ99", "ABCDEFGHIJ99"},
        {"ABCDEFGHIJ99", "ABCDEFGHI100"},
        {std::string("R\0\0\0", 4), "R"},
        {"R", "R1"},
        {"", "1"},
        {"", "2"},
    };
    std::vector<std::string> stored;
    for (const auto& [pattern, expected] : adds) {
        EXPECT_EQ(expected, Add(lib, Footprint(pattern, 1))) << pattern;
        stored.push_back(expected);
    }
    const Bytes f = Slurp(path);
    const std::vector<DirEntry> dir = CheckLibrary(f);
    // Directory order is the order of adding.
    ASSERT_EQ(stored.size(), dir.size());
    for (std::size_t i = 0; i < dir.size(); ++i)
        EXPECT_EQ(stored[i], dir[i].name);
    // A 12-character name fills its field: the record count follows at once.
    EXPECT_EQ(0, std::memcmp(&f[32 + 3 * 32], "ABCDEFGHIJKL\x01", 13));

    // A fresh library reads the same names in the same order.
    CLoadLibrary back(path);
    EXPECT_EQ(stored, Names(back));
}

TEST_F(LibraryTest, TextRecordsTakeTheBlocksTheirLengthNeeds)
{
    // Pairs of text length and expected body size; 0, 31, 32 and 33 characters sit on either side
    // of the block rounding shown in CheckLibrary.
    const std::pair<int, std::size_t> texts[] = {{0, 32}, {31, 64}, {32, 64}, {33, 96}};
    {
        // Scoped so the library is closed before the file is read.
        CLoadLibrary lib(path);
        for (const auto& [length, size] : texts)
            Add(lib, Footprint(std::string("T").append(std::to_string(length)), 0, length));
    }
    const Bytes f = Slurp(path);
    const std::vector<DirEntry> dir = CheckLibrary(f);
    ASSERT_EQ(4u, dir.size());
    CLoadLibrary back(path);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto& [length, size] = texts[i];
        // A body's span is the distance to the next body, or to the end of the file for the last
        // one.
        const std::size_t next = i + 1 < dir.size() ? dir[i + 1].offset : f.size();
        EXPECT_EQ(size, next - dir[i].offset) << length;
        CComponent* c = back.FindComponent(dir[i].name);
        ASSERT_TRUE(c && c->GetChildren().size() == 1) << length;
        // Each text reads back at its full length, the empty one included.
        EXPECT_EQ(std::size_t(length), std::strlen(c->GetChildren()[0]->GetName())) << length;
    }
}

// A body is removed with the span it has in the file, whatever its records would take
// if written again, and each entry is moved by where its own body lies.
TEST_F(LibraryTest, RemovalUsesTheBodyAsItLiesInTheFile)
{
    // From block 2001 on: T's track, an extra track on 2002, P's 64-byte old-form pad on 2003 and
    // 2004, and P's track on 2005.
    LibBytes lib;
    // Entry 0's body (an old-form pad and a track) lies behind entry 1's, which is a
    // track followed by a block no record count reaches.
    lib.Entry("P", 2, 2003);
    lib.Entry("T", 1, 2001);
    lib.Track(0);
    lib.Track(999);
    const std::size_t pad = lib.Record(LibRecord::PadOld, 64);
    // The pad's lengths at 4, 12 and 16 and the 16-bit value at 24 are set, and its name is
    // written from byte 33.
    LibRecord::PutI32(&lib.bytes[pad + 4], LibRecord::ToLength(30));
    LibRecord::PutI32(&lib.bytes[pad + 12], LibRecord::ToLength(60));
    LibRecord::PutI32(&lib.bytes[pad + 16], LibRecord::ToLength(60));
    LibRecord::PutU16(&lib.bytes[pad + 24], 2);
    std::memcpy(&lib.bytes[pad + 33], "12AB", 4);
    lib.Track(5);
    Spit(path, lib.bytes);

    CLoadLibrary library;
    ASSERT_TRUE(library.Open(path)) << library.GetLastError();
    CComponent* p = library.FindComponent("P");
    ASSERT_EQ(2u, p->GetChildren().size());
    CEntity* readPad = p->GetChildren()[0];
    // The old-form pad is read as a free pad.
    EXPECT_EQ(ET_FREEPAD, readPad->GetType());
    EXPECT_EQ("12AB", std::string(readPad->GetName()));
    EXPECT_NEAR(30.0, readPad->GetPosition().x, 1e-4);

    // "T" spans two blocks up to the next body.
    ASSERT_NE(nullptr, library.RemoveComponent(library.FindComponent("T")));
    Bytes f = Slurp(path);
    // T's span runs from block 2001 to block 2003, which is 64 bytes, although its record count
    // covers only one 32-byte track.
    ASSERT_EQ(lib.bytes.size() - 64, f.size());
    // P moves into entry 0 and its block drops from 2003 to 2001, and entry 1's slot is cleared.
    EXPECT_EQ(2001, LibRecord::GetU16(&f[32 + 14]));
    EXPECT_TRUE(AllZero(&f[64], &f[kDirEnd]));
    // Everything after the removed span moves down unchanged.
    EXPECT_TRUE(std::equal(f.begin() + kDirEnd, f.end(), lib.bytes.begin() + kDirEnd + 64));
    // The loaded component's offset follows the move without a reopen.
    EXPECT_EQ(kDirEnd, std::size_t(p->GetLibraryOffset()));
    CLoadLibrary back(path);
    ASSERT_TRUE(back.IsOpen()) << back.GetLastError();
    EXPECT_EQ("12AB", std::string(back.FindComponent("P")->GetChildren()[0]->GetName()));

    // Written again the pad would take 96 bytes; in the file it takes 64.
    ASSERT_NE(nullptr, library.RemoveComponent(p));
    f = Slurp(path);
    EXPECT_EQ(kDirEnd, f.size());
    EXPECT_TRUE(CheckLibrary(f).empty());
}

TEST_F(LibraryTest, RandomAddsAndRemovesKeepTheFileConsistent)
{
    // A fixed seed makes every run replay the same steps.
    std::mt19937 rng(20240611);
    const char* pool[] = {"R", "r1", "C", "DIP8", "ABCDEFGHIJKL", "ABCDEFGHIJ99", "SO-16"};
    CLoadLibrary lib(path);
    // Stored name -> the body bytes it was added with, in directory order.
    std::vector<std::pair<std::string, Bytes>> model;

    for (int step = 0; step < 160; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // About three steps in five add; a removal needs something to remove.
        if (model.empty() || rng() % 5 < 3) {
            // Each footprint has 0 to 3 tracks, plus, in one case out of three, a text of 0 to 69
            // characters.
            auto c = Footprint(pool[rng() % std::size(pool)], int(rng() % 4),
                               rng() % 3 ? -1 : int(rng() % 70));
            // No tracks and no text give an empty body, which the library refuses.
            if (c->GetRecordSize() == 0) {
                EXPECT_FALSE(lib.AddComponent(c.get()));
                continue;
            }
            const std::string wanted = c->GetPattern();
            const bool taken = lib.HasComponent(wanted);
            Bytes body(std::size_t(c->GetRecordSize()), 0);
            int end = 0;
            c->WriteLibraryRecord(body.data(), &end);
            const std::string name = Add(lib, std::move(c));
            // The name changes exactly when the wanted name was already taken.
            EXPECT_EQ(taken, name != wanted) << wanted << " -> " << name;
            model.emplace_back(name, body);
        } else {
            const std::size_t victim = rng() % model.size();
            // Found ignoring case; a component already removed is not removed again.
            std::string name = model[victim].first;
            for (char& ch : name)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            // Odd steps remove by name and even steps by pointer, and each form must refuse a
            // second removal.
            if (step % 2) {
                EXPECT_TRUE(lib.RemoveComponentByName(name));
                EXPECT_FALSE(lib.RemoveComponentByName(name));
            } else {
                std::unique_ptr<CComponent> gone = lib.RemoveComponent(lib.FindComponent(name));
                ASSERT_NE(gone, nullptr);
                EXPECT_EQ(model[victim].first, gone->GetPattern());
                EXPECT_EQ(nullptr, lib.RemoveComponent(gone.get()));
            }
            // Removal keeps the order of the rest, so the model only drops the entry.
            model.erase(model.begin() + std::ptrdiff_t(victim));
        }

        const Bytes f = Slurp(path);
        const std::vector<DirEntry> dir = CheckLibrary(f);
        ASSERT_EQ(model.size(), dir.size());
        for (std::size_t i = 0; i < dir.size(); ++i) {
            EXPECT_EQ(model[i].first, dir[i].name);
            // Each loaded component's offset must follow the moves of the bodies.
            EXPECT_EQ(std::size_t(lib.FindComponent(dir[i].name)->GetLibraryOffset()),
                      dir[i].offset);
            // Other components' bodies keep the bytes written when they were added.
            EXPECT_TRUE(std::equal(model[i].second.begin(), model[i].second.end(),
                                   f.begin() + std::ptrdiff_t(dir[i].offset)))
                << dir[i].name;
        }
        // Every 20th step, a fresh library reads the file and must list the same names and child
        // counts.
        if (step % 20 == 19) {
            CLoadLibrary back(path);
            ASSERT_TRUE(back.IsOpen()) << back.GetLastError();
            EXPECT_EQ(Names(lib), Names(back));
            for (const DirEntry& d : dir)
                EXPECT_EQ(lib.FindComponent(d.name)->GetChildren().size(),
                          back.FindComponent(d.name)->GetChildren().size());
        }
    }
    // No step, adding or removing, showed a message.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LibraryTest, FullDirectoryBlockNumbersAndRecordCountsRefuseTheAdd)
{
    // 2000 entries, each with a one-track body, fill every directory slot.
    LibBytes full;
    for (int i = 0; i < CLoadLibrary::kMaxEntries; ++i)
        full.Tracks(std::string("P").append(std::to_string(i)), 1);
    Spit(path, full.bytes);
    {
        CLoadLibrary lib(path);
        ASSERT_EQ(2000, lib.GetComponentCount()) << lib.GetLastError();
        auto c = Footprint("X", 1);
        EXPECT_FALSE(lib.AddComponent(c.get()));
        // The refusal is shown once and leaves the file as it was.
        EXPECT_EQ((std::vector<std::string>{CLoadLibrary::kFullError}), ui.messages);
        EXPECT_EQ(full.bytes, Slurp(path));
        ASSERT_NE(nullptr, lib.RemoveComponent(lib.FindComponent("P7")));
        // The freed slot is taken again, and the library owns c only from this add on, hence the
        // release.
        EXPECT_TRUE(lib.AddComponent(c.release()));
        EXPECT_EQ(2000u, CheckLibrary(Slurp(path)).size());
    }

    // The last block a body can start on is 65535; a file that does not end on a block
    // gets its next body on the next whole block.
    LibBytes high;
    // Padding puts HIGH on block 65533; its 32-byte track ends at block 65534, and the 16 extra
    // bytes push the next whole block to 65535.
    high.bytes.resize(65533u * 32);
    high.Tracks("HIGH", 1);
    high.bytes.resize(high.bytes.size() + 16);
    Spit(path, high.bytes);
    ui.messages.clear();
    CLoadLibrary lib(path);
    ASSERT_TRUE(lib.IsOpen()) << lib.GetLastError();
    EXPECT_EQ("LOW", Add(lib, Footprint("LOW", 1)));
    // LOW is entry 1, whose block field lies at 64 + 14.
    EXPECT_EQ(65535, LibRecord::GetU16(&Slurp(path)[64 + 14]));
    CLoadLibrary reopened(path);
    ASSERT_TRUE(reopened.IsOpen()) << reopened.GetLastError();
    EXPECT_EQ(1u, reopened.FindComponent("LOW")->GetChildren().size());
    auto more = Footprint("MORE", 1);
    // The next body would start on block 65536, past what the 16-bit block field holds.
    EXPECT_FALSE(lib.AddComponent(more.get()));
    EXPECT_EQ(1u, ui.messages.size());

    // No more than 65535 records in one entry.
    lib.RemoveComponentByName("LOW");
    const Bytes before = Slurp(path);
    ui.messages.clear();
    // 65536 tracks, one more than the 16-bit record count holds; the refusal shows one message and
    // leaves the file as it was.
    auto huge = Footprint("HUGE", 65536);
    EXPECT_FALSE(lib.AddComponent(huge.get()));
    EXPECT_EQ(1u, ui.messages.size());
    EXPECT_EQ(before, Slurp(path));

    // A placeholder entry refuses silently.
    LibBytes dummy;
    // A name "A" on block 0: the entry CheckLibrary treats as the end.
    dummy.Entry("A", 0, 0);
    Spit(path, dummy.bytes);
    CLoadLibrary withDummy(path);
    EXPECT_TRUE(withDummy.IsDummyEntry());
    EXPECT_FALSE(withDummy.AddComponent(more.get()));
}

TEST_F(LibraryTest, DamagedFilesAreRefusedAndLeftAlone)
{
    using Edit = void (*)(LibBytes&);
    // Each case edits a library that holds X's one-track body on block 2001, and says whether the
    // result must open.
    const std::tuple<const char*, Edit, bool> cases[] = {
        {"the older header", [](LibBytes& l) { l = LibBytes("PROTEL PCBLIB 20"); }, true},
        {"another header", [](LibBytes& l) { l = LibBytes("PROTEL PCBLIB 21"); }, false},
        {"a line break after the header", [](LibBytes& l) { l.bytes[16] = '\n'; }, false},
        {"an empty file", [](LibBytes& l) { l.bytes.clear(); }, false},
        {"a cut directory", [](LibBytes& l) { l.bytes.pop_back(); }, false},
        {"a body beyond the file", [](LibBytes& l) { l.Entry("X", 1, 2002); }, false},
        {"a body inside the directory", [](LibBytes& l) { l.Entry("X", 1, 1000); }, false},
        {"two entries on one body", [](LibBytes& l) { l.Entry("Y", 1, 2001); }, false},
        {"a body running into the next",
         [](LibBytes& l) {
             // Y's body follows X's, and X's count is raised to 2 so that X's records run into
             // Y's.
             l.Entry("Y", 1, 2002);
             l.Track(1);
             LibRecord::PutU16(&l.bytes[32 + 12], 2);
         },
         false},
        {"a body cut by the end of the file",
         [](LibBytes& l) { l.bytes.resize(l.bytes.size() - 8); }, false},
        {"more records than the body holds",
         [](LibBytes& l) { LibRecord::PutU16(&l.bytes[32 + 12], 2); }, false},
        {"a text longer than the file",
         [](LibBytes& l) {
             l.Entry("T", 1, int(l.bytes.size() / 32));
             const std::size_t at = l.Record(LibRecord::Text, 64);
             // A text length of 2^30 rounds to a body far past the end of the file.
             LibRecord::PutI32(&l.bytes[at + 24], 1 << 30);
         },
         false},
    };
    for (const auto& [what, edit, good] : cases) {
        SCOPED_TRACE(what);
        LibBytes lib;
        lib.Tracks("X", 1);
        edit(lib);
        Spit(path, lib.bytes);
        CLoadLibrary library;
        std::string error;
        // Opened with no progress callback and no cancel flag, only the error out-parameter.
        EXPECT_EQ(good, library.Open(path, {}, nullptr, &error) != FALSE);
        EXPECT_EQ(good, library.IsOpen());
        if (!good) {
            EXPECT_EQ(CLoadLibrary::kFormatError, error);
        }
        // In every case the file keeps the bytes it was given, whether it opened or not.
        EXPECT_EQ(lib.bytes, Slurp(path));
    }
    // Opening is told nothing by the user interface.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(LibraryTest, AnExistingFileThatCannotBeReadIsNeverReplaced)
{
    // A directory at the library's path exists but cannot be read as a file.
    fs::create_directory(path);
    CLoadLibrary lib(path);
    EXPECT_FALSE(lib.IsOpen());
    EXPECT_FALSE(lib.GetLastError().empty());
    // The failed open neither removed nor replaced the directory.
    EXPECT_TRUE(fs::is_directory(path));

    // Neither is a missing file in a folder that is not there.
    const std::string nowhere = folder + "/missing/parts.lib";
    EXPECT_FALSE(lib.Open(nowhere));
    EXPECT_FALSE(fs::exists(folder + "/missing"));
}

TEST_F(LibraryTest, FailedSaveIsReportedAndRetriedWhenTheLibraryCloses)
{
    const std::string sub = folder + "/sub";
    fs::create_directory(sub);
    const std::string file = sub + "/parts.lib";
    {
        // Opened while the folder exists, so the empty file is created.
        CLoadLibrary lib(file);
        ASSERT_TRUE(lib.IsOpen());
        // With the folder gone, the next save fails.
        fs::remove_all(sub);
        EXPECT_EQ("R", Add(lib, Footprint("R", 1)));
        // The add holds in memory, but the library stays modified and one message tells of the
        // failed save.
        EXPECT_TRUE(lib.IsModified());
        EXPECT_EQ(1u, ui.messages.size());
        // Recreated before the library goes out of scope, so the save made on closing succeeds.
        fs::create_directory(sub);
    }
    EXPECT_EQ("R", CheckLibrary(Slurp(file)).at(0).name);
}

TEST_F(LibraryTest, TwoWindowsOnOneFileKeepEachOthersComponents)
{
    const std::string sub = folder + "/sub";
    fs::create_directory(sub);
    const std::string file = sub + "/parts.lib";
    using List = std::vector<std::string>;
    auto sorted = [](List names) {
        std::sort(names.begin(), names.end());
        return names;
    };
    auto stored = [&] {
        List names;
        for (const DirEntry& d : CheckLibrary(Slurp(file)))
            names.push_back(d.name);
        return sorted(names);
    };
    // Held by pointer so this window can be closed midway with reset.
    auto a = std::make_unique<CLoadLibrary>(file);
    Add(*a, Footprint("AAA", 1));
    // b opens after AAA is stored, so it starts out knowing AAA.
    CLoadLibrary b(file);
    Add(b, Footprint("BBB", 2));
    // b's first save meets only what it read on opening, so no message.
    EXPECT_TRUE(ui.messages.empty());

    // Each window's save reads again what the other stored, and says so.
    Add(*a, Footprint("CCC", 3));
    EXPECT_EQ(stored(), (List{"AAA", "BBB", "CCC"}));
    ASSERT_EQ(ui.messages.size(), 1u);
    // The message names the file.
    EXPECT_NE(ui.messages[0].find(file), std::string::npos) << ui.messages[0];
    // During its save, a read BBB in from the file.
    EXPECT_NE(a->FindComponent("BBB"), nullptr);
    // The same name stored in both windows is kept twice.
    Add(b, Footprint("CCC", 4));
    EXPECT_EQ(stored(), (List{"AAA", "BBB", "CCC", "CCC1"}));

    // A deletion takes only the component as the window knew it: one the other window
    // replaced since stays.
    EXPECT_NE(b.RemoveComponent(b.FindComponent("AAA")), nullptr);
    // Removes the three-record CCC that b read, and a five-record CCC then takes the name.
    EXPECT_TRUE(b.RemoveComponentByName("CCC"));
    Add(b, Footprint("CCC", 5));
    // a removes the CCC it knew, which b has since replaced, so the file's CCC stays; CCC1 stays
    // too.
    EXPECT_NE(a->RemoveComponent(a->FindComponent("CCC")), nullptr);
    EXPECT_NE(a->RemoveComponent(a->FindComponent("BBB")), nullptr);
    EXPECT_EQ(stored(), (List{"CCC", "CCC1"}));
    EXPECT_EQ(sorted(Names(*a)), (List{"CCC", "CCC1"}));
    // a's CCC is now b's five-record one, read during a's saves.
    EXPECT_EQ(a->FindComponent("CCC")->GetRecordCount(), 5);

    // Changes whose save failed join the file as it is when they are saved at last,
    // here as the library closes.
    fs::rename(sub, folder + "/away");
    Add(*a, Footprint("DDD", 1));
    EXPECT_TRUE(a->IsModified());
    fs::rename(folder + "/away", sub);
    Add(b, Footprint("EEE", 2));
    // Closing a saves DDD into the file that by now also holds EEE.
    a.reset();
    EXPECT_EQ(stored(), (List{"CCC", "CCC1", "DDD", "EEE"}));
}

TEST_F(LibraryTest, TwoProcessesStoringAtOnceLoseNothing)
{
    constexpr int kEach = 25;
    CLoadLibrary(path).GetComponentCount(); // the file exists before either starts
    auto store = [&](const char* stem) {
        CLoadLibrary lib(path);
        int stored = 0;
        for (int i = 0; i < kEach; ++i) {
            // Each component has 1 to 3 tracks, and the names A0 to A24 and B0 to B24 never
            // collide.
            std::unique_ptr<CComponent> c = Footprint(stem + std::to_string(i), 1 + i % 3);
            stored += lib.AddComponent(c) ? 1 : 0;
        }
        return stored;
    };
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(store("B") == kEach ? 0 : 1);
    EXPECT_EQ(store("A"), kEach);
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // All 50 entries are present, so neither process's saves overwrote the other's.
    EXPECT_EQ(CheckLibrary(Slurp(path)).size(), std::size_t(2 * kEach));
}

TEST_F(LibraryTest, OpeningReportsEachComponentAndStopsWhenCancelled)
{
    LibBytes bytes;
    bytes.Tracks("ONE", 1);
    bytes.Tracks("TWO", 2);
    Spit(path, bytes.bytes);

    // Cancelled while the first component is reported: nothing more is read.
    using Step = std::tuple<std::string, std::string, int, int>;
    std::vector<Step> seen;
    std::atomic<bool> cancel{false};
    CLoadLibrary cancelled;
    std::string error;
    EXPECT_FALSE(cancelled.Open(
        path,
        [&](const std::string& step, const std::string& item, int total, int current) {
            seen.emplace_back(step, item, total, current);
            cancel = true;
        },
        &cancel, &error));
    // Only one call: the flag stopped the reading before TWO.
    EXPECT_EQ(seen, std::vector<Step>{Step("Load component", "ONE", 2, 1)});
    EXPECT_FALSE(cancelled.IsOpen());
    // A cancelled open counts as failed, with an error, and the file stays untouched.
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(bytes.bytes, Slurp(path));
}

} // namespace
