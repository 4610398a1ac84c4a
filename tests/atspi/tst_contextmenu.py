#!/usr/bin/python3
"""Qt's own texts in Russian wherever the player lives: the answer box's context menu, which Qt
makes, read through AT-SPI under an English locale (LANG=en_US.UTF-8).

Run in a D-Bus session of its own, as tst_atspi.py is. The game plays on a private Xvfb under
openbox, with a settings file that shows the cubes for a second; the menu is opened from the
keyboard (the Menu key) in the answer box, and its items are read as a screen reader reads them. Every wait is for a state of the accessible tree or for an event, with a
generous limit.
"""
import os
import subprocess
import sys

import pyatspi
from gi.repository import GLib

from accessibles import descendants, game_application
from desktop import LIMIT_S, copy_game, fail, in_own_session, start_openbox, start_xvfb, stop, wait_for

NAME_FIELD = "В поле ввода введите Ваше имя"
QUESTION = "Сколько кубиков было на игровом поле?"
# As qtbase_ru.qm, Qt's Russian texts, gives the line edit's menu; a shortcut stands after a tab.
MENU = ["Отменить действие", "Повторить действие", "Вырезать", "Копировать", "Вставить",
        "Удалить", "Выделить всё"]


def in_state(application, role, name, state):
    for node in descendants(application):
        if node.getRole() == role and node.name == name and node.getState().contains(state):
            return node
    return None


def menu_shown_by(key):
    """The items of the popup menu that the key makes appear. A popup is no child of the
    application in the accessible tree: it is found, as a screen reader finds it, by the event
    that tells it has appeared."""
    items = []

    def on_showing(event):
        if event.detail1 and event.source.getRole() == pyatspi.ROLE_POPUP_MENU:
            items.extend(child.name.split("\t")[0] for child in descendants(event.source)
                         if child.getRole() == pyatspi.ROLE_MENU_ITEM)
            pyatspi.Registry.stop()

    def too_late():
        pyatspi.Registry.stop()
        return False

    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    GLib.idle_add(lambda: key() and False)
    GLib.timeout_add_seconds(LIMIT_S, too_late)
    pyatspi.Registry.start()
    pyatspi.Registry.deregisterEventListener(on_showing, "object:state-changed:showing")
    return items


def play(folder, game_program):
    server, display = start_xvfb()
    manager = game = None
    try:
        manager = start_openbox(display, folder)
        environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                           QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LANG="en_US.UTF-8",
                           LANGUAGE="", LC_ALL="")
        game_folder = os.path.join(folder, "game")
        os.makedirs(game_folder)
        program = copy_game(game_program, game_folder, ["tim=1000"])
        game = subprocess.Popen([program], env=environment, cwd=game_folder,
                                stdin=subprocess.DEVNULL)
        os.environ["DISPLAY"] = display
        keys = dict(os.environ, DISPLAY=display)

        def key(*names):
            subprocess.run(["xdotool", "key"] + list(names), env=keys, check=True)

        application = wait_for(lambda: game_application(game.pid), "the game is not on AT-SPI")
        wait_for(lambda: in_state(application, pyatspi.ROLE_TEXT, NAME_FIELD,
                                  pyatspi.STATE_FOCUSED), "the name field never got the keyboard")
        key("Return")
        wait_for(lambda: in_state(application, pyatspi.ROLE_FRAME, "Сочтилка",
                                  pyatspi.STATE_ACTIVE), "the game window never got the keyboard")
        key("F2")
        wait_for(lambda: in_state(application, pyatspi.ROLE_TEXT, QUESTION,
                                  pyatspi.STATE_FOCUSED), "the answer box never got the keyboard")
        items = menu_shown_by(lambda: key("Menu"))
        if not items:
            fail("no context menu from the answer box")
        if items != MENU:
            fail("the answer box's menu reads %s, not %s" % (items, MENU))
        key("Escape")
        print("PASS: the answer box's context menu reads in Russian:", ", ".join(items))
    finally:
        for process in (game, manager, server):
            stop(process)


def main():
    in_own_session(play)


if __name__ == "__main__":
    main()
