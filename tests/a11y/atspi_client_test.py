"""The client as a screen reader finds it: its window's controls by role and name,
pressed through their actions."""
import json
import os
import sys
import time

import pyatspi

from atspi_support import all_of, one_of, press, pump, the_app, wait_for

# What the screen reader was told to say, as the bus carried it.
HEARD = []


def on_showing(event):
    if event.source.getRole() == pyatspi.ROLE_NOTIFICATION and event.detail1:
        HEARD.append(event.source.name)


def main():
    app = wait_for(the_app, "the application on the accessibility bus")
    window = app[0]
    assert window.getRole() == pyatspi.ROLE_FRAME, window.getRoleName()

    # A new player's first screen: creation, with the way to the ready-made characters.
    ready = wait_for(lambda: one_of(app, pyatspi.ROLE_PUSH_BUTTON, "A READY-MADE CHARACTER"), "the ready-made button")
    press(ready)

    # The choose screen: a card per character, each read with its summary.
    cards = wait_for(lambda: all_of(app, pyatspi.ROLE_RADIO_BUTTON), "the characters' cards")
    for card in cards:
        assert card.name, "a card without a name"
        assert card.description, card.name + " is read without its summary"
        assert card.getState().contains(pyatspi.STATE_FOCUSABLE), card.name + " cannot be reached"
    names = [card.name for card in cards]
    own = wait_for(lambda: one_of(app, pyatspi.ROLE_LINK, "MAKE YOUR OWN"), "the make-your-own link")
    press(own)

    # Back in creation, on its first step; and back again to wake as the first character.
    wait_for(lambda: one_of(app, pyatspi.ROLE_PAGE_TAB, "CLASS"), "the creation steps")
    press(wait_for(lambda: one_of(app, pyatspi.ROLE_PUSH_BUTTON, "A READY-MADE CHARACTER"), "the ready-made button"))
    press(wait_for(lambda: one_of(app, pyatspi.ROLE_RADIO_BUTTON, names[0]), "the first card"))
    press(wait_for(lambda: one_of(app, pyatspi.ROLE_PUSH_BUTTON, "WAKE AS " + names[0].upper()), "the wake button"))

    # Playing: the words typed on the keyboard, the narration heard once, in order.
    box = wait_for(lambda: [e for e in all_of(app, pyatspi.ROLE_ENTRY) if e.getState().contains(pyatspi.STATE_FOCUSED)],
                   "the input box with the keyboard")[0]
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    pyatspi.Registry.generateKeyboardEvent(0, "I look around.", pyatspi.KEY_STRING)
    wait_for(lambda: box.queryText().getText(0, -1) == "I look around.", "the typed words in the box")
    pyatspi.Registry.generateKeyboardEvent(0xFF0D, None, pyatspi.KEY_SYM)
    log = os.environ["VAUN_SPEECH_LOG"]
    said = wait_for(lambda: settled(log), "the turn's narration in the speech log", 60)
    wait_for(lambda: len(HEARD) >= len(said), "the narration's announcements on the bus")
    time.sleep(1.0)
    pump()
    assert HEARD == said, "heard %r, said %r" % (HEARD, said)
    assert len(set(said)) == len(said), "an entry was said twice: %r" % said
    paragraphs = [p.name for p in all_of(app, pyatspi.ROLE_PARAGRAPH)]
    for words in said:
        assert words in paragraphs, "said but not in the story: %r" % words
    assert "I look around." not in said, "the player's own words were said back unasked"
    print("found", len(names), "cards:", ", ".join(names), "; heard", len(said), "announcements")
    return 0


LAST = {"lines": None, "since": 0.0}


def settled(path):
    """The speech log's lines once the turn is over: a line, then four quiet seconds (longer
    than the queue holds one utterance back)."""
    lines = spoken(path)
    if lines != LAST["lines"]:
        LAST.update(lines=lines, since=time.time())
        return None
    return lines if lines and time.time() - LAST["since"] >= 4.0 else None


def spoken(path):
    try:
        with open(path, encoding="utf-8") as f:
            lines = [json.loads(line)["text"] for line in f if line.strip()]
    except FileNotFoundError:
        return None
    return lines if lines else None


if __name__ == "__main__":
    sys.exit(main())
