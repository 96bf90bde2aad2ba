#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarm {

// Files moved between the door's folder and the folders a mailer shares with it. Every
// failure raises GameError, as the other file wrappers do.

// The names of the plain files in a folder (no links, no folders), sorted.
std::vector<std::string> plainFilesIn(std::string_view folder);

// A folder this program can read (list and open files in), or write into as well.
bool isReadableFolder(std::string_view folder);
bool isWritableFolder(std::string_view folder);

// Puts a new file at target, never half written: the bytes go to temp first (created
// exclusively, never through a link; a stale one of ours is removed first), are
// flushed, and the file is renamed into place. When temp lies on another file system
// than target, the file is written beside target instead, under a name that starts
// with a dot (which mailers do not send), and renamed from there.
void placeNewFile(std::string_view temp, std::string_view target, std::string_view bytes);

// Moves a file into a folder under its own name, or its name with ".1", ".2", ... when
// that is taken; returns the path it got. Across file systems it is copied (written
// new and flushed) and then removed.
std::string moveIntoFolder(std::string_view path, std::string_view folder);

// Removes a file; one already gone is no failure.
void removeFile(std::string_view path);

// Makes a folder (and its parents) when it is missing.
void makeFolder(std::string_view folder);

}  // namespace tarm
