"""What the scripts that read and drive the client through the accessibility bus
share: finding the client, its nodes by role and name, and pressing them."""
import time

import pyatspi
from gi.repository import GLib


def pump():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def wait_for(find, what, seconds=30):
    end = time.time() + seconds
    while time.time() < end:
        pump()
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


def by_role(window, role):
    """Every node of `role` under the window, asked in one call (a walk node by node
    takes seconds on a long story)."""
    col = window.queryCollection()
    rule = col.createMatchRule(pyatspi.StateSet(), col.MATCH_NONE, "", col.MATCH_NONE,
                               [role], col.MATCH_ANY, "", col.MATCH_NONE, False)
    return col.getMatches(rule, col.SORT_ORDER_CANONICAL, 0, False)


def one_of(root, role, name):
    found = all_of(root, role, name)
    return found[0] if found else None


def press(node):
    action = node.queryAction()
    assert action.nActions >= 1, node.name + " has no action"
    assert action.doAction(0), node.name + " refused its action"
