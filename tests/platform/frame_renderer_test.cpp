/*
 * Checks the renderer by playing its bytes into an emulated terminal and comparing that screen
 * with the frame, cell by cell. A null previous frame asks for a whole paint, a given one for the
 * difference only. A difference is right only on a terminal that already shows the previous frame,
 * so the tests feed each one in order. Some cases compare the exact escape bytes instead.
 */
#include <gtest/gtest.h>

#include <random>

#include "e2e/vt_screen.h"
#include "common/cp437_utf8.h"
#include "platform/frame_renderer.h"

namespace tarm {
namespace {

using test::VtScreen;

// PC colours hold blue in bit 0 and red in bit 2, ANSI the reverse, so those bits swap: PC 14 is 8
// + pcToAnsi[6] = 11, bright yellow.
constexpr int pcToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The terminal shows exactly the frame: glyphs, colours, blink and the cursor.
void expectShows(const VtScreen& vt, const Frame& f) {
    for (int r = 1; r <= ScreenModel::rows; ++r)
        for (int c = 1; c <= ScreenModel::cols; ++c) {
            const Cell& m = f.cell(r, c);
            const VtScreen::Cell& v = vt.cell(r, c);
            ASSERT_EQ(v.glyph, cp437GlyphUtf8(m.ch)) << "row " << r << " col " << c;
            ASSERT_EQ(v.fg, (m.fg & 8) + pcToAnsi[m.fg & 7]) << "row " << r << " col " << c;
            ASSERT_EQ(v.bg, (m.bg & 8) + pcToAnsi[m.bg & 7]) << "row " << r << " col " << c;
            // Foregrounds 16 to 31 are colours 0 to 15 blinking: 28 is 12, bright red, with blink.
            ASSERT_EQ(v.blink, m.fg >= 16) << "row " << r << " col " << c;
        }
    EXPECT_EQ(vt.cursorRow(), f.cursorRow);
    EXPECT_EQ(vt.cursorCol(), f.cursorCol);
    EXPECT_TRUE(vt.cursorVisible());
}

Frame patterned() {
    ScreenModel s;
    // Foregrounds run 0 to 31 and backgrounds 0 to 7; the glyphs fill rows 1 to 3 and 16 columns
    // of row 4.
    for (int i = 0; i < 256; ++i) {
        s.setColour(i % 32, (i / 32) % 16);
        s.locate(1 + i / 80, 1 + i % 80);
        s.putGlyph(static_cast<uint8_t>(i));
    }
    s.setColour(14, 9);
    s.locate(25, 1);
    s.print("Tarmacade! \xb3 ROAD HOG");
    // The bottom right cell is where a terminal of just this size could wrap and scroll.
    s.locate(25, 80);
    s.putGlyph('#');
    s.locate(12, 34);
    return Frame::of(s);
}

TEST(FrameRenderer, WholeFrameOnALargerTerminal) {
    VtScreen vt(30, 100);
    vt.feed(std::string(200, 'x'));  // whatever was there before
    Frame f = patterned();
    vt.feed(renderFrame(nullptr, f, {30, 100}));
    expectShows(vt, f);
    // The x's filled rows 1 and 2 of this 100-column screen, so a blank here shows that a whole
    // paint also clears what lies outside the frame.
    for (int r = 1; r <= 30; ++r) EXPECT_EQ(vt.cell(r, 81).glyph, " ");
    EXPECT_EQ(vt.rowText(27), "");
}

TEST(FrameRenderer, ControlRangeShowsPcGlyphs) {
    EXPECT_EQ(cp437GlyphUtf8(1), "\u263a");
    EXPECT_EQ(cp437GlyphUtf8(13), "\u266a");
    EXPECT_EQ(cp437GlyphUtf8(27), "\u2190");
    EXPECT_EQ(cp437GlyphUtf8(179), "\u2502");
    EXPECT_EQ(cp437GlyphUtf8(205), "\u2550");
    EXPECT_EQ(cp437GlyphUtf8(0), " ");
    EXPECT_EQ(cp437GlyphUtf8(255), "\u00a0");
    // Every glyph of the upper half is its own: typed back, it gives the same byte.
    for (int b = 128; b < 256; ++b) {
        const std::string g(cp437GlyphUtf8(static_cast<uint8_t>(b)));
        // The lead byte carries five payload bits in a two-byte character and four in a three-byte
        // one; each further byte adds six. E2 95 90 gives 2, then 0x95, then 0x2550, which is byte
        // 205.
        uint32_t cp = static_cast<uint8_t>(g[0]) & (g.size() == 2 ? 0x1F : 0x0F);
        for (std::size_t i = 1; i < g.size(); ++i) cp = (cp << 6) | (static_cast<uint8_t>(g[i]) & 0x3F);
        EXPECT_EQ(cp437ByteFor(cp), b) << b;
    }
}

TEST(FrameRenderer, ColoursAsSgr) {
    EXPECT_EQ(sgrFor(7, 0), "\x1b[0;37;40m");
    EXPECT_EQ(sgrFor(8, 0), "\x1b[0;90;40m");
    EXPECT_EQ(sgrFor(14, 9), "\x1b[0;93;104m");
    EXPECT_EQ(sgrFor(1, 4), "\x1b[0;34;41m");
    EXPECT_EQ(sgrFor(28, 0), "\x1b[0;91;40;5m");
}

TEST(FrameRenderer, OnlyWhatChanged) {
    Frame a = patterned();
    VtScreen vt(25, 80);
    vt.feed(renderFrame(nullptr, a, {}));

    EXPECT_EQ(renderFrame(&a, a, {}), "");

    Frame moved = a;
    moved.cursorRow = 3;
    moved.cursorCol = 7;
    EXPECT_EQ(renderFrame(&a, moved, {}), "\x1b[3;7H\x1b[?25h");

    Frame b = a;
    b.cells[5 * 80 + 10] = Cell{'Q', 15, 0};
    std::string diff = renderFrame(&a, b, {});
    EXPECT_EQ(diff.find('x'), std::string::npos);
    // Repainting all cells would take far more than 40 bytes, so the bound shows that unchanged
    // ones were skipped.
    EXPECT_LT(diff.size(), 40u);
    vt.feed(diff);
    expectShows(vt, b);
}

TEST(FrameRenderer, RandomEditsStayInStep) {
    // The fixed seed gives the same edits on each run, so a failing step can be reproduced.
    std::mt19937 rng(1234);
    VtScreen vt(26, 81);
    Frame shown = patterned();
    vt.feed(renderFrame(nullptr, shown, {26, 81}));
    for (int step = 0; step < 300; ++step) {
        Frame next = shown;
        int edits = static_cast<int>(rng() % 40);
        for (int e = 0; e < edits; ++e) {
            auto& c = next.cells[rng() % next.cells.size()];
            c = Cell{static_cast<uint8_t>(rng() % 256), static_cast<uint8_t>(rng() % 32), static_cast<uint8_t>(rng() % 16)};
        }
        next.cursorRow = 1 + static_cast<int>(rng() % 25);
        next.cursorCol = 1 + static_cast<int>(rng() % 80);
        vt.feed(renderFrame(&shown, next, {26, 81}));
        shown = next;
        SCOPED_TRACE("after step " + std::to_string(step));
        expectShows(vt, shown);
        // A failed ASSERT in expectShows returns from that function only, so the loop has to stop
        // itself.
        if (HasFatalFailure()) return;
    }
}

TEST(FrameRenderer, SmallerTerminalIsClippedNotWrapped) {
    Frame f = patterned();
    VtScreen vt(20, 40);
    vt.feed(renderFrame(nullptr, f, {20, 40}));
    for (int r = 1; r <= 20; ++r)
        for (int c = 1; c <= 40; ++c) ASSERT_EQ(vt.cell(r, c).glyph, cp437GlyphUtf8(f.cell(r, c).ch));
    Frame out = f;
    // Row 25 is off the 20-row terminal, so the cursor is hidden instead of placed; with no cell
    // changed, nothing else goes out.
    out.cursorRow = 25;
    std::string bytes = renderFrame(&f, out, {20, 40});
    EXPECT_EQ(bytes, "\x1b[?25l");
}

}  // namespace
}  // namespace tarm
