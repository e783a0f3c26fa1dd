/*
 * Edits one line of text in place under a mask of placeholders and literals. EditField sets the
 * field attribute, builds a FieldEditor over the caller's string and loops: it reads a key through
 * the key routine, counts it, stops on an exit key, and otherwise hands printable keys to TypeChar
 * and the rest to EditKey. The editor keeps two cursors in step: k_ is the insertion index into
 * the text and pos_ is the 1-based mask position. Redraw shows the masked text through a window of
 * w_ cells, scrolled to keep pos_ in view.
 */
#include "ui/edit_field.h"

#include <algorithm>

#include "platform/console.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/sound.h"

namespace zemp {

namespace {
constexpr std::uint8_t Byte(char c) { return static_cast<std::uint8_t>(c); }

// Keys in these ranges are typed into the field. Every other code goes to EditKey, including
// arrows, Home, End and Del.
bool IsPrintableKey(std::uint8_t k) {
  return (k >= 32 && k <= 126) || (k >= 128 && k <= 168) || (k >= 224 && k <= 239);
}

// Applies the conversion type to a typed character; false when the type refuses it.
bool Convert(int type, std::uint8_t& k) {
  const auto digit = [&] { return k >= '0' && k <= '9'; };
  switch (type) {
    // Only tests the key; the character is kept as typed.
    case kConvertAboveAt:
      return k > '@';
    case kConvertUpper:
      k = Byte(UpperCaseChar(static_cast<char>(k)));
      return true;
    case kConvertLower:
      if (k >= 'A' && k <= 'Z') k = static_cast<std::uint8_t>(k - 'A' + 'a');
      return true;
    case kConvertInteger:
      return k == '-' || digit();
    case kConvertDecimal:
      return k == '-' || k == '.' || digit();
    case kConvertDate:
      return k == '-' || (k >= '/' && k <= '9');
    case kConvertTime:
      return (k >= '0' && k <= ':') || k == 'A' || k == 'M' || k == 'P' || k == 'a' || k == 'm' ||
             k == 'p';
    default:
      return true;
  }
}

// The editor's working values; positions in the mask count from 1.
class FieldEditor {
 public:
  // The text is held by reference, so every edit lands in the caller's string at once. start_
  // keeps a copy that Start brings back.
  FieldEditor(std::string& text, int row, int col, std::uint8_t attr, std::string_view mask)
      : s_(text), row_(row), col_(col), attr_(attr), original_mask_(mask), start_(text) {}

  // Every "~" is removed from the mask, with both ends trimmed after each removal, and any one of
  // them starts the cursor at the end of the text. An empty mask becomes one '#' per text
  // character, at most 250. w_ is at most two less than the output window's right edge, so a
  // 100-character mask with that edge at column 80 shows 78 cells.
  void Start() {
    s_ = start_;
    key_count_ = 0;
    bool end_start = false;
    m_ = std::string(original_mask_);
    std::size_t tilde;
    while ((tilde = m_.find('~')) != std::string::npos) {
      end_start = true;
      m_.erase(tilde, 1);
      m_ = TrimBoth(m_);
    }
    if (m_.empty()) m_ = MaskTemplate().substr(0, s_.size());
    n_ = static_cast<int>(m_.size());
    const int right_edge = CurrentConsole().OutputWindow().right;
    w_ = std::min(n_, right_edge - 2);
    k_ = 0;
    if (end_start) {
      ToEnd();
      first_ = Next(0);
    } else {
      pos_ = n_ > 0 && IsMaskPlaceholder(M(1)) ? 1 : Next(0);
      first_ = pos_;
    }
  }

  // The cursor sits on pos_ but never past the last visible cell, which is where Redraw scrolls
  // pos_ in a field narrower than its mask.
  void PlaceCursorAtField() const { PlaceCursor(row_, std::min(col_ + w_ - 1, col_ + pos_ - 1)); }

  // Example with mask "##/##": at pos_ 2, Next gives 4 and skips the slash. At pos_ 5, Next gives
  // 6, so the following character is refused here with the tone.
  void TypeChar(std::uint8_t key, const CharSet& allowed, int conversion) {
    if (pos_ > n_ || !allowed.test(key) || !Convert(conversion, key)) {
      RefuseTone();
      return;
    }
    // key_count_ is 1 only for the first key read since Start, so a character typed first, also
    // right after Ctrl-R (18), blanks the field and replaces the whole text.
    if (key_count_ == 1) {
      WriteAt(row_, col_, attr_, RepeatChar(' ', w_));
      s_.clear();
    }
    // In a full field the last character drops off, so the text still fits in n_ characters after
    // the insertion.
    if (static_cast<int>(s_.size()) == n_ && !s_.empty()) s_.pop_back();
    ++k_;
    // k_ is advanced first; the character then goes in at k_ - 1, clamped to the end of the text.
    s_.insert(std::min(static_cast<std::size_t>(k_ - 1), s_.size()), 1, static_cast<char>(key));
    pos_ = Next(pos_);
    Redraw();
  }

  // An editing key from the table; any other key is ignored.
  void EditKey(std::uint8_t key) {
    // Each cursor key also has a control code: 19 (Ctrl-S) left, 4 (Ctrl-D) right, 1 (Ctrl-A)
    // home, 6 (Ctrl-F) end, 7 (Ctrl-G) delete. 8 is backspace, 18 (Ctrl-R) restarts from the
    // starting text and 25 (Ctrl-Y) empties it.
    switch (key) {
      case kCodeLeft:
      case 19:
        if (k_ > 0) {
          --k_;
          MoveLeft();
        }
        break;
      case kCodeRight:
      case 4:
        if (k_ < static_cast<int>(s_.size())) {
          ++k_;
          pos_ = Next(pos_);
        }
        break;
      case kCodeHome:
      case 1:
        k_ = 0;
        pos_ = first_;
        break;
      case kCodeEnd:
      case 6:
        ToEnd();
        break;
      case kCodeDelete:
      case 7:
        // Delete removes the character at k_ and leaves both cursors where they are.
        if (!s_.empty() && k_ < static_cast<int>(s_.size())) s_.erase(static_cast<std::size_t>(k_), 1);
        break;
      case 8:
        if (k_ > 0) {
          s_.erase(static_cast<std::size_t>(k_ - 1), 1);
          --k_;
          MoveLeft();
        }
        break;
      case 18:
        Start();
        break;
      case 25:
        k_ = 0;
        pos_ = first_;
        s_.clear();
        break;
      default:
        return;  // not an editing key: ignored
    }
    Redraw();
  }

  void CountKey() { ++key_count_; }

  void Redraw() const {
    // In a field narrower than its mask, the window starts so that pos_ lands in the last visible
    // cell. With n_ 100, w_ 78 and pos_ 90, scroll is 13 and the field shows mask positions 13 to
    // 90. Padding to w_ blanks cells left over from a longer earlier text.
    const int scroll = std::max(1, pos_ - w_ + (n_ != w_ ? 1 : 0));
    const std::string shown = FormatByMask(s_, m_);
    const std::string part = static_cast<std::size_t>(scroll - 1) < shown.size()
                                 ? shown.substr(static_cast<std::size_t>(scroll - 1), static_cast<std::size_t>(std::max(w_, 0)))
                                 : std::string();
    WriteAt(row_, col_, attr_, PadRight(part, w_));
  }

 private:
  // Positions outside 1..n_ read as '\0', which counts as a literal, so Next and MoveLeft stop
  // without reading past the mask.
  char M(int p) const { return p >= 1 && p <= n_ ? m_[static_cast<std::size_t>(p - 1)] : '\0'; }

  // The result never exceeds n_ unless p already was n_; then it is n_ + 1, the past-the-end
  // position that TypeChar refuses.
  int Next(int p) const {
    ++p;
    while (!IsMaskPlaceholder(M(p)) && p < n_) ++p;
    return p;
  }

  // Steps back at least once, then on over literal mask characters, stopping at position 1 or at
  // first_. With mask "##/##" and pos_ 4, it lands on 2.
  void MoveLeft() {
    do {
      --pos_;
    } while (pos_ > 1 && !IsMaskPlaceholder(M(pos_)) && pos_ != first_);
    pos_ = std::max(pos_, 1);
  }

  // The cursor goes just after the formatted text once its end is trimmed. It then moves on over
  // positions whose formatted character equals the mask character, as long as it stays below k_.
  void ToEnd() {
    k_ = std::min(static_cast<int>(s_.size()), n_);
    const std::string d = FormatByMask(s_, m_);
    pos_ = static_cast<int>(TrimTrailing(d).size()) + 1;
    while (pos_ < k_ && pos_ <= static_cast<int>(d.size()) && M(pos_) == d[static_cast<std::size_t>(pos_ - 1)]) ++pos_;
  }

  std::string& s_;
  int row_, col_;
  std::uint8_t attr_;
  std::string_view original_mask_;
  std::string start_;
  std::string m_;
  // pos_ and first_ are 1-based mask positions, k_ is a 0-based text index, and key_count_ counts
  // keys read since Start.
  int n_ = 0, w_ = 0, pos_ = 1, k_ = 0, first_ = 1, key_count_ = 0;
};

CharSet MakeSet(int from, int to) {
  CharSet set;
  for (int c = from; c <= to; ++c) set.set(static_cast<std::size_t>(c));
  return set;
}
}  // namespace

bool IsMaskPlaceholder(char c) { return c == '!' || c == '#' || c == '*' || c == '@'; }

// A function-local static built once; since masks are cut from it with substr, none of them
// exceeds 250 placeholders.
const std::string& MaskTemplate() {
  static const std::string mask(250, '#');
  return mask;
}

const CharSet& DialogAllowedChars() {
  static const CharSet set = MakeSet(32, 127);
  return set;
}

const CharSet& DialogExitKeys() {
  static const CharSet set = [] {
    CharSet s;
    for (int k : {5, 9, 13, 24, 27, 188, 200, 208}) s.set(static_cast<std::size_t>(k));
    return s;
  }();
  return set;
}

void EditField(std::string& text, int row, int col, const CharSet& allowed, const CharSet& exits,
               std::uint8_t attr, std::string_view mask, int conversion, std::uint8_t& exit_key) {
  Console& con = CurrentConsole();
  const std::uint8_t kept_attr = con.TextAttr();
  con.SetTextAttr(attr);
  FieldEditor editor(text, row, col, attr, mask);
  editor.Start();
  editor.Redraw();
  std::uint8_t key;
  while (true) {
    editor.PlaceCursorAtField();
    key = ReadKeyViaRoutine();
    editor.CountKey();
    // The exit test comes before typing and uses the upper-cased key, so a printable key that is
    // in exits ends the editing instead of being typed.
    if (exits.test(Byte(UpperCaseChar(static_cast<char>(key))))) break;
    if (IsPrintableKey(key)) {
      editor.TypeChar(key, allowed, conversion);
    } else {
      editor.EditKey(key);
    }
  }
  editor.Redraw();
  exit_key = Byte(UpperCaseChar(static_cast<char>(key)));
  con.SetTextAttr(kept_attr);
}

}  // namespace zemp
