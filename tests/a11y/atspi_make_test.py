"""A whole character made as a blind player makes one: every step reached through the
accessibility bus, each choice taken by its node's action or the keyboard, then woken."""
import sys
import time

import pyatspi

from atspi_support import all_of, one_of, press, pump, the_app, wait_for

PAGE_DOWN = 0xFF56


def state_of(node, state):
    return node is not None and node.getState().contains(state)


def take(app, role, name):
    """Presses the control by its role and name, and waits until it reads as taken."""
    node = wait_for(lambda: one_of(app, role, name), name)
    press(node)
    checks = role in (pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_RADIO_BUTTON)
    taken = pyatspi.STATE_CHECKED if checks else pyatspi.STATE_SELECTED
    wait_for(lambda: state_of(one_of(app, role, name), taken), name + " taken")


def nothing_left(app, step):
    """Waits until the step's tab says nothing is left to choose on it."""
    wait_for(lambda: one_of(app, pyatspi.ROLE_PAGE_TAB, step) is not None
             and one_of(app, pyatspi.ROLE_PAGE_TAB, step).description == "", step + " with nothing left")


def open_step(app, step):
    press(wait_for(lambda: one_of(app, pyatspi.ROLE_PAGE_TAB, step), "the " + step + " step"))
    wait_for(lambda: state_of(one_of(app, pyatspi.ROLE_PAGE_TAB, step), pyatspi.STATE_SELECTED), step + " open")


def typed(text):
    pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)


def focused_entry(app, name):
    return wait_for(lambda: [e for e in all_of(app, pyatspi.ROLE_ENTRY, name)
                             if e.getState().contains(pyatspi.STATE_FOCUSED)], name + " with the keyboard")[0]


def dump(node, depth=0):
    for child in node:
        if child is not None and child.getRole() != pyatspi.ROLE_LABEL:
            print("  " * depth, child.getRoleName(), repr(child.name), repr(child.description[:40]))
            dump(child, depth + 1)


def make(app):
    open_step(app, "CLASS")
    take(app, pyatspi.ROLE_LIST_ITEM, "Fighter")
    # Not Athletics: the soldier's background gives it, and takes it back from the class.
    take(app, pyatspi.ROLE_TOGGLE_BUTTON, "Perception")
    take(app, pyatspi.ROLE_TOGGLE_BUTTON, "Survival")
    take(app, pyatspi.ROLE_LIST_ITEM, "Archery")
    # The weapons stand below the fold: a page down, then the filter box narrows them.
    pyatspi.Registry.generateKeyboardEvent(PAGE_DOWN, None, pyatspi.KEY_SYM)
    box = focused_entry(app, "Narrow the list")
    typed("sword")
    wait_for(lambda: box.queryText().getText(0, -1) == "sword", "the typed words in the filter box")
    for weapon in ("Greatsword · Graze", "Longsword · Sap", "Shortsword · Vex"):
        take(app, pyatspi.ROLE_TOGGLE_BUTTON, weapon)
    nothing_left(app, "CLASS")

    open_step(app, "BACKGROUND")
    take(app, pyatspi.ROLE_LIST_ITEM, "Soldier")
    for pick in ("Dice", "Dwarvish", "Elvish"):
        take(app, pyatspi.ROLE_TOGGLE_BUTTON, pick)
    nothing_left(app, "BACKGROUND")

    nothing_left(app, "CLASS")

    open_step(app, "SPECIES")
    take(app, pyatspi.ROLE_LIST_ITEM, "Dwarf")
    nothing_left(app, "SPECIES")

    open_step(app, "ABILITIES")
    take(app, pyatspi.ROLE_TOGGLE_BUTTON, "Standard array")
    # Two presses swap two scores, as two clicks do: the archer's best goes to Dexterity.
    score = lambda ability: one_of(app, pyatspi.ROLE_TOGGLE_BUTTON, ability).description
    before = (score("Strength"), score("Dexterity"))
    take(app, pyatspi.ROLE_TOGGLE_BUTTON, "Strength")
    press(one_of(app, pyatspi.ROLE_TOGGLE_BUTTON, "Dexterity"))
    wait_for(lambda: (score("Dexterity"), score("Strength")) == before, "the two scores swapped")
    take(app, pyatspi.ROLE_TOGGLE_BUTTON, "+2 to Dexterity")
    take(app, pyatspi.ROLE_TOGGLE_BUTTON, "+1 to Constitution")
    nothing_left(app, "ABILITIES")

    open_step(app, "GEAR")
    take(app, pyatspi.ROLE_RADIO_BUTTON, "OPTION B  ·  AC 15")
    take(app, pyatspi.ROLE_RADIO_BUTTON, "OPTION A")
    nothing_left(app, "GEAR")

    open_step(app, "WHO YOU ARE")
    # The name field is used as any control is: its action gives it the keyboard.
    press(wait_for(lambda: one_of(app, pyatspi.ROLE_ENTRY, "Name"), "the name field"))
    name = focused_entry(app, "Name")
    typed("Brannoc")
    wait_for(lambda: name.queryText().getText(0, -1) == "Brannoc", "the typed name in its field")
    take(app, pyatspi.ROLE_TOGGLE_BUTTON, "Neutral Good")
    nothing_left(app, "WHO YOU ARE")

    # Waking asks twice: the first press reviews the build, the second wakes.
    press(wait_for(lambda: one_of(app, pyatspi.ROLE_PUSH_BUTTON, "WAKE AS BRANNOC"), "the wake button"))
    press(wait_for(lambda: one_of(app, pyatspi.ROLE_PUSH_BUTTON, "YES, WAKE AS BRANNOC"), "the wake button's question"))

    # Playing: the story's input box has the keyboard, and creation is gone.
    box = wait_for(lambda: [e for e in all_of(app, pyatspi.ROLE_ENTRY) if e.getState().contains(pyatspi.STATE_FOCUSED)
                            and one_of(app, pyatspi.ROLE_PAGE_TAB, "CLASS") is None],
                   "the play screen's input box with the keyboard", 60)[0]
    typed("I check my bow.")
    wait_for(lambda: box.queryText().getText(0, -1) == "I check my bow.", "the typed words in the input box")


def main():
    app = wait_for(the_app, "the application on the accessibility bus")
    try:
        make(app)
        print("made and woke Brannoc through the accessibility bus and the keyboard")
    except AssertionError:
        dump(app)
        raise
    return 0


if __name__ == "__main__":
    sys.exit(main())
