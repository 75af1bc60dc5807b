"""The client as a screen reader finds it: its window's controls by role and name,
pressed through their actions."""
import sys
import time

import pyatspi


def wait_for(find, what, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found:
            return found
        time.sleep(0.2)
    raise AssertionError("never found: " + what)


def the_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "The Vaun":
            return app
    return None


def all_of(root, role, name=None):
    found = []
    for child in root:
        if child is None:
            continue
        if child.getRole() == role and (name is None or child.name == name):
            found.append(child)
        found.extend(all_of(child, role, name))
    return found


def one_of(root, role, name):
    found = all_of(root, role, name)
    return found[0] if found else None


def press(node):
    action = node.queryAction()
    assert action.nActions >= 1, node.name + " has no action"
    assert action.doAction(0), node.name + " refused its action"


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

    # Back in creation, on its first step.
    wait_for(lambda: one_of(app, pyatspi.ROLE_PAGE_TAB, "CLASS"), "the creation steps")
    print("found", len(names), "cards:", ", ".join(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
