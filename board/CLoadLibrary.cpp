#include "CLoadLibrary.h"

#include "AtomicFile.h"
#include "model/CComponent.h"
#include "model/LibraryRecord.h"
#include "model/UiServices.h"
#include "model/Utilities.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr const char* kMagic22 = "PROTEL PCBLIB 22";
constexpr const char* kMagic20 = "PROTEL PCBLIB 20";
// Directory entry fields.
constexpr int kCountField = 12;
constexpr int kBlockField = 14;
constexpr int kMaxField = 0xFFFF;

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// The name of a directory entry: up to 12 bytes, ending at the first zero byte.
std::string EntryName(const BYTE* entry)
{
    const char* p = reinterpret_cast<const char*>(entry);
    return std::string(p, strnlen(p, CLoadLibrary::kNameSize));
}

// A renumbered name that grew past the name field keeps its whole number and gives up
// the end of its stem instead.
void FitNameField(std::string& name)
{
    if (name.size() <= std::size_t(CLoadLibrary::kNameSize))
        return;
    std::size_t stem = name.size();
    while (stem > 0 && name[stem - 1] >= '0' && name[stem - 1] <= '9')
        --stem;
    const std::size_t digits = name.size() - stem;
    const std::size_t keep =
        digits < std::size_t(CLoadLibrary::kNameSize) ? CLoadLibrary::kNameSize - digits : 0;
    name = name.substr(0, std::min(stem, keep)) + name.substr(stem);
    if (name.size() > std::size_t(CLoadLibrary::kNameSize))
        name.erase(0, name.size() - CLoadLibrary::kNameSize);
}

// Holds the folder of a library file against the saves of other windows (other
// processes) while it exists: an advisory lock on the folder, which, unlike the file,
// stays the same object when a save renames a new file over the old one. Links are
// followed, so every spelling of one file takes the same lock. Where the folder cannot
// be locked (missing, a file system without locks, or held elsewhere for more than five
// seconds) nothing is held.
class FolderLock
{
  public:
    explicit FolderLock(const std::string& file)
    {
        std::string folder = file;
        char real[PATH_MAX];
        if (::realpath(file.c_str(), real))
            folder = real;
        const std::size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? "." : slash == 0 ? "/" : folder.substr(0, slash);
        m_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        // Another window holds the lock only while it reads or writes; one that holds it
        // far longer (a hung file system) is not waited for without end.
        for (int tries = 0; tries < kTries; ++tries) {
            if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0)
                return;
            if (errno != EWOULDBLOCK && errno != EINTR)
                break;
            ::usleep(kPauseMicroseconds);
        }
        ::close(m_fd);
        m_fd = -1;
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // lets the lock go
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    static constexpr int kTries = 500;
    static constexpr unsigned kPauseMicroseconds = 10000;
    int m_fd = -1;
};

// One component's directory entry and body as they lie in an image: what tells whether
// two windows hold the same component.
struct StoredBody {
    std::string name;
    int count = 0;
    int offset = 0;
    std::vector<BYTE> bytes; // the body up to the next one, without trailing zeros

    bool SameAs(const StoredBody& other) const
    {
        return name == other.name && count == other.count && bytes == other.bytes;
    }
};

// The components of a library image, in directory order; none for an image without a
// directory.
std::vector<StoredBody> StoredBodies(const std::vector<BYTE>& image)
{
    std::vector<StoredBody> bodies;
    if (image.size() < std::size_t(CLoadLibrary::kDirectoryEnd))
        return bodies;
    std::vector<int> offsets;
    for (int i = 0; i < CLoadLibrary::kMaxEntries; ++i) {
        const BYTE* entry = image.data() + CLoadLibrary::kHeaderSize + i * CLoadLibrary::kEntrySize;
        const int block = LibRecord::GetU16(entry + kBlockField);
        StoredBody body{EntryName(entry),
                        LibRecord::GetU16(entry + kCountField),
                        block * CLoadLibrary::kBlockSize,
                        {}};
        if (body.name.empty() || block == 0)
            break;
        offsets.push_back(body.offset);
        bodies.push_back(std::move(body));
    }
    std::sort(offsets.begin(), offsets.end());
    for (StoredBody& body : bodies) {
        const auto next = std::upper_bound(offsets.begin(), offsets.end(), body.offset);
        std::size_t end = next == offsets.end() ? image.size() : std::size_t(*next);
        end = std::min(end, image.size());
        while (end > std::size_t(body.offset) && image[end - 1] == 0)
            --end;
        if (end > std::size_t(body.offset))
            body.bytes.assign(image.begin() + body.offset, image.begin() + std::ptrdiff_t(end));
    }
    return bodies;
}

// The bodies of `from` that `other` does not hold, each matched at most once.
std::vector<StoredBody> BodiesNotIn(const std::vector<StoredBody>& from,
                                    std::vector<StoredBody> other)
{
    std::vector<StoredBody> missing;
    for (const StoredBody& body : from) {
        const auto match = std::find_if(other.begin(), other.end(),
                                        [&](const StoredBody& o) { return o.SameAs(body); });
        if (match == other.end())
            missing.push_back(body);
        else
            other.erase(match);
    }
    return missing;
}

} // namespace

std::optional<CLoadLibrary::FileStamp> CLoadLibrary::StampOf(const std::string& path)
{
    struct stat st {
    };
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileStamp{std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
                     std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
                     std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

CLoadLibrary::CLoadLibrary() = default;

CLoadLibrary::CLoadLibrary(const std::string& path) : m_path(path)
{
    Open(path);
}

CLoadLibrary::~CLoadLibrary()
{
    if (m_modified)
        Save();
}

void CLoadLibrary::Clear()
{
    m_image.clear();
    m_components.clear();
    m_iteration = 0;
    m_bodyOffsets.clear();
    m_directoryPos = kHeaderSize;
    m_modified = false;
    m_stamp.reset();
    m_savedImage.clear();
}

BOOL CLoadLibrary::IsValidHeader(const char* line)
{
    return line && (std::strcmp(line, kMagic22) == 0 || std::strcmp(line, kMagic20) == 0);
}

BOOL CLoadLibrary::Open(const std::string& path, const ProgressSink& progress,
                        const std::atomic<bool>* cancel, std::string* error)
{
    auto fail = [&](const std::string& why) {
        m_lastError = why;
        if (error)
            *error = why;
        return FALSE;
    };

    // Everything is read into a second library first; this one changes only on success.
    CLoadLibrary fresh;
    fresh.m_path = path;

    // Only a file that is not there is created; one that exists but cannot be read is
    // left alone.
    struct stat st {
    };
    if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) {
        if (!fresh.CreateEmpty())
            return fail(fresh.m_lastError);
    } else {
        // No other window's save may replace the file while it is read.
        const FolderLock lock(path);
        fresh.m_stamp = StampOf(path);
        std::string why;
        if (!fresh.ReadImage(path, progress, cancel, &why))
            return fail(why);
        fresh.m_savedImage = fresh.m_image;
    }

    Clear();
    m_image = std::move(fresh.m_image);
    m_components = std::move(fresh.m_components);
    m_bodyOffsets = std::move(fresh.m_bodyOffsets);
    m_directoryPos = fresh.m_directoryPos;
    m_stamp = fresh.m_stamp;
    m_savedImage = std::move(fresh.m_savedImage);
    m_path = path;
    m_modified = false;
    m_lastError.clear();
    return TRUE;
}

bool CLoadLibrary::ReadImage(const std::string& path, const ProgressSink& progress,
                             const std::atomic<bool>* cancel, std::string* why)
{
    if (!ReadWholeFile(path, &m_image, why, kMaxFileBytes))
        return false;
    std::vector<BYTE>& image = m_image;
    *why = kFormatError;

    // The first line, as a line reader returns it: at most 31 characters, ending after a
    // line break; the text itself ends at the first zero byte.
    char line[32] = {};
    for (std::size_t n = 0; n < 31 && n < image.size(); ++n) {
        line[n] = char(image[n]);
        if (image[n] == '\n')
            break;
    }
    if (!IsValidHeader(line) || image.size() < std::size_t(kDirectoryEnd))
        return false;

    // The directory, up to the first entry without a name or a body. Every body must
    // start after the directory and inside the file, and no two at the same place.
    const std::size_t imageSize = image.size();
    for (int i = 0; i < kMaxEntries; ++i) {
        const BYTE* entry = image.data() + kHeaderSize + i * kEntrySize;
        std::string name = EntryName(entry);
        const int block = LibRecord::GetU16(entry + kBlockField);
        if (name.empty() || block == 0)
            break;
        const int offset = block * kBlockSize;
        if (offset < kDirectoryEnd || std::size_t(offset) >= imageSize)
            return false;
        auto comp = std::make_unique<CComponent>(std::move(name));
        comp->SetRecordCount(LibRecord::GetU16(entry + kCountField));
        comp->SetLibraryOffset(offset);
        m_bodyOffsets.push_back(offset);
        m_components.push_back(std::move(comp));
        m_directoryPos += kEntrySize;
    }
    std::vector<int>& offsets = m_bodyOffsets;
    std::sort(offsets.begin(), offsets.end());
    if (std::adjacent_find(offsets.begin(), offsets.end()) != offsets.end())
        return false;

    // The bodies: each ends where the next one starts, the last at the end of the file,
    // and must hold its records within that span.
    const int total = int(m_components.size());
    for (int i = 0; i < total; ++i) {
        if (cancel && cancel->load()) {
            *why = "Loading " + path + " was cancelled.";
            return false;
        }
        CComponent& comp = *m_components[std::size_t(i)];
        if (progress)
            progress("Load component", comp.GetPattern(), total, i + 1);
        const auto next = std::upper_bound(offsets.begin(), offsets.end(), comp.GetLibraryOffset());
        const int end = next == offsets.end() ? int(imageSize) : *next;
        if (comp.ReadLibraryRecords(image, end) != CComponent::LibraryReadResult::Read)
            return false;
    }
    why->clear();
    return true;
}

std::string CLoadLibrary::GetFirstComponentName()
{
    m_iteration = 0;
    return GetNextComponentName();
}

std::string CLoadLibrary::GetNextComponentName()
{
    if (m_iteration >= m_components.size())
        return std::string();
    return m_components[m_iteration++]->GetPattern();
}

CComponent* CLoadLibrary::FindComponent(const std::string& name) const
{
    for (const auto& comp : m_components)
        if (SameNameIgnoringCase(comp->GetPattern(), name))
            return comp.get();
    return nullptr;
}

BOOL CLoadLibrary::HasComponent(const std::string& name) const
{
    return FindComponent(name) ? TRUE : FALSE;
}

BOOL CLoadLibrary::IsDummyEntry() const
{
    if (m_image.empty() || m_directoryPos < kHeaderSize ||
        m_directoryPos + kEntrySize > kDirectoryEnd ||
        std::size_t(m_directoryPos) + kEntrySize > m_image.size())
        return FALSE;
    const BYTE* entry = m_image.data() + m_directoryPos;
    return entry[0] == 'A' && entry[1] == 0 && LibRecord::GetU16(entry + kCountField) == 0 &&
                   LibRecord::GetU16(entry + kBlockField) == 0
               ? TRUE
               : FALSE;
}

BOOL CLoadLibrary::AddComponent(std::unique_ptr<CComponent>& comp)
{
    if (!AddComponent(comp.get()))
        return FALSE;
    (void)comp.release(); // the library owns it now
    return TRUE;
}

BOOL CLoadLibrary::AddComponent(CComponent* comp)
{
    std::string why;
    if (!Append(comp, &why)) {
        if (!why.empty())
            UiServices::Current().MessageBox(why);
        return FALSE;
    }
    m_modified = true;
    SaveAndReport();
    return TRUE;
}

bool CLoadLibrary::Append(CComponent* comp, std::string* why)
{
    if (!comp || m_image.empty() || IsDummyEntry())
        return false;
    for (const auto& own : m_components)
        if (own.get() == comp)
            return false;

    const int size = comp->GetRecordSize();
    if (size < 1)
        return false;
    if (m_directoryPos + kEntrySize > kDirectoryEnd) {
        *why = kFullError;
        return false;
    }
    const int count = comp->GetRecordCount();
    if (count > kMaxField) {
        *why = "The component has " + std::to_string(count) +
               " records; a library entry holds at most " + std::to_string(kMaxField) + ".";
        return false;
    }
    // A body starts on a 32-byte block whose number must fit its 16-bit field.
    const std::size_t start = (m_image.size() + kBlockSize - 1) / kBlockSize * kBlockSize;
    if (start / kBlockSize > std::size_t(kMaxField) || start + std::size_t(size) > kMaxFileBytes) {
        *why = "The library " + m_path + " is too large to hold another component.";
        return false;
    }

    // The pattern without any zero padding, at most 12 bytes, renumbered while taken.
    std::string name = comp->GetPattern();
    name.resize(strnlen(name.c_str(), name.size()));
    if (name.size() > std::size_t(kNameSize))
        name.resize(kNameSize);
    while (name.empty() || HasComponent(name)) {
        IncrementNameNumber(name, 1);
        FitNameField(name);
    }

    std::vector<BYTE> image(start + std::size_t(size), 0);
    std::copy(m_image.begin(), m_image.end(), image.begin());
    int end = int(start);
    if (!comp->WriteLibraryRecord(image.data(), &end) || end != int(start) + size) {
        *why = "The component " + name + " holds a part that a library cannot store.";
        return false;
    }

    BYTE* entry = image.data() + m_directoryPos;
    std::memset(entry, 0, kEntrySize);
    // A fixed-width field, padded with the zeros above, not a C string.
    std::memcpy(entry, name.data(), name.size()); // NOLINT(bugprone-not-null-terminated-result)
    LibRecord::PutU16(entry + kCountField, std::uint16_t(count));
    LibRecord::PutU16(entry + kBlockField, std::uint16_t(start / kBlockSize));

    comp->SetPattern(name);
    comp->SetLibraryOffset(int(start));
    comp->SetRecordCount(count);
    m_image.swap(image);
    m_bodyOffsets.push_back(int(start)); // the new body is the last one
    m_directoryPos += kEntrySize;
    m_components.emplace_back(comp);
    return true;
}

int CLoadLibrary::FindEntry(int offset) const
{
    const int used = (m_directoryPos - kHeaderSize) / kEntrySize;
    for (int i = 0; i < used; ++i) {
        const BYTE* entry = m_image.data() + kHeaderSize + i * kEntrySize;
        if (LibRecord::GetU16(entry + kBlockField) * kBlockSize == offset)
            return i;
    }
    return -1;
}

int CLoadLibrary::BodyExtent(std::size_t sortedIndex) const
{
    const int next = sortedIndex + 1 < m_bodyOffsets.size() ? m_bodyOffsets[sortedIndex + 1]
                                                            : int(m_image.size());
    return next - m_bodyOffsets[sortedIndex];
}

std::unique_ptr<CComponent> CLoadLibrary::RemoveComponent(CComponent* comp)
{
    std::unique_ptr<CComponent> removed = Take(comp);
    if (!removed)
        return nullptr;
    m_modified = true;
    SaveAndReport();
    return removed;
}

std::unique_ptr<CComponent> CLoadLibrary::Take(CComponent* comp)
{
    const auto own = std::find_if(m_components.begin(), m_components.end(),
                                  [comp](const auto& c) { return c.get() == comp; });
    if (!comp || own == m_components.end() || m_bodyOffsets.empty())
        return nullptr;

    const int off = comp->GetLibraryOffset();
    const auto pos = std::lower_bound(m_bodyOffsets.begin(), m_bodyOffsets.end(), off);
    const int entryIndex = FindEntry(off);
    if (pos == m_bodyOffsets.end() || *pos != off || entryIndex < 0)
        return nullptr;
    // The body's span as it lies in the file: up to the next body, or the end of the
    // file for the last one. Between two bodies it is a whole number of blocks.
    const std::size_t p = std::size_t(pos - m_bodyOffsets.begin());
    const int extent = BodyExtent(p);

    // Every entry whose body lies behind the removed one moves down with it.
    const int used = (m_directoryPos - kHeaderSize) / kEntrySize;
    BYTE* directory = m_image.data() + kHeaderSize;
    for (int i = 0; i < used; ++i) {
        BYTE* entry = directory + i * kEntrySize;
        const int block = LibRecord::GetU16(entry + kBlockField);
        if (block * kBlockSize > off)
            LibRecord::PutU16(entry + kBlockField, std::uint16_t(block - extent / kBlockSize));
    }
    std::memmove(directory + entryIndex * kEntrySize, directory + (entryIndex + 1) * kEntrySize,
                 std::size_t(used - entryIndex - 1) * kEntrySize);
    std::memset(directory + (used - 1) * kEntrySize, 0, kEntrySize);

    m_image.erase(m_image.begin() + off, m_image.begin() + off + extent);
    m_bodyOffsets.erase(pos);
    for (std::size_t i = p; i < m_bodyOffsets.size(); ++i)
        m_bodyOffsets[i] -= extent;
    m_directoryPos -= kEntrySize;

    std::unique_ptr<CComponent> removed = std::move(*own);
    m_components.erase(own);
    for (const auto& c : m_components)
        if (c->GetLibraryOffset() > off)
            c->SetLibraryOffset(c->GetLibraryOffset() - extent);
    m_iteration = 0;
    return removed;
}

BOOL CLoadLibrary::RemoveComponentByName(const std::string& name)
{
    return RemoveComponent(FindComponent(name)) ? TRUE : FALSE;
}

BOOL CLoadLibrary::Save()
{
    if (m_image.empty()) {
        m_lastError = "The library " + m_path + " holds nothing to save.";
        return FALSE;
    }
    // From the check to the write no other window's save may come between.
    const FolderLock lock(m_path);
    const std::optional<FileStamp> now = StampOf(m_path);
    if (now && now != m_stamp) {
        std::string why;
        if (!MergeWithFile(*now, &why)) {
            m_lastError = "The library " + m_path +
                          " was changed in another window and cannot be read again (" + why +
                          "); it was not saved.";
            return FALSE;
        }
        m_notice = "The library " + m_path +
                   " had been changed in another window since it was read: it was read again, "
                   "and the changes made here were added to it.";
    }
    std::string error;
    if (!WriteFileAtomically(m_path, m_image.data(), m_image.size(), &error)) {
        m_lastError = error;
        return FALSE;
    }
    m_stamp = StampOf(m_path);
    m_savedImage = m_image;
    m_modified = false;
    return TRUE;
}

bool CLoadLibrary::MergeWithFile(const FileStamp& stamp, std::string* why)
{
    CLoadLibrary file;
    file.m_path = m_path;
    if (!file.ReadImage(m_path, {}, nullptr, why))
        return false;
    std::vector<BYTE> fileImage = file.m_image;

    // What this window changed since it last read or wrote the file, made again on the
    // file as it is now. A component is taken out only as this window knew it; one added
    // here takes a free name when the other window stored one of the same name.
    const std::vector<StoredBody> base = StoredBodies(m_savedImage);
    const std::vector<StoredBody> mine = StoredBodies(m_image);
    for (const StoredBody& gone : BodiesNotIn(base, mine)) {
        const std::vector<StoredBody> onFile = StoredBodies(file.m_image);
        const auto match = std::find_if(onFile.begin(), onFile.end(),
                                        [&](const StoredBody& b) { return b.SameAs(gone); });
        for (const auto& c : file.m_components)
            if (match != onFile.end() && c->GetLibraryOffset() == match->offset) {
                file.Take(c.get());
                break;
            }
    }
    std::map<CComponent*, CComponent*> ownOfCopy;
    for (const StoredBody& added : BodiesNotIn(mine, base)) {
        CComponent* own = ComponentAt(added.offset);
        if (!own)
            continue;
        std::unique_ptr<CComponent> copy(static_cast<CComponent*>(own->Clone()));
        copy->SetPattern(added.name);
        if (!file.Append(copy.get(), why)) {
            if (why->empty())
                *why = "the component " + added.name + " does not fit";
            return false;
        }
        ownOfCopy[copy.release()] = own;
    }
    Adopt(file, ownOfCopy);
    m_stamp = stamp;
    m_savedImage = std::move(fileImage);
    return true;
}

CComponent* CLoadLibrary::ComponentAt(int offset) const
{
    for (const auto& c : m_components)
        if (c->GetLibraryOffset() == offset)
            return c.get();
    return nullptr;
}

void CLoadLibrary::Adopt(CLoadLibrary& merged, const std::map<CComponent*, CComponent*>& ownOfCopy)
{
    // This window's objects stay wherever the merged library holds the same component,
    // so that nothing pointing at them has to let go; the others leave the list.
    const std::vector<StoredBody> mine = StoredBodies(m_image);
    const std::vector<StoredBody> theirs = StoredBodies(merged.m_image);
    std::vector<std::unique_ptr<CComponent>> kept;
    for (auto& c : merged.m_components) {
        CComponent* own = nullptr;
        if (const auto copy = ownOfCopy.find(c.get()); copy != ownOfCopy.end()) {
            own = copy->second;
        } else {
            const auto body = std::find_if(theirs.begin(), theirs.end(), [&](const StoredBody& b) {
                return b.offset == c->GetLibraryOffset();
            });
            for (const StoredBody& m : mine) {
                CComponent* candidate = ComponentAt(m.offset);
                if (body != theirs.end() && m.SameAs(*body) && candidate &&
                    std::none_of(kept.begin(), kept.end(),
                                 [&](const auto& k) { return k.get() == candidate; }))
                    own = candidate;
                if (own)
                    break;
            }
        }
        if (!own) {
            kept.push_back(std::move(c));
            continue;
        }
        const auto at = std::find_if(m_components.begin(), m_components.end(),
                                     [own](const auto& k) { return k.get() == own; });
        if (at == m_components.end()) {
            kept.push_back(std::move(c));
            continue;
        }
        own->SetPattern(c->GetPattern());
        own->SetLibraryOffset(c->GetLibraryOffset());
        kept.push_back(std::move(*at));
        m_components.erase(at);
    }
    // Kept until the library goes, so that no address still held elsewhere is reused.
    for (auto& c : m_components)
        m_dropped.push_back(std::move(c));
    m_components = std::move(kept);
    m_image = std::move(merged.m_image);
    m_bodyOffsets = std::move(merged.m_bodyOffsets);
    m_directoryPos = merged.m_directoryPos;
    m_iteration = 0;
    merged.m_components.clear();
}

void CLoadLibrary::SaveAndReport()
{
    const bool saved = Save();
    if (!m_notice.empty())
        UiServices::Current().MessageBox(m_notice);
    m_notice.clear();
    if (!saved)
        UiServices::Current().MessageBox(m_lastError);
}

BOOL CLoadLibrary::CreateEmpty()
{
    if (!m_image.empty())
        return FALSE;
    Clear();
    m_image.assign(kDirectoryEnd, 0);
    std::memcpy(m_image.data(), kMagic22, std::strlen(kMagic22) + 1);
    m_directoryPos = kHeaderSize;
    if (!Save()) {
        m_image.clear();
        return FALSE;
    }
    return TRUE;
}
