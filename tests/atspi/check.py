"""What a screen reader finds in the running editor, through AT-SPI (run by run.sh).

Finds the 15 palette items as named buttons with a press action, the grid as a table of 300
named cells, and the chooser's lists and text box by name; presses palette items and buttons
by their actions alone, as a screen reader user does, and hears the cells change. Typing the
credits' code word hides cells, and the tree marks them as not showing.
"""

import re
import sys
import time

import pyatspi
from gi.repository import GLib

NIBS = ["Vorrin respawn position", "Brannock respawn position", "Wall", "Sheep Maker Diamond",
        "Bonus", "Extra Life", "Point", "Pill", "Auto Sheep", "Auto evil-sheep",
        "Ghost respawn position", "Hidden Teleporter", "Visable teleporter", "Switching Wall",
        "Blank"]
CELL_NAME = re.compile(r"Row (\d+), column (\d+): (.+)")

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def pump():
    """Lets queued AT-SPI events reach their listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, find, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        pump()
        found = find()
        if found:
            return found
        time.sleep(0.1)
    print("FAIL: no", what, "within", seconds, "seconds")
    sys.exit(1)


def descendants(node, depth=0):
    if node is None or depth > 12:
        return
    yield node
    # The grid's 300 cells are looked at through the table alone.
    if node.getRole() == pyatspi.ROLE_TABLE:
        return
    for child in node:
        yield from descendants(child, depth + 1)


def editor_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "vorrin-tarvo":
            return app
    return None


def find(app, role, name):
    for node in descendants(app):
        if node.getRole() == role and node.name == name:
            return node
    return None


def press(node, what):
    if node is None:
        fail(f"no {what} to press")
        sys.exit(1)
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, action_name in enumerate(names):
        if action_name.lower() == "press":
            action.doAction(i)
            return
    fail(f"{node.name!r} has no press action, only {names}")


def window(app, title):
    return next((w for w in app if w is not None and w.name == title), None)


app = wait_for("editor in the AT-SPI tree", editor_app)
wait_for("editor window", lambda: window(app, "Vorrin Tarvo"))

# The palette: 15 named buttons, each with a press action.
buttons = {node.name: node for node in descendants(app)
           if node.getRole() == pyatspi.ROLE_PUSH_BUTTON and node.name in NIBS}
if sorted(buttons) != sorted(NIBS):
    fail(f"palette buttons found: {sorted(buttons)}")
for name, node in buttons.items():
    action = node.queryAction()
    if "press" not in [action.getName(i).lower() for i in range(action.nActions)]:
        fail(f"palette item {name!r} cannot be pressed")

# The grid: a 15 by 20 table of 300 cells, each named by its place and nib.
grid = wait_for("level grid", lambda: find(app, pyatspi.ROLE_TABLE, "Level grid"))
table = grid.queryTable()
if (table.nRows, table.nColumns, grid.childCount) != (15, 20, 300):
    fail(f"grid is {table.nRows} rows by {table.nColumns} columns with {grid.childCount} children")
named = 0
for index in range(grid.childCount):
    cell = grid.getChildAtIndex(index)
    match = CELL_NAME.fullmatch(cell.name or "")
    if cell.getRole() != pyatspi.ROLE_TABLE_CELL or not match \
            or (int(match[1]), int(match[2])) != (index // 20 + 1, index % 20 + 1) \
            or match[3] not in NIBS:
        fail(f"child {index} of the grid is {cell.getRoleName()} {cell.name!r}")
    else:
        named += 1
print(f"found {len(buttons)} pressable palette items and {named} named cells")

# The chooser (Load): its lists and its text box are named.
press(find(app, pyatspi.ROLE_PUSH_BUTTON, "Load"), "Load button")
chooser = wait_for("file chooser", lambda: window(app, "Load File"))
for role, name in [(pyatspi.ROLE_TREE, "Folders"), (pyatspi.ROLE_LIST, "Files"),
                   (pyatspi.ROLE_TEXT, "Filename:")]:
    if find(chooser, role, name) is None:
        fail(f"the chooser has no {role} named {name!r}: "
             + ", ".join(f"{n.getRoleName()} {n.name!r}" for n in descendants(chooser)))
# Qt names a drop-down by the item it shows here, so the drive list says what it is as its
# description.
drives = [n for n in descendants(chooser) if n.getRole() == pyatspi.ROLE_COMBO_BOX]
if [n.description for n in drives] != ["Drives"]:
    fail(f"drop-downs in the chooser: {[(n.name, n.description) for n in drives]}")
headers = [n.name for n in descendants(chooser) if n.getRole() == pyatspi.ROLE_COLUMN_HEADER]
if "1" in headers:
    fail(f"the folder list's header is named {headers}")
press(find(chooser, pyatspi.ROLE_PUSH_BUTTON, "Cancel"), "Cancel button")
wait_for("chooser closed", lambda: window(app, "Load File") is None)

# Press the wall by its action, then Fill Blanks and its question's Yes: the cells say Wall.
renamed = []
pyatspi.Registry.registerEventListener(
    lambda event: renamed.append(event.source.name),
    "object:property-change:accessible-name")
print("before:", grid.getChildAtIndex(2 * 20 + 4).name)
press(buttons.get("Wall"), "palette's Wall")
wait_for("selection picture naming the wall", lambda: find(
    app, pyatspi.ROLE_IMAGE, "Current Selection: Wall"))
press(find(app, pyatspi.ROLE_PUSH_BUTTON, "Fill Blanks"), "Fill Blanks button")
question = wait_for("Fill Blanks question", lambda: window(app, "Fill Blanks"))
press(find(question, pyatspi.ROLE_PUSH_BUTTON, "&Yes")
      or find(question, pyatspi.ROLE_PUSH_BUTTON, "Yes"), "Yes button")
wait_for("painted cell's new name",
         lambda: grid.getChildAtIndex(2 * 20 + 4).name == "Row 3, column 5: Wall")
print("after:", grid.getChildAtIndex(2 * 20 + 4).name)
wait_for("name-change event of the painted cell",
         lambda: "Row 3, column 5: Wall" in renamed, seconds=5)

# Typed into the window, the code word starts the credits, which hide cells: the tree says so.
def shown_cells():
    return sum(grid.getChildAtIndex(i).getState().contains(pyatspi.STATE_SHOWING)
               for i in range(grid.childCount))


if shown_cells() != 300:
    fail(f"only {shown_cells()} of 300 cells are showing before the credits")
for letter in "kraxl":
    pyatspi.Registry.generateKeyboardEvent(ord(letter), None, pyatspi.KEY_SYM)
hidden = wait_for("cells the credits hide", lambda: 300 - shown_cells())
print("cells hidden by the credits:", hidden)

if failures:
    print(len(failures), "failures")
    sys.exit(1)
print("PASS")
