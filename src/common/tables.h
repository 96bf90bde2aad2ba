#pragma once
#include <array>
#include <string_view>

namespace tarm {

// The fixed tables and character constants every subsystem shares.

// Speed texts by speed code; code 1 (600 bps) has no entry.
inline constexpr std::array<std::string_view, 10> baudTable = {
    "300", "", "1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"};

inline constexpr std::array<std::string_view, 5> hairColour = {
    "Raven-hair", "Bleached Blonde", "Brunette", "Redhead", "Blonde"};

// Indexed 1..4; entry 0 is unused.
inline constexpr std::array<std::string_view, 5> ordinalText = {"", "first", "second", "third", "fourth"};

inline constexpr std::array<std::string_view, 7> dayName = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

inline constexpr std::array<std::string_view, 10> putDown = {
    "GET Lost Jerk!",
    "Go away REDNECK!",
    "Buzz Off Clown!",
    "Hey Jack, GET A LIFE!",
    "NOT NOW! My husband's watchin'",
    "No-way Jose...",
    "STICK IT BUBBA!",
    "CRAWL away you lowlife...",
    "Sorry, I only like REAL men!",
    "You're too short!"};

inline constexpr std::string_view tireTypePrompt = "Which type do you want, [N]ew or [R]etread? ";
inline constexpr std::string_view quitPrompt = "Do you want to quit game? (y/n) ";

inline constexpr std::string_view crlf = "\r\n";
inline constexpr std::string_view formFeed = "\f";
// The start-up value only: the configuration can silence the bell, so whatever rings
// it sends g.door.bell.
inline constexpr std::string_view bell = "\a";
inline constexpr std::string_view csi = "\x1b[";
inline constexpr std::string_view ansiClear = "\x1b[2J";
// xterm-class terminals leave the cursor where it was on a clear; ANSI-BBS ones home it.
inline constexpr std::string_view cursorHome = "\x1b[H";
inline constexpr std::string_view remoteErase = "\b \b";
// The start-up value only: DOS-console mode replaces it, so erasing uses
// g.term.localErase.
inline constexpr std::string_view localErase = "\x1d \x1d";
inline constexpr std::string_view scoreBar = "\xba  ";
inline constexpr std::string_view barSeparator = " \xb3 ";

}  // namespace tarm
