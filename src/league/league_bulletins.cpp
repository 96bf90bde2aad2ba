/*
 * Lays out the league's top ten as plain, colour and web bulletins by filling the scoreboard's own
 * structures and passing them to its bulletin functions. Each place is built once, as a name and a
 * rest, and stored in both the plain and the colour table.
 */
#include "league/league_bulletins.h"

#include "common/numbers.h"
#include "scoreboard/bulletin_pictures.h"
#include "scoreboard/score_lines.h"
#include "scoreboard/web_page.h"

namespace tarm {

std::string leagueRest(const LeaguePlace& place) {
    std::string profit = withoutControls(place.entry.profit);
    // Padding on the left lines the profits up; one longer than profitWidth is kept whole and
    // makes the line wider.
    if (profit.size() < profitWidth) profit = blanks(profitWidth - profit.size()) + profit;
    return " " + fitWidth(withoutControls(place.boardName), 10) + " $" + profit;
}

LeagueBulletins leagueBulletins(const std::vector<LeaguePlace>& places, std::string_view league) {
    BulletinWords words;
    words.titleLeft = "   League's Top";
    words.titleRight = "Ten of " + std::string(league.substr(0, 14));
    words.plainHeading = "League Driver";
    words.colourHeading = "League Trucker";
    words.profitHeading = "Board & Profit";

    ScoreboardState board;
    ColourEntries colour;
    colour.fill({blanks(nameWidth), blanks(nameWidth)});
    for (int k = 1; k <= ScoreboardState::boardSlots; ++k) board.scoreLines[static_cast<std::size_t>(k)] = emptySlot();
    for (std::size_t k = 0; k < places.size() && k < colour.size(); ++k) {
        const std::string name = fitWidth(withoutControls(places[k].entry.name), nameWidth);
        const std::string rest = leagueRest(places[k]);
        // Slots count from 1 here, colour rows from 0.
        board.scoreLines[k + 1] = name + '\xba' + rest;
        colour[k] = {name, rest};
    }
    LeagueBulletins out;
    out.plain = plainBulletin(board, words);
    out.colour = colourBulletin(colour, words);
    // The page is made from the finished colour bulletin, so that one has to come first.
    out.page = webPage(out.colour, "Tarmacade League " + std::string(league) + ": Top Ten Drivers");
    return out;
}

}  // namespace tarm
