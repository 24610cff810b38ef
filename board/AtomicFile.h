// Whole-file reads and writes that never leave a half-written file behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How a write keeps its new content until it replaces the file.
enum class TemporaryFile {
    // A file without a name in the target's folder, named only just before the rename,
    // so that a write killed on the way leaves nothing behind; where the file system or
    // the system has no such files, a named one.
    Unnamed,
    // A named file "NAME.tmpPID-N" next to the target from the start.
    Named,
};

// Writes `size` bytes to a new temporary file in the target's folder, flushes and syncs
// it, then renames it over the target; the old file is never removed first and keeps
// its permissions. When `path` is a symbolic link, the target is the file at the end of
// its chain of links (relative links read from their own folder), so that the links
// stay. On failure the temporary file is removed, the target is left as it was, `error`
// gets the reason (with the system's error text) and false is returned.
bool WriteFileAtomically(const std::string& path, const void* data, std::size_t size,
                         std::string* error, TemporaryFile temporary = TemporaryFile::Unnamed);

// Reads the whole of a regular file of at most `maxBytes` bytes into `out`. On failure
// `out` is emptied, `error` gets the reason and false is returned.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>* out, std::string* error,
                   std::size_t maxBytes);
