#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "common/game.h"

namespace tarm {

// Every game offers its local screen on a socket in the door's folder. A node's game
// takes its node's name (TARMAD2.SOK); games without a node number may play several at
// once (one per connection), so each takes a name of its own after its process
// (TARMADE-4711.SOK) and never has to ask another game whether a name is in use.
inline constexpr std::string_view screenSocketPrefix = "TARMAD";
inline constexpr std::string_view screenSocketSuffix = ".SOK";

std::string screenSocketName(const DoorState& door, int processId);

// A node's name held by a game still running (one its BBS never ended): the new game
// on that node takes a name of its own after its process (TARMAD2-4711.SOK, label
// "2-4711"), so both can be watched.
std::string clashSocketName(const DoorState& door, int processId);

// The label a sysop names a game by: what `--nodes` shows and `--attach` takes. "2" for
// node 2, "0-4711" for the game without a node number in process 4711. Nothing for a
// name no game makes.
std::optional<std::string> nodeLabel(std::string_view socketName);

// The socket a label names; nothing for a text that is not a label. "0", the guide's
// name for the game without a node number, stands for every such game and has no one
// socket: see `namesEveryNodelessGame`.
std::optional<std::string> labelSocket(std::string_view label);
bool namesEveryNodelessGame(std::string_view label);
// A game without a node number (label "0-...").
bool isNodelessLabel(std::string_view label);

// The process of a game without a node number, or of a node's game that found its
// node's name held, from its socket's name.
std::optional<int> socketProcess(std::string_view socketName);

// Offers the game's screen (the platform ignores it where it cannot).
void offerScreen(Game& g);

}  // namespace tarm
