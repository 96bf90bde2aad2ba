/*
 * Runs the gambling at a truck stop: an entry screen offers a coin toss and a numbers game, both
 * staked from the trip's pocket money. visitLounge repeats the entry for as long as it or a game
 * answers lounge, so a finished game goes back there and the purse is judged afresh. Both games
 * keep the stake and the running net in g.stop. The coin toss settles through winBet and loseBet,
 * which go on to showPocketMoney for the minutes, while the numbers game settles by itself.
 */
#include "truckstop/lounge.h"

#include <algorithm>
#include <string>

#include "common/numbers.h"
#include "common/places.h"
#include "common/tables.h"
#include "terminal/input.h"
#include "terminal/output.h"
#include "terminal/status_line.h"

namespace tarm {

namespace {

constexpr float maxStake = 50;
constexpr float coinTossWinLimit = 500;  // won at this truck stop
constexpr float richLimit = 5000;        // in the pocket
constexpr float minutesPerToss = 2;
constexpr float numbersOdds = 5;

// Where a lounge game goes next. After a sysop chat it is the lounge entry, whose
// clean screen shows the purse and the game question again.
enum class LoungeNext { lounge, leave };

// Only the first two characters typed count: a stake or pick is at most 99.
float firstTwoNumber(const std::string& typed) { return readQuantity(typed.substr(0, 2)); }

void sayAndLeave(Game& g) {
    sendBlankLine(g);
    waitForKey(g);
}

// Tosses until the stake is under 1, the call times out, a loss leaves less than 1 in the purse,
// or the net passes the limit. Only the limit leaves the lounge; the others return to the entry.
LoungeNext coinToss(Game& g) {
    TruckStopState& s = g.stop;
    TripState& trip = g.trip;
    for (;;) {
        // Checked before each stake, so the toss that crosses the limit is still paid.
        // Numbers-game results count in the net too, and exactly 500 plays on.
        if (s.gamblingNet > coinTossWinLimit) {
            colour(g, 13);
            line(g, "You have BROKE the Mechanics!  They're getting MAD at your luck!");
            colour(g, 15);
            text(g, "I think is time to get outa here, fast!  ");
            line(g, "Time to move on to another TruckStop...");
            sayAndLeave(g);
            return LoungeNext::leave;
        }
        text(g, "How much you want to bet? (max = 50.00): ");
        inputLine(g);
        // A larger figure is cut rather than refused: 75 becomes 50, and only then is it compared
        // with the purse.
        s.bet = std::min(firstTwoNumber(g.term.inputText), maxStake);
        if (s.bet < 1) return LoungeNext::lounge;
        if (s.bet > trip.pocketMoney) {
            colour(g, 14);
            line(g, "Hey!  You don't have that much money!");
            sayAndLeave(g);
            continue;
        }

        std::string call;
        for (;;) {
            sendBlankLine(g);
            colour(g, 15);
            text(g, "What you want, <H>eads or <T>ails? (H/T): ");
            colour(g, 14);
            inputLine(g);
                call = upperCase(g.term.inputText);
            // A time-out ends the question even if a valid letter was typed. The stake has not
            // been taken yet, so nothing is lost.
            if (g.term.inputTimedOut != 0) return LoungeNext::lounge;
            if (call == "H" || call == "T") break;
        }

        // Adding 0.5 before cutting to a whole number splits the draws in half: 0.3 gives 0.8 and
        // so 0, tails; 0.7 gives 1.2 and so 1, heads. The result also indexes coinFace, whose
        // order must match the test below.
        const int toss = static_cast<int>(wholePart(g.random.drawRandom() + 0.5f));
        text(g, "Tossing...  ");
        pause(g, 1);
        text(g, "Its " + s.coinFace[static_cast<std::size_t>(toss)]);
        if ((toss == 1 && call == "H") || (toss == 0 && call == "T")) {
            winBet(g);
        } else {
            loseBet(g);
            // Such a purse cannot cover the smallest stake; the entry then declares the driver
            // broke and ends the visit.
            if (trip.pocketMoney < 1) {
                waitForKey(g);
                return LoungeNext::lounge;
            }
        }
    }
}

// Pays five to one; keeps no gambling minutes and ignores the coin-toss limit.
LoungeNext numbersGame(Game& g) {
    TruckStopState& s = g.stop;
    TripState& trip = g.trip;
    sendBlankLine(g);
    colour(g, 14);
    line(g, "The Numbers Game!  Hi-Stakes gambling.  ODDS! (5:1)");
    colour(g, 11);
    line(g, "Pick number between 1 - 5, if you pick correctly I pay 5 to 1 on bet!");
    colour(g, 15);
    text(g, "Enter Number (1-5): ");
    inputLine(g);
    float pick = firstTwoNumber(g.term.inputText);
    if (pick == 0) return LoungeNext::lounge;
    // A pick that is too high is not asked again: 9 plays as 5.
    if (pick > 5) pick = 5;

    for (;;) {
        colour(g, 14);
        text(g, "How much to wager? [max = 50.00]: ");
        colour(g, 15);
        inputLine(g);
        s.bet = firstTwoNumber(g.term.inputText);
        if (s.bet < 1) return LoungeNext::lounge;
        if (s.bet > maxStake) s.bet = maxStake;
        // A stake beyond the purse is asked for again, with the pick kept.
        if (s.bet <= trip.pocketMoney) break;
        line(g, "You don't have that much!");
    }

    // A draw of 0.45 gives 2.25, cut to 2, and the added 1 makes the house number 3.
    const float house = wholePart(5 * g.random.drawRandom()) + 1;
    colour(g, 13);
    line(g, "I picked number" + numberText(house) + " and you picked number" + numberText(pick));
    if (house == pick) {
        // The stake is not taken beforehand, so a winning 10 adds the full 50 and a losing 10
        // costs just 10.
        const float win = numbersOdds * s.bet;
        colour(g, 10);
        line(g, "You WIN!  You get" + numberText(win) + " bucks...");
        trip.pocketMoney += win;
        s.gamblingNet += win;
    } else {
        colour(g, 12);
        line(g, "You LOST!  Pay up" + numberText(s.bet) + " bucks please...");
        trip.pocketMoney -= s.bet;
        s.gamblingNet -= s.bet;
    }
    waitForKey(g);
    return LoungeNext::lounge;
}

// The lounge entry: the purse, the limits and the game question.
LoungeNext loungeEntry(Game& g) {
    TripState& trip = g.trip;
    clearScreen(g);
    g.stop.coinFace = {"tails", "heads"};
    colour(g, 13);
    line(g, std::string(15, ' ') + "Welcome to the Mechanics Lounge 'Pit' gambling!");
    colour(g, 15);
    line(g, "The mechanics here run a little 'friendly' gambling for bored truck drivers.");
    sendBlankLine(g);
    colour(g, 14);
    line(g, "You're carrying" + numberText(trip.pocketMoney) + " bucks in pocket money..." + std::string(crlf));

    if (trip.pocketMoney < 1) {
        colour(g, 12);
        line(g, "Oopps, you are now BROKE!");
        sayAndLeave(g);
        return LoungeNext::leave;
    }
    if (trip.pocketMoney > richLimit) {
        colour(g, 12);
        line(g, "Uh oh!, the words out at Truck Stops... no one will gamble with you!");
        sayAndLeave(g);
        return LoungeNext::leave;
    }

    colour(g, 14);
    text(g, "Play (C)oin Toss, or (N)umbers game, or (Q)uit? (C/N/Q): ");
    colour(g, 11);
    for (;;) {
        getKey(g);
        const std::string& key = g.term.keyText;
        // The ways out are tested before the echo, so they print nothing. Another key that names
        // no game is echoed and the loop waits again.
        if (key == " " || key == "Q" || g.term.inputTimedOut != 0) return LoungeNext::leave;
        line(g, key);
        if (key == "C") return coinToss(g);
        if (key == "N") return numbersGame(g);
    }
}

}  // namespace

void visitLounge(Game& g) {
    ErrorPlace here{g, place::lounge};
    // The lounge is left for the place it was entered from, the truck stop's menu.
    std::string before = g.term.whereNow;
    tellWhereNow(g, "mechanics lounge");
    while (loungeEntry(g) == LoungeNext::lounge) {
    }
    tellWhereNow(g, std::move(before));
}

void winBet(Game& g) {
    TruckStopState& s = g.stop;
    colour(g, 10);
    line(g, " you WIN!  I pay you" + numberText(s.bet) + " bucks...");
    g.trip.pocketMoney += s.bet;
    s.gamblingNet += s.bet;
    showPocketMoney(g);
}

void loseBet(Game& g) {
    TruckStopState& s = g.stop;
    colour(g, 12);
    line(g, " you loose!  I'll take" + numberText(s.bet) + " bucks please...");
    g.trip.pocketMoney -= s.bet;
    s.gamblingNet -= s.bet;
    showPocketMoney(g);
}

void showPocketMoney(Game& g) {
    TruckStopState& s = g.stop;
    colour(g, 15);
    line(g, "You now have" + numberText(g.trip.pocketMoney) + " bucks in your pocket!");
    s.gamblingMinutes += minutesPerToss;
    // Thirty tosses reach 60 and pass; the next makes 62, which costs an hour on the clock and two
    // of wakefulness. The end of a visit does not clear the count, so it carries over to the next
    // one.
    if (s.gamblingMinutes > 60) {
        colour(g, 14);
        line(g, "You have wasted an HOUR gambling, I think its time to move on!");
        g.trip.clockHours += 1;
        g.trip.hoursAwake += 2;
        s.gamblingMinutes = 0;
        waitForKey(g);
    }
}

}  // namespace tarm
