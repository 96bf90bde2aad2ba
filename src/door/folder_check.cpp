#include "door/folder_check.h"

#include <optional>
#include <string_view>

#include "common/files.h"
#include "door/play_log.h"
#include "door/set_up_refusal.h"
#include "scoreboard/bulletins.h"
#include "scoreboard/score_lines.h"
#include "scoreboard/web_page.h"

namespace tarm {

namespace {

[[noreturn]] void refuseUnwritable(Game& g, const WriteProblem& problem, std::string_view fix) {
    refuseSetUp(g, Refusal{.message = "Cannot write " + problem.path + ": " + problem.reason + ". " + std::string(fix)});
}

}  // namespace

// Found at the end of a trip, an unwritable folder would cost the winner the score:
// asked before the caller plays, of everything the game writes there.
void checkFolderWritable(Game& g, bool localPlay) {
    std::optional<WriteProblem> problem;
    for (std::string_view name : {boardFileName, plainBulletinName, colourBulletinName, webPageName})
        if (!problem) problem = cannotReplace(name);
    for (std::string_view name : {playLogName, std::string_view(g.door.errorLogName)})
        if (!problem) problem = cannotAppend(name);
    if (!problem) return;
    if (localPlay) g.platform.chooseLocalScreen(LocalScreen::terminal);
    refuseUnwritable(g, *problem, "Let the user the door runs as write its folder.");
}

// The bulletins' extra copies (configuration lines 5 and 6) are written with the board:
// one that cannot be written would cost the score too.
void checkExtraCopiesWritable(Game& g) {
    const DoorState& d = g.door;
    std::optional<WriteProblem> problem;
    if (d.extraMonoBulletin && !d.extraMonoPath.empty()) problem = cannotReplace(d.extraMonoPath);
    if (!problem && d.extraColourBulletin && !d.extraColourPath.empty()) problem = cannotReplace(d.extraColourPath);
    if (problem)
        refuseUnwritable(g, *problem, "Let the user the door runs as write there, or write N/A on lines 5 and 6.");
}

}  // namespace tarm
