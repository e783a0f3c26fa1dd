/*
 * Tests EditField, the line editor, by queueing key words on the in-memory console, running the
 * editor and then checking the edited text, the exit code it reports, how many bells rang and what
 * the field shows. The fixture's Edit helper queues the keys and edits at row 5, column 10 with
 * the dialog's allowed characters and exit keys in attribute 0x1E. The table test runs one key
 * sequence per case, always ending with Enter. Other tests queue console actions between keys, so
 * each check runs while the editor is waiting for its next key.
 */
#include "ui/edit_field.h"

#include <gtest/gtest.h>

#include "platform/console_keys.h"
#include "ui_fixture.h"

namespace zemp {
namespace {

// Fixture whose Edit helper queues every key before EditField starts, because the editor reads all
// its input from the console queue.
class EditFieldTest : public testing::UiTest {
 protected:
  // Edits text at row 5, column 10 with the dialog's sets, typing keys.
  void Edit(std::string& text, std::string_view mask, int conversion,
            std::initializer_list<KeyWord> keys) {
    for (KeyWord k : keys) con.PushKey(k);
    EditField(text, 5, 10, DialogAllowedChars(), DialogExitKeys(), 0x1E, mask, conversion, exit);
  }
  // Set by EditField through its reference argument to the code of the key that ended editing, for
  // example 13 for Enter or 27 for Escape.
  std::uint8_t exit = 0;
};

// Turns a plain character into the key word the console delivers for it.
KeyWord Ch(char c) { return KeyWordForChar(static_cast<std::uint8_t>(c)); }
// Each constant holds a scan code in its high byte and the control character in its low byte, so
// Ctrl-E (0x1205) ends editing with code 5 and Ctrl-X (0x2D18) with 24.
constexpr KeyWord kCtrlR = 0x1312, kCtrlY = 0x1519, kCtrlA = 0x1E01, kCtrlF = 0x2106,
                  kCtrlS = 0x1F13, kCtrlD = 0x2004, kCtrlG = 0x2207, kCtrlE = 0x1205,
                  kCtrlX = 0x2D18;

// One row of the key table: starting text, mask, conversion type, keys, expected text and expected
// number of bells.
struct EditCase {
  const char* name;
  const char* start;
  const char* mask;
  int conversion;
  // The conversion numbers are shown by the cases: 2 uppercases letters, 3 lowercases them, and 4
  // to 7 and 1 refuse some characters with a bell.
  std::vector<KeyWord> keys;  // Enter is added
  const char* result;
  // Number of refused keys, each of which rings once.
  int bells;
};

TEST_F(EditFieldTest, EditingKeyTable) {
  // A 43-cell mask is wider than any text in these cases, so inserting never pushes a character
  // out.
  const std::string m43(43, '#');
  const EditCase cases[] = {
      {"first key replaces", "C:\\ZEMP", "", 2, {Ch('d')}, "D", 0},
      {"home then letter inserts", "C:\\ZEMP", m43.c_str(), 2, {kKeyHome, Ch('d')}, "DC:\\ZEMP", 0},
      {"ctrl-a is home", "AB", "###", 0, {kCtrlA, Ch('x')}, "xAB", 0},
      {"ctrl-r restores", "C:\\ZEMP", m43.c_str(), 2, {Ch('a'), Ch('b'), kCtrlR}, "C:\\ZEMP", 0},
      {"after ctrl-r a key replaces again", "OLD", "", 2, {kKeyEnd, kCtrlR, Ch('q')}, "Q", 0},
      {"refused character rings", "ABC", "", 0, {kKeyHome, 0x0084}, "ABC", 1},
      {"del char is ignored", "ABC", "######", 0, {kKeyHome, 0x0E7F}, "ABC", 0},
      {"integer type refuses letters", "", "#####", 4, {Ch('1'), Ch('a'), Ch('-')}, "1-", 1},
      {"decimal type", "", "#####", 5, {Ch('1'), Ch('.'), Ch(','), Ch('5')}, "1.5", 1},
      {"date type", "", "########", 6, {Ch('1'), Ch('/'), Ch('2'), Ch('.')}, "1/2", 1},
      {"time type", "", "########", 7, {Ch('1'), Ch(':'), Ch('p'), Ch('M'), Ch('x')}, "1:pM", 1},
      {"above-at type", "", "####", 1, {Ch('A'), Ch('1'), Ch('@'), Ch('b')}, "Ab", 2},
      {"lower type", "", "####", 3, {Ch('A'), Ch('b'), Ch('1')}, "ab1", 0},
      {"end and backspace", "ABCDE", "", 0, {kKeyEnd, Ch('\b'), Ch('\b')}, "ABC", 0},
      {"ctrl-f is end", "ABCDE", "##########", 0, {kCtrlF, Ch('x')}, "ABCDEx", 0},
      {"backspace at start does nothing", "ABC", "", 0, {Ch('\b')}, "ABC", 0},
      {"delete at home", "ABCDE", "", 0, {kKeyHome, kKeyDelete}, "BCDE", 0},
      {"ctrl-g deletes", "ABCDE", "", 0, {kCtrlG}, "BCDE", 0},
      {"delete at the end does nothing", "AB", "", 0, {kKeyEnd, kKeyDelete}, "AB", 0},
      {"right and left", "ABCDE", "##########", 0, {kKeyRight, kKeyRight, kKeyLeft, Ch('x')}, "AxBCDE", 0},
      {"ctrl-d and ctrl-s", "ABCDE", "##########", 0, {kCtrlD, kCtrlD, kCtrlS, Ch('x')}, "AxBCDE", 0},
      {"right stops at the text end", "AB", "#####", 0, {kKeyRight, kKeyRight, kKeyRight, Ch('x')}, "ABx", 0},
      {"ctrl-y empties", "ABCDE", "", 0, {kCtrlY, Ch('z')}, "z", 0},
      {"full field pushes the last out", "ABC", "###", 0, {kKeyHome, Ch('x')}, "xAB", 0},
      {"full field refuses at its end", "ABC", "###", 0, {kKeyEnd, Ch('x')}, "ABC", 1},
      {"tilde mask starts at the end", "AB", "~#####", 0, {kKeyRight, Ch('x')}, "ABx", 0},
      {"tilde mask: home then insert", "AB", "  #####~ ", 0, {kKeyHome, Ch('x')}, "xAB", 0},
      {"ignored keys change nothing", "AB", "#####", 0, {kKeyPageUp, kKeyInsert, kKeyF1, Ch('x')}, "xAB", 0},
      {"a full field without mask pushes out", "AB", "", 0, {kKeyHome, Ch('x')}, "xA", 0},
      {"insert into a long text", "C:\\ZEMP", m43.c_str(), 2, {kKeyEnd, Ch('\\'), Ch('a')}, "C:\\ZEMP\\A", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears any key a failed case left behind, so it cannot feed the next case.
    con.FlushKeys();
    // Bells are counted from here, so only this case's bells are compared.
    const int bells = con.Bells();
    std::string text = c.start;
    for (KeyWord k : c.keys) con.PushKey(k);
    con.PushKey(kKeyEnter);
    // With an empty mask the field holds no more characters than the starting text, so "AB" with
    // Home and x becomes "xA".
    EditField(text, 5, 10, DialogAllowedChars(), DialogExitKeys(), 0x1E, c.mask, c.conversion, exit);
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(exit, 13);
    EXPECT_EQ(con.Bells() - bells, c.bells);
    // No key is left over: the editor stopped at the added Enter and not earlier.
    EXPECT_EQ(con.KeysLeft(), 0u);
  }
}

// Checks each exit key's code, which for extended keys is the scan code plus 128 (F2 gives 188, Up
// 200, Down 208).
TEST_F(EditFieldTest, EveryExitKeyEndsWithItself) {
  const std::pair<KeyWord, int> exits[] = {{kKeyEscape, 27}, {kKeyTab, 9},  {FunctionKey(2), 188},
                                           {kKeyUp, 200},    {kKeyDown, 208}, {kCtrlE, 5},
                                           {kCtrlX, 24},     {kKeyEnter, 13}};
  for (const auto& [key, code] : exits) {
    std::string text = "C:\\ZEMP";
    // With conversion 2 the first key 'a' replaces the whole text with "A", which the exit key
    // then keeps.
    Edit(text, "", 2, {Ch('a'), key});
    EXPECT_EQ(exit, code);
    EXPECT_EQ(text, "A");  // the edited text is kept whatever the key
  }
}

TEST_F(EditFieldTest, FieldShowsTextAndRestoresTheTextAttribute) {
  // Starts from 0x07 so the test can show that the editor switches to 0x1E while editing and
  // switches back afterwards.
  con.SetTextAttr(0x07);
  // Runs before the first key is read, while the field still shows the old text with the cursor on
  // its first cell.
  con.PushAction([this] {
    EXPECT_EQ(Text(5, 10, 11), "AB         ");
    EXPECT_EQ(Attrs(5, 10, 1), "1E");
    EXPECT_EQ(con.TextAttr(), 0x1E);
    EXPECT_EQ(con.CursorRow(), 5);
    EXPECT_EQ(con.CursorCol(), 10);
  });
  con.PushKey(Ch('x'));
  con.PushAction([this] {
    EXPECT_EQ(Text(5, 10, 11), "x          ");  // the first key blanked the field
    EXPECT_EQ(con.CursorCol(), 11);
  });
  std::string text = "AB";
  // Edit queues Enter behind the action, x and the second action that are already waiting, so the
  // keys arrive in that order.
  Edit(text, "##########", 0, {kKeyEnter});
  EXPECT_EQ(text, "x");
  EXPECT_EQ(con.TextAttr(), 0x07);
}

// In the mask "##-##" the '-' at position 2 is shown as a literal and never holds a typed
// character; the text keeps only the typed characters.
TEST_F(EditFieldTest, MaskLiteralsAreShownAndSkipped) {
  std::string text;
  std::vector<int> cursor;
  // Subtracting the field's column 10 gives the cursor's position in the mask; each action is
  // queued right after a key, so it records the position after that key.
  auto note = [&] { con.PushAction([&] { cursor.push_back(con.CursorCol() - 10); }); };
  note();
  for (char c : std::string("1234")) {
    con.PushKey(Ch(c));
    note();
  }
  con.PushKey(Ch('\b'));
  note();
  con.PushKey(kKeyLeft);
  note();
  con.PushKey(kKeyLeft);
  note();
  con.PushKey(Ch('x'));
  note();
  con.PushKey(kKeyRight);
  note();
  con.PushKey(kKeyEnter);
  // Trace: typing 1234 fills positions 0, 1, 3 and 4, where the cursor stays; Backspace removes
  // the 4, two Lefts go 4, 3, 1, x is inserted at 1 and Right moves from 3 to 4.
  EditField(text, 5, 10, DialogAllowedChars(), DialogExitKeys(), 0x1E, "##-##", 0, exit);
  EXPECT_EQ(text, "1x23");
  EXPECT_EQ(Text(5, 10, 6), "1x-23 ");
  // Positions in the mask, from 0: the literal at 2 is jumped over both ways.
  EXPECT_EQ(cursor, (std::vector<int>{0, 1, 3, 4, 4, 4, 3, 1, 3, 4}));
}

// The text is longer than the visible part of the field, so the shown part follows the cursor.
TEST_F(EditFieldTest, LongTextScrollsInANarrowWindow) {
  con.SetOutputWindow({1, 1, 25, 20});  // right edge 20: 18 cells shown
  std::string text = "ABCDEFGHIJKLMNOPQRSTUVWXY";  // 25 characters, mask of 30
  Edit(text, std::string(30, '#'), 0, {kKeyEnd, kKeyEnter});
  // At End the cursor needs one cell after Y, so the last 17 characters (from I) are shown
  // followed by blanks.
  EXPECT_EQ(Text(5, 10, 19), "IJKLMNOPQRSTUVWXY  ");
  Edit(text, std::string(30, '#'), 0, {kKeyHome, kKeyEnter});
  // At Home the first 18 characters are shown.
  EXPECT_EQ(Text(5, 10, 19), "ABCDEFGHIJKLMNOPQR ");
}

}  // namespace
}  // namespace zemp
