#pragma once
#include <windows.h>

#include <string>

namespace tarm::windows {

// Who is at the far end of a named pipe, read from the pipe itself: the system records
// each end's process, and that process's token names its user. Nothing the far end
// sends can change it.
struct PipePeer {
    bool known = false;    // the process and its token could be read
    std::string user;      // the user's SID as text ("S-1-5-21-...")
    bool administrator = false;
};

// The user this program runs as, as a SID text.
std::string ownUser();
// The process at the client end (server side) or at the server end (client side).
PipePeer pipeClient(HANDLE pipe);
PipePeer pipeServer(HANDLE pipe);

// Only the user the door runs as, and an administrator, may watch its screen; a peer
// who cannot be told is refused.
bool peerMayWatch(const PipePeer& peer, const std::string& self);
// A sysop's tool trusts only a game of its own user: another user's pipe could show
// anything on the sysop's console and be sent the sysop's keys.
bool gameIsOurs(const PipePeer& peer, const std::string& self);

// A user's account name for a sentence ("DOMAIN\\name"), or the SID when it has none.
std::string userName(const std::string& sid);
// The account a SID names ("DOMAIN\\name"), as runas takes it; empty when it has no name.
std::string accountName(const std::string& sid);

}  // namespace tarm::windows
