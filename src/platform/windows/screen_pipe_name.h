#pragma once
#include <optional>
#include <string>

namespace tarm::windows {

// Windows has no socket files, so a game's screen is offered on a named pipe, and a
// small marker file of the same name as on Linux (TARMAD2.SOK) stands in the door's
// folder so that the sysop's tools find it: pipe names cannot be listed everywhere
// (Wine lists none). The marker holds the number of the game's process.
//
// Pipe names are one namespace for the whole machine: the name carries a hash of the
// folder's full path (in one case, as Windows compares paths), so two door folders never
// share a pipe.

// The pipe for `markerName` in `folder`; nothing for a name that could reach outside
// its own pipe (a backslash, a slash) or one too long for a pipe name.
std::optional<std::wstring> pipePathFor(const std::wstring& folder, const std::string& markerName);
// The same for the current folder.
std::optional<std::wstring> screenPipePath(const std::string& markerName);

}  // namespace tarm::windows
