// Attributes on a terminal without colours, and the demo program's screen on terminals without
// colours or without UTF-8 (through tmux, as in terminal_console_test.cpp).
#include "platform/terminal_style.h"

#include <gtest/gtest.h>

#include <set>

#include "tmux_session.h"

namespace zemp {
namespace {

using tmux::Cells;
using tmux::Repeat;
using tmux::SplitLines;

TerminalStyle Style(const char* flags) {
  TerminalStyle s;
  for (const char* f = flags; *f; ++f) {
    switch (*f) {
      case 'R': s.reverse = true; break;
      case 'B': s.bold = true; break;
      case 'U': s.underline = true; break;
      case 'D': s.dim = true; break;
      case 'K': s.blink = true; break;
      case '_': s.blank = true; break;
    }
  }
  return s;
}

TEST(TerminalStyle, MonochromeStyles) {
  struct Case {
    std::uint8_t attr;
    bool blinking;
    const char* style;  // R reverse, B bold, U underline, D dim, K blink, _ blank
  } cases[] = {
      {0x07, true, ""},     // grey on black
      {0x70, true, "R"},    // black on grey
      {0x7F, true, "RB"},   // white on grey
      {0x7E, true, "RBU"},  // yellow on grey
      {0x0F, true, "B"},    // white on black
      {0x1F, true, "B"},    // white on blue
      {0x1E, true, "BU"},   // yellow on blue
      {0x17, true, ""},     // grey on blue
      {0x01, true, "U"},    // blue on black: the monochrome adapter's underline
      {0x08, true, "D"},    // dark grey on black (shadows)
      {0x78, true, "R"},    // dark grey on grey: reverse, not dimmed
      {0x30, true, "R"},    // black on cyan: a background lighter than the text
      {0x13, true, "U"},    // cyan on blue: the text is the lighter
      {0x4F, true, "B"},    // white on red
      {0x00, true, "_"},    // black on black: nothing to see
      {0x77, true, "R_"},   // grey on grey: a light cell
      {0x87, true, "K"},    // blinking grey on black
      {0x87, false, ""},    // grey on dark grey (bright background)
      {0xF0, false, "R"},   // black on white (bright background)
      {0xF0, true, "RK"},   // blinking black on grey
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MonochromeStyle(c.attr, c.blinking), Style(c.style))
        << std::hex << int(c.attr) << (c.blinking ? " blinking" : " bright background");
  }
}

TEST(TerminalStyle, ColoursOfOneScreenStayApart) {
  // The monochrome colour scheme (body, title, highlight, list) and a blue screen (background,
  // window, highlight, error box).
  const std::vector<std::vector<std::uint8_t>> screens = {{0x70, 0x7F, 0x7E, 0x0F},
                                                          {0x17, 0x1F, 0x1E, 0x70}};
  for (const auto& attrs : screens) {
    for (std::size_t i = 0; i < attrs.size(); ++i) {
      for (std::size_t j = i + 1; j < attrs.size(); ++j) {
        EXPECT_NE(MonochromeStyle(attrs[i], true), MonochromeStyle(attrs[j], true))
            << std::hex << int(attrs[i]) << " and " << int(attrs[j]);
      }
    }
  }
}

// --- The demo program on terminals that lack something.

using TerminalFallbackTest = tmux::DemoTest;

// The demo's attribute samples (row 14): "07 70 7F 7E 0F 1F 1E 17 4F 08", each label in its own
// attribute.
constexpr const char* kSampleLabels[] = {"07", "70", "7F", "7E", "0F", "1F", "1E", "17", "4F", "08"};

const tmux::StyledCell& SampleCell(const std::vector<tmux::StyledRow>& rows, int sample) {
  return rows.at(13).at(static_cast<std::size_t>(1 + 3 * sample));
}

// True when every byte of the text is 7-bit.
bool PlainAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

TEST_F(TerminalFallbackTest, WithoutColoursAttributesShowAsReverseBoldAndUnderline) {
  tmux.Start("exec env TERM=vt100 LC_ALL=C.UTF-8 " + Demo(), 80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("DISPLAY MONO"), std::string::npos) << tmux.Capture();
  const auto rows = tmux.CaptureStyled();
  ASSERT_GE(rows.size(), 14u);
  const char* expected[] = {"", "R", "RB", "RBU", "B", "B", "BU", "", "B", ""};  // VT100: no dim
  for (int i = 0; i < 10; ++i) {
    const auto& cell = SampleCell(rows, i);
    EXPECT_EQ(cell.glyph, std::string(1, kSampleLabels[i][0]));
    const TerminalStyle want = Style(expected[i]);
    EXPECT_EQ(cell.reverse, want.reverse) << kSampleLabels[i];
    EXPECT_EQ(cell.bold, want.bold) << kSampleLabels[i];
    EXPECT_EQ(cell.underline, want.underline) << kSampleLabels[i];
    EXPECT_EQ(cell.fg, -1) << kSampleLabels[i];  // no colour is sent
    EXPECT_EQ(cell.bg, -1) << kSampleLabels[i];
  }
  // The frame, its title and the bar: frame bold, title and bar bold and underlined, the bar's
  // done and open parts different characters.
  const auto& frame = rows[2][4];
  const auto& title = rows[2][27];
  EXPECT_EQ(frame.glyph, "╔");
  EXPECT_TRUE(frame.bold && !frame.underline);
  EXPECT_EQ(title.glyph, "D");
  EXPECT_TRUE(title.bold && title.underline);
  EXPECT_EQ(rows[4][7].glyph, "▒");
  EXPECT_EQ(rows[4][27].glyph, "█");
  EXPECT_FALSE(rows[4][7].SameStyle(rows[3][7]));  // the bar against the window's blank inside
}

TEST_F(TerminalFallbackTest, ColourTerminalShowsThePcColours) {
  tmux.Start("exec env TERM=tmux-256color LC_ALL=C.UTF-8 " + Demo(), 80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("DISPLAY COLOUR"), std::string::npos) << tmux.Capture();
  const auto rows = tmux.CaptureStyled();
  ASSERT_GE(rows.size(), 14u);
  // Curses colour numbers: blue 4, yellow 3 (+8 bright), white 7 (+8 bright).
  EXPECT_EQ(SampleCell(rows, 6).fg, 11);  // 1E: yellow on blue
  EXPECT_EQ(SampleCell(rows, 6).bg, 4);
  EXPECT_EQ(SampleCell(rows, 1).fg, 0);   // 70: black on grey
  EXPECT_EQ(SampleCell(rows, 1).bg, 7);
  EXPECT_FALSE(SampleCell(rows, 1).reverse);
}

TEST_F(TerminalFallbackTest, WithoutUtf8OrLineDrawingTheScreenIsPlainAscii) {
  tmux.Start("exec env TERM=xterm-r5 LC_ALL=C " + Demo(), 80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  EXPECT_TRUE(PlainAscii(tmux.Tmux("capture-pane -e -p -t t"))) << screen;
  const auto lines = SplitLines(screen);
  ASSERT_GE(lines.size(), 16u);
  EXPECT_EQ(lines[0], std::string(80, ':'));
  EXPECT_EQ(lines[2], "::::+===================== Demo =====================+" + std::string(26, ':'));
  EXPECT_EQ(lines[3], "::::|" + std::string(48, ' ') + "|" + std::string(26, ':'));
  EXPECT_EQ(lines[4], "::::|  " + std::string(20, ':') + std::string(20, '#') + "      |" + std::string(26, ':'));
  EXPECT_EQ(lines[9], "::::+" + std::string(48, '=') + "+" + std::string(26, ':'));
  EXPECT_EQ(lines[15], ":^v><.:%#_\"epo" + std::string(66, ':'));
  // Keys still arrive.
  tmux.SendKeys("F1");
  tmux.SendKeys("Up");
  tmux.SendKeys("a");
  EXPECT_TRUE(tmux.WaitFor("KEYS: 187 200 97")) << tmux.Capture();
}

TEST_F(TerminalFallbackTest, WithoutUtf8TheTerminalsLineDrawingServes) {
  tmux.Start("exec env TERM=vt100 LC_ALL=C " + Demo(), 80, 25);
  ASSERT_TRUE(tmux.WaitFor("READY")) << tmux.Capture();
  EXPECT_TRUE(PlainAscii(tmux.Tmux("capture-pane -e -p -t t")));
  const auto rows = tmux.CaptureStyled();
  ASSERT_GE(rows.size(), 16u);
  // Glyph by glyph, L where the line-drawing set shows it: the VT100 has the lines, the
  // checkerboard (character 177), the scan lines (half blocks), pi and the degree sign, but no
  // arrows, no light shade and no full block.
  const auto shown = [&](std::size_t row, std::size_t count) {
    std::string glyphs, from;
    for (std::size_t i = 0; i < count; ++i) {
      glyphs += rows[row].at(i).glyph;
      from += rows[row].at(i).line_drawing ? 'L' : '.';
    }
    return glyphs + "\n" + from;
  };
  EXPECT_EQ(shown(2, 56), "aaaalqqqqqqqqqqqqqqqqqqqqq Demo qqqqqqqqqqqqqqqqqqqqqkaa\n" + std::string(26, 'L') +
                              "......" + std::string(24, 'L'));
  EXPECT_EQ(shown(4, 54), "aaaax  " + std::string(20, 'a') + std::string(20, '#') + "      x\n" +
                              "LLLLL.." + std::string(20, 'L') + std::string(26, '.') + "L");
  EXPECT_EQ(shown(15, 14), "a^v><.a%#soe{f\n" "L.....L..LL.LL");
}

TEST_F(TerminalFallbackTest, LocaleDecidesUtf8) {
  struct Case {
    std::string env;
    bool utf8;
  } cases[] = {
      {"-u LC_ALL -u LC_CTYPE -u LANG", false},                 // no locale: C
      {"-u LC_ALL -u LC_CTYPE LANG=C", false},
      {"-u LC_ALL -u LC_CTYPE LANG=xx_XX.UTF-8", true},         // not installed, but asks for UTF-8
      {"-u LC_ALL LC_CTYPE=C.UTF-8 LANG=C", true},
  };
  for (const auto& c : cases) {
    tmux::Session session;
    session.Start("exec env " + c.env + " TERM=tmux-256color " + Demo(), 80, 25);
    ASSERT_TRUE(session.WaitFor("READY")) << c.env << "\n" << session.Capture();
    const auto lines = SplitLines(session.Capture());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(Cells(lines[2], 6), c.utf8 ? Repeat("▒", 4) + "╔═" : "aaaalq") << c.env;
  }
}

}  // namespace
}  // namespace zemp
