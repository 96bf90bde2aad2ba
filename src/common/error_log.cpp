/*
 * Words failures and notes as dated lines and appends them to the log named in
 * g.door.errorLogName. A failure's entry is its log line, then the hint for its place, then the
 * detail text. The place is read from g.errorPlace and not from the error, so it must still be the
 * failing one when the entry is made. Both writers end in appendErrorLog, which bounds the text.
 */
#include "common/error_log.h"

#include <array>

#include "common/files.h"
#include "common/numbers.h"
#include "common/places.h"

namespace tarm {

namespace {

struct PlaceHint {
    int code;
    std::string_view hint;
};

// The port hint is built from portConfigText, so it is not in this table.
constexpr std::array<PlaceHint, 12> placeHints = {{
    {place::dropClose, " (Gamedata)"},
    {place::pcbReader, " (PCB cfg)"},
    {place::wwivReader, " (WWIV cfg)"},
    {place::gapReader, " (GAP cfg)"},
    {place::phxReader, " (PHX cfg)"},
    {place::gtpReader, " (GTP cfg)"},
    {place::wcReader, " (WC cfg)"},
    {place::rbbsReader, " (RBBS cfg)"},
    {place::wc3Reader, " (WC30 cfg)"},
    {place::spitReader, " (SPIT cfg)"},
    {place::door32Reader, " (DOOR32 cfg)"},
    {place::dropLines, " (Callerfile)"},
}};

}  // namespace

std::string placeHint(Game& g, int code) {
    if (code == place::portRest) return " (" + g.door.portConfigText + ") port cfg";
    for (const PlaceHint& h : placeHints)
        if (h.code == code) return std::string(h.hint);
    // A place without a hint is normal; the entry then goes on without one.
    return {};
}


std::string errorLogLine(Game& g, const GameError& e) {
    const int code = g.errorPlace;
    std::string tail;
    if (e.number == err::fileNotFound && (code == place::plainBulletins || code == place::colourBulletins))
        tail = "Bad Path\\Filespec";
    return shortDate(g.clock().dateText()) + " " + g.clock().timeText() + "  Error#" +
           numberText(static_cast<float>(e.number)) + " in line" + numberText(static_cast<float>(code)) + " " + tail;
}

std::string errorLogEntry(Game& g, const GameError& e) {
    std::string entry = errorLogLine(g, e) + placeHint(g, g.errorPlace);
    // The log line ends in a space when it has no tail, so with no hint either the detail follows
    // directly. After a tail or a hint, such as " (GAP cfg)", a colon parts them.
    if (!e.detail.empty()) entry += (entry.back() == ' ' ? "" : ": ") + e.detail;
    return entry;
}

void appendDatedErrorLog(Game& g, std::string_view text) {
    appendErrorLog(g, shortDate(g.clock().dateText()) + " " + g.clock().timeText() + "  " + std::string(text));
}

void writeErrorLog(Game& g, const GameError& e) { appendErrorLog(g, errorLogEntry(g, e)); }

std::string boundedLine(std::string_view text, std::size_t most) {
    std::string out;
    const std::string said = " ...(cut short, " + std::to_string(text.size()) + " bytes in all)";
    // The closing note is paid for out of the limit: with 3000 bytes and a limit of 1024 the note
    // takes 34, so 990 bytes of the text are kept. A text of exactly the limit stays whole.
    const std::size_t keep = text.size() <= most ? text.size() : (most > said.size() ? most - said.size() : 0);
    for (char c : text.substr(0, keep)) {
        const auto b = static_cast<uint8_t>(c);
        // One byte replaces one byte, so the length worked out above still holds.
        out += (b < 32 || b == 127) ? '?' : c;
    }
    if (keep < text.size()) out += said;
    return out;
}

void appendErrorLog(Game& g, std::string_view logText) {
    try {
        appendLine(g.door.errorLogName, boundedLine(logText, errorLogLineLimit));
    } catch (const GameError& failure) {
        // The change of type keeps handlers for GameError from catching this and trying to log it
        // again; the first failure travels along as the cause.
        throw ErrorLogFailed{failure};
    }
}

}  // namespace tarm
