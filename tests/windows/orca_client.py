#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# The program with a real screen reader: starts Orca (its speech to no synthesizer, its debug log
# kept), starts the program and plays task 2 with the keyboard alone, as a blind pupil does, from
# the start to its grade 5 and back to the list; then checks what Orca spoke ("SPEECH OUTPUT" in
# its log): the arrows choose a task, the task with its vessels' capacities is told as its window
# opens, each press is told once and last, the grade is told back in the list and on the option
# button, and Orca logs no error from the program's events. Exits 77 (skipped) where Orca is not
# installed.
#   orca_client.py PROGRAM, on the desktop of x_desktop.sh --accessibility
import fcntl
import json
import os
import pty
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty

PROGRAM = sys.argv[1]
WORK = os.environ["DESKTOP_DIR"]
# One bound for the whole play; every wait below waits for a line or a window within it.
TOTAL_SECONDS = float(os.environ.get("ORCA_TEST_SECONDS", "100"))
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*)'( ?)\{")

OPENING = ("notification Задача 2. Осталось ходов: 3. Сосуд 1 вмещает 10 литров, сосуд 2 — 7 "
           "литров, сосуд 3 — 2 литра. Сосуд 1: 10 литров, сосуд 2: 0 литров, сосуд 3: 0 литров. "
           "Цель: 5, 5 и 0 литров. Две группы альпинистов")
WRONG = "notification Сообщение: ИМЕЕТСЯ ТОЛЬКО ТРИ СОСУДА. Ход не засчитан."
PRESSES = [
    "notification Ход 1: из 1 в 2. Сообщение стёрто. Сосуд 1: 3 литра, сосуд 2: 7 литров, "
    "сосуд 3: 0 литров. Осталось ходов: 2.",
    "notification Ход 2: из 2 в 3. Сосуд 1: 3 литра, сосуд 2: 5 литров, сосуд 3: 2 литра. "
    "Осталось ходов: 1.",
    "notification Ход 3: из 3 в 1. Сообщение: Отлично! Сосуд 1: 5 литров, сосуд 2: 5 литров, "
    "сосуд 3: 0 литров. Счётчик ходов скрыт. Оценка: 5. Задание окончено, кнопка OK отключена.",
]
GRADE_NEWS = "notification Задача 2: оценка 5."
# Orca's own errors, which a program's malformed event sets off.
ORCA_ERRORS = ("Traceback", "IndexError", "bad content sent to speak")

failures = []
deadline = time.monotonic() + TOTAL_SECONDS


def fail(message):
    failures.append(message)
    print("FAIL:", message, flush=True)


class OrcaLog:
    """Orca's debug log, read as it is written: through a terminal, which Orca writes line by
    line (a file it would keep in its buffer for kilobytes). Kept in WORK/orca-debug.log too."""

    def __init__(self):
        self.master, slave = pty.openpty()
        tty.setraw(slave)
        self.slave_name = os.ttyname(slave)
        self.slave = slave
        self.lines = []
        self.keys_sent = []  # the number of lines in the log when each key press began
        self.copy = open(os.path.join(WORK, "orca-debug.log"), "w")
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        rest = b""
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            if not data:
                return
            *whole, rest = (rest + data).split(b"\n")
            for line in whole:
                text = line.decode(errors="replace").rstrip("\r")
                self.copy.write(text + "\n")
                self.lines.append(text)

    def speech(self, start=0):
        """(line number, text, is a key's echo) of each SPEECH OUTPUT line from `start` on."""
        spoken = []
        for number, line in enumerate(self.lines[start:], start=start):
            match = SPEECH.search(line)
            if match:
                spoken.append((number, match.group(1), match.group(2) == " "))
        return spoken


def wait_for(what, condition, seconds=None):
    """Waits for `condition`, until the test's deadline or for `seconds` where given."""
    until = deadline if seconds is None else min(deadline, time.monotonic() + seconds)
    while time.monotonic() < until:
        found = condition()
        if found:
            return found
        time.sleep(0.05)
    bound = f"{seconds:.0f} s" if seconds is not None else f"the test's {TOTAL_SECONDS:.0f} s"
    raise TimeoutError(f"no {what} within {bound}")


def take_turn(lock_file):
    try:
        fcntl.flock(lock_file, fcntl.LOCK_EX | fcntl.LOCK_NB)
        return True
    except BlockingIOError:
        return False


def other_orcas():
    """Whether an Orca of this user runs, as Orca itself asks before it starts."""
    return subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                          capture_output=True).returncode == 0


def window_shown(name_pattern):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name_pattern],
                          capture_output=True).returncode == 0


def spoken_since(log, start, wanted):
    return any(text.startswith(wanted) for _, text, _ in log.speech(start))


def press(log, keys, wanted):
    """Presses each key in turn, as the pupil's hands do, then waits until Orca has spoken a line
    that starts with `wanted`."""
    start = len(log.lines)
    log.keys_sent.append(start)
    print(f"keys {keys}: waiting for {wanted[:60]!r}", flush=True)
    for key in keys:
        subprocess.run(["xdotool", "key", "--clearmodifiers", key], check=True)
    wait_for(f"'{wanted}' after {keys}", lambda: spoken_since(log, start, wanted))


def prefs_dir():
    """A new user's settings, but speech to no synthesizer and no braille display to look for."""
    path = os.path.join(WORK, "orca")
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, "user-settings.conf"), "w") as settings:
        json.dump({"general": {"speechServerFactory": "", "enableBraille": False,
                               "firstStart": False},
                   "pronunciations": {}, "keybindings": {},
                   "profiles": {"default": {"profile": ["Default", "default"],
                                            "pronunciations": {}, "keybindings": {}}}}, settings)
    return path


def play(log):
    # The title screen goes after five seconds; then the list has the keyboard on "Выбор".
    wait_for("selection window", lambda: window_shown("^Выберите задание$"))
    wait_for("end of the title screen", lambda: not window_shown("^Исполнитель"))
    shown = len(log.lines)
    wait_for("the list's focus", lambda: spoken_since(log, shown, "Выбор push button."))
    # Row 1: the arrows check the option buttons; "Выбор" then opens the checked task.
    press(log, ["Down"], "Задача №1")
    press(log, ["Down"], "Задача №2")
    press(log, ["shift+Tab", "shift+Tab"], "Выбор push button")
    # Row 2: the task is told as its window opens.
    press(log, ["Return"], OPENING)
    # Row 4: a wrong command, then the solution; each press is told once, as the last word.
    press(log, ["4", "1", "Return"], WRONG)
    for number, (first, second) in enumerate([("1", "2"), ("2", "3")]):
        press(log, [first, second, "Return"], PRESSES[number])
    press(log, ["3", "1", "Return"], "Отлично!")  # the verdict box
    press(log, ["Return"], PRESSES[2])
    # Row 3: back in the list the grade is told, and task 2's option button carries it.
    press(log, ["shift+Tab"], "Назад")
    press(log, ["Return"], GRADE_NEWS)
    press(log, ["Down"], "Задача №3")
    press(log, ["Up"], "Задача №2")


def check(log):
    spoken = log.speech()
    texts = [text for _, text, _ in spoken]
    # Orca also names the task window again when a message box closes (it names every window
    # that becomes active) and reads the selection of an input box's text ("selected",
    # "Selection deleted."), which the boxes keep as they must: Orca's own words, not news.
    for told in [OPENING, WRONG, *PRESSES, GRADE_NEWS]:
        at = [i for i, text in enumerate(texts) if text.startswith(told)]
        # The news without its role word: a control that speaks it again.
        again = [text for text in texts if told.removeprefix("notification ") in text
                 and not text.startswith("notification ")]
        if len(at) != 1 or again:
            fail(f"{told[:70]!r} spoken {len(at)} times as the notification, and as {again}")
            continue
        # Whatever Orca speaks after it before the pupil's next key cuts it short.
        line = spoken[at[0]][0]
        after = spoken[at[0] + 1] if at[0] + 1 < len(spoken) else None
        if after and not any(line < sent <= after[0] for sent in log.keys_sent):
            fail(f"{told[:70]!r} is cut short by {after[1]!r}")
    after_list_down = texts.index("Задача №2.", texts.index(GRADE_NEWS))
    if "оценка 5." not in texts[after_list_down:after_list_down + 3]:
        fail(f"task 2's option button does not tell its grade: "
             f"{texts[after_list_down:after_list_down + 3]}")
    for number in (1, 2):
        first = texts.index(f"Задача №{number}.")
        if "нет оценки." not in texts[first:first + 3]:
            fail(f"task {number}'s option button does not tell that it has no grade")
    errors = [line for line in log.lines if any(error in line for error in ORCA_ERRORS)]
    if errors:
        fail(f"Orca logged errors: {errors[:3]}")


def main():
    if not shutil.which("orca"):
        print("SKIPPED: Orca is not installed (scripts/install-deps installs it on Debian)")
        return 77
    # Orca refuses to start while another Orca of the same user runs: tests that run at the same
    # time take turns, and a screen reader the user has on leaves the test nothing to check.
    turn = open(os.path.join(tempfile.gettempdir(), f"pluhar-orca-test-{os.getuid()}.lock"), "w")
    wait_for("turn after another Orca test", lambda: take_turn(turn))
    try:
        wait_for("end of the previous test's Orca", lambda: not other_orcas(), seconds=10)
    except TimeoutError:
        print("SKIPPED: another Orca of this user is running; the test needs Orca to itself")
        return 77
    log = OrcaLog()
    # In this script's process group, so that the time limit around it ends Orca too.
    orca = subprocess.Popen(["orca", "--user-prefs", prefs_dir(), "--debug-file", log.slave_name],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    program = None
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        wait_for("Orca", lambda: any("ORCA: Starting registry" in line for line in log.lines))
        program = subprocess.Popen([PROGRAM], start_new_session=True)
        with open(os.path.join(WORK, "program.pid"), "w") as pid_file:
            pid_file.write(str(program.pid))
        play(log)
        check(log)
    except (TimeoutError, ValueError, subprocess.CalledProcessError) as error:
        fail(f"{type(error).__name__}: {error}")
    finally:
        for process in (program, orca):
            if process is None:
                continue
            process.terminate()
            try:
                process.wait(10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
    print("What the pupil hears (key echoes in brackets):")
    for _, text, echo in log.speech():
        print(f"  [{text.strip()}]" if echo else f"  {text}")
    print("PASS" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


sys.exit(main())
