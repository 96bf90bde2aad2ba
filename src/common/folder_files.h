#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace tarm {

// Files moved between the door's folder and the folders a mailer shares with it. Every
// failure raises GameError, as the other file wrappers do. New files are made as
// common/files.h makes them (placeWithoutReplacing, replaceFile): under a temporary name
// in the target's own folder that starts with a dot, which mailers do not send.

// The names of the plain files in a folder (no links, no folders), sorted. A folder
// that cannot be read to its end is an error, never a shorter list.
std::vector<std::string> plainFilesIn(std::string_view folder);

// A folder this program can read (list and open files in), or write into as well.
bool isReadableFolder(std::string_view folder);
bool isWritableFolder(std::string_view folder);

// Moves a file into a folder under its own name, or its name with ".1", ".2", ... when
// that is taken (a file there is never replaced); returns the path it got. The folder
// must be a folder itself, not a symbolic link to one. Across file systems the file is
// copied (written new beside its new name and flushed), placed, and then removed.
std::string moveIntoFolder(std::string_view path, std::string_view folder);

// Removes a file; one already gone is no failure.
void removeFile(std::string_view path);

// Makes a folder (and its parents) when it is missing.
void makeFolder(std::string_view folder);

}  // namespace tarm
