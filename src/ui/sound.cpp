#include "ui/sound.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/interrupt.h"
#include "ui/startup_steps.h"

namespace zemp {

namespace {
bool sound_on = true;

// The speaker at a frequency for ms milliseconds; ring asks for the terminal bell.
void Sound(int frequency, std::uint32_t ms, bool ring) {
  if (ring && frequency > 18) CurrentConsole().Bell();
  WaitMs(ms);
}
}  // namespace

void WaitMs(std::uint32_t ms) {
  // A long wait goes in short steps, each taking in what was typed, so that Ctrl-C ends it at once.
  constexpr std::uint32_t kLongWaitMs = 500;
  constexpr std::uint32_t kStepMs = 50;
  Console& con = CurrentConsole();
  con.Present();
  if (ms <= kLongWaitMs) {
    CurrentClock().WaitMs(ms);
    return;
  }
  while (ms > 0 && !InterruptRequested()) {
    const std::uint32_t step = std::min(ms, kStepMs);
    CurrentClock().WaitMs(step);
    ms -= step;
    if (ms > 0) con.PollInput();
  }
}

void Tone(int frequency, std::uint32_t ms) { Sound(frequency, ms, false); }

void ErrorTone() {
  if (!sound_on) return;
  Sound(150, 100, true);
  Sound(400, 100, false);
}

void AttentionTone() {
  // A rising chirp of 1001 .. 1150 Hz without waits: silent on a terminal.
}

void RefuseTone() { Sound(220, 200, true); }

void ClickTone() { Tone(800, 75); }

bool SoundOn() { return sound_on; }
void SetSoundOn(bool on) { sound_on = on; }
void InitSound() { sound_on = true; }

}  // namespace zemp
