#pragma once

namespace tarm {

// Place codes: every stretch of the program carries one, and a failure is logged with
// the code of the stretch it happened in.
namespace place {
constexpr int plainBulletins = 746, colourBulletins = 747, purgeInput = 5600, getKeyPrep = 5620,
              keyWait = 5621, chatEntry = 5625, inputLine = 5630, dropClose = 6650, portRest = 6655,
              dropLines = 6910;
// The output operations (and logLine) share inputLine's stretch.
constexpr int output = inputLine;
// The drop-file readers after their configuration step.
constexpr int pcbReader = 6850, wwivReader = 6899, gapReader = 6901, phxReader = 6902, gtpReader = 6903,
              wcReader = 6904, rbbsReader = 6905, wc3Reader = 6906, spitReader = 6907;
// The DOOR32.SYS reader's code follows the others.
constexpr int door32Reader = 6908;
// Stretches of our own choosing.
constexpr int startUp = 100, titleMenu = 3300, preparation = 3400, drivingLoop = 3500,
              dashboard = 3600, settlement = 3800, police = 4100, breakdowns = 4200,
              crashes = 4300, milestones = 4400, roadside = 4500, truckStop = 5100, lounge = 5200,
              scoreboard = 6100, configuration = 1200;
}  // namespace place

}  // namespace tarm
