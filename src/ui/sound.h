#pragma once
// Waits and the speaker. A terminal has no speaker: the error and refuse tones ring the bell,
// the other tones are silent, and every tone keeps its duration through the clock.
#include <cstdint>

namespace zemp {

// Waits ms milliseconds through the current clock, after bringing the display up to date; a
// Ctrl-C (platform/interrupt.h) ends the wait at once.
void WaitMs(std::uint32_t ms);
// A tone of the given frequency and duration (frequencies of 18 Hz or less are not sounded).
void Tone(int frequency, std::uint32_t ms);
// 150 Hz then 400 Hz, 100 ms each; only while the sound switch is on.
void ErrorTone();
// A short rising chirp without waits.
void AttentionTone();
// 220 Hz for 200 ms.
void RefuseTone();
// 800 Hz for 75 ms.
void ClickTone();

// The sound switch: on from the start.
bool SoundOn();
void SetSoundOn(bool on);

}  // namespace zemp
