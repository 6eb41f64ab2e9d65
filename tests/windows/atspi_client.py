#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
# A screen reader's view of the program over the accessibility bus: starts the program, opens
# task 2 and checks what the reader is told as it opens, plays it to its verdict through the bus
# as a reader's user does (1 -> 2, 2 -> 3, 3 -> 1) and checks that each press is told once, as a
# notification after the last move of the focus; checks the option buttons' grades before and
# after, and the grade told once back in the list; then that every window is a frame and that
# every control that takes the focus has a name.
#   atspi_client.py PROGRAM, on the desktop of atspi_desktop.sh
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv[1]
PID_FILE = os.path.join(os.environ["ATSPI_DESKTOP_DIR"], "program.pid")
WAIT_SECONDS = 20

# What the reader is given after each press of task 2's solution.
PRESSES = [
    ("1", "2", "Ход 1: из 1 в 2. Сосуд 1: 3 литра, сосуд 2: 7 литров, сосуд 3: 0 литров. "
     "Осталось ходов: 2."),
    ("2", "3", "Ход 2: из 2 в 3. Сосуд 1: 3 литра, сосуд 2: 5 литров, сосуд 3: 2 литра. "
     "Осталось ходов: 1."),
    ("3", "1", "Ход 3: из 3 в 1. Сообщение: Отлично! Сосуд 1: 5 литров, сосуд 2: 5 литров, "
     "сосуд 3: 0 литров. Счётчик ходов скрыт. Оценка: 5. Задание окончено, кнопка OK отключена."),
]
VERDICT_BOX_TEXT = "Отлично!"

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message, flush=True)


class Events:
    """The focus, description and notification events, in the order the reader receives them."""

    def __init__(self):
        self.seen = []
        for kind in ("object:state-changed:focused",
                     "object:property-change:accessible-description",
                     "object:state-changed:showing"):
            pyatspi.Registry.registerEventListener(self.on_event, kind)

    def on_event(self, event):
        if event.type.startswith("object:state-changed:") and not event.detail1:
            return
        if event.type.startswith("object:state-changed:showing"):
            # A notification appearing: readers speak it at once, whatever has the focus.
            try:
                if event.source.getRole() == pyatspi.ROLE_NOTIFICATION:
                    self.seen.append((event.type, event.source, event.source.name,
                                      event.source.name))
            except GLib.Error:
                pass
            return
        try:
            source = event.source
            # A description change carries the new text; a focus event carries none, and what
            # the control reads then is asked for at once, as a reader does.
            text = event.any_data if event.type.startswith("object:property-change") else \
                source.description
            self.seen.append((event.type, source, source.name, text))
        except GLib.Error:
            pass  # a control that is gone by now

    def pump(self, seconds=0.05):
        context = GLib.MainContext.default()
        end = time.monotonic() + seconds
        while True:
            while context.iteration(False):
                pass
            if time.monotonic() >= end:
                return
            time.sleep(0.01)

    def wait_for(self, what, condition):
        end = time.monotonic() + WAIT_SECONDS
        while time.monotonic() < end:
            self.pump()
            found = condition()
            if found:
                return found
        raise TimeoutError(f"no {what} within {WAIT_SECONDS} s")


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name=None):
    for node in walk(root):
        if node.getRole() == role and (name is None or node.name == name):
            return node
    return None


def frames(app):
    return [child for child in app if child is not None and child.getRole() == pyatspi.ROLE_FRAME]


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def frame_named(events, app, name):
    return events.wait_for(f"window '{name}'", lambda: next(
        (f for f in frames(app) if f.name == name and showing(f)), None))


def act(node, action="Press"):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    actions.doAction(names.index(action) if action in names else 0)


def type_into(node, text):
    node.queryEditableText().setTextContents(text)


def check_names(app, checked):
    """Every focusable control of every frame on the bus has a name; every window is a frame."""
    for child in app:
        if child is None:
            continue
        if child.getRole() != pyatspi.ROLE_FRAME:
            fail(f"window '{child.name}' has the role {child.getRoleName()}, not frame")
            continue
        checked.add(child.name)
        for node in walk(child):
            if node.getState().contains(pyatspi.STATE_FOCUSABLE) and not node.name.strip():
                fail(f"a focusable {node.getRoleName()} in '{child.name}' has no name")


OPENING = ("Задача 2. Осталось ходов: 3. Сосуд 1 вмещает 10 литров, сосуд 2 — 7 литров, сосуд 3 "
           "— 2 литра. Сосуд 1: 10 литров, сосуд 2: 0 литров, сосуд 3: 0 литров. Цель: 5, 5 и 0 "
           "литров. Две группы альпинистов")
GRADE_NEWS = "Задача 2: оценка 5."


def notices(events):
    return [e[3] for e in events.seen if e[0].startswith("object:state-changed:showing")]


def option_grades(selection):
    return [find(selection, pyatspi.ROLE_RADIO_BUTTON, f"Задача №{number}").description
            for number in range(1, 7)]


def check_told_once(events, what, expected, prefix=False):
    """One notification, the expected one, and no move of the focus after it."""
    told = notices(events)
    if len(told) != 1 or not (told[0].startswith(expected) if prefix else told[0] == expected):
        fail(f"{what}: the notifications read {told}, wanted one {'starting with ' if prefix else ''}"
             f"{expected!r}")
        return
    at = next(i for i, e in enumerate(events.seen) if e[0].startswith("object:state-changed:showing"))
    late = [e[2] for e in events.seen[at:] if e[0].startswith("object:state-changed:focused")]
    if late:
        fail(f"{what}: the focus moved to {late} after the notification, cutting it short")


def play_task_2(events, app):
    selection = frame_named(events, app, "Выберите задание")
    # The title screen leaves after five seconds; until then the list takes no input.
    events.wait_for("end of the title screen", lambda: not any(
        f.name == 'Исполнитель "Плюхарь"' and showing(f) for f in frames(app)))
    if option_grades(selection) != ["нет оценки"] * 6:
        fail(f"the option buttons tell the grades {option_grades(selection)}")
    act(find(selection, pyatspi.ROLE_RADIO_BUTTON, "Задача №2"), "Toggle")
    events.seen.clear()
    act(find(selection, pyatspi.ROLE_PUSH_BUTTON, "Выбор"))
    task = frame_named(events, app, "Выполнение задания")
    source = find(task, pyatspi.ROLE_TEXT, "Откуда")
    target = find(task, pyatspi.ROLE_TEXT, "Куда")
    ok = find(task, pyatspi.ROLE_PUSH_BUTTON, "OK")
    own_description = source.description
    try:
        events.wait_for("the task told as it opens", lambda: notices(events))
        events.pump(0.3)
        print(f"opening: the reader is told: {notices(events)}", flush=True)
        check_told_once(events, "opening", OPENING, prefix=True)
    except TimeoutError as error:
        fail(f"opening: {error}")
    events.wait_for("focus in the from box",
                    lambda: source.getState().contains(pyatspi.STATE_FOCUSED))

    for number, (first, second, expected) in enumerate(PRESSES, start=1):
        type_into(source, first)
        type_into(target, second)
        events.wait_for("focus on OK", lambda: ok.getState().contains(pyatspi.STATE_FOCUSED))
        events.pump(0.2)
        events.seen.clear()
        act(ok)
        if number == len(PRESSES):
            box = events.wait_for("verdict box", lambda: next(
                (f for f in app if f is not None and f.getRole() == pyatspi.ROLE_ALERT), None))
            if not find(box, pyatspi.ROLE_LABEL, VERDICT_BOX_TEXT):
                fail(f"the verdict box does not read '{VERDICT_BOX_TEXT}'")
            act(find(box, pyatspi.ROLE_PUSH_BUTTON, "OK"))
        try:
            events.wait_for("announcement", lambda: notices(events))
        except TimeoutError as error:
            fail(f"press {number}: {error}; the reader got {[e[0::2] + e[3:] for e in events.seen]}")
            continue
        events.pump(0.3)  # whatever else the press sends
        print(f"press {number} ({first} -> {second}): the reader is told {notices(events)}",
              flush=True)
        check_told_once(events, f"press {number}", expected)
        if not source.getState().contains(pyatspi.STATE_FOCUSED):
            fail(f"press {number}: the focus is not in the from box")
        # The from box keeps its own description: a reader would speak the news again with it.
        changes = [e for e in events.seen
                   if e[0].startswith("object:property-change") and e[1] == source]
        if changes or source.description != own_description:
            fail(f"press {number}: descriptions changed: {[(e[2], e[3]) for e in changes]}")

    if ok.getState().contains(pyatspi.STATE_ENABLED):
        fail("OK is still enabled after the verdict")

    # Back in the list: the grade is told once, and task 2's option button carries it.
    events.seen.clear()
    act(find(task, pyatspi.ROLE_PUSH_BUTTON, "Назад"))
    selection = frame_named(events, app, "Выберите задание")
    try:
        events.wait_for("the grade told in the list", lambda: notices(events))
        events.pump(0.3)
        check_told_once(events, "back in the list", GRADE_NEWS)
    except TimeoutError as error:
        fail(f"back in the list: {error}")
    grades = option_grades(selection)
    if grades != ["нет оценки", "оценка 5"] + ["нет оценки"] * 4:
        fail(f"the option buttons tell the grades {grades}")
    return task


def visit_every_task(events, app, checked):
    """Opens each task window in turn and checks its names; then the grade boxes."""
    for number in range(1, 7):
        selection = frame_named(events, app, "Выберите задание")
        act(find(selection, pyatspi.ROLE_RADIO_BUTTON, f"Задача №{number}"), "Toggle")
        act(find(selection, pyatspi.ROLE_PUSH_BUTTON, "Выбор"))
        task = frame_named(events, app, "Выполнение задания")
        events.wait_for(f"task window {number}",
                        lambda: find(task, pyatspi.ROLE_LABEL, f"Задание №{number}"))
        check_names(app, checked)
        events.seen.clear()
        act(find(task, pyatspi.ROLE_PUSH_BUTTON, "Назад"))
        frame_named(events, app, "Выберите задание")
        events.pump(0.3)
        if notices(events):
            fail(f"back from task {number} the list tells {notices(events)} again")
    selection = frame_named(events, app, "Выберите задание")
    grades = [node.name for node in walk(selection) if node.getRole() == pyatspi.ROLE_LABEL
              and node.description.startswith("Оценка за задачу")]
    if grades != ["нет оценки", "5", "нет оценки", "нет оценки", "нет оценки", "нет оценки"]:
        fail(f"the grade boxes read {grades}")


def main():
    events = Events()
    program = subprocess.Popen([PROGRAM], start_new_session=True)
    with open(PID_FILE, "w") as pid_file:
        pid_file.write(str(program.pid))
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        app = events.wait_for("program on the bus", lambda: next(
            (a for a in desktop if a is not None and a.name == "pluhar"), None))
        checked = set()
        frame_named(events, app, 'Исполнитель "Плюхарь"')
        check_names(app, checked)
        play_task_2(events, app)
        visit_every_task(events, app, checked)
        if len(checked) != 3:
            fail(f"windows checked: {sorted(checked)}")
    except (TimeoutError, GLib.Error, AttributeError, ValueError) as error:
        fail(f"{type(error).__name__}: {error}")
    finally:
        program.terminate()
        try:
            status = program.wait(15)
        except subprocess.TimeoutExpired:
            program.kill()
            status = program.wait()
    if status not in (0, -15):
        fail(f"the program ended with status {status}")
    print("PASS" if not failures else f"{len(failures)} failure(s)")
    return 1 if failures else 0


sys.exit(main())
