/*
 * Finds out which user is at the other end of a named pipe and decides what that user may do. The
 * process number the system recorded leads to the process, then to its token, and from there to a
 * SID and a check for administrators. For a client, impersonation is tried when that path gives no
 * user. A step that fails leaves the peer with known false, and both rules at the end refuse such
 * a peer. SIDs are kept and compared as text.
 */
#include "platform/windows/pipe_peer.h"

#include <sddl.h>

#include <vector>

namespace tarm::windows {
namespace {

std::string sidText(PSID sid) {
    LPSTR text = nullptr;
    if (!ConvertSidToStringSidA(sid, &text)) return {};
    std::string out = text;
    LocalFree(text);
    return out;
}

PipePeer peerOfToken(HANDLE token) {
    PipePeer peer;
    DWORD size = 0;
    // Asks for the size alone, as a SID varies in length. If none is reported, size stays 0 and
    // the peer stays unknown.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        peer.user = sidText(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid);
        peer.known = !peer.user.empty();
    }
    // Membership is asked of an impersonation copy of the token, as the system wants.
    BYTE admins[SECURITY_MAX_SID_SIZE];
    DWORD adminsSize = sizeof admins;
    HANDLE copy = nullptr;
    BOOL member = FALSE;
    if (CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &adminsSize) &&
        DuplicateToken(token, SecurityIdentification, &copy)) {
        // A group counts when it is enabled in the token, so an administrator running without
        // elevation is not one here.
        if (CheckTokenMembership(copy, admins, &member)) peer.administrator = member != FALSE;
        CloseHandle(copy);
    }
    return peer;
}

PipePeer peerOfProcess(ULONG processId) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
    if (!process) return {};
    HANDLE token = nullptr;
    const bool opened = OpenProcessToken(process, TOKEN_QUERY | TOKEN_DUPLICATE, &token);
    CloseHandle(process);
    if (!opened) return {};
    PipePeer peer = peerOfToken(token);
    CloseHandle(token);
    return peer;
}

// The client's own token, lent at identification level (the tools connect so): for a
// client whose process this one may not open (an elevated administrator's).
PipePeer peerByImpersonation(HANDLE pipe) {
    if (!ImpersonateNamedPipeClient(pipe)) return {};
    HANDLE token = nullptr;
    // TRUE has the access checked as this process; a thread impersonating at identification level
    // could not open the token as the client.
    const bool opened = OpenThreadToken(GetCurrentThread(), TOKEN_QUERY | TOKEN_DUPLICATE, TRUE, &token);
    // Comes before the failure return, or the thread would go on as the client.
    RevertToSelf();
    if (!opened) return {};
    PipePeer peer = peerOfToken(token);
    CloseHandle(token);
    return peer;
}

}  // namespace

std::string ownUser() { return peerOfProcess(GetCurrentProcessId()).user; }

PipePeer pipeClient(HANDLE pipe) {
    ULONG id = 0;
    PipePeer peer = GetNamedPipeClientProcessId(pipe, &id) ? peerOfProcess(id) : PipePeer{};
    return peer.known ? peer : peerByImpersonation(pipe);
}

PipePeer pipeServer(HANDLE pipe) {
    ULONG id = 0;
    return GetNamedPipeServerProcessId(pipe, &id) ? peerOfProcess(id) : PipePeer{};
}

bool peerMayWatch(const PipePeer& peer, const std::string& self) {
    // With an empty self even an administrator is refused.
    return peer.known && !self.empty() && (peer.user == self || peer.administrator);
}

bool gameIsOurs(const PipePeer& peer, const std::string& self) {
    return peer.known && !self.empty() && peer.user == self;
}

std::string accountName(const std::string& sid) {
    PSID binary = nullptr;
    if (!ConvertStringSidToSidA(sid.c_str(), &binary)) return {};
    char name[256], domain[256];
    DWORD nameSize = sizeof name, domainSize = sizeof domain;
    SID_NAME_USE use;
    std::string out;
    if (LookupAccountSidA(nullptr, binary, name, &nameSize, domain, &domainSize, &use))
        out = std::string(domain) + "\\" + name;
    LocalFree(binary);
    return out;
}

std::string userName(const std::string& sid) {
    const std::string account = accountName(sid);
    return account.empty() ? sid : account + " (" + sid + ")";
}

}  // namespace tarm::windows
