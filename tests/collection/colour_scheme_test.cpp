#include "collection/colour_scheme.h"

#include <gtest/gtest.h>

#include "platform/memory_console.h"

namespace zemp {
namespace {

class ColourSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetConsole(&colour);
    InitColourScheme();
  }
  void TearDown() override {
    SetConsole(nullptr);
    InitColourScheme();
  }
  MemoryConsole colour{25, kAdapterVgaColour};
};

TEST_F(ColourSchemeTest, StartsLightGray) {
  EXPECT_EQ(SchemeName(), "LIGHTGRAY");
  const int expected[] = {0x78, 0x78, 0x70, 0x7F, 0x7E, 0x2F, 0x3F, 0x38, 0x3F};
  for (int e = 1; e <= 9; ++e) EXPECT_EQ(SchemeColour(e), expected[e - 1]) << e;
  EXPECT_EQ(SchemeColour(0), 0x07);
  EXPECT_EQ(SchemeColour(10), 0x07);
}

TEST_F(ColourSchemeTest, NamedTablesRoundTripTheirNames) {
  for (const char* name : {"LIGHTGRAY", "BLUE", "CYAN", "GREEN", "MAGENTA", "RED"}) {
    const ColourTable* t = ColourTableNamed(name);
    ASSERT_NE(t, nullptr) << name;
    SetColourScheme(*t);
    EXPECT_EQ(SchemeName(), name);
  }
  EXPECT_EQ(ColourTableNamed("blue"), nullptr);
  EXPECT_EQ(ColourTableNamed("YELLOW"), nullptr);
}

TEST_F(ColourSchemeTest, GreenHasItsOwnMessageBoxColour) {
  SetColourScheme(kGreenColours);
  EXPECT_EQ(SchemeColour(8), 0x28);
  for (const ColourTable* t : {&kLightGrayColours, &kBlueColours, &kCyanColours, &kMagentaColours, &kRedColours}) {
    SetColourScheme(*t);
    EXPECT_EQ(SchemeColour(8), 0x38);
  }
  SetColourScheme(kRedColours);
  EXPECT_EQ(SchemeColour(3), 0x47);
  EXPECT_EQ(SchemeColour(9), 0x3F);
}

TEST_F(ColourSchemeTest, MonochromeDisplaysGetTheMonochromeTable) {
  struct Case {
    std::uint8_t adapter;
    bool mono;
  } cases[] = {{kAdapterNone, false},     {kAdapterMono, true},      {kAdapterCga, false},
               {kAdapterEgaMono, true},   {kAdapterEgaColour, false}, {kAdapterVgaMono, true},
               {kAdapterVgaColour, false}, {kAdapterMcgaMono, true},  {kAdapterMcgaColour, false}};
  for (const auto& c : cases) {
    MemoryConsole con(25, c.adapter);
    SetConsole(&con);
    EXPECT_EQ(IsMonochromeDisplay(), c.mono) << int(c.adapter);
    SetColourScheme(kBlueColours);
    if (c.mono) {
      EXPECT_EQ(SchemeColour(1), 0x70);
      EXPECT_EQ(SchemeColour(8), 0x7E);
      EXPECT_EQ(SchemeName(), "");
    } else {
      EXPECT_EQ(SchemeName(), "BLUE");
    }
    SetConsole(&colour);
  }
}

}  // namespace
}  // namespace zemp
