#!/usr/bin/python3
"""What a screen reader gets of the game through AT-SPI, the Linux desktop's accessibility bus.

Run in a D-Bus session and a scratch home of its own (desktop.in_own_session), which starts the
accessibility bus when the game first asks for it. The game plays on a private Xvfb; the test reads
the accessible tree with pyatspi, as Orca does: the name prompt's field by its label, what was typed into it as the
text-changed events tell it (the typed letters, never the mask's "_"), and the grid's welcome.
Every wait is for a state or an event, with a generous limit.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

from accessibles import descendants, game_application
from desktop import LIMIT_S, copy_game, fail, in_own_session, start_xvfb, wait_for

NAME_PROMPT = "Ввод имени"
NAME_FIELD = "В поле ввода введите Ваше имя"
WELCOME = "Добро пожаловать в игру\nСочтилка"


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find(application, role, name):
    if application is None:
        return None
    for node in descendants(application):
        if node.getRole() == role and node.name == name and showing(node):
            return node
    return None


def play(folder, game_program):
    server, display = start_xvfb()
    game = None
    try:
        environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        game = subprocess.Popen([copy_game(game_program, folder)],
                                env=environment, cwd=folder, stdin=subprocess.DEVNULL)
        os.environ["DISPLAY"] = display

        field = wait_for(lambda: find(game_application(game.pid), pyatspi.ROLE_TEXT, NAME_FIELD),
                         "no field named after its label in a shown name prompt")
        prompt = find(game_application(game.pid), pyatspi.ROLE_DIALOG, NAME_PROMPT)
        if prompt is None:
            fail("the name prompt is not a dialog named «%s»" % NAME_PROMPT)

        # The prompt gets the keyboard as a window manager would give it; typing starts once
        # the field has it, as its accessible state tells.
        window = subprocess.run(["xdotool", "search", "--name", NAME_PROMPT],
                                capture_output=True, text=True, check=True).stdout.split()[0]
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        wait_for(lambda: field.getState().contains(pyatspi.STATE_FOCUSED),
                 "the name field never got the keyboard")

        # The text as a screen reader follows it from the changes it is told of.
        followed = []
        problems = []

        def on_text_changed(event):
            if event.source != field:
                return
            text = "".join(followed)
            if event.type.endswith(":insert"):
                text = text[:event.detail1] + event.any_data + text[event.detail1:]
            elif text[event.detail1:event.detail1 + event.detail2] == event.any_data:
                text = text[:event.detail1] + text[event.detail1 + event.detail2:]
            else:
                problems.append("removed %r at %d from %r" % (event.any_data, event.detail1, text))
            followed[:] = list(text)

        deadline = time.monotonic() + LIMIT_S

        def typed_or_late():
            if "".join(followed) == "Anya" or problems or time.monotonic() > deadline:
                pyatspi.Registry.stop()
                return False
            return True

        typing = []
        pyatspi.Registry.registerEventListener(on_text_changed, "object:text-changed")
        GLib.idle_add(lambda: typing.append(subprocess.Popen(
            ["xdotool", "type", "--delay", "60", "anya"])) and False)
        GLib.idle_add(lambda: GLib.timeout_add(100, typed_or_late) and False)
        pyatspi.Registry.start()
        pyatspi.Registry.deregisterEventListener(on_text_changed, "object:text-changed")
        for tool in typing:
            tool.wait()
        # The mask makes the first letter a capital and the others small.
        if problems:
            fail("; ".join(problems))
        if "".join(followed) != "Anya":
            fail("a screen reader followed %r, not 'Anya'" % "".join(followed))
        if field.queryText().getText(0, -1) != "Anya":
            fail("the field reads %r, not 'Anya'" % field.queryText().getText(0, -1))

        subprocess.run(["xdotool", "key", "Return"], check=True)
        wait_for(lambda: find(game_application(game.pid), pyatspi.ROLE_FILLER, WELCOME) or
                 find(game_application(game.pid), pyatspi.ROLE_LABEL, WELCOME),
                 "the grid does not tell the welcome")
        print("PASS: the name field, what was typed and the welcome reach AT-SPI")
    finally:
        if game is not None:
            game.kill()
            game.wait()
        server.terminate()
        server.wait()


def main():
    in_own_session(play)


if __name__ == "__main__":
    main()
