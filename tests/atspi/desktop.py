"""What the runs through the accessibility bus share: a private X server, the copy of the game
they play, and how they fail."""
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

LIMIT_S = 60


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def wait_for(condition, what):
    """Polls until the condition gives a value, for states that send no event a test can wait
    for. An object that goes away while it is read (a window being made) only means not yet."""
    deadline = time.monotonic() + LIMIT_S
    while time.monotonic() < deadline:
        try:
            value = condition()
        except Exception:
            value = None
        if value:
            return value
        time.sleep(0.1)
    fail(what)


def start_xvfb():
    """A private X server on a display it picks itself; returns the process and the display."""
    reading, writing = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(writing), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=[writing], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(writing)
    number = b""
    while not number.endswith(b"\n"):
        piece = os.read(reading, 16)
        if not piece:
            fail("Xvfb gave no display number")
        number += piece
    os.close(reading)
    return server, ":" + number.decode().strip()


def start_openbox(display, folder):
    """Openbox runs its start-up command once it manages the screen: the command writes to a
    pipe that the run waits on."""
    ready = os.path.join(folder, "openbox-ready")
    os.mkfifo(ready)
    manager = subprocess.Popen(
        ["openbox", "--sm-disable", "--startup", "sh -c 'echo > %s'" % ready],
        env=dict(os.environ, DISPLAY=display),
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    reading = os.open(ready, os.O_RDONLY | os.O_NONBLOCK)
    try:
        if not select.select([reading], [], [], LIMIT_S)[0]:
            fail("openbox did not start")
    finally:
        os.close(reading)
    return manager


def copy_game(game_program, folder, settings=None):
    """The game keeps its files beside itself: a copy of its own in a scratch folder, with the
    settings file given as its lines, if any. Returns the copy's path."""
    shutil.copy(game_program, folder)
    if settings is not None:
        with open(os.path.join(folder, "Программа.ini"), "wb") as file:
            file.write("".join(line + "\r\n" for line in settings).encode("cp1251"))
    return os.path.join(folder, os.path.basename(game_program))


def stop(process):
    """Ends a process this run started, and waits for it."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=LIMIT_S)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def in_own_session(play, environment=None, keep=None):
    """Runs play(folder, *arguments) in a D-Bus session of its own, which starts the accessibility
    bus, with a scratch folder for a home and the XDG folders: every service the session starts
    keeps its sockets and files there, so that runs of one account side by side never meet on one
    bus. The script runs itself again inside the session; environment adds to what it is given.
    On a failure the folder is kept when it holds the file named keep, and the run says where."""
    if len(sys.argv) >= 3 and sys.argv[1] == "--in-session":
        play(sys.argv[2], *sys.argv[3:])
        return
    folder = tempfile.mkdtemp()
    try:
        session = dict(os.environ, HOME=folder, GSETTINGS_BACKEND="memory", **(environment or {}))
        for name in ["XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"]:
            session[name] = os.path.join(folder, name.lower())
            os.makedirs(session[name], mode=0o700)
        for name in ["DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY"]:
            session.pop(name, None)
        result = subprocess.run(
            ["dbus-run-session", "--", sys.executable, os.path.abspath(sys.argv[0]),
             "--in-session", folder] + sys.argv[1:], env=session)
        if result.returncode != 0 and keep and os.path.exists(os.path.join(folder, keep)):
            print("The run's files are kept in", folder)
            folder = None
        sys.exit(result.returncode)
    finally:
        if folder:
            shutil.rmtree(folder, ignore_errors=True)
