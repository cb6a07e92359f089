#!/usr/bin/env python3
"""Window automation against Mousepad, a GTK 3 program, on a private desktop (Xvfb, openbox, a
private D-Bus session that starts the accessibility bus): the menu bar listed with each menu's
own items and submenus, item identifiers, an item run; the controls of its "Save Changes" dialog
found inside the dialog and never in the main window, walked one by one with ChildAfterHWND, and
its buttons clicked with BM_CLICK through SendMessage and PostMessage, acting on the dialog only.
Usage: check_gtk.py TRESSALY"""
import os
import sys
import tempfile
import time

from desktop import Checks, Desktop, in_private_bus, require

in_private_bus()

MAIN = '"*- Mousepad"'  # the main window's title ends so: "Untitled 1 - Mousepad", "*Untitled 1 - ..."


def numbers(cell):
    return [float(v) for v in cell.strip("()").replace("'", "").split(",") if v.strip()]


def wait_until(condition, timeout):
    deadline = time.time() + timeout
    while not condition():
        if time.time() > deadline:
            return False
        time.sleep(0.2)
    return True


def start_mousepad(desktop, tressaly, home):
    """Mousepad with a home and settings of its own, so that it starts without a saved session."""
    dirs = {name: os.path.join(home, name) for name in ("config", "data", "cache", "runtime")}
    for path in dirs.values():
        os.makedirs(path, mode=0o700)
    env = dict(desktop.env, HOME=home, XDG_CONFIG_HOME=dirs["config"], XDG_DATA_HOME=dirs["data"],
               XDG_CACHE_HOME=dirs["cache"], XDG_RUNTIME_DIR=dirs["runtime"], GSETTINGS_BACKEND="memory")
    env.pop("NO_AT_BRIDGE", None)
    process = desktop.start_program(["mousepad"], env)

    def menu_bar_reached():
        _, values, _ = desktop.run_script(tressaly, f"m = GetWindowMenuHandle(FindWindow('{MAIN}'))\n")
        return values.get("m", "0").strip() not in ("", "0")
    if not wait_until(menu_bar_reached, 30):
        raise RuntimeError(f"Mousepad's window or its accessibility tree did not appear: {desktop.window_titles()}")
    return process


def listing_lines(listing):
    """(level, position, caption without its trailing blanks) per line of GetWindowMenuItems."""
    lines = []
    for line in listing.strip("●").split("\\r")[1:]:
        level, _, rest = line.partition("|")
        position, _, caption = rest.lstrip().partition(" - ")
        lines.append((int(level), int(position), caption.rstrip()))
    return lines


def menus(desktop, tressaly, checks):
    status, values, err = desktop.run_script(tressaly, f"""h = FindWindow('{MAIN}')
m = GetWindowMenuHandle(h)
items = GetWindowMenuItems(m)
save = GetWindowMenuItemID(m, 'Save')
saveAs = GetWindowMenuItemID(m, 'Save As')
history = GetWindowMenuItemID(m, 'Paste from History')
about = GetWindowMenuItemID(m, 'About')
MenuItemExecute(h, about)
""")
    checks.equal("menus: exit status", (status, err), (0, ""))
    lines = listing_lines(values.get("items", ""))
    checks.equal("menus: File and its first items", lines[:3], [(0, 0, "File"), (1, 0, "New"), (1, 1, "New Window")])
    file_items = [caption for level, _, caption in lines[1:lines.index((0, 1, "Edit"))] if level == 1] \
        if (0, 1, "Edit") in lines else []
    checks.true(f"menus: File's own items {file_items}", {"Open...", "Save", "Save As...", "Quit"} <= set(file_items))
    paste_special = [line for line in lines if line[2] == "Paste Special"]
    at = lines.index(paste_special[0]) if paste_special else 0
    checks.equal("menus: a submenu of Edit one level further, then Edit's own items again",
                 [(level, caption) for level, _, caption in lines[at:at + 4]],
                 [(1, "Paste Special"), (2, "Paste from History"), (2, "Paste as Column"), (1, "Delete Selection")])
    ids = [values.get(name, "0").strip() for name in ("save", "saveAs", "history", "about")]
    checks.true(f"menus: items have identifiers of their own {ids}", "0" not in ids and len(set(ids)) == 4)
    checks.true("menus: the item run opens the About box",
                wait_until(lambda: "About Mousepad" in desktop.window_titles(), 10))
    desktop.run_script(tressaly, "PostMessage(FindWindow('\"About Mousepad\"'), WM_CLOSE)\n")
    checks.true("menus: the About box closed", wait_until(lambda: "About Mousepad" not in desktop.window_titles(), 10))
    # A submenu, even an empty one ("New From Template" without templates), has no identifier.
    status, _, err = desktop.run_script(tressaly, f"id = GetWindowMenuItemID(GetWindowMenuHandle(FindWindow('{MAIN}')), 'New From Template')\n")
    checks.true(f"menus: an empty submenu's item has no identifier: {err!r}", status == 1 and "opens a submenu" in err)


def ask_to_close(desktop, tressaly, checks, what):
    desktop.run_script(tressaly, f"PostMessage(FindWindow('{MAIN}'), WM_CLOSE)\n")
    checks.true(f"{what}: the Save Changes dialog appears",
                wait_until(lambda: "Save Changes" in desktop.window_titles(), 10))


def document_kept(desktop, tressaly, checks, what):
    checks.true(f"{what}: the dialog closed", wait_until(lambda: "Save Changes" not in desktop.window_titles(), 10))
    status, values, err = desktop.run_script(tressaly, f"text = GetWindowText(FindWindow('text', FindWindow('{MAIN}')))\n")
    checks.equal(f"{what}: the document stays open with its text", (status, values.get("text")), (0, "●kept after cancel●"))


def dialog(desktop, tressaly, mousepad, checks):
    desktop.run_script(tressaly, f"h = FindWindow('{MAIN}')\nPostMessage(h, WM_CHAR, 'kept after cancel')\nSleep(0.5)\n")
    ask_to_close(desktop, tressaly, checks, "first close")
    status, values, err = desktop.run_script(tressaly, f"""d = FindWindow('"Save Changes"')
dialogRect = GetWindowRect(d)
save = FindWindow('"Save Changes"/"Save"push button')
saveRect = GetWindowRect(save)
first = FindWindow('"Save Changes"/push button')
firstText = GetWindowText(first)
cancel = FindWindow('"Save Changes"/"Cancel"push button')
second = GetWindowText(FindWindow('push button', d, cancel))
names = ''
b = 0
for i = 1,6
  b = FindWindow('"Save Changes"/push button', 0, b)
  breakif b < 1
  names = names + GetWindowText(b) + ';'
mainCancel = FindWindow('{MAIN}/"Cancel"push button')
clicked = SendMessage(cancel, BM_CLICK)
""")
    checks.equal("dialog: exit status", (status, err), (0, ""))
    box, button = numbers(values.get("dialogRect[]", "")), numbers(values.get("saveRect[]", ""))
    checks.true(f"dialog: its Save button {button} lies inside it {box}",
                len(box) == 4 and len(button) == 4 and button[2] > 1 and box[0] <= button[0]
                and box[1] <= button[1] and button[0] + button[2] <= box[0] + box[2]
                and button[1] + button[3] <= box[1] + box[3])
    checks.equal("dialog: the first button", values.get("firstText"), "●Cancel●")
    checks.equal("dialog: the button after Cancel", values.get("second"), "●Don't Save●")
    checks.equal("dialog: the buttons one by one with the same path", values.get("names"), "●Cancel;Don't Save;Save;●")
    checks.equal("dialog: the main window has no Cancel", values.get("mainCancel", "").strip(), "0")
    document_kept(desktop, tressaly, checks, "Cancel sent")

    ask_to_close(desktop, tressaly, checks, "second close")
    status, values, err = desktop.run_script(tressaly, "posted = PostMessage(FindWindow('\"Save Changes\"/\"Cancel\"push button'), BM_CLICK)\n")
    checks.equal("dialog: Cancel posted", (status, err, values.get("posted")), (0, "", "<true>"))
    document_kept(desktop, tressaly, checks, "Cancel posted")

    # "*Save" finds "Don't Save", the first button whose name holds it; the program then ends.
    ask_to_close(desktop, tressaly, checks, "third close")
    status, values, err = desktop.run_script(tressaly, """b = FindWindow('"Save Changes"/"*Save"push button')
text = GetWindowText(b)
SendMessage(b, BM_CLICK)
""")
    checks.equal("dialog: Don't Save", (status, err, values.get("text")), (0, "", "●Don't Save●"))
    checks.true("dialog: Mousepad ends without saving", wait_until(lambda: mousepad.poll() is not None, 10))


def main():
    tressaly = sys.argv[1]
    require("Xvfb", "openbox", "xprop", "dbus-run-session", "mousepad")
    checks = Checks()
    with Desktop() as desktop, tempfile.TemporaryDirectory(prefix="tressaly-mousepad-") as home:
        mousepad = start_mousepad(desktop, tressaly, home)
        menus(desktop, tressaly, checks)
        dialog(desktop, tressaly, mousepad, checks)
    checks.finish()


main()
