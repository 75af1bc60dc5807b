// The built-in voice as the settings drive it, heard through a voice that records
// what it was asked.

#include "a11y/voice_control.h"

#include "tests/support/fake_voice.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace vaun::client {
namespace {

using Calls = std::vector<std::string>;
using test::take_calls;

TEST(Voice, OpenedOnlyWhileTurnedOnAndClosedWhenTurnedOff) {
  test::VoiceRecord record;
  VoiceControl voice(test::fake_voice_opener(record));
  voice.say("Unheard.", false);
  voice.choose(VoiceChoice{.on = false});
  EXPECT_TRUE(record.calls.empty());
  EXPECT_FALSE(voice.on());

  // choose answers false when nothing went wrong; the refusing voice below shows it answering
  // true.
  EXPECT_FALSE(voice.choose(VoiceChoice{.on = true, .rate = 20}));
  EXPECT_TRUE(voice.on());
  voice.say("Heard.", false);
  // Another setting changed: the open voice is kept, not opened again.
  voice.choose(VoiceChoice{.on = true, .rate = 20});
  // take_calls hands back the calls recorded so far and empties the record, so each later check
  // sees only what came after the previous one.
  EXPECT_EQ(take_calls(record), (Calls{"open", "rate 20", "say: Heard."}));

  voice.choose(VoiceChoice{.on = false, .rate = 20});
  voice.say("Unheard.", false);
  voice.choose(VoiceChoice{.on = true, .rate = 20});
  // While the voice is off, say records nothing; turning it on again opens a new voice and sends
  // the stored rate, 20.
  EXPECT_EQ(take_calls(record), (Calls{"close", "open", "rate 20"}));
}

TEST(Voice, TheRateReachesTheVoiceHeldWithinItsBounds) {
  struct Case {
    int rate;
    std::string heard;
  };
  for (const Case& c :
       {Case{-40, "rate -40"}, Case{100, "rate 100"}, Case{250, "rate 100"}, Case{-1000, "rate -100"}}) {
    SCOPED_TRACE(c.rate);
    test::VoiceRecord record;
    VoiceControl voice(test::fake_voice_opener(record));
    voice.choose(VoiceChoice{.on = true});
    voice.choose(VoiceChoice{.on = true, .rate = c.rate});
    // The first choice opens with the default rate, heard as rate 0; the second choice sends only
    // the new rate, with no second open.
    EXPECT_EQ(take_calls(record), (Calls{"open", "rate 0", c.heard}));
  }
}

TEST(Voice, InterruptionsAndQuietReachTheVoice) {
  test::VoiceRecord record;
  VoiceControl voice(test::fake_voice_opener(record));
  voice.choose(VoiceChoice{.on = true});
  take_calls(record);
  voice.say("A long scene.", false);
  voice.say("", false);
  voice.say("Read again.", true);
  voice.quiet();
  // The empty text makes no call at all, and true turns a say into an interrupt.
  EXPECT_EQ(take_calls(record), (Calls{"say: A long scene.", "interrupt: Read again.", "stop"}));
}

// Speech services refuse malformed text (speech-dispatcher then refuses everything
// after it): a damaged story log read back must not silence the voice.
TEST(Voice, WordsReachTheVoiceAsWholeUtf8) {
  test::VoiceRecord record;
  VoiceControl voice(test::fake_voice_opener(record));
  voice.choose(VoiceChoice{.on = true});
  take_calls(record);
  voice.say("A torn \xFF page, a \xC3 cut and \xE2\x80\x94 a dash.", false);
  // Each byte that starts no whole UTF-8 character becomes the replacement character, while the
  // complete three-byte dash passes unchanged.
  EXPECT_EQ(take_calls(record), (Calls{"say: A torn \xEF\xBF\xBD page, a \xEF\xBF\xBD cut and \xE2\x80\x94 a dash."}));
}

TEST(Voice, InTheBackgroundItStopsAndStaysQuietUnlessAskedToGoOn) {
  test::VoiceRecord record;
  VoiceControl voice(test::fake_voice_opener(record));
  voice.choose(VoiceChoice{.on = true});
  take_calls(record);
  voice.focus(false);
  voice.say("Dropped.", false);
  voice.focus(false);
  voice.focus(true);
  voice.say("Back.", false);
  // Losing focus stops speech once; the second loss adds nothing, and words said meanwhile are
  // dropped rather than held for later.
  EXPECT_EQ(take_calls(record), (Calls{"stop", "say: Back."}));

  voice.choose(VoiceChoice{.on = true, .background = true});
  voice.focus(false);
  voice.say("Still heard.", false);
  EXPECT_EQ(take_calls(record), (Calls{"say: Still heard."}));
  // Asking for quiet in the background while the window is elsewhere stops it at once.
  voice.choose(VoiceChoice{.on = true, .background = false});
  voice.say("Dropped.", false);
  EXPECT_EQ(take_calls(record), (Calls{"stop"}));
}

// The refusal makes choose answer true, leaves the voice off and keeps the reason in failure().
TEST(Voice, AVoiceThatCannotStartIsSaidOnceAndNotTriedAgainUntilTurnedOnAgain) {
  test::VoiceRecord record;
  record.refuse = "no speech service";
  VoiceControl voice(test::fake_voice_opener(record));
  test::LogCapture log;
  EXPECT_TRUE(voice.choose(VoiceChoice{.on = true}));
  EXPECT_FALSE(voice.on());
  EXPECT_EQ(voice.failure(), "no speech service");
  EXPECT_TRUE(log.saw("the built-in voice could not start: no speech service"));
  voice.say("Unheard.", false);
  voice.quiet();
  voice.focus(false);
  log.clear();
  // Another choice while still on does not try again, so it logs nothing and the reason stays.
  EXPECT_FALSE(voice.choose(VoiceChoice{.on = true, .rate = 30}));
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(voice.failure(), "no speech service");

  record.refuse.clear();
  // Turning the voice off clears the reason, so the next turn on opens again and succeeds now that
  // nothing refuses.
  voice.choose(VoiceChoice{.on = false});
  EXPECT_TRUE(voice.failure().empty());
  EXPECT_FALSE(voice.choose(VoiceChoice{.on = true, .rate = 30}));
  EXPECT_EQ(take_calls(record), (Calls{"open", "rate 30"}));
}

}  // namespace
}  // namespace vaun::client
