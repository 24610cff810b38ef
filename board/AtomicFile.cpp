#include "AtomicFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Links followed at most before a path counts as a loop, as the kernel counts.
constexpr int kMaxLinks = 40;

std::string SystemError(int err)
{
    return std::strerror(err);
}

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

// The next name for a temporary file next to `path`.
std::string TemporaryName(const std::string& path)
{
    static std::atomic<unsigned> counter{0};
    return path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
}

// Creates a new file next to `path` that no one else uses; returns its descriptor, or
// -1 with errno set.
int CreateTemporary(const std::string& path, std::string* tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = TemporaryName(path);
        const int fd = ::open(tempPath->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the unnamed file `fd` a new name next to `path`, through /proc (any user), or
// else by the descriptor itself (which needs CAP_DAC_READ_SEARCH). False with errno set.
bool NameUnnamed(int fd, const std::string& path, std::string* tempPath)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        *tempPath = TemporaryName(path);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath->c_str(), AT_SYMLINK_FOLLOW) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        if (::linkat(fd, "", AT_FDCWD, tempPath->c_str(), AT_EMPTY_PATH) == 0)
            return true;
        if (errno != EEXIST)
            return false;
    }
    errno = EEXIST;
    return false;
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// A replaced file keeps its permissions.
void KeepMode(int fd, const std::string& target)
{
    struct stat old {
    };
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
}

// Writes the whole content to `fd` and syncs it; 0, or the error.
int WriteContent(int fd, const void* data, std::size_t size)
{
    if ((size > 0 && !WriteAll(fd, data, size)) || ::fsync(fd) != 0)
        return errno;
    return 0;
}

// Makes the rename into the folder durable; a failure here no longer affects the content.
void SyncFolder(const std::string& target)
{
    const int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

bool Fail(std::string* error, const std::string& path, int err)
{
    SetError(error, "Cannot write " + path + ": " + SystemError(err));
    return false;
}

enum class Outcome { Written, Failed, Unavailable };

// The content goes into a file without a name in the target's folder, which is named
// only once it is whole and synced, and renamed over the target at once: a write killed
// on the way leaves nothing. Unavailable, with nothing changed, where the file system or
// the system refuses a file without a name.
Outcome WriteThroughUnnamed(const std::string& path, const std::string& target, const void* data,
                            std::size_t size, std::string* error)
{
    const int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return Outcome::Unavailable;
    KeepMode(fd, target);
    if (const int err = WriteContent(fd, data, size)) {
        ::close(fd);
        Fail(error, path, err);
        return Outcome::Failed;
    }
    std::string temp;
    if (!NameUnnamed(fd, target, &temp)) {
        ::close(fd);
        return Outcome::Unavailable;
    }
    if (::close(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        Fail(error, path, err);
        return Outcome::Failed;
    }
    return Outcome::Written;
}

// The content goes into a named temporary file next to the target, renamed over it.
bool WriteThroughNamed(const std::string& path, const std::string& target, const void* data,
                       std::size_t size, std::string* error)
{
    std::string temp;
    const int fd = CreateTemporary(target, &temp);
    if (fd < 0)
        return Fail(error, path, errno);
    auto fail = [&](int err) {
        ::unlink(temp.c_str());
        return Fail(error, path, err);
    };
    KeepMode(fd, target);
    if (const int err = WriteContent(fd, data, size)) {
        ::close(fd);
        return fail(err);
    }
    if (::close(fd) != 0)
        return fail(errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return fail(errno);
    return true;
}

// The file a write of `path` replaces: `path` itself, or the end of its chain of
// symbolic links (a link that points nowhere gives the file it names, made by the
// write). False, with the reason in `error`, for a loop or a link that cannot be read.
bool ResolveLinks(const std::string& path, std::string* target, std::string* error)
{
    std::string current = path;
    for (int step = 0; step <= kMaxLinks; ++step) {
        struct stat st {
        };
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT) {
                *target = current;
                return true;
            }
            return Fail(error, path, errno);
        }
        if (!S_ISLNK(st.st_mode)) {
            *target = current;
            return true;
        }
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink(current.c_str(), buffer, sizeof buffer);
        if (n < 0)
            return Fail(error, path, errno);
        if (std::size_t(n) >= sizeof buffer)
            return Fail(error, path, ENAMETOOLONG);
        const std::string link(buffer, std::size_t(n));
        // A relative link is read from the folder that holds it.
        if (!link.empty() && link[0] == '/') {
            current = link;
        } else {
            std::string folder = FolderOf(current);
            if (folder != "/")
                folder += '/';
            current = folder.append(link);
        }
    }
    return Fail(error, path, ELOOP);
}

} // namespace

bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error, TemporaryFile temporary)
{
    if (path.empty()) {
        SetError(error, "Cannot write a file without a name.");
        return false;
    }
    std::string target;
    if (!ResolveLinks(path, &target, error))
        return false;
    if (temporary == TemporaryFile::Unnamed) {
        const Outcome outcome = WriteThroughUnnamed(path, target, data, size, error);
        if (outcome == Outcome::Failed)
            return false;
        if (outcome == Outcome::Written) {
            SyncFolder(target);
            return true;
        }
    }
    if (!WriteThroughNamed(path, target, data, size, error))
        return false;
    SyncFolder(target);
    return true;
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* out, std::string* error,
                   std::size_t maxBytes)
{
    out->clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, "Cannot open " + path + ": " + SystemError(errno));
        return false;
    }
    struct stat st {
    };
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        SetError(error, "Cannot read " + path + ": " + SystemError(err));
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        SetError(error, "Cannot read " + path + ": it is not a regular file.");
        return false;
    }
    auto tooLarge = [&] {
        ::close(fd);
        out->clear();
        SetError(error, "Cannot read " + path + ": the file is larger than " +
                            std::to_string(maxBytes) + " bytes.");
        return false;
    };
    if (std::uint64_t(st.st_size) > maxBytes)
        return tooLarge();
    // Small pages: large ones made reading a board of 40 MB take anything from 10 to
    // 120 ms while the system gathered free large pages; small ones take a steady 30.
    out->reserve(std::size_t(st.st_size));
    std::uint8_t buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int err = errno;
            ::close(fd);
            out->clear();
            SetError(error, "Cannot read " + path + ": " + SystemError(err));
            return false;
        }
        if (n == 0)
            break;
        // The file may have grown since it was measured.
        if (std::size_t(n) > maxBytes - out->size())
            return tooLarge();
        out->insert(out->end(), buffer, buffer + n);
    }
    ::close(fd);
    return true;
}
