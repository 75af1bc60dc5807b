"""A page read back while new words keep coming, as a blind player meets it: the
story already long, the player scrolled back, entries arriving without the player
doing anything. Each new entry is said once and in order whether the pane of
newest words is open or not; the reader's place and the pane both read as the
story's paragraphs; Escape and the way back to the end close the pane."""
import json
import os
import sys
import time

import pyatspi

from atspi_support import all_of, by_role, pump, the_app, wait_for

HEARD = []
PAGE_UP, PAGE_DOWN, ESCAPE = 0xFF55, 0xFF56, 0xFF1B


def on_showing(event):
    if event.source.getRole() == pyatspi.ROLE_NOTIFICATION and event.detail1:
        HEARD.append(event.source.name)


def step(what):
    print("%.1f %s" % (time.time() - START, what), file=sys.stderr, flush=True)


START = time.time()


def key(sym):
    pyatspi.Registry.generateKeyboardEvent(sym, None, pyatspi.KEY_SYM)
    time.sleep(0.15)


def entry_text(i):
    return "Entry %d. The river runs on." % i


def paragraphs(app):
    """The story's paragraphs on screen, top to bottom: (name, y). A node can go
    while it is read (the next frame no longer shows it): the walk is then read again."""
    for _ in range(50):
        try:
            found = []
            for p in by_role(app[0], pyatspi.ROLE_PARAGRAPH):
                if p.name.startswith("Entry "):
                    found.append((p.name, p.queryComponent().getExtents(pyatspi.DESKTOP_COORDS).y))
            return sorted(found, key=lambda pair: pair[1])
        except Exception:  # a node gone mid-walk
            time.sleep(0.1)
            pump()
    raise AssertionError("the story's paragraphs never held still")


def drip(count):
    """Asks the server for `count` more entries, as if the story went on by itself."""
    work = os.path.dirname(os.environ["VAUN_CLIENT_LOG"])
    path = os.path.join(work, "state", "drip")
    with open(path + ".new", "w") as f:
        f.write(str(count))
    os.rename(path + ".new", path)


def spoken():
    try:
        with open(os.environ["VAUN_SPEECH_LOG"], encoding="utf-8") as f:
            return [json.loads(line)["text"] for line in f if line.strip()]
    except FileNotFoundError:
        return []


def heard_all(expected):
    def check():
        return spoken() == expected and HEARD == expected
    wait_for(check, "announcements %r (said %r, heard %r)" % (expected, spoken(), HEARD), 60)
    time.sleep(2.0)  # nothing more, and nothing twice
    pump()
    assert spoken() == expected, "said %r" % spoken()
    assert HEARD == expected, "heard %r" % HEARD


def main():
    app = wait_for(the_app, "the application on the accessibility bus")
    wait_for(lambda: [e for e in all_of(app, pyatspi.ROLE_ENTRY) if e.getState().contains(pyatspi.STATE_FOCUSED)],
             "the input box with the keyboard")
    wait_for(lambda: any(name == entry_text(39) for name, _ in paragraphs(app)), "the story's newest entry")
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    time.sleep(2.0)
    pump()
    assert spoken() == [], "the story told on joining was read: %r" % spoken()

    step("scroll back")
    # Scrolled back: PageUp opens the pane of newest words under the reader's place.
    for _ in range(3):
        key(PAGE_UP)
    wait_for(lambda: entry_text(39) in [n for n, _ in paragraphs(app)] and paragraphs(app)[0][0] != entry_text(30)
             and len(paragraphs(app)) > 2, "the reader's place above the pane")
    time.sleep(1.0)
    pump()
    before = paragraphs(app)
    reader_top = before[0][0]
    assert entry_text(39) in [n for n, _ in before], "the pane does not read the newest entry"

    step("drip 3")
    # New words with the player doing nothing: said once each, in order, and in the pane.
    drip(3)
    expected = [entry_text(i) for i in (40, 41, 42)]
    heard_all(expected)
    wait_for(lambda: entry_text(42) in [n for n, _ in paragraphs(app)], "the newest entry in the pane")
    assert paragraphs(app)[0][0] == reader_top, "the reader's place moved: %r" % paragraphs(app)[:2]

    step("escape")
    # Escape closes the pane where the reader is; words arriving now are still said.
    key(ESCAPE)
    wait_for(lambda: entry_text(42) not in [n for n, _ in paragraphs(app)], "the pane closed by Escape")
    assert paragraphs(app)[0][0] == reader_top, "Escape moved the reader"
    drip(1)
    expected.append(entry_text(43))
    heard_all(expected)

    step("page down")
    # Back at the end, the story follows again and shows the newest words.
    for _ in range(12):
        key(PAGE_DOWN)
    wait_for(lambda: paragraphs(app) and paragraphs(app)[-1][0] == entry_text(43), "the story's end again")
    drip(1)
    expected.append(entry_text(44))
    heard_all(expected)
    wait_for(lambda: paragraphs(app)[-1][0] == entry_text(44), "the newest entry at the end")
    print("reader kept at %r; heard %d announcements in order" % (reader_top[:9], len(expected)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
