// A small Windows BBS of our own, for the door's end-to-end tests under Wine: it hands
// a caller over the way Windows BBSes do. It listens on a loopback port, accepts its
// callers, does the telnet as a BBS does (a door on a DOOR32 socket speaks none), gives
// each the next node, duplicates the caller's socket as an inheritable
// handle, writes that handle's number into the node's DOOR32.SYS (comm type 2) and
// starts the door's executable directly (never through a batch file, which would not
// pass the handle on). When the door ends, the BBS greets its caller again on its own
// socket, which must still work, and hangs up.
//
// With --com it is a dial-up BBS instead: it opens that COM port itself (inheritable,
// overlapped or for blocking I/O), hands its handle over in DOOR32.SYS comm type 1, and
// greets the caller on the port again once the door has ended.
//
//   standin_bbs --door EXE --folder DIR --nodes-dir DIR [--port N] [--callers N]
//               [--handle socket|zero|9999|file] [--aliases NAME,NAME...] [--report FILE]
//               [--com \\.\COMn [--com-io blocking|overlapped]]
//
// Every caller is "Road Hog" unless --aliases gives node N the Nth name.
//
// What it does is reported a line at a time on standard output and in the report file:
//   listening on 127.0.0.1:PORT
//   node N: handle H, door started (process P)
//   node N: door ended, exit status S
// It exits 0 once every caller's door has ended, 2 on a bad command line, 1 on failure.
#include <winsock2.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Settings {
    std::string door, folder, nodesDir, report;
    int port = 0;
    int callers = 1;
    std::string handle = "socket";
    std::string com, comIo = "blocking";
    std::vector<std::string> aliases;
};

struct Node {
    int number = 0;
    SOCKET caller = INVALID_SOCKET;
    HANDLE process = nullptr;
    HANDLE badFile = nullptr;
    HANDLE port = nullptr;
};

Settings settings;

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
    if (settings.report.empty()) return;
    if (FILE* f = std::fopen(settings.report.c_str(), "ab")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

[[noreturn]] void fail(const std::string& what) {
    report("failed: " + what + " (error " + std::to_string(GetLastError()) + ", " +
           std::to_string(WSAGetLastError()) + ")");
    std::exit(1);
}

std::vector<std::string> splitNames(const std::string& list) {
    std::vector<std::string> out;
    for (std::size_t at = 0; at <= list.size();) {
        std::size_t end = list.find(',', at);
        if (end == std::string::npos) end = list.size();
        out.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

bool readSettings(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i], value = argv[i + 1];
        if (name == "--door") settings.door = value;
        else if (name == "--folder") settings.folder = value;
        else if (name == "--nodes-dir") settings.nodesDir = value;
        else if (name == "--report") settings.report = value;
        else if (name == "--port") settings.port = std::atoi(value.c_str());
        else if (name == "--callers") settings.callers = std::atoi(value.c_str());
        else if (name == "--handle") settings.handle = value;
        else if (name == "--com") settings.com = value;
        else if (name == "--com-io") settings.comIo = value;
        else if (name == "--aliases") settings.aliases = splitNames(value);
        else return false;
    }
    const bool knownHandle = settings.handle == "socket" || settings.handle == "zero" ||
                             settings.handle == "9999" || settings.handle == "file";
    return argc % 2 == 1 && !settings.door.empty() && !settings.folder.empty() && !settings.nodesDir.empty() &&
           settings.callers >= 1 && settings.callers <= 9 && knownHandle &&
           (settings.comIo == "blocking" || settings.comIo == "overlapped");
}

SOCKET listenOnLoopback() {
    SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) fail("socket");
    // The BBS's own sockets stay out of every door it starts.
    SetHandleInformation(reinterpret_cast<HANDLE>(s), HANDLE_FLAG_INHERIT, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<u_short>(settings.port));
    if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) fail("bind");
    if (listen(s, 8) != 0) fail("listen");
    int len = sizeof addr;
    getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    report("listening on 127.0.0.1:" + std::to_string(ntohs(addr.sin_port)));
    return s;
}

// The usual DOOR32.SYS: comm type, handle, speed, BBS, user number, real name, alias,
// security level, minutes left, emulation (1: ANSI), node.
std::string door32Text(unsigned long long handle, int node) {
    const std::size_t k = static_cast<std::size_t>(node - 1);
    const std::string alias = k < settings.aliases.size() ? settings.aliases[k] : "Road Hog";
    return (settings.com.empty() ? "2\r\n" : "1\r\n") + std::to_string(handle) + "\r\n38400\r\nStand-in BBS 1.0\r\n" + std::to_string(10 + node) +
           "\r\nJohn Smith\r\n" + alias + "\r\n100\r\n45\r\n1\r\n" + std::to_string(node) + "\r\n";
}

std::string nodeFolder(int node) { return settings.nodesDir + "\\node" + std::to_string(node); }

void writeDropFile(const std::string& path, const std::string& text) {
    const std::string fresh = path + ".new";
    HANDLE f = CreateFileA(fresh.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) fail("cannot write " + fresh);
    DWORD written = 0;
    const bool ok = WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
                    written == text.size() && FlushFileBuffers(f);
    CloseHandle(f);
    if (!ok || !MoveFileExA(fresh.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) fail("cannot write " + path);
}

// The number the door is told: the caller's socket as an inheritable copy, or one of the
// wrong things a broken BBS could write.
unsigned long long handleForDoor(Node& node, HANDLE& inheritable) {
    inheritable = nullptr;
    if (settings.handle == "zero") return 0;
    if (settings.handle == "9999") return 9999;
    if (settings.handle == "file") {
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        const std::string path = nodeFolder(node.number) + "\\HANDLE";
        node.badFile = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa,
                                   CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (node.badFile == INVALID_HANDLE_VALUE) fail("cannot make " + path);
        return reinterpret_cast<unsigned long long>(node.badFile);
    }
    if (!settings.com.empty()) return reinterpret_cast<unsigned long long>(node.port);
    if (!DuplicateHandle(GetCurrentProcess(), reinterpret_cast<HANDLE>(node.caller), GetCurrentProcess(), &inheritable,
                         0, TRUE, DUPLICATE_SAME_ACCESS))
        fail("DuplicateHandle");
    return reinterpret_cast<unsigned long long>(inheritable);
}

// The client echoes nothing and sends each key as typed: the BBS's telnet, before the
// door gets the socket. The client's answers reach the door, which takes them out.
void negotiateTelnet(SOCKET caller) {
    const char willEchoAndGoAhead[] = {'\xff', '\xfb', '\x01', '\xff', '\xfb', '\x03'};
    send(caller, willEchoAndGoAhead, sizeof willEchoAndGoAhead, 0);
}

void startDoor(Node& node) {
    const std::string folder = nodeFolder(node.number);
    CreateDirectoryA(settings.nodesDir.c_str(), nullptr);
    CreateDirectoryA(folder.c_str(), nullptr);
    HANDLE inheritable = nullptr;
    const unsigned long long handle = handleForDoor(node, inheritable);
    const std::string dropFile = folder + "\\DOOR32.SYS";
    writeDropFile(dropFile, door32Text(handle, node.number));
    std::string command = "\"" + settings.door + "\" -C \"" + settings.folder + "\" /DOOR32 NODE " +
                          std::to_string(node.number) + " --drop-file \"" + dropFile + "\"";
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const BOOL started =
        CreateProcessA(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The door has its own copy now; the next node's door must not get this one.
    if (inheritable) CloseHandle(inheritable);
    if (node.badFile) SetHandleInformation(node.badFile, HANDLE_FLAG_INHERIT, 0);
    if (node.port) SetHandleInformation(node.port, HANDLE_FLAG_INHERIT, 0);
    if (!started) fail("cannot start " + command);
    CloseHandle(pi.hThread);
    node.process = pi.hProcess;
    report("node " + std::to_string(node.number) + ": handle " + std::to_string(handle) + ", door started (process " +
           std::to_string(pi.dwProcessId) + ")");
}

void sendAll(SOCKET s, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const int n = send(s, bytes.data() + done, static_cast<int>(bytes.size() - done), 0);
        if (n <= 0) return;  // the caller has gone
        done += static_cast<std::size_t>(n);
    }
}

// Back at the BBS: its own socket still reaches the caller once the door let go.
void endCall(Node& node) {
    DWORD status = 0;
    GetExitCodeProcess(node.process, &status);
    CloseHandle(node.process);
    node.process = nullptr;
    report("node " + std::to_string(node.number) + ": door ended, exit status " + std::to_string(status));
    sendAll(node.caller, "\r\nBack at the Stand-in BBS. Goodbye.\r\n");
    shutdown(node.caller, SD_SEND);
    closesocket(node.caller);
    if (node.badFile) CloseHandle(node.badFile);
}

// The dial-up caller's port, held by the BBS for the whole call as BBSes do.
HANDLE openPort() {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    const DWORD flags = settings.comIo == "overlapped" ? FILE_FLAG_OVERLAPPED : 0;
    HANDLE port =
        CreateFileA(settings.com.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &sa, OPEN_EXISTING, flags, nullptr);
    if (port == INVALID_HANDLE_VALUE) fail("cannot open " + settings.com);
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port, &dcb)) fail("GetCommState");
    dcb.BaudRate = 38400;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    if (!SetCommState(port, &dcb)) fail("SetCommState");
    report("port " + settings.com + " open (" + settings.comIo + ")");
    return port;
}

void writePort(HANDLE port, const std::string& bytes) {
    OVERLAPPED op{};
    op.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    DWORD n = 0;
    if (!WriteFile(port, bytes.data(), static_cast<DWORD>(bytes.size()), &n, &op) && GetLastError() == ERROR_IO_PENDING)
        GetOverlappedResult(port, &op, &n, TRUE);
    CloseHandle(op.hEvent);
}

// One dial-up call: the door gets the port's handle, then the BBS has the caller back.
int dialUpCall() {
    Node node;
    node.number = 1;
    node.port = openPort();
    startDoor(node);
    WaitForSingleObject(node.process, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(node.process, &status);
    CloseHandle(node.process);
    report("node 1: door ended, exit status " + std::to_string(status));
    writePort(node.port, "\r\nBack at the Stand-in BBS. Goodbye.\r\n");
    CloseHandle(node.port);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (!readSettings(argc, argv)) {
        std::fprintf(stderr,
                     "usage: standin_bbs --door EXE --folder DIR --nodes-dir DIR [--port N] [--callers 1-9]\n"
                     "                   [--handle socket|zero|9999|file] [--aliases NAME,NAME...] [--report FILE]\n"
                     "                   [--com \\\\.\\COMn [--com-io blocking|overlapped]]\n");
        return 2;
    }
    if (!settings.com.empty()) return dialUpCall();
    WSADATA wsa;
    if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) fail("WSAStartup");
    SOCKET listener = listenOnLoopback();
    // Each caller gets a node as they come; a door already playing goes on meanwhile,
    // and one that ends is seen to at once, whether or not every caller has come.
    WSAEVENT incoming = WSACreateEvent();
    if (incoming == WSA_INVALID_EVENT || WSAEventSelect(listener, incoming, FD_ACCEPT) != 0) fail("WSAEventSelect");
    std::vector<Node> nodes;
    int accepted = 0;
    for (int ended = 0; ended < settings.callers;) {
        const bool listening = accepted < settings.callers;
        std::vector<HANDLE> waits;
        std::vector<Node*> owners;
        if (listening) waits.push_back(incoming);
        for (Node& node : nodes)
            if (node.process) {
                waits.push_back(node.process);
                owners.push_back(&node);
            }
        const DWORD which = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, INFINITE);
        if (which >= WAIT_OBJECT_0 + waits.size()) fail("WaitForMultipleObjects");
        const std::size_t k = which - WAIT_OBJECT_0;
        if (!listening || k > 0) {
            endCall(*owners[k - (listening ? 1 : 0)]);
            ++ended;
            continue;
        }
        WSAResetEvent(incoming);
        Node node;
        node.caller = accept(listener, nullptr, nullptr);
        if (node.caller == INVALID_SOCKET) {
            if (WSAGetLastError() == WSAEWOULDBLOCK) continue;
            fail("accept");
        }
        // The caller's socket as a BBS hands it over: blocking, with no events of ours.
        u_long blocking = 0;
        WSAEventSelect(node.caller, nullptr, 0);
        ioctlsocket(node.caller, FIONBIO, &blocking);
        SetHandleInformation(reinterpret_cast<HANDLE>(node.caller), HANDLE_FLAG_INHERIT, 0);
        node.number = ++accepted;
        negotiateTelnet(node.caller);
        startDoor(node);
        nodes.push_back(node);
        if (accepted == settings.callers) closesocket(listener);
    }
    WSACloseEvent(incoming);
    WSACleanup();
    return 0;
}
