// Whole-file writes that a crash cannot leave half done: the bytes go to a file beside the
// target, are flushed to the disk, and the file is then renamed over the target. A reader sees
// the old content or the new, never a mix.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace ss::atomic_file {

// The file the new content is written to before it replaces `file`: its name with this
// process's id and ".tmp" added.
std::filesystem::path AsidePath(const std::filesystem::path& file);

// Writes `data` to `aside` (replacing it) and flushes it to the disk. False with `error` set
// when any step fails.
bool WriteAside(const std::filesystem::path& aside, std::span<const std::uint8_t> data,
                std::string& error);

// Renames `aside` over `file` and flushes the folder entry.
bool Commit(const std::filesystem::path& aside, const std::filesystem::path& file,
            std::string& error);

// Whether writes are flushed to the disk (the default). A process whose files live in a
// throw-away folder (an autoplayed run of the balancing report) turns it off: the
// write-aside-then-rename stays, so a reader still never sees a half-written file; only
// surviving a power cut is given up. The preference store follows the same switch.
void SetFlushToDisk(bool flush);
bool flushToDisk();

// Both steps; on failure the aside file is removed and `file` is as it was.
bool Write(const std::filesystem::path& file, std::span<const std::uint8_t> data,
           std::string& error);

// Removes the aside files ("<name>.<pid>.tmp") that processes which no longer run left in
// `folder` and in its folders `depth` levels down (a kill mid-write leaves one behind). The
// aside files of a process still running are kept. The names removed, relative to `folder`.
std::vector<std::string> RemoveStaleAside(const std::filesystem::path& folder, int depth = 1);

}  // namespace ss::atomic_file
