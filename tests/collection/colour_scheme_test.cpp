/*
 * Checks the colour scheme: it starts on the LIGHTGRAY table, names only match the exact
 * upper-case table names, GREEN alone has its own message box colour, and a monochrome adapter
 * replaces any set table with the monochrome one. An in-memory VGA colour console is installed for
 * every test, because the table chosen depends on the display the console reports.
 */
#include "collection/colour_scheme.h"

#include <gtest/gtest.h>

#include "platform/memory_console.h"

namespace zemp {
namespace {

class ColourSchemeTest : public ::testing::Test {
 protected:
  void SetUp() override { SetConsole(&colour); }
  void TearDown() override { SetConsole(nullptr); }
  MemoryConsole colour{25, kAdapterVgaColour};
  ColourScheme scheme;
};

// Casts a raw entry number to a role, so the test can step through entries 1 to 9 and also probe
// entries just outside them.
ColourRole Role(int entry) { return static_cast<ColourRole>(entry); }

TEST_F(ColourSchemeTest, StartsLightGray) {
  EXPECT_EQ(scheme.Name(), "LIGHTGRAY");
  const int expected[] = {0x78, 0x78, 0x70, 0x7F, 0x7E, 0x2F, 0x3F, 0x38, 0x3F};
  // Entries 1 to 9 take the table's values in order, and entry 0 and entry 10, outside the table,
  // both give 0x07.
  for (int e = 1; e <= 9; ++e) EXPECT_EQ(scheme.Colour(Role(e)), expected[e - 1]) << e;
  EXPECT_EQ(scheme.Colour(Role(0)), 0x07);
  EXPECT_EQ(scheme.Colour(Role(10)), 0x07);
}

TEST_F(ColourSchemeTest, NamedTablesRoundTripTheirNames) {
  for (const char* name : {"LIGHTGRAY", "BLUE", "CYAN", "GREEN", "MAGENTA", "RED"}) {
    const ColourTable* t = ColourTableNamed(name);
    ASSERT_NE(t, nullptr) << name;
    scheme.Set(*t);
    EXPECT_EQ(scheme.Name(), name);
  }
  // Lookup is exact and case-sensitive: a lower-case name and an unknown name both give null.
  EXPECT_EQ(ColourTableNamed("blue"), nullptr);
  EXPECT_EQ(ColourTableNamed("YELLOW"), nullptr);
}

TEST_F(ColourSchemeTest, GreenHasItsOwnMessageBoxColour) {
  scheme.Set(kGreenColours);
  EXPECT_EQ(scheme.Colour(ColourRole::kMessageBox), 0x28);
  for (const ColourTable* t : {&kLightGrayColours, &kBlueColours, &kCyanColours, &kMagentaColours, &kRedColours}) {
    scheme.Set(*t);
    EXPECT_EQ(scheme.Colour(ColourRole::kMessageBox), 0x38);
  }
  scheme.Set(kRedColours);
  EXPECT_EQ(scheme.Colour(ColourRole::kText), 0x47);
  EXPECT_EQ(scheme.Colour(ColourRole::kKeyBar), 0x3F);
}

TEST_F(ColourSchemeTest, MonochromeDisplaysGetTheMonochromeTable) {
  struct Case {
    std::uint8_t adapter;
    bool mono;
  } cases[] = {{kAdapterNone, false},     {kAdapterMono, true},      {kAdapterCga, false},
               {kAdapterEgaMono, true},   {kAdapterEgaColour, false}, {kAdapterVgaMono, true},
               {kAdapterVgaColour, false}, {kAdapterMcgaMono, true},  {kAdapterMcgaColour, false}};
  for (const auto& c : cases) {
    // Each case installs its own console with that adapter, because IsMonochromeDisplay and Set
    // read the installed console.
    MemoryConsole con(25, c.adapter);
    SetConsole(&con);
    EXPECT_EQ(IsMonochromeDisplay(), c.mono) << int(c.adapter);
    scheme.Set(kBlueColours);
    if (c.mono) {
      EXPECT_EQ(scheme.Colour(ColourRole::kWindow), 0x70);
      EXPECT_EQ(scheme.Colour(ColourRole::kMessageBox), 0x7E);
      // On a monochrome display the scheme reports an empty name, even though BLUE was the table
      // set.
      EXPECT_EQ(scheme.Name(), "");
    } else {
      EXPECT_EQ(scheme.Name(), "BLUE");
    }
    // Puts the fixture's console back before con goes out of scope, so the installed pointer never
    // outlives its console.
    SetConsole(&colour);
  }
}

}  // namespace
}  // namespace zemp
