#!/usr/bin/python3
"""What a blind player hears of a round: Debian's screen reader, Orca, follows the game played by
keyboard, and what it says is read from its debug log.

The run has a scratch folder of its own for a home, the XDG folders and the game, and its own
D-Bus session, which starts the accessibility bus. On a private Xvfb with openbox, Orca speaks
through speech-dispatcher and espeak-ng into ALSA's null device. The game's copy has a settings
file that puts a cube in every cell of a 5 x 5 grid (25 cubes, shown for three seconds). Each key
is pressed once Orca has said what a player waits for before pressing it; every wait is for a
line of Orca's log, with a generous limit.

Usage: tst_orca.py <the game's program>
"""
import os
import re
import subprocess
import sys
import threading
import time

from desktop import LIMIT_S, copy_game, fail, in_own_session, start_openbox, start_xvfb, stop

HERE = os.path.dirname(os.path.abspath(__file__))
SETTINGS = ["dlinax=5", "dlinay=5", "tim=3000", "legko=1"]
CUBES = 25

# A record of Orca's log starts with the time; a text of several lines goes on in lines indented
# to stand under it.
RECORD = re.compile(r"^\d\d:\d\d:\d\d\.\d+ - (.*)$")
CONTINUED = " " * 18
SPOKEN = re.compile(r"^SPEECH OUTPUT: '(.*?)' ?(\{.*\})?$", re.DOTALL)


class OrcaLog:
    """Orca's log as it comes, and what Orca said in it, in order, each utterance on one line."""

    def __init__(self, stream, copy):
        self.said = []
        self._ended = False
        self._changed = threading.Condition()
        self._thread = threading.Thread(target=self._read, args=(stream, copy), daemon=True)
        self._thread.start()

    def _read(self, stream, copy):
        record = None
        for line in stream:
            copy.write(line)
            line = line.rstrip("\n")
            start = RECORD.match(line)
            if start:
                self._finish(record)
                record = start.group(1)
            elif record is not None and line.startswith(CONTINUED):
                record += "\n" + line[len(CONTINUED):]
            else:
                self._finish(record)
                record = None
        self._finish(record)
        with self._changed:
            self._ended = True
            self._changed.notify_all()

    def _finish(self, record):
        spoken = SPOKEN.match(record) if record else None
        if spoken:
            with self._changed:
                self.said.append(" ".join(spoken.group(1).split()))
                self._changed.notify_all()

    def count(self):
        with self._changed:
            return len(self.said)

    def heard(self, text, since, what):
        """Waits until Orca says something that holds the text, from its utterance «since» on;
        returns the utterance's index."""
        deadline = time.monotonic() + LIMIT_S
        with self._changed:
            while True:
                for index in range(since, len(self.said)):
                    if text in self.said[index]:
                        return index
                left = deadline - time.monotonic()
                if self._ended or left <= 0:
                    break
                self._changed.wait(left)
            said = "\n  ".join(self.said[since:])
        fail("Orca never said «%s» (%s); it said, from then on:\n  %s" % (text, what, said))


def press(display, *keys):
    subprocess.run(["xdotool", "key", "--delay", "60"] + list(keys),
                   env=dict(os.environ, DISPLAY=display), check=True)


def type_text(display, text):
    subprocess.run(["xdotool", "type", "--delay", "60", text],
                   env=dict(os.environ, DISPLAY=display), check=True)


def play(folder, game_program):
    processes = []
    try:
        server, display = start_xvfb()
        processes.append(server)
        processes.append(start_openbox(display, folder))
        environment = dict(os.environ, DISPLAY=display)

        speech_config = os.path.join(folder, "speech-dispatcher")
        os.makedirs(speech_config)
        with open(os.path.join(speech_config, "speechd.conf"), "w") as conf:
            conf.write('AudioOutputMethod "alsa"\n'
                       'AudioALSADevice "null"\n'
                       'AddModule "espeak-ng" "sd_espeak-ng" '
                       '"/etc/speech-dispatcher/modules/espeak-ng.conf"\n'
                       'DefaultModule espeak-ng\n')
        socket = os.path.join(folder, "speechd.sock")
        environment["SPEECHD_ADDRESS"] = "unix_socket:" + socket
        processes.append(subprocess.Popen(
            ["speech-dispatcher", "--run-single", "--timeout", "0",
             "--communication-method", "unix_socket", "--socket-path", socket,
             "--config-dir", speech_config, "--log-dir", folder],
            env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))

        orca_settings = os.path.join(folder, "orca")
        os.makedirs(orca_settings)
        orca = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(HERE, "runorca.py"), orca_settings],
            env=environment, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
            text=True, encoding="utf-8", errors="replace")
        processes.append(orca)
        log = OrcaLog(orca.stdout, open(os.path.join(folder, "orca.log"), "w", encoding="utf-8"))
        log.heard("Screen reader on", 0, "as it starts")

        game_folder = os.path.join(folder, "game")
        os.makedirs(game_folder)
        game = subprocess.Popen(
            [copy_game(game_program, game_folder, SETTINGS)],
            env=dict(environment, QT_QPA_PLATFORM="xcb"), cwd=game_folder,
            stdin=subprocess.DEVNULL)
        processes.append(game)

        log.heard("В поле ввода введите Ваше имя", 0, "the name prompt's field")
        type_text(display, "anya")
        named = log.count()
        press(display, "Return")
        log.heard("Добро пожаловать в игру Сочтилка Anya! Выберите действие!", named,
                  "the welcome and the status line once the name is given")
        # The game window has the keyboard again once Orca has said so.
        log.heard("Сочтилка frame", named, "the game window taking the keyboard")

        started = log.count()
        press(display, "F2")
        counting = log.heard("Anya! Сосчитайте кубики!", started, "the countdown")
        question = log.heard("Сколько кубиков было на игровом поле?", counting,
                             "the question as the answer field takes the keyboard")
        log.heard("Anya! Напишите ответ!", counting, "the status line asking for the answer")
        told = [said for said in log.said[started:question] if "Сосчитайте кубики!" in said]
        if len(told) != 1:
            fail("the countdown was told %d times: %s" % (len(told), told))

        type_text(display, "3")
        answered = log.count()
        press(display, "Return")
        waiting = log.heard("Anya! Посмотрим правильный ответ...", answered,
                            "the status line in the verdict's pause")
        verdict = log.heard(
            "Увы! Anya, Вы проиграли! Правильный ответ %d, а не 3! Anya! Вы проиграли!" % CUBES,
            waiting + 1, "the verdict with the right answer and the status line after the pause")
        print("PASS: Orca said, in order:\n  " + "\n  ".join(
            log.said[index] for index in (counting, question, waiting, verdict)))
    finally:
        for process in reversed(processes):
            stop(process)


def main():
    in_own_session(play, {"LANG": "C.UTF-8", "LANGUAGE": "", "LC_ALL": ""}, keep="orca.log")


if __name__ == "__main__":
    main()
