/*
 * Reads and writes the library list file: a count followed by that many strings, encoded and
 * decoded through CArchive. Whole-file reads are capped at kMaxFileBytes, and writes go through
 * WriteFileAtomically. Parse builds the list in a local vector and hands it over only when the
 * whole byte span decodes with nothing left over. Read tells a missing file (false with the error
 * left empty) apart from one that cannot be examined, read or decoded (false with a message).
 * CanonicalPath gives the key under which library paths are compared.
 */
#include "LibraryList.h"

#include "AtomicFile.h"
#include "platform/CArchive.h"

#include <filesystem>
#include <system_error>

bool LibraryList::Parse(std::span<const std::uint8_t> bytes, std::vector<std::string>* paths,
                        std::string* error)
{
    std::vector<std::string> read;
    try {
        CArchive ar(bytes);
        // Every path takes at least its one length byte.
        const std::size_t count = ar.ReadCount(1);
        read.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            read.push_back(ar.ReadString());
        // Bytes left over after the counted paths make the whole list count as damaged, not just
        // its tail.
        if (!ar.AtEnd())
            CArchive::Throw(CArchiveException::generic, "Unexpected data after the last path.");
    } catch (const CArchiveException& e) {
        if (error)
            *error = e.what();
        return false;
    }
    *paths = std::move(read);
    return true;
}

std::vector<std::uint8_t> LibraryList::ToBytes(const std::vector<std::string>& paths)
{
    CArchive ar;
    ar.WriteCount(paths.size());
    for (const std::string& path : paths)
        ar.WriteString(path);
    return ar.TakeBytes();
}

bool LibraryList::Read(const std::string& file, std::vector<std::string>* paths, std::string* error)
{
    if (error)
        error->clear();
    std::error_code ec;
    const bool there = std::filesystem::exists(file, ec);
    // A file that cannot even be looked at is not a missing one.
    if (ec) {
        if (error)
            *error = "Cannot read " + file + ": " + ec.message();
        return false;
    }
    // A missing list is not an error: false with the error still cleared, which callers use to
    // tell it from a damaged one.
    if (!there)
        return false;
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(file, &bytes, &why, kMaxFileBytes)) {
        if (error)
            *error = why;
        return false;
    }
    if (!Parse(bytes, paths, &why)) {
        if (error)
            *error = "The library list " + file + " is damaged: " + why;
        return false;
    }
    return true;
}

bool LibraryList::Write(const std::string& file, const std::vector<std::string>& paths,
                        std::string* error)
{
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ToBytes(paths);
    } catch (const CArchiveException& e) {
        if (error)
            *error = "Cannot write " + file + ": " + e.what();
        return false;
    }
    return WriteFileAtomically(file, bytes.data(), bytes.size(), error);
}

std::string LibraryList::CanonicalPath(const std::string& path)
{
    // An empty path stays empty, and callers use that as "no path".
    if (path.empty())
        return std::string();
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path absolute = fs::absolute(fs::path(path), ec);
    // Each step falls back rather than fails: if absolute fails the path is used as given, and if
    // weakly_canonical fails the lexically normal form is used. For example, "libs/../a.lib" still
    // ends without the "libs/..".
    if (ec)
        absolute = fs::path(path);
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    if (ec)
        canonical = absolute.lexically_normal();
    return canonical.string();
}
